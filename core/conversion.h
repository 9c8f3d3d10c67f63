// Convertir's conversion core: the catalogue of units and the rule that turns a typed value
// into a result text. Plain C++20, no Qt, so the window, the tests and the benchmarks share it.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace convertir {

inline constexpr int categoryCount = 8;
inline constexpr int directionCount = 6;
inline constexpr int fullPrecision = 15;

// Cells addressed as grid[category][direction].
template <typename T> using Grid = std::array<std::array<T, directionCount>, categoryCount>;
using TextGrid = Grid<std::string>;
using FactorGrid = Grid<double>;

// The three grids of the catalogue. Made empty, every cell "" and 0.0; build() fills the cells
// of the catalogue's directions and leaves the others as they are.
struct Grids
{
    Grids();
    void build();

    TextGrid Textos{};
    FactorGrid Factores{};
    TextGrid Sufijos{};
};

// One row of the category list: its display text and, as text, its highest direction index,
// its number of directions less one.
struct Category
{
    std::string_view text;
    std::string_view highestDirection;
};

// The eight categories in list order, "Presión" first.
const std::array<Category, categoryCount> &categories();

// Whether the catalogue has a direction in this cell; false outside the grids.
bool listed(int category, int direction);

// Reads the longest number at the front of `text`, never failing: leading spaces and tabs,
// an optional sign, digits with one "." or "," and an optional exponent. No number reads 0;
// beyond a double's range reads ±infinity, below it 0. Independent of the C locale.
double readNumber(std::string_view text);

// `value` with `significantDigits` (1 to 17) digits, shortest form, as "%.*g" writes it in
// the C locale; negative zero is written "0".
std::string renderNumber(double value, int significantDigits = fullPrecision);

// The result text for `entry` in the given cell of the grids, e.g. "0.02953 inc Hg".
// Empty when the catalogue does not list the cell or the result is not finite.
std::optional<std::string> convert(std::string_view entry, int category, int direction,
                                   const FactorGrid &Factores, const TextGrid &Sufijos,
                                   int significantDigits = fullPrecision);

} // namespace convertir
