// What a conversion costs: the rule over a fixed set of entries in every direction, beside a
// floor that only reads the number, multiplies it once and writes it, so the rule's own
// overhead (scanning, the decimal comma, the suffix, the result string) shows as a ratio.
#include "conversion.h"

#include <benchmark/benchmark.h>

#include <algorithm> // std::max
#include <array>
#include <charconv> // std::from_chars, std::to_chars
#include <cstdint>  // std::int64_t
#include <cstdio>   // std::printf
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

struct Catalogue
{
    TextGrid Textos{};
    FactorGrid Factores{};
    TextGrid Sufijos{};
    std::vector<Cell> cells;

    Catalogue()
    {
        buildGrids(Textos, Factores, Sufijos);
        for (int c = 0; c < categoryCount; ++c)
            for (int d = 0; d < directionCount; ++d)
                if (!Textos[c][d].empty())
                    // Temperatures convert by formula, not factor; the floor still multiplies.
                    cells.push_back({c, d, Factores[c][d] != 0.0 ? Factores[c][d] : 1.8});
    }
};

const Catalogue &catalogue()
{
    static const Catalogue grids;
    return grids;
}

void ruleOverCells(benchmark::State &state, const std::string &text)
{
    const Catalogue &grids = catalogue();
    for (auto _ : state)
        for (const Cell &cell : grids.cells) {
            auto result =
                convert(text, cell.category, cell.direction, grids.Factores, grids.Sufijos);
            benchmark::DoNotOptimize(result);
        }
}

void floorOverCells(benchmark::State &state, const std::string &text)
{
    const Catalogue &grids = catalogue();
    std::array<char, 32> buffer{};
    for (auto _ : state)
        for (const Cell &cell : grids.cells) {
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

// The length sweep: "0," and digits (the floor reads "0." and the same digits), one cell.
std::string fractionOfLength(std::int64_t length, char separator)
{
    return std::string("0") + separator + digits(static_cast<std::size_t>(length) - 2);
}

void ruleByLength(benchmark::State &state)
{
    const Catalogue &grids = catalogue();
    const std::string text = fractionOfLength(state.range(0), ',');
    for (auto _ : state) {
        auto result = convert(text, 0, 0, grids.Factores, grids.Sufijos);
        benchmark::DoNotOptimize(result);
    }
    state.SetComplexityN(state.range(0));
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void floorByLength(benchmark::State &state)
{
    const std::string text = fractionOfLength(state.range(0), '.');
    const double factor = catalogue().Factores[0][0];
    std::array<char, 32> buffer{};
    for (auto _ : state) {
        double value = 0.0;
        std::from_chars(text.data(), text.data() + text.size(), value);
        char *end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value * factor,
                                  std::chars_format::general, fullPrecision)
                        .ptr;
        benchmark::DoNotOptimize(end);
        benchmark::ClobberMemory();
    }
    state.SetComplexityN(state.range(0));
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

// Prints as usual and keeps each benchmark's time per iteration (the median when repeated)
// for the summary.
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
            if (!run.error_occurred && (single || median))
                nanoseconds_[name(run)] = run.GetAdjustedRealTime() * timeUnitToNs(run.time_unit);
        }
    }

    // Time per iteration in ns, or a negative value when the benchmark did not run.
    double nanoseconds(const std::string &name) const
    {
        const auto found = nanoseconds_.find(name);
        return found == nanoseconds_.end() ? -1.0 : found->second;
    }

private:
    static std::string name(const Run &run)
    {
        const std::string &args = run.run_name.args;
        return run.run_name.function_name + (args.empty() ? "" : "/" + args);
    }

    static double timeUnitToNs(benchmark::TimeUnit unit)
    {
        switch (unit) {
        case benchmark::kNanosecond:
            return 1.0;
        case benchmark::kMicrosecond:
            return 1e3;
        case benchmark::kMillisecond:
            return 1e6;
        case benchmark::kSecond:
            return 1e9;
        }
        return 1.0;
    }

    std::map<std::string, double> nanoseconds_;
};

