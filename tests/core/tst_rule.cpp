// The conversion rule: reading values, computing, and writing the result with its unit.
#include "conversion.h"

#include <QTest>

#include <clocale> // std::setlocale
#include <cmath>
#include <limits>
#include <locale>

using namespace convertir;

namespace {

// Checks the core both whole and by stage: convert() from entry to text, and readNumber() and
// renderNumber() alone, so a failing conversion can be traced to reading, computing or writing.
// Whole conversions go through Catalogue, which passes its own grids to the rule and turns the
// optional result into a single QString, with this marker for a refusal. The one Catalogue is
// built with the test object and is const, so the slots can share it in any order. Only the locale
// test changes process-wide state, and it puts that back before comparing.
const QString none = QStringLiteral("<no result>");

// Lets a data row expect a refusal and a text in the same column. The marker cannot be confused
// with a result, whose text starts with a digit or a minus sign.
QString shown(const std::optional<std::string> &result)
{
    return result ? QString::fromStdString(*result) : none;
}

struct Catalogue
{
    Catalogue() { grids.build(); }
    QString convert(const std::string &entry, int category, int direction, int digits = 15) const
    {
        // The qualification is needed: inside this struct a bare convert would find the member,
        // not the free function.
        return shown(
            convertir::convert(entry, category, direction, grids.Factores, grids.Sufijos, digits));
    }

    Grids grids;
};

std::string mebibyteOf(char fill)
{
    // Gives 1,048,576 characters. The parentheses matter, since braces would select the
    // constructor that takes a list of characters.
    return std::string(std::size_t{1} << 20, fill);
}

} // namespace

class TestRule : public QObject
{
    Q_OBJECT

private slots:
    void conversions_data();
    void conversions();
    void zeroGivesBareSuffix();
    void reading_data();
    void reading();
    void readingExtremes();
    void rendering_data();
    void rendering();
    void hugeEntries();
    void independentOfLocale();

private:
    const Catalogue catalogue{};
};

void TestRule::conversions_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<int>("category");
    QTest::addColumn<int>("direction");
    QTest::addColumn<QString>("expected");

    struct Row
    {
        const char *name, *entry;
        int category, direction;
        const char *expected;
    };
    // Reading and computing fail differently. "1e-400" reads as 0 and still gives "0 m", while
    // "1e400" reads as infinity and gives no result. "1e308" reads as a finite value, but times
    // 196.8504 it passes the largest double, so it is refused only after the product. With a
    // comma, 29.92 * 33.8639 gives 1013.207888.
    const Row rows[] = {
        {"mb to inHg", "1", 0, 0, "0.02953 inc Hg"},
        {"inHg to mb, comma", "29,92", 0, 1, "1013.207888 mb"},
        {"feet to metres", "1", 1, 0, "0.3048 m"},
        {"statute to nautical", "1", 4, 2, "0.8684 nm"},
        {"statute to km", "1", 4, 3, "1.6093 Km"},
        {"pounds to kilos", "1", 6, 0, "0.4536 Kg"},
        {"kilos to pounds", "1", 6, 1, "2.2046 lb"},
        {"212 F", "212", 7, 0, "100 °C"},
        {"-40 F", "-40", 7, 0, "-40 °C"},
        {"-40 C", "-40", 7, 1, "-40 °F"},
        {"100 C", "100", 7, 1, "212 °F"},
        {"100 F", "100", 7, 0, "37.7777777777778 °C"},
        {"exponent result", "1e20", 1, 1, "3.2808e+20 ft"},
        {"blanks and unit", "  12kt", 3, 1, "22.224 Km/h"},
        {"negative zero", "-0", 0, 0, "0 inc Hg"},
        {"empty text", "", 0, 0, "0 inc Hg"},
        {"junk", "abc", 1, 0, "0 m"},
        {"plus and exponent", "+3e2", 1, 0, "91.44 m"},
        {"dangling exponent", "1e", 1, 0, "0.3048 m"},
        {"underflow", "1e-400", 1, 0, "0 m"},
        {"overflowing value", "1e400", 1, 0, "<no result>"},
        {"overflowing negative", "-1e400", 7, 1, "<no result>"},
        {"overflowing product", "1e308", 2, 1, "<no result>"},
        {"no category", "1", -1, 0, "<no result>"},
        {"category past end", "1", 8, 0, "<no result>"},
        {"direction before start", "1", 0, -1, "<no result>"},
        {"direction past end", "1", 0, 6, "<no result>"},
        {"unlisted cell", "1", 0, 2, "<no result>"},
        {"unlisted cell of a temperature", "0", 7, 5, "<no result>"},
    };
    for (const Row &row : rows) {
        QTest::addRow("%s", row.name) << QString::fromUtf8(row.entry) << row.category
                                      << row.direction << QString::fromUtf8(row.expected);
    }
}

