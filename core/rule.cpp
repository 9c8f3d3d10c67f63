// The conversion rule: read the typed value, convert it, write the result with its unit.
#include "conversion.h"

#include <algorithm>    // std::clamp, std::copy
#include <charconv>     // std::from_chars, std::to_chars
#include <cmath>        // std::isfinite
#include <limits>       // infinity
#include <system_error> // std::errc

namespace convertir {
namespace {

constexpr int temperature = 7;
constexpr int fahrenheitToCelsius = 0;
constexpr int celsiusToFahrenheit = 1;

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

// Where the parts of the number at the front of a text lie.
struct NumberShape
{
    std::size_t begin = 0;    // the sign, or the first digit or separator
    std::size_t mantissa = 0; // just after the sign
    std::size_t separator = std::string_view::npos;
    std::size_t mantissaEnd = 0;
    std::size_t end = 0; // past the exponent when there is one
    bool negative = false;
    bool hasDigits = false;
};

std::size_t skipDigits(std::string_view text, std::size_t i)
{
    while (i < text.size() && isDigit(text[i]))
        ++i;
    return i;
}

NumberShape scan(std::string_view text)
{
    NumberShape shape;
    // A plain loop: find_first_not_of tests each character against a set, five times slower.
    std::size_t i = 0;
    while (i < text.size() && isBlank(text[i]))
        ++i;
    if (i == text.size())
        return shape;
    shape.begin = i;
    if (text[i] == '+' || text[i] == '-') {
        shape.negative = text[i] == '-';
        ++i;
    }
    shape.mantissa = i;
    i = skipDigits(text, i);
    shape.hasDigits = i > shape.mantissa;
    if (i < text.size() && (text[i] == '.' || text[i] == ',')) {
        shape.separator = i;
        const std::size_t fraction = i + 1;
        i = skipDigits(text, fraction);
        shape.hasDigits = shape.hasDigits || i > fraction;
    }
    shape.mantissaEnd = i;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-'))
            ++j;
        const std::size_t exponentEnd = skipDigits(text, j);
        if (exponentEnd > j)
            i = exponentEnd;
    }
    shape.end = i;
    return shape;
}

// The power of ten of the number's first significant digit; only its sign matters, to tell
// an overflow from an underflow. The exponent saturates instead of wrapping, well past
// anything the digits of the text itself can make up for.
long long decimalMagnitude(std::string_view text, const NumberShape &shape)
{
    const long long saturation = static_cast<long long>(text.size()) + 1000;
    long long magnitude = 0;
    const std::size_t intEnd = std::min(shape.separator, shape.mantissaEnd);
    const std::size_t first = text.find_first_not_of("0.,", shape.mantissa);
    if (first < intEnd)
        magnitude = static_cast<long long>(intEnd - first) - 1;
    else if (first < shape.mantissaEnd)
        magnitude = -static_cast<long long>(first - shape.separator);

    if (shape.end > shape.mantissaEnd) {
        std::size_t i = shape.mantissaEnd + 1;
        const bool negativeExponent = text[i] == '-';
        if (text[i] == '+' || text[i] == '-')
            ++i;
        long long exponent = 0;
        for (; i < shape.end; ++i)
            exponent = std::min(saturation, exponent * 10 + (text[i] - '0'));
        magnitude += negativeExponent ? -exponent : exponent;
    }
    return magnitude;
}

double outOfRange(std::string_view text, const NumberShape &shape)
{
    const double huge = std::numeric_limits<double>::infinity();
    const double magnitude = decimalMagnitude(text, shape) >= 0 ? huge : 0.0;
    return shape.negative ? -magnitude : magnitude;
}

double compute(double value, int category, int direction, const FactorGrid &Factores)
{
    if (category == temperature && direction == fahrenheitToCelsius)
        return (value - 32.0) / 1.8;
    if (category == temperature && direction == celsiusToFahrenheit)
        return value * 1.8 + 32.0;
    return value * Factores[category][direction];
}

} // namespace

double readNumber(std::string_view text)
{
    const NumberShape shape = scan(text);
    if (!shape.hasDigits)
        return 0.0;

    // std::from_chars takes neither a leading "+" nor a decimal comma.
    std::string_view number = text.substr(shape.begin, shape.end - shape.begin);
    if (!shape.negative)
        number = text.substr(shape.mantissa, shape.end - shape.mantissa);
    // The copy with a point stays on the stack for any number someone would type.
    std::array<char, 64> shortCopy;
    std::string longCopy;
    if (shape.separator != std::string_view::npos && text[shape.separator] == ',') {
        char *copy = shortCopy.data();
        if (number.size() > shortCopy.size()) {
            longCopy.resize(number.size());
            copy = longCopy.data();
        }
        std::copy(number.begin(), number.end(), copy);
        copy[shape.separator - (number.data() - text.data())] = '.';
        number = {copy, number.size()};
    }

    double value = 0.0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (error == std::errc::result_out_of_range)
        return outOfRange(text, shape);
    return value;
}

namespace {

// 17 digits render any double exactly; the buffer fits the longest such text.
using NumberText = std::array<char, 32>;

std::string_view renderInto(NumberText &buffer, double value, int significantDigits)
{
    if (value == 0.0)
        value = 0.0; // negative zero reads as plain zero
    const auto [end, error] =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                      std::chars_format::general, std::clamp(significantDigits, 1, 17));
    return {buffer.data(), static_cast<std::size_t>(end - buffer.data())};
}

} // namespace

std::string renderNumber(double value, int significantDigits)
{
    NumberText buffer;
    return std::string(renderInto(buffer, value, significantDigits));
}

std::optional<std::string> convert(std::string_view entry, int category, int direction,
                                   const FactorGrid &Factores, const TextGrid &Sufijos,
                                   int significantDigits)
{
    // Unlisted cells hold no factor or suffix of their own: converting with them would show a
    // made-up result.
    if (!listed(category, direction))
        return std::nullopt;
    const double result = compute(readNumber(entry), category, direction, Factores);
    if (!std::isfinite(result))
        return std::nullopt;
    // The rendering never puts blanks around the number, so there is nothing to trim.
    NumberText buffer;
    const std::string_view number = renderInto(buffer, result, significantDigits);
    const std::string &suffix = Sufijos[category][direction];
    std::string text;
    text.reserve(number.size() + suffix.size()); // one allocation at most
    text.append(number).append(suffix);
    return text;
}

} // namespace convertir
