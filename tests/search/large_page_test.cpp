// A large generated page through the real window: its rows and export records must stay the
// same bytes however the page pipeline is made faster. The digests were taken once from the
// straightforward pipeline (glibc's conversions, one per object, a copy per value), and the same
// steps written independently in Python (bench/peer/page_pipeline.py) give the same records.
#include "app/main_window.h"
#include "app/main_window_view.h"
#include "common/byte_buffer.h"
#include "common/gbk_literal.h"
#include "result_pages.h"
#include "search/search_command.h"
#include "support/gui_window.h"

#include <gtest/gtest.h>

#include <string>

#include <QCryptographicHash>

namespace {

constexpr int Results = 5000;

std::string Sha256(std::string const& bytes)
{
    QByteArray const digest = QCryptographicHash::hash(
        QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size())), QCryptographicHash::Sha256);
    return digest.toHex().toStdString();
}

// Every cell of every row, a unit separator after each cell and a record separator after each row.
std::string ListBytes()
{
    std::string bytes;
    for (int row = 0; row < 超级列表框1::RowCount(); ++row) {
        for (int column = 0; column < 7; ++column) {
            bytes += 超级列表框1::CellText(row, column).Bytes();
            bytes += '\x1F';
        }
        bytes += '\x1E';
    }
    return bytes;
}

TEST(LargePageTest, RowsAndExportRecordsStayTheSameBytes)
{
    auto const window = testsupport::CreateTestWindow();
    ASSERT_NE(window, nullptr);

    ProcessResultPage(ByteBuffer(GeneratedResultPage(Results)));

    ASSERT_EQ(超级列表框1::RowCount(), Results);
    // The 499th result has no magnet line, so from there on every magnet sits one row early.
    EXPECT_NE(std::string(超级列表框1::CellText(497, 5).Bytes()).find("btih:" + std::to_string(1000000007ULL * 498)),
              std::string::npos);
    EXPECT_NE(std::string(超级列表框1::CellText(498, 5).Bytes()).find("btih:" + std::to_string(1000000007ULL * 500)),
              std::string::npos);
    EXPECT_EQ(超级列表框1::CellText(Results - 1, 5), Text());

    std::string const list = ListBytes();
    std::string const records(编辑框_临时存放::Content().Bytes());
    EXPECT_EQ(list.size(), 754103u);
    EXPECT_EQ(Sha256(list), "56c28691cdc9da44904e1a57dd3cc1d18dc2f9b9f6895a4afe76365b0f1e018b");
    EXPECT_EQ(records.size(), 954681u);
    EXPECT_EQ(Sha256(records), "59d0d8cbc52c797b01bd7e06ee4dceb69a84de3d9f4611206bcae2c61769de93");
}

} // namespace