void TestRule::conversions()
{
    QFETCH(QString, entry);
    QFETCH(int, category);
    QFETCH(int, direction);
    QFETCH(QString, expected);
    // The digit count is left at its default of 15, which is why 68 / 1.8 is expected as
    // 37.7777777777778.
    QCOMPARE(catalogue.convert(entry.toStdString(), category, direction), expected);
}

void TestRule::zeroGivesBareSuffix()
{
    // Category 7 is left out because its formulas do not map 0 to 0: 0 °C is 32 °F. The inner loop
    // takes the first empty suffix as the end of the category, so it relies on listed directions
    // running from 0 without gaps.
    for (int c = 0; c < 7; ++c) {
        for (int d = 0; d < directionCount && !catalogue.grids.Sufijos[c][d].empty(); ++d)
            QCOMPARE(catalogue.convert("0", c, d),
                     "0" + QString::fromStdString(catalogue.grids.Sufijos[c][d]));
    }
}

void TestRule::reading_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");

    QTest::newRow("empty") << "" << 0.0;
    QTest::newRow("blanks only") << " \t " << 0.0;
    QTest::newRow("leading blanks") << " \t 12" << 12.0;
    QTest::newRow("trailing text") << "12kt" << 12.0;
    QTest::newRow("comma") << "1,5" << 1.5;
    QTest::newRow("point") << "1.5" << 1.5;
    QTest::newRow("second separator stops") << "1.2.3" << 1.2;
    QTest::newRow("thousands not grouped") << "1 000" << 1.0;
    QTest::newRow("leading separator") << ",5" << 0.5;
    QTest::newRow("trailing separator") << "5." << 5.0;
    QTest::newRow("separator alone") << "." << 0.0;
    QTest::newRow("sign alone") << "-" << 0.0;
    QTest::newRow("two signs") << "--5" << 0.0;
    QTest::newRow("plus") << "+7" << 7.0;
    QTest::newRow("exponent") << "-2.5E-3" << -0.0025;
    QTest::newRow("exponent with plus") << "1e+2x" << 100.0;
    // An exponent counts only when it has a digit; otherwise the number ends before the "e" and
    // the 1 still stands.
    QTest::newRow("exponent sign only") << "1e+" << 1.0;
    QTest::newRow("exponent after comma") << "2,5e1" << 25.0;
    QTest::newRow("no digits before exponent") << "e5" << 0.0;
    QTest::newRow("inf is not a number here") << "inf" << 0.0;
    QTest::newRow("nan is not a number here") << "nan" << 0.0;
    // The leading 0 is read and the scan stops at the "x", so this 0 is a number found, unlike the
    // 0 of "inf", which has no digits.
    QTest::newRow("hex is not read") << "0x10" << 0.0;
    QTest::newRow("blank after sign") << "- 5" << 0.0;
    QTest::newRow("newline is not a blank") << "\n5" << 0.0;
    QTest::newRow("non-ASCII") << "ñ5" << 0.0;
    // An exponent above 308 is not an overflow by itself: 0.0001 takes four powers of ten back,
    // leaving 1e306.
    QTest::newRow("large but finite") << "0.0001e310" << 1e306;
    QTest::newRow("smallest subnormal") << "5e-324" << 5e-324;
}

void TestRule::reading()
{
    QFETCH(QString, text);
    QFETCH(double, value);
    QCOMPARE(readNumber(text.toStdString()), value);
}

void TestRule::readingExtremes()
{
    constexpr double inf = std::numeric_limits<double>::infinity();
    QCOMPARE(readNumber("1e400"), inf);
    QCOMPARE(readNumber("-1e400"), -inf);
    QCOMPARE(readNumber("123456789e301"), inf);
    // The exponent is too long for a 64-bit integer. It saturates at the text's length plus 1000,
    // which still outweighs the -4 of "0,0001", so the sign says overflow.
    QCOMPARE(readNumber("0,0001e99999999999999999999"), inf);
    QCOMPARE(readNumber("1e-400"), 0.0);
    QCOMPARE(readNumber("0.00000000000000000000001e-300"), 0.0);
    QCOMPARE(readNumber("1e-99999999999999999999"), 0.0);
    // Needs signbit, because -0.0 and 0.0 compare equal.
    QVERIFY(std::signbit(readNumber("-1e-400")));
    // Exponents that only make sense beside a million digits that pull the other way.
    QCOMPARE(readNumber("0." + std::string(1'000'000, '0') + "1e2000000"), inf);
    // The text has 1,000,010 characters, so the exponent saturates at 1,001,010. Against a leading
    // digit worth 10^1,000,000 that leaves -1,010, negative and therefore an underflow.
    QCOMPARE(readNumber("1" + std::string(1'000'000, '0') + "e-2000000"), 0.0);
}

