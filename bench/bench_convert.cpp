// What a conversion costs: the rule over a fixed set of entries in every direction, beside a
// floor that only reads the number, multiplies it once and writes it, so the rule's own
// overhead (scanning, the decimal comma, the suffix, the result string) shows as a ratio.
// Flags are Google Benchmark's, e.g. --benchmark_filter=length or --benchmark_repetitions=9.
#include "conversion.h"

#include <benchmark/benchmark.h>

#include <algorithm> // std::max
#include <array>
#include <charconv> // std::from_chars, std::to_chars
#include <chrono>
#include <cstdint> // std::int64_t
#include <cstdio>  // std::printf
#include <map>
#include <string>
#include <vector>

#include <unistd.h> // isatty

namespace {

using namespace convertir;

constexpr std::size_t mebibyte = std::size_t{1} << 20;
constexpr double ordinaryGoal = 1.5;   // rule / floor on ordinary values
constexpr double mebibyteGoalMs = 5.0; // one conversion of a 1 MiB entry

struct Entry
{
    std::string name;
    std::string text;
    bool ordinary; // a value someone would type, held to the ratio goal
};

// Digits 1 to 9 and 0 over and over, `count` of them, never starting with 0.
std::string digits(std::size_t count)
{
    std::string text(count, '0');
    for (std::size_t i = 0; i < count; ++i)
        text[i] = static_cast<char>('0' + (i + 1) % 10);
    return text;
}

std::vector<Entry> entries()
{
    return {
        {"\"1\"", "1", true},
        {"\"29.92\"", "29.92", true},
        {"\"29,92\"", "29,92", true},
        {"\"-40\"", "-40", true},
        {"\"+1013.25\"", "+1013.25", true},
        {"\"  29.92\" (blanks)", "  29.92", true},
        {"18-digit integer", digits(18), true},
        {"16-digit fraction", "-" + digits(7) + "," + digits(9), true},
        {"\"1e20\"", "1e20", true},
        {"\"2,5e-3\"", "2,5e-3", true},
        {"empty", "", false},
        {"\"abc\"", "abc", false},
        {"\"12kt\"", "12kt", false},
        {"1 MiB fraction \"0,123…\"", "0," + digits(mebibyte - 2), false},
        {"1 MiB integer (overflow)", digits(mebibyte), false},
        {"1 MiB blanks, then 29.92", std::string(mebibyte - 5, ' ') + "29.92", false},
    };
}

// What the floor reads: the same number without what std::from_chars refuses (leading
// blanks, a "+" sign, a decimal comma), prepared once outside the timed loop.
std::string floorText(std::string_view text)
{
    const std::size_t start = std::min(text.find_first_not_of(" \t"), text.size());
    text.remove_prefix(start);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    std::string plain(text);
    std::replace(plain.begin(), plain.end(), ',', '.');
    return plain;
}

struct Cell
{
    int category;
    int direction;
    double floorFactor;
};

struct Catalogue : Grids
{
    std::vector<Cell> cells;

    Catalogue()
    {
        build();
        for (int c = 0; c < categoryCount; ++c)
            for (int d = 0; d < directionCount; ++d)
                if (listed(c, d))
                    // Temperatures convert by formula, not factor; the floor still multiplies.
                    cells.push_back({c, d, Factores[c][d] != 0.0 ? Factores[c][d] : 1.8});
    }
};

const Catalogue &catalogue()
{
    static const Catalogue grids;
    return grids;
}

void ruleOverCells(const std::string &text, const std::vector<Cell> &cells)
{
    const Catalogue &grids = catalogue();
    for (const Cell &cell : cells) {
        auto result = convert(text, cell.category, cell.direction, grids.Factores, grids.Sufijos);
        benchmark::DoNotOptimize(result);
    }
}

void floorOverCells(const std::string &text, const std::vector<Cell> &cells)
{
    std::array<char, 32> buffer{};
    for (const Cell &cell : cells) {
        double value = 0.0;
        std::from_chars(text.data(), text.data() + text.size(), value);
        const double result = value * cell.floorFactor;
        char *end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), result,
                                  std::chars_format::general, fullPrecision)
                        .ptr;
        benchmark::DoNotOptimize(end);
        benchmark::ClobberMemory();
    }
}

