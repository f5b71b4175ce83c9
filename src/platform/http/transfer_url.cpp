#include "transfer_url.h"

#include "percent_encode.h"
#include "request_target.h"

namespace platform::http {

std::string TransferUrl(Request const& request)
{
    std::string url = request.scheme + "://" + PercentEncode(request.host, [](unsigned char byte) { return byte == '%'; });
    if (request.port != 0)
        url += ":" + std::to_string(request.port);
    // Encoded here rather than with CURLOPT_REQUEST_TARGET, which would be sent again unchanged on
    // every redirect hop.
    return url + EncodeRequestTarget(request.target);
}

} // namespace platform::http
