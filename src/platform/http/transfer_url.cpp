#include "transfer_url.h"

#include "common/percent_encode.h"
#include "request_target.h"

namespace platform::http {

std::string TransferUrl(Request const& request)
{
    // The host arrives decoded; escaped again, "%" and the bytes the parser refuses raw (control
    // bytes, DEL, a blank) decode back to themselves.
    auto const escapedInHost = [](unsigned char byte) { return byte == '%' || byte <= 0x20 || byte == 0x7F; };
    std::string url = request.scheme + "://" + PercentEncode(request.host, escapedInHost);
    if (request.port != 0) {
        url += ":" + std::to_string(request.port);
    }
    // Encoded here rather than with CURLOPT_REQUEST_TARGET, which would be sent again unchanged on
    // every redirect hop.
    return url + EncodeRequestTarget(request.target);
}

} // namespace platform::http