// Times the rule and the floor in alternating rounds of the same benchmark, so that whatever
// else slows the machine down slows both alike and their ratio holds. The benchmark's own
// time is the rule's; the counters give both per conversion and their ratio.
void ruleBesideFloor(benchmark::State &state, const std::string &ruleText,
                     const std::string &floorText, const std::vector<Cell> &cells)
{
    using Clock = std::chrono::steady_clock;
    std::chrono::duration<double, std::nano> rule{0};
    std::chrono::duration<double, std::nano> floor{0};
    for (auto _ : state) {
        const auto start = Clock::now();
        ruleOverCells(ruleText, cells);
        const auto middle = Clock::now();
        floorOverCells(floorText, cells);
        const auto end = Clock::now();
        rule += middle - start;
        floor += end - middle;
        state.SetIterationTime(std::chrono::duration<double>(middle - start).count());
    }
    const double conversions = static_cast<double>(state.iterations() * cells.size());
    state.counters["rule_ns"] = rule.count() / conversions;
    state.counters["floor_ns"] = floor.count() / conversions;
    state.counters["ratio"] = rule / floor;
}

// The length sweep: "0," and digits (the floor reads "0." and the same digits), one cell.
std::string fractionOfLength(std::int64_t length, char separator)
{
    return std::string("0") + separator + digits(static_cast<std::size_t>(length) - 2);
}

void byLength(benchmark::State &state)
{
    const std::vector<Cell> firstCell{catalogue().cells.front()};
    ruleBesideFloor(state, fractionOfLength(state.range(0), ','),
                    fractionOfLength(state.range(0), '.'), firstCell);
    state.SetComplexityN(state.range(0));
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

struct Figures
{
    double ruleNs = 0.0;
    double floorNs = 0.0;
    double ratio = 0.0;
};

// Prints as usual and keeps each benchmark's counters (their medians when repeated) for the
// summary.
class Collector : public benchmark::ConsoleReporter
{
public:
    explicit Collector(OutputOptions options) : ConsoleReporter(options) {}

    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            const bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (!failed(run) && (single || median) && run.counters.count("ratio"))
                figures_[name(run)] = {run.counters.at("rule_ns"), run.counters.at("floor_ns"),
                                       run.counters.at("ratio")};
        }
    }

    const Figures *find(const std::string &name) const
    {
        const auto found = figures_.find(name);
        return found == figures_.end() ? nullptr : &found->second;
    }

private:
    // Benchmark 1.8 replaced a run's error_occurred with skipped, which errors set too.
    template <typename R> static bool failed(const R &run)
    {
        if constexpr (requires { run.skipped; })
            return run.skipped != decltype(run.skipped){};
        else
            return run.error_occurred;
    }

    static std::string name(const Run &run)
    {
        const std::string &args = run.run_name.args;
        return run.run_name.function_name + (args.empty() ? "" : "/" + args);
    }

    std::map<std::string, Figures> figures_;
};

std::vector<std::int64_t> lengths()
{
    return {16, 1 << 10, 1 << 13, 1 << 16, 1 << 19, 1 << 20};
}

void registerBenchmarks(const std::vector<Entry> &table)
{
    for (const Entry &entry : table)
        benchmark::RegisterBenchmark(("convert/" + entry.name).c_str(), ruleBesideFloor, entry.text,
                                     floorText(entry.text), catalogue().cells)
            ->UseManualTime();
    auto *sweep = benchmark::RegisterBenchmark("length", byLength)->UseManualTime();
    for (const std::int64_t length : lengths())
        sweep->Arg(length);
    sweep->Complexity(benchmark::oN);
}