void TestRule::rendering_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("digits");
    QTest::addColumn<QString>("text");

    QTest::newRow("short") << 0.02953 << 15 << "0.02953";
    QTest::newRow("rounding noise dropped") << 0.1 + 0.2 << 15 << "0.3";
    QTest::newRow("integer") << 100.0 << 15 << "100";
    QTest::newRow("fifteen digits") << 123456789012345.0 << 15 << "123456789012345";
    // One digit more than the precision allows, so the value is rounded and written with an
    // exponent.
    QTest::newRow("sixteen digits") << 1234567890123456.0 << 15 << "1.23456789012346e+15";
    QTest::newRow("small") << 0.0001 << 15 << "0.0001";
    QTest::newRow("smaller") << 0.00001 << 15 << "1e-05";
    QTest::newRow("negative") << -40.0 << 15 << "-40";
    QTest::newRow("negative zero") << -0.0 << 15 << "0";
    QTest::newRow("subnormal") << 5e-324 << 15 << "4.94065645841247e-324";
    QTest::newRow("largest") << std::numeric_limits<double>::max() << 15 << "1.79769313486232e+308";
    QTest::newRow("six digits") << 100.0 / 1.8 - 32.0 / 1.8 << 6 << "37.7778";
    // 0 is raised to 1 digit: 37.7 rounds to 4e+01. In the next row 99 is lowered to 17, enough to
    // show that 0.1 is not exact in binary.
    QTest::newRow("digits clamped low") << 37.7 << 0 << "4e+01";
    QTest::newRow("digits clamped high") << 0.1 << 99 << "0.10000000000000001";
}

void TestRule::rendering()
{
    QFETCH(double, value);
    QFETCH(int, digits);
    QFETCH(QString, text);
    QCOMPARE(QString::fromStdString(renderNumber(value, digits)), text);
}

void TestRule::hugeEntries()
{
    QCOMPARE(catalogue.convert("1" + mebibyteOf('0'), 1, 0), none);
    // The comma makes readNumber() copy the number to replace it with a point, and at this length
    // the copy goes to the heap instead of the 64-character stack buffer.
    QCOMPARE(catalogue.convert("0,5" + mebibyteOf('0'), 1, 1), "1.6404 ft");
    QCOMPARE(catalogue.convert(mebibyteOf(' ') + "7", 7, 1), "44.6 °F");
    QCOMPARE(catalogue.convert(mebibyteOf('x'), 0, 0), "0 inc Hg");
    // The 1 stands at decimal place 1,048,577, which the exponent cancels exactly, so the value is
    // 1.
    QCOMPARE(catalogue.convert("0." + mebibyteOf('0') + "1e1048577", 1, 1), "3.2808 ft");
}

void TestRule::independentOfLocale()
{
    const char *previous = std::setlocale(LC_ALL, nullptr);
    // Copied because the next setlocale call may overwrite the string that the query returned.
    const std::string saved = previous ? previous : "C";
    if (!std::setlocale(LC_ALL, "es_ES.UTF-8"))
        QSKIP("The es_ES.UTF-8 locale is not installed (scripts/ensure-deps generates it)");
    const std::locale savedGlobal = std::locale::global(std::locale("es_ES.UTF-8"));

    // Results are gathered first and compared after the locale is restored, since a failing
    // QCOMPARE returns at once and would leave the Spanish locale, with its decimal comma, in
    // force for the rest of the process.
    const QString comma = catalogue.convert("29,92", 0, 1);
    const QString point = catalogue.convert("29.92", 0, 1);
    const QString fraction = catalogue.convert("100", 7, 0);
    const QString huge = catalogue.convert("1e20", 1, 1);

    std::locale::global(savedGlobal);
    // Comes after the C++ locale, whose restoring can itself set the C locale; the saved name must
    // have the last word.
    std::setlocale(LC_ALL, saved.c_str());
    QCOMPARE(comma, "1013.207888 mb");
    QCOMPARE(point, "1013.207888 mb");
    QCOMPARE(fraction, "37.7777777777778 °C");
    QCOMPARE(huge, "3.2808e+20 ft");
}

QTEST_APPLESS_MAIN(TestRule)
#include "tst_rule.moc"
