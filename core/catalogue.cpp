// The catalogue: eight categories and their conversion directions, one row a direction.
#include "conversion.h"

#include <algorithm> // std::all_of, std::clamp, std::none_of

namespace convertir {
namespace {

// The category list's texts, in its order; a row's category is an index into it.
constexpr auto names = std::to_array<std::string_view>({
    "Presión",
    "Altura",
    "Velocidad Vertical",
    "Velocidad Horizontal",
    "Distancia",
    "Capacidad",
    "Peso",
    "Temperatura",
});

struct Row
{
    int category;
    int direction;
    std::string_view caption;
    double factor; // temperatures convert by formula; their factor is never read
    // Carries its own leading space, as in " inc Hg".
    std::string_view suffix;
};

// The stored factors are the catalogue's own rounded values; none is derived from another.
// Sized by its rows, and each category's directions are counted from them, so a row added or
// taken away changes what the window offers, and the checks below refuse a table that does
// not fit the grids.
constexpr auto rows = std::to_array<Row>({
    {0, 0, "Milibares -> Pulgadas de Mercurio", 0.02953, " inc Hg"},
    {0, 1, "Pulgadas de Mercurio -> Milibares", 33.8639, " mb"},
    {1, 0, "Pies -> Metros", 0.3048, " m"},
    {1, 1, "Metros -> Pies", 3.2808, " ft"},
    {2, 0, "Pies/minuto(fpm) -> Metros/segundo", 0.00508, " m/sec"},
    {2, 1, "Metros/segundo -> Pies/minuto(fpm)", 196.8504, " fpm"},
    {3, 0, "Nudos -> Millas(statute)/hora", 1.1516, " mph"},
    {3, 1, "Nudos -> Kilómetros/hora", 1.852, " Km/h"},
    {3, 2, "Millas(statute)/hora -> Nudos", 0.8684, " kt"},
    {3, 3, "Millas(statute)/hora -> Kilómetros/hora", 1.6093, " Km/h"},
    {3, 4, "Kilómetros/hora -> Nudos", 0.53996, " kt"},
    {3, 5, "Kilómetros/hora -> Millas(statute)/hora", 0.6214, " mph"},
    {4, 0, "Millas náuticas -> Kilómetros", 1.852, " Km"},
    {4, 1, "Millas náuticas -> Millas terrestres (statute)", 1.1516, " mi"},
    {4, 2, "Millas terrestres (statute) -> Millas náuticas", 0.8684, " nm"},
    {4, 3, "Millas terrestres (statute) -> Kilómetros", 1.6093, " Km"},
    {4, 4, "Kilómetros -> Millas náuticas", 0.53996, " nm"},
    {4, 5, "Kilómetros -> Millas terrestres (statute)", 0.6214, " mi"},
    {5, 0, "Litros -> Galones US", 0.26417, " US gal"},
    {5, 1, "Galones US -> Litros", 3.785, " l"},
    {6, 0, "Libras (Av) -> Kilos", 0.4536, " Kg"},
    {6, 1, "Kilos -> Libras (Av)", 2.2046, " lb"},
    {7, 0, "Grados F (Farenheit) -> Grados C (Celsius)", 0.0, " °C"},
    {7, 1, "Grados C (Celsius) -> Grados F (Farenheit)", 0.0, " °F"},
});

constexpr bool insideGrids(int category, int direction)
{
    return category >= 0 && category < categoryCount && direction >= 0 &&
           direction < directionCount;
}

constexpr bool insideGrids(const Row &row)
{
    return insideGrids(row.category, row.direction);
}

// How many directions each category offers: its rows. A row outside the grids counts for none.
constexpr std::array<int, categoryCount> countDirections()
{
    std::array<int, categoryCount> counts{};
    for (const Row &row : rows) {
        if (insideGrids(row))
            ++counts[row.category];
    }
    return counts;
}

constexpr std::array<int, categoryCount> directions = countDirections();

constexpr bool eachCellOnce()
{
    for (auto row = rows.begin(); row != rows.end(); ++row) {
        for (auto later = row + 1; later != rows.end(); ++later) {
            if (row->category == later->category && row->direction == later->direction)
                return false;
        }
    }
    return true;
}

// With each cell once and none outside, a category cannot have more rows than the grids have
// columns; with no gap, its highest direction is its count less one, as the window reads it.
static_assert(names.size() == categoryCount, "one text for each category, no more, no fewer");
static_assert(std::all_of(rows.begin(), rows.end(),
                          [](const Row &row) { return insideGrids(row); }),
              "every row lies inside the 8 x 6 grids: category 0 to 7, direction 0 to 5");
static_assert(eachCellOnce(), "no two rows for the same category and direction");
static_assert(std::none_of(directions.begin(), directions.end(),
                           [](int count) { return count == 0; }),
              "every category has at least one direction");
static_assert(std::all_of(rows.begin(), rows.end(),
                          [](const Row &row) {
                              return !insideGrids(row) || row.direction < directions[row.category];
                          }),
              "a category's directions run 0, 1, 2... without a gap");
static_assert(std::all_of(rows.begin(), rows.end(),
                          [](const Row &row) {
                              return row.caption.find(" -> ") != std::string_view::npos &&
                                     row.suffix.starts_with(' ');
                          }),
              "every row has a caption \"source -> target\" and a suffix that begins with a blank");

// The highest direction index of a category of `count` directions, as the text CCU holds.
constexpr std::string_view highestDirectionText(int count)
{
    constexpr std::string_view digits = "012345"; // one digit each: the grids have six columns
    static_assert(digits.size() == directionCount);
    return digits.substr(static_cast<std::size_t>(std::clamp(count, 1, directionCount) - 1), 1);
}

constexpr std::array<Category, categoryCount> listCategories()
{
    std::array<Category, categoryCount> list{};
    // Bounded by both, so that a text too few or too many fails only the check above.
    for (std::size_t c = 0; c < list.size() && c < names.size(); ++c)
        list[c] = {names[c], highestDirectionText(directions[c])};
    return list;
}

constexpr std::array<Category, categoryCount> categoryList = listCategories();

} // namespace

const std::array<Category, categoryCount> &categories()
{
    return categoryList;
}

// Defined here, out of clang 14's sight: it crashes evaluating a local Grids as a constant
// (Sema::FinalizeVarWithDestructor), as the fuzzer's catalogue() has one. Clang 19 does not;
// this may go when the fuzz preset no longer meets clang 14 (Debian 12).
Grids::Grids() = default;

void Grids::build()
{
    for (const Row &row : rows) {
        Textos[row.category][row.direction] = row.caption;
        Factores[row.category][row.direction] = row.factor;
        Sufijos[row.category][row.direction] = row.suffix;
    }
}

bool listed(int category, int direction)
{
    return insideGrids(category, direction) && direction < directions[category];
}

} // namespace convertir
