// What one result page costs from its body's bytes to filled rows and appended export records,
// with the real window's list and export buffer on the offscreen platform. Each figure is also
// printed as a ratio to references taken in the same run: the same pipeline in Python
// (bench/peer/page_pipeline.py) and one memchr pass over the page. The peak heap while the page
// is processed is printed against the page's size.
#include "app/main_window.h"
#include "common/byte_buffer.h"
#include "heap_meter.h"
#include "platform/memory/hand_back.h"
#include "result_pages.h"
#include "search/search_command.h"
#include "support/gui_window.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

using Clock = std::chrono::steady_clock;

struct PageFigures {
    std::size_t pageBytes = 0;
    int rows = 0;
    double seconds = 0;       // median of the program's runs
    double memchrSeconds = 0; // median of single memchr passes
    double pythonSeconds = 0; // median of the peer's runs
    std::size_t heapPeak = 0; // above what was held before the page
};
std::map<int, PageFigures> figures;

[[nodiscard]] double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

[[nodiscard]] std::string const& Page(int results)
{
    static std::map<int, std::string> pages;
    auto [at, added] = pages.try_emplace(results);
    if (added) {
        at->second = GeneratedResultPage(results);
    }
    return at->second;
}

[[nodiscard]] std::string Sha256(std::string_view bytes)
{
    return QCryptographicHash::hash(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())),
                                    QCryptographicHash::Sha256)
        .toHex()
        .toStdString();
}

// The peer's answer for the page: median seconds, rows and the digest of its export records.
struct PeerAnswer {
    double seconds = 0;
    int rows = -1;
    std::string recordsSha256;
};

[[nodiscard]] PeerAnswer RunPeer(std::string const& page, int repetitions)
{
    std::string const path = "/tmp/tolvane-bench-page-" + std::to_string(page.size()) + ".html";
    std::ofstream(path, std::ios::binary) << page;
    std::string const command = std::string(TOLVANE_PYTHON) + " " + TOLVANE_PEER + " " + path + " " +
                                std::to_string(repetitions);
    PeerAnswer answer;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        std::string output;
        char buffer[4096];
        while (std::size_t const got = std::fread(buffer, 1, sizeof buffer, pipe)) {
            output.append(buffer, got);
        }
        (void)pclose(pipe);
        QJsonObject const json = QJsonDocument::fromJson(QByteArray::fromStdString(output)).object();
        answer.seconds = json.value(QStringLiteral("seconds")).toDouble();
        answer.rows = json.value(QStringLiteral("rows")).toInt(-1);
        answer.recordsSha256 = json.value(QStringLiteral("records_sha256")).toString().toStdString();
    }
    std::remove(path.c_str());
    return answer;
}

[[nodiscard]] double MemchrSeconds(std::string const& page)
{
    std::vector<double> runs;
    for (int i = 0; i < 51; ++i) {
        auto const start = Clock::now();
        // The page holds no zero byte, so the pass reads it all.
        benchmark::DoNotOptimize(std::memchr(page.data(), 0, page.size()));
        runs.push_back(std::chrono::duration<double>(Clock::now() - start).count());
    }
    return Median(runs);
}

// The seconds one page's processing takes, in a fresh window, the body already held. Each run
// starts as a search's first page does, after the last search handed its free memory back.
[[nodiscard]] double TimedRun(std::string const& page)
{
    auto window = testsupport::CreateTestWindow();
    ByteBuffer body(page);
    auto const start = Clock::now();
    ProcessResultPage(std::move(body));
    double const seconds = std::chrono::duration<double>(Clock::now() - start).count();
    window.reset();
    QCoreApplication::processEvents();
    platform::memory::HandBackFreeMemory();
    return seconds;
}

