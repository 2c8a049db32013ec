// Rich-text parsing of reply-sized hostile markup: the cost must grow with the length, never with
// its square (a high-score reply may be up to 1 MB, parsed on the frame it arrives).
#include "platform/core/Log.h"
#include "platform/ui/RichText.h"

#include <benchmark/benchmark.h>

using namespace tp;

namespace {

std::string repeated(std::string_view piece, size_t bytes) {
    std::string s;
    while (s.size() + piece.size() <= bytes) s += piece;
    return s;
}

void parseCost(benchmark::State& state, std::string_view piece) {
    Log::setQuiet(true);
    const std::string markup = repeated(piece, size_t(state.range(0)));
    std::vector<TextRun> runs;
    for (auto _ : state) {
        RichText::parse(markup, 36.0f, glm::vec4(1.0f), runs);
        benchmark::DoNotOptimize(runs.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(markup.size()));
}

void BM_OpenTags(benchmark::State& state) { parseCost(state, "<b>"); }
void BM_StyledText(benchmark::State& state) { parseCost(state, "<size=20><color=#FFF>x"); }
void BM_UnclosedBrackets(benchmark::State& state) { parseCost(state, "<"); }
void BM_ClosingWithNothingOpen(benchmark::State& state) { parseCost(state, "</b>"); }

} // namespace

BENCHMARK(BM_OpenTags)->Arg(100 << 10)->Arg(1 << 20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StyledText)->Arg(100 << 10)->Arg(1 << 20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnclosedBrackets)->Arg(100 << 10)->Arg(1 << 20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClosingWithNothingOpen)->Arg(100 << 10)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
