// The catalogue's grids and category list against the table they were written from, cell by
// cell. A table that does not fit the grids does not compile (catalogue-checks.cmake).
#include "conversion.h"

#include <QTest>

using namespace convertir;

// Builds one set of grids and compares it with literals held here, so a changed text, factor or
// suffix shows up as a failing cell. The setup slot fills the grids before the first test, and the
// tests only read them, so they do not depend on each other's order. The 24 listed cells are
// checked as data rows and the 24 unlisted ones by a nested loop, which together cover the 8 by 6
// grids. listed() is held to the same boundary, and to false beyond the grids.
class TestCatalogue : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void categoryRows();
    void populatedCells_data();
    void populatedCells();
    void emptyCells();
    void outsideGridsNotListed();

private:
    Grids grids;
};

void TestCatalogue::initTestCase()
{
    // Qt Test runs this slot once, before the first test function. Without it each cell would stay
    // "" and 0.0, and populatedCells() would fail on the captions.
    grids.build();
}

void TestCatalogue::categoryRows()
{
    // The second text is the highest direction index, so "1" stands for two directions and "5" for
    // six. It has to agree with highest[] in emptyCells().
    const std::array<Category, categoryCount> expected{{
        {"Presión", "1"},
        {"Altura", "1"},
        {"Velocidad Vertical", "1"},
        {"Velocidad Horizontal", "5"},
        {"Distancia", "5"},
        {"Capacidad", "1"},
        {"Peso", "1"},
        {"Temperatura", "1"},
    }};
    for (int row = 0; row < categoryCount; ++row) {
        QCOMPARE(categories()[row].text, expected[row].text);
        QCOMPARE(categories()[row].highestDirection, expected[row].highestDirection);
    }
}

void TestCatalogue::populatedCells_data()
{
    // The names and types must match the QFETCH calls in populatedCells(), and each row must
    // stream its values in this order.
    QTest::addColumn<int>("category");
    QTest::addColumn<int>("direction");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<double>("factor");
    QTest::addColumn<QString>("suffix");

    struct Row
    {
        int category, direction;
        const char *caption;
        double factor;
        const char *suffix;
    };
    // The temperature factors are 0.0 because the rule uses formulas for category 7 and does not
    // read them. Opposite directions are rounded separately, so neither can be derived from the
    // other: 0.3048 * 3.2808 is 0.99998784, not 1.
    const Row rows[] = {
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
    };
    for (const Row &row : rows) {
        QTest::addRow("%d,%d", row.category, row.direction)
            << row.category << row.direction << QString::fromUtf8(row.caption) << row.factor
            << QString::fromUtf8(row.suffix);
    }
}

void TestCatalogue::populatedCells()
{
    QFETCH(int, category);
    QFETCH(int, direction);
    QFETCH(QString, caption);
    QFETCH(double, factor);
    QFETCH(QString, suffix);

    QCOMPARE(QString::fromStdString(grids.Textos[category][direction]), caption);
    // Exact equality: each factor must be the double nearest its decimal literal.
    QCOMPARE(grids.Factores[category][direction], factor);
    QCOMPARE(QString::fromStdString(grids.Sufijos[category][direction]), suffix);
    // convert() appends the suffix straight to the number, so this blank is what separates
    // "0.3048" from "m".
    QVERIFY(suffix.startsWith(u' '));
    QVERIFY(caption.contains(QLatin1String(" -> ")));
    QVERIFY(convertir::listed(category, direction));
}

void TestCatalogue::emptyCells()
{
    const int highest[categoryCount] = {1, 1, 1, 5, 5, 1, 1, 1};
    for (int c = 0; c < categoryCount; ++c) {
        // Starts one past the last listed direction: four cells, 2 to 5, where the highest is 1,
        // and none where it is 5.
        for (int d = highest[c] + 1; d < directionCount; ++d) {
            QVERIFY2(grids.Textos[c][d].empty(), qPrintable(QString("cell %1,%2").arg(c).arg(d)));
            QVERIFY(grids.Sufijos[c][d].empty());
            QCOMPARE(grids.Factores[c][d], 0.0);
            QVERIFY(!listed(c, d));
        }
    }
}

void TestCatalogue::outsideGridsNotListed()
{
    // One step past each edge, then both indices out at once. Naming std::pair in the first
    // element settles the list's type, so the others can be bare braces.
    for (auto [c, d] : {std::pair{-1, 0}, {8, 0}, {0, -1}, {0, 6}, {-1, -1}, {8, 6}})
        QVERIFY2(!listed(c, d), qPrintable(QString("cell %1,%2").arg(c).arg(d)));
}

QTEST_APPLESS_MAIN(TestCatalogue)
#include "tst_catalogue.moc"
