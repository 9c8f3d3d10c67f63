// The spoken forms, keyed by the texts the catalogue shows, so that a caption or suffix changed
// there without a spoken form here is found by the window tests, not by a listener.
#include "spoken.h"

#include <algorithm>
#include <array>
#include <utility>

using namespace Qt::StringLiterals;

namespace spoken {

namespace {

using Entry = std::pair<std::string_view, std::string_view>;

constexpr std::array directions{
    Entry{"Milibares -> Pulgadas de Mercurio", "Milibares a Pulgadas de Mercurio"},
    Entry{"Pulgadas de Mercurio -> Milibares", "Pulgadas de Mercurio a Milibares"},
    Entry{"Pies -> Metros", "Pies a Metros"},
    Entry{"Metros -> Pies", "Metros a Pies"},
    Entry{"Pies/minuto(fpm) -> Metros/segundo", "Pies por minuto a Metros por segundo"},
    Entry{"Metros/segundo -> Pies/minuto(fpm)", "Metros por segundo a Pies por minuto"},
    Entry{"Nudos -> Millas(statute)/hora", "Nudos a Millas terrestres por hora"},
    Entry{"Nudos -> Kilómetros/hora", "Nudos a Kilómetros por hora"},
    Entry{"Millas(statute)/hora -> Nudos", "Millas terrestres por hora a Nudos"},
    Entry{"Millas(statute)/hora -> Kilómetros/hora",
          "Millas terrestres por hora a Kilómetros por hora"},
    Entry{"Kilómetros/hora -> Nudos", "Kilómetros por hora a Nudos"},
    Entry{"Kilómetros/hora -> Millas(statute)/hora",
          "Kilómetros por hora a Millas terrestres por hora"},
    Entry{"Millas náuticas -> Kilómetros", "Millas náuticas a Kilómetros"},
    Entry{"Millas náuticas -> Millas terrestres (statute)", "Millas náuticas a Millas terrestres"},
    Entry{"Millas terrestres (statute) -> Millas náuticas", "Millas terrestres a Millas náuticas"},
    Entry{"Millas terrestres (statute) -> Kilómetros", "Millas terrestres a Kilómetros"},
    Entry{"Kilómetros -> Millas náuticas", "Kilómetros a Millas náuticas"},
    Entry{"Kilómetros -> Millas terrestres (statute)", "Kilómetros a Millas terrestres"},
    Entry{"Litros -> Galones US", "Litros a Galones estadounidenses"},
    Entry{"Galones US -> Litros", "Galones estadounidenses a Litros"},
    Entry{"Libras (Av) -> Kilos", "Libras a Kilos"},
    Entry{"Kilos -> Libras (Av)", "Kilos a Libras"},
    Entry{"Grados F (Farenheit) -> Grados C (Celsius)", "Grados Fahrenheit a Grados Celsius"},
    Entry{"Grados C (Celsius) -> Grados F (Farenheit)", "Grados Celsius a Grados Fahrenheit"},
};

constexpr std::array units{
    Entry{"inc Hg", "pulgadas de mercurio"},
    Entry{"mb", "milibares"},
    Entry{"m", "metros"},
    Entry{"ft", "pies"},
    Entry{"m/sec", "metros por segundo"},
    Entry{"fpm", "pies por minuto"},
    Entry{"mph", "millas terrestres por hora"},
    Entry{"Km/h", "kilómetros por hora"},
    Entry{"kt", "nudos"},
    Entry{"Km", "kilómetros"},
    Entry{"mi", "millas terrestres"},
    Entry{"nm", "millas náuticas"},
    Entry{"US gal", "galones estadounidenses"},
    Entry{"l", "litros"},
    Entry{"Kg", "kilos"},
    Entry{"lb", "libras"},
    Entry{"°C", "grados Celsius"},
    Entry{"°F", "grados Fahrenheit"},
};

template <std::size_t N> QString lookUp(const std::array<Entry, N> &table, std::string_view key)
{
    const auto entry =
        std::find_if(table.begin(), table.end(), [key](const Entry &e) { return e.first == key; });
    return entry == table.end()
               ? QString()
               : QString::fromUtf8(entry->second.data(), qsizetype(entry->second.size()));
}

std::string_view trimmedFront(std::string_view text)
{
    const std::size_t start = text.find_first_not_of(" \t");
    return start == std::string_view::npos ? std::string_view{} : text.substr(start);
}

// "29.92" as "29,92"; "1e-05" as "1 por diez elevado a menos 5".
QString number(std::string_view written)
{
    const std::size_t e = written.find_first_of("eE");
    QString mantissa =
        QString::fromLatin1(written.substr(0, e).data(), qsizetype(written.substr(0, e).size()));
    mantissa.replace(u'.', u',');
    if (e == std::string_view::npos)
        return mantissa;
    std::string_view exponent = written.substr(e + 1);
    const bool negative = !exponent.empty() && exponent.front() == '-';
    if (!exponent.empty() && (exponent.front() == '-' || exponent.front() == '+'))
        exponent.remove_prefix(1);
    while (exponent.size() > 1 && exponent.front() == '0')
        exponent.remove_prefix(1);
    return u"%1 por diez elevado a %2%3"_s.arg(
        mantissa, negative ? u"menos "_s : QString(),
        QString::fromLatin1(exponent.data(), qsizetype(exponent.size())));
}

} // namespace

QString direction(std::string_view caption)
{
    return lookUp(directions, caption);
}

QString unit(std::string_view suffix)
{
    return lookUp(units, trimmedFront(suffix));
}

QString result(std::string_view text, std::string_view suffix)
{
    if (!text.ends_with(suffix))
        return QString::fromUtf8(text.data(), qsizetype(text.size()));
    const QString words = unit(suffix);
    const QString said = words.isEmpty()
                             ? QString::fromUtf8(suffix.data(), qsizetype(suffix.size()))
                             : u" "_s + words;
    return number(text.substr(0, text.size() - suffix.size())) + said;
}

} // namespace spoken