void BM_ProcessResultPage(benchmark::State& state)
{
    int const results = static_cast<int>(state.range(0));
    std::string const& page = Page(results);
    PageFigures& figure = figures[results];
    figure.pageBytes = page.size();

    // The peak heap, in a run of its own: the body is already held, as it is when it arrives.
    {
        auto window = testsupport::CreateTestWindow();
        ByteBuffer body(page);
        heapmeter::Start();
        ProcessResultPage(std::move(body));
        figure.heapPeak = heapmeter::Stop();
        figure.rows = 超级列表框1::RowCount();
        PeerAnswer const peer = RunPeer(page, results >= 10000 ? 3 : 7);
        figure.pythonSeconds = peer.seconds;
        std::string const records(编辑框_临时存放::Content().Bytes());
        if (peer.rows != figure.rows || peer.recordsSha256 != Sha256(records)) {
            state.SkipWithError("the Python peer's rows or export records differ from the program's");
            return;
        }
    }
    figure.memchrSeconds = MemchrSeconds(page);

    std::vector<double> runs;
    for (auto _ : state) {
        double const seconds = TimedRun(page);
        state.SetIterationTime(seconds);
        runs.push_back(seconds);
    }
    figure.seconds = Median(runs);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * page.size()));
    state.counters["rows"] = figure.rows;
    state.counters["x_python"] = figure.pythonSeconds / figure.seconds;
    state.counters["x_memchr"] = figure.seconds / figure.memchrSeconds;
    state.counters["heap_x_page"] = static_cast<double>(figure.heapPeak) / static_cast<double>(figure.pageBytes);
}
BENCHMARK(BM_ProcessResultPage)->Arg(2000)->Arg(20000)->UseManualTime()->MinTime(2.0)->Unit(benchmark::kMillisecond);

// The two sizes' medians above come from runs seconds apart, and a shared machine's speed can
// drift by more than the ten per cent the ratio is held to in that time. Here the sizes take
// turns: each round times the large page once between small pages, and the ratio is taken within
// the round; the median of the rounds is printed.
void PrintLinearityInTurns()
{
    constexpr int Rounds = 21;
    constexpr int SmallRunsARound = 6;
    std::string const& smallPage = Page(2000);
    std::string const& largePage = Page(20000);
    std::vector<double> ratios;
    for (int round = 0; round < Rounds; ++round) {
        std::vector<double> small;
        for (int i = 0; i < SmallRunsARound / 2; ++i) {
            small.push_back(TimedRun(smallPage));
        }
        double const large = TimedRun(largePage);
        for (int i = 0; i < SmallRunsARound / 2; ++i) {
            small.push_back(TimedRun(smallPage));
        }
        ratios.push_back(large / Median(small));
    }
    std::sort(ratios.begin(), ratios.end());
    std::printf("linear, the sizes in turns: %.2f times as long (median of %d rounds; quartiles %.2f to %.2f)\n",
                Median(ratios), Rounds, ratios[Rounds / 4], ratios[3 * Rounds / 4]);
}

void PrintRatios()
{
    std::printf("\n%-15s %10s %9s %11s %10s %10s %12s\n", "page", "MB", "Tolvane", "Python", "x Python",
                "x memchr", "heap / page");
    for (auto const& [results, f] : figures) {
        if (f.seconds <= 0) {
            continue;
        }
        std::printf("%6d results  %10.2f %7.1f ms %8.0f ms %9.1fx %9.0fx %11.2fx\n", results,
                    static_cast<double>(f.pageBytes) / 1e6, f.seconds * 1e3, f.pythonSeconds * 1e3,
                    f.pythonSeconds / f.seconds, f.seconds / f.memchrSeconds,
                    static_cast<double>(f.heapPeak) / static_cast<double>(f.pageBytes));
    }
    auto const small = figures.find(2000);
    auto const large = figures.find(20000);
    if (small != figures.end() && large != figures.end() && small->second.seconds > 0 && large->second.seconds > 0) {
        std::printf("linear: 20000 results take %.2f times as long as 2000 (the page is %.2f times larger)\n",
                    large->second.seconds / small->second.seconds,
                    static_cast<double>(large->second.pageBytes) / static_cast<double>(small->second.pageBytes));
        PrintLinearityInTurns();
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) {
        (void)setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PrintRatios();
    return 0;
}
