#pragma once

#include "common/byte_buffer.h"
#include "search/http_fetch.h"

// Runs when the search button is clicked or Enter is pressed in the search box: fetches result
// pages 1 and 2 for the keyword, fills the result list and the export buffer, numbers the rows
// and reports the count, or that the site never answered.
void SearchCommand();

// Fetches, decodes and extracts one result page, the one PageCounter names; tells whether the
// site answered the request for it.
[[nodiscard]] SiteReply ResultPageProcessor();

// What ResultPageProcessor does once the body has arrived: decodes it into PageText and gives
// every title match one row of the result list and one record in the export buffer.
void ProcessResultPage(ByteBuffer body);