void printEntries(const Collector &collected, const std::vector<Entry> &table)
{
    std::printf("\nns per conversion, mean over the %zu directions (medians of the repetitions)\n",
                catalogue().cells.size());
    std::printf("%-30s %12s %12s %7s\n", "entry", "rule", "floor", "ratio");
    double worst = 0.0;
    std::string worstName;
    double slowestLong = 0.0;
    std::string slowestLongName;
    for (const Entry &entry : table) {
        const Figures *figures = collected.find("convert/" + entry.name);
        if (!figures)
            continue;
        if (entry.text.size() >= mebibyte && figures->ruleNs > slowestLong) {
            slowestLong = figures->ruleNs;
            slowestLongName = entry.name;
        }
        std::printf("%-30s %12.1f %12.1f %7.2f%s\n", entry.name.c_str(), figures->ruleNs,
                    figures->floorNs, figures->ratio,
                    entry.ordinary ? "" : "  (not held to the ratio goal)");
        if (entry.ordinary && figures->ratio > worst) {
            worst = figures->ratio;
            worstName = entry.name;
        }
    }
    if (!worstName.empty())
        std::printf("Ordinary values: worst ratio %.2f (%s); goal %.2f: %s\n", worst,
                    worstName.c_str(), ordinaryGoal, worst <= ordinaryGoal ? "met" : "MISSED");
    if (!slowestLongName.empty())
        std::printf("1 MiB entries: slowest %.3f ms per conversion (%s); goal under %.1f ms: %s\n",
                    slowestLong / 1e6, slowestLongName.c_str(), mebibyteGoalMs,
                    slowestLong / 1e6 < mebibyteGoalMs ? "met" : "MISSED");
}

void printLengths(const Collector &collected)
{
    if (!collected.find("length/" + std::to_string(lengths().front())))
        return;
    std::printf("\nOne conversion of \"0,\" and digits, by length\n");
    std::printf("%10s %14s %10s %14s %10s %7s\n", "bytes", "rule ns", "ns/byte", "floor ns",
                "ns/byte", "ratio");
    const Figures *mebibyteText = nullptr;
    for (const std::int64_t length : lengths()) {
        const Figures *figures = collected.find("length/" + std::to_string(length));
        if (!figures)
            continue;
        const double bytes = static_cast<double>(length);
        std::printf("%10lld %14.0f %10.3f %14.0f %10.3f %7.2f\n", static_cast<long long>(length),
                    figures->ruleNs, figures->ruleNs / bytes, figures->floorNs,
                    figures->floorNs / bytes, figures->ratio);
        if (length == static_cast<std::int64_t>(mebibyte))
            mebibyteText = figures;
    }
    if (mebibyteText)
        std::printf("1 MiB entry: %.3f ms per conversion; goal under %.1f ms: %s\n",
                    mebibyteText->ruleNs / 1e6, mebibyteGoalMs,
                    mebibyteText->ruleNs / 1e6 < mebibyteGoalMs ? "met" : "MISSED");
}

// Repeated runs in shuffled order, so a burst of load on the machine spreads over all the
// benchmarks instead of skewing one ratio; any flag given on the command line overrides these.
std::vector<char *> withDefaultFlags(int argc, char **argv)
{
    static std::array<std::string, 4> defaults{
        "--benchmark_repetitions=5", "--benchmark_enable_random_interleaving=true",
        "--benchmark_min_time=0.2", "--benchmark_display_aggregates_only=true"};
    std::vector<char *> args{argv[0]};
    for (std::string &flag : defaults)
        args.push_back(flag.data());
    args.insert(args.end(), argv + 1, argv + argc);
    args.push_back(nullptr);
    return args;
}

} // namespace

int main(int argc, char **argv)
{
    std::vector<char *> args = withDefaultFlags(argc, argv);
    int count = static_cast<int>(args.size()) - 1;
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data()))
        return 1;
    const std::vector<Entry> table = entries();
    registerBenchmarks(table);
    Collector collected(isatty(STDOUT_FILENO) ? benchmark::ConsoleReporter::OO_Defaults
                                              : benchmark::ConsoleReporter::OO_Tabular);
    benchmark::RunSpecifiedBenchmarks(&collected);
    printEntries(collected, table);
    printLengths(collected);
    benchmark::Shutdown();
    return 0;
}