std::vector<std::int64_t> lengths()
{
    return {16, 1 << 10, 1 << 13, 1 << 16, 1 << 19, 1 << 20};
}

void registerBenchmarks(const std::vector<Entry> &table)
{
    for (const Entry &entry : table) {
        benchmark::RegisterBenchmark(("rule/" + entry.name).c_str(), ruleOverCells, entry.text);
        benchmark::RegisterBenchmark(("floor/" + entry.name).c_str(), floorOverCells,
                                     floorText(entry.text));
    }
    auto *rule = benchmark::RegisterBenchmark("rule-length", ruleByLength);
    auto *floor = benchmark::RegisterBenchmark("floor-length", floorByLength);
    for (const std::int64_t length : lengths()) {
        rule->Arg(length);
        floor->Arg(length);
    }
    rule->Complexity(benchmark::oN);
    floor->Complexity(benchmark::oN);
}

void printEntries(const Collector &figures, const std::vector<Entry> &table)
{
    const double cells = static_cast<double>(catalogue().cells.size());
    std::printf("\nns per conversion, mean over the %zu directions\n", catalogue().cells.size());
    std::printf("%-30s %12s %12s %7s\n", "entry", "rule", "floor", "ratio");
    double worst = 0.0;
    std::string worstName;
    for (const Entry &entry : table) {
        const double rule = figures.nanoseconds("rule/" + entry.name) / cells;
        const double floor = figures.nanoseconds("floor/" + entry.name) / cells;
        if (rule < 0.0 || floor < 0.0)
            continue;
        const double ratio = rule / floor;
        std::printf("%-30s %12.1f %12.1f %7.2f%s\n", entry.name.c_str(), rule, floor, ratio,
                    entry.ordinary ? "" : "  (not held to the ratio goal)");
        if (entry.ordinary && ratio > worst) {
            worst = ratio;
            worstName = entry.name;
        }
    }
    if (!worstName.empty())
        std::printf("Ordinary values: worst ratio %.2f (%s); goal %.2f: %s\n", worst,
                    worstName.c_str(), ordinaryGoal, worst <= ordinaryGoal ? "met" : "MISSED");
}

void printLengths(const Collector &figures)
{
    std::printf("\nOne conversion of \"0,\" and digits, by length\n");
    std::printf("%10s %14s %10s %14s %10s %7s\n", "bytes", "rule ns", "ns/byte", "floor ns",
                "ns/byte", "ratio");
    double mebibyteRule = -1.0;
    for (const std::int64_t length : lengths()) {
        const std::string arg = std::to_string(length);
        const double rule = figures.nanoseconds("rule-length/" + arg);
        const double floor = figures.nanoseconds("floor-length/" + arg);
        if (rule < 0.0 || floor < 0.0)
            continue;
        const double bytes = static_cast<double>(length);
        std::printf("%10lld %14.0f %10.3f %14.0f %10.3f %7.2f\n", static_cast<long long>(length),
                    rule, rule / bytes, floor, floor / bytes, rule / floor);
        if (length == static_cast<std::int64_t>(mebibyte))
            mebibyteRule = rule;
    }
    if (mebibyteRule >= 0.0)
        std::printf("1 MiB entry: %.3f ms per conversion; goal under %.1f ms: %s\n",
                    mebibyteRule / 1e6, mebibyteGoalMs,
                    mebibyteRule / 1e6 < mebibyteGoalMs ? "met" : "MISSED");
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
    Collector figures(isatty(STDOUT_FILENO) ? benchmark::ConsoleReporter::OO_Defaults
                                            : benchmark::ConsoleReporter::OO_Tabular);
    benchmark::RunSpecifiedBenchmarks(&figures);
    printEntries(figures, table);
    printLengths(figures);
    benchmark::Shutdown();
    return 0;
}
