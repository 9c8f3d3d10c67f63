// The catalogue: eight categories and their 24 conversion directions.
#include "conversion.h"

namespace convertir {
namespace {

// Each row feeds both the compile-time grids behind the look-ups and the string grids that
// Grids::build() fills, so an edit to a row reaches both. The category and direction serve
// directly as grid indices and must stay within 0 to 7 and 0 to 5.
struct Cell
{
    int category;
    int direction;
    std::string_view caption;
    double factor; // temperatures convert by formula; their factor is never read
    // Carries its own leading space, as in " inc Hg".
    std::string_view suffix;
};

// The stored factors are the catalogue's own rounded values; none is derived from another.
constexpr std::array<Cell, 24> cells{{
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
}};

struct CompiledGrids
{
    // The empty initialisers matter: a cell that no row names keeps an empty caption, which is how
    // listed() recognises it.
    Grid<std::string_view> captions{};
    Grid<double> factors{};
    Grid<std::string_view> suffixes{};
};

// Runs at compile time, so a row with an index outside the grid stops the build. Two rows naming
// the same cell would compile, and the later one would win.
constexpr CompiledGrids compile()
{
    CompiledGrids grids;
    for (const Cell &cell : cells) {
        grids.captions[cell.category][cell.direction] = cell.caption;
        grids.factors[cell.category][cell.direction] = cell.factor;
        grids.suffixes[cell.category][cell.direction] = cell.suffix;
    }
    return grids;
}

constexpr CompiledGrids compiled = compile();

} // namespace

// The second text must be kept in step with the rows by hand: "5" for category 3 means directions
// 0 to 5, six rows.
const std::array<Category, categoryCount> &categories()
{
    static constexpr std::array<Category, categoryCount> rows{{
        {"Presión", "1"},
        {"Altura", "1"},
        {"Velocidad Vertical", "1"},
        {"Velocidad Horizontal", "5"},
        {"Distancia", "5"},
        {"Capacidad", "1"},
        {"Peso", "1"},
        {"Temperatura", "1"},
    }};
    return rows;
}

// Defined here, out of clang 14's sight: it crashes evaluating a local Grids as a constant
// (Sema::FinalizeVarWithDestructor), as builtGrids() has one. Clang 19 does not; this may go
// when the fuzz preset no longer meets clang 14 (Debian 12).
Grids::Grids() = default;

// Copies the texts into the object's own strings, overwriting the listed cells, so a second call
// restores them.
void Grids::build()
{
    for (const Cell &cell : cells) {
        Textos[cell.category][cell.direction] = cell.caption;
        Factores[cell.category][cell.direction] = cell.factor;
        Sufijos[cell.category][cell.direction] = cell.suffix;
    }
}

Grids builtGrids()
{
    Grids grids;
    grids.build();
    return grids;
}

// The look-ups test this first because std::array's operator[] does not check its index.
bool inGrid(int category, int direction)
{
    return category >= 0 && category < categoryCount && direction >= 0 &&
           direction < directionCount;
}

// The caption decides, not the factor, since temperature rows store 0.0: (7, 0) is listed, while
// (0, 2) lies in the grid but is not.
bool listed(int category, int direction)
{
    return !caption(category, direction).empty();
}

// The view points at a string literal, so it stays valid for the whole run.
std::string_view caption(int category, int direction)
{
    return inGrid(category, direction) ? compiled.captions[category][direction]
                                       : std::string_view{};
}

// A 0.0 is ambiguous: outside the grid, an unlisted cell or a temperature. listed() tells them
// apart.
double factor(int category, int direction)
{
    return inGrid(category, direction) ? compiled.factors[category][direction] : 0.0;
}

std::string_view suffix(int category, int direction)
{
    return inGrid(category, direction) ? compiled.suffixes[category][direction]
                                       : std::string_view{};
}

} // namespace convertir
