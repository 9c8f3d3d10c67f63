// What a screen reader says for the window's texts, in Spanish words a voice reads well: the
// options' captions say "->" and abbreviate their units, and results are written with a decimal
// point, which a Spanish voice takes for a thousands mark. The visible texts stay as they are.
#pragma once

#include <QString>

#include <string_view>

namespace spoken {

// The spoken name of a direction, by its caption: "Milibares -> Pulgadas de Mercurio" is
// "Milibares a Pulgadas de Mercurio". Empty for a caption the table does not hold.
QString direction(std::string_view caption);

// A unit suffix in words, leading blanks ignored: " inc Hg" is "pulgadas de mercurio". Empty
// for a suffix the table does not hold.
QString unit(std::string_view suffix);

// A result text, its number followed by `suffix`, as a Spanish voice reads it: "29.9212725
// inc Hg" is "29,9212725 pulgadas de mercurio", "3.2808e+20 ft" is "3,2808 por diez elevado a
// 20 pies". A unit the table lacks is said as written.
QString result(std::string_view text, std::string_view suffix);

} // namespace spoken
