/*
 * Gathers appended text as a list of fixed-size byte blocks and joins them into one Text when
 * asked; the widget takes neither focus nor input-method events and is kept hidden.
 */
#include "platform/ui/export_buffer.h"

#include <algorithm>

namespace platform::ui {

ExportBuffer::ExportBuffer(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_InputMethodEnabled, false);
    QWidget::setVisible(false);
}

namespace {
// At 262 144 bytes a block, 600 000 bytes appended to an empty buffer fill two blocks and leave 75
// 712 in a third.
constexpr std::size_t BlockSize = 256 * 1024;
}

Text ExportBuffer::Content() const
{
    std::size_t total = 0;
    for (auto const& block : blocks_) {
        total += block.size();
    }
    std::string bytes;
    bytes.reserve(total);
    for (auto const& block : blocks_) {
        bytes += block;
    }
    return Text(std::move(bytes));
}

void ExportBuffer::AppendText(Text const& text)
{
    std::string_view rest = text.Bytes();
    while (!rest.empty()) {
        // A new block opens only when the last one is full, so every block but the last holds
        // exactly BlockSize bytes.
        if (blocks_.empty() || blocks_.back().size() == BlockSize) {
            blocks_.emplace_back().reserve(BlockSize);
        }
        std::string& block = blocks_.back();
        std::size_t const taken = std::min(rest.size(), BlockSize - block.size());
        block.append(rest.substr(0, taken));
        rest.remove_prefix(taken);
    }
}

void ExportBuffer::setVisible(bool /*visible*/)
{
    QWidget::setVisible(false);
}

} // namespace platform::ui
