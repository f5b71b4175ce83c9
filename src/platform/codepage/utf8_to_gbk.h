#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform::codepage {

// UTF-8 to code page 936 in one pass, fed in pieces: the bytes that come out are those of
// decoding the whole input to UTF-16 (one U+FFFD per maximal ill-formed subpart) and encoding
// that in 936 (one "?" per character the table lacks), without the UTF-16 text in between.
// A sequence that a piece's end cuts short waits for the next piece.
class Utf8ToGbkWriter {
public:
    // Appends to `out`, which must outlive the writer.
    explicit Utf8ToGbkWriter(std::string& out) : out_(out) {}

    void Write(std::string_view utf8);
    // The end of the input: a sequence still waiting is one ill-formed subpart.
    void Finish();

private:
    // Converts what `bytes` holds, all but a cut-short sequence at its end; the bytes used.
    std::size_t Convert(std::string_view bytes);
    // Converts the bytes held back; a sequence still cut short stays unless `atEnd`.
    void DrainPending(bool atEnd);

    std::string& out_;
    char pending_[4] = {};
    std::size_t pendingSize_ = 0;
};

} // namespace platform::codepage
