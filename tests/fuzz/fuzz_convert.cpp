// libFuzzer target of the conversion rule: any entry text in any cell, the cells outside the
// grids included, must give either no result or a well-formed result text whose number reads
// back to the value the rule should have computed.
//
// Input: byte 0 picks the category, byte 1 the direction, the rest is the entry text. The
// digits '0' to '9' pick -2 to 7 for both, so a seed stays readable ("92212" is 212 in
// category 7, direction 0); every other byte wraps into -2..9 (category) or -2..7 (direction).
#include "conversion.h"

#include <charconv>     // std::from_chars, std::to_chars
#include <cmath>        // std::isfinite, std::isnan
#include <cstddef>      // std::size_t
#include <cstdint>      // std::uint8_t
#include <cstdio>       // std::fprintf
#include <cstdlib>      // std::abort
#include <optional>     // std::optional
#include <string>       // std::string
#include <string_view>  // std::string_view
#include <system_error> // std::errc

using namespace convertir;

namespace {

constexpr int temperature = 7;

void check(bool holds, const char *promise)
{
    if (!holds) {
        std::fprintf(stderr, "broken promise: %s\n", promise);
        std::abort();
    }
}

// The grids as the window builds them.
const Grids &catalogue()
{
    static const Grids grids = [] {
        Grids built;
        built.build();
        return built;
    }();
    return grids;
}

// The conversion as the catalogue defines it, written apart from the rule's own code.
double expectedResult(double value, int category, int direction)
{
    if (category == temperature && direction == 0)
        return (value - 32.0) / 1.8;
    if (category == temperature && direction == 1)
        return value * 1.8 + 32.0;
    return value * catalogue().Factores[category][direction];
}

// `value` rounded to 15 significant digits, by a round trip through text.
double roundedTo15(double value)
{
    char buffer[32];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value,
                                       std::chars_format::general, fullPrecision);
    double rounded = 0.0;
    const auto read = std::from_chars(buffer, written.ptr, rounded);
    check(read.ec == std::errc{}, "a finite result rounded to 15 digits is still a double");
    return rounded;
}

void checkResultText(const std::string &text, double expected, int category, int direction)
{
    const std::string &unit = catalogue().Sufijos[category][direction];
    check(text.size() > unit.size() && text.ends_with(unit), "the text ends with the suffix");
    const std::string_view number(text.data(), text.size() - unit.size());
    check(number.front() != ' ' && number.front() != '\t', "no blank before the number");
    check(number.back() != ' ' && number.back() != '\t', "no blank after the number");

    double readBack = 0.0;
    const auto [end, error] =
        std::from_chars(number.data(), number.data() + number.size(), readBack);
    check(end == number.data() + number.size(), "the whole text before the suffix is a number");
    if (error == std::errc::result_out_of_range) {
        // The largest doubles round up, at 15 digits, to a decimal just past the range of a
        // double: the text is right, it just cannot be read back into one.
        const std::string_view magnitude = number.front() == '-' ? number.substr(1) : number;
        check(magnitude == "1.79769313486232e+308", "only the rounded-up maximum overflows");
        check(std::abs(expected) > 1.79769313486231e308, "and only for the largest results");
        return;
    }
    check(error == std::errc{}, "the number reads back as a double");
    check(renderNumber(readBack, fullPrecision) == number,
          "the read-back number renders to the same text");
    check(readBack == roundedTo15(expected), "the number is the result at 15 digits");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 2)
        return -1; // not in the corpus: there is no cell to address
    const int category = data[0] % 12 - 2;
    const int direction = (data[1] + 2) % 10 - 2;
    const std::string_view entry(reinterpret_cast<const char *>(data) + 2, size - 2);

    const double value = readNumber(entry);
    check(!std::isnan(value), "readNumber never gives NaN");

    const std::optional<std::string> result =
        convert(entry, category, direction, catalogue().Factores, catalogue().Sufijos);
    if (!listed(category, direction)) {
        check(!result, "no result for a cell the catalogue does not list");
        return 0;
    }
    const double expected = expectedResult(value, category, direction);
    check(result.has_value() == std::isfinite(expected),
          "a result exactly when the conversion is finite");
    if (result)
        checkResultText(*result, expected, category, direction);
    return 0;
}
