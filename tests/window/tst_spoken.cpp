// The spoken forms: every direction and unit of the catalogue has one, and results read as
// a Spanish voice reads numbers.
#include "conversion.h"
#include "spoken.h"

#include <QTest>

#include <string>

using namespace Qt::StringLiterals;

// Checks the Spanish wording that spoken builds for a voice, in two independent tests. One walks
// the category and direction grid and examines the words for each listed pair's caption and
// suffix. The other feeds formatted results with their unit suffixes through spoken::result and
// compares whole sentences, row by row.
class TestSpoken : public QObject
{
    Q_OBJECT

private slots:
    void everyDirectionAndUnit();
    void result_data();
    void result();
};

void TestSpoken::everyDirectionAndUnit()
{
    convertir::Grids grids;
    grids.build();
    int directions = 0;
    for (int category = 0; category < convertir::categoryCount; ++category) {
        for (int direction = 0; direction < convertir::directionCount; ++direction) {
            if (!convertir::listed(category, direction))
                continue;
            ++directions;
            const std::string &caption = grids.Textos[category][direction];
            const QString name = spoken::direction(caption);
            const QString words = spoken::unit(grids.Sufijos[category][direction]);
            // Names the failing entry in the messages below; the first failure ends the whole
            // walk.
            const QByteArray where = QByteArray(caption.data(), qsizetype(caption.size()));
            // Punctuation a voice would read out, or an abbreviation it would spell.
            for (const QString &said : {name, words}) {
                QVERIFY2(!said.isEmpty(), where.constData());
                // Taken character by character, so a lone hyphen fails just as an arrow does.
                for (const QChar mark : u"->/()°"_s)
                    QVERIFY2(!said.contains(mark), where.constData());
            }
            QVERIFY2(name.contains(u" a "_s), where.constData());
        }
    }
    // Guards against an empty pass: if listed() refused every pair, no check above would run.
    QCOMPARE(directions, 24);
}

void TestSpoken::result_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QString>("said");

    // The suffix keeps its leading space, exactly as it ends the text.
    QTest::newRow("pressure") << u"29.9212725 inc Hg"_s << u" inc Hg"_s
                              << u"29,9212725 pulgadas de mercurio"_s;
    QTest::newRow("integer") << u"100 °C"_s << u" °C"_s << u"100 grados Celsius"_s;
    QTest::newRow("negative") << u"-40 °F"_s << u" °F"_s << u"-40 grados Fahrenheit"_s;
    QTest::newRow("large") << u"3.2808e+20 ft"_s << u" ft"_s
                           << u"3,2808 por diez elevado a 20 pies"_s;
    // The exponent loses its padding zero and its sign becomes a word: e-05 is read "menos 5".
    QTest::newRow("small") << u"1.852e-05 Km"_s << u" Km"_s
                           << u"1,852 por diez elevado a menos 5 kilómetros"_s;
    QTest::newRow("two words") << u"0.26417 US gal"_s << u" US gal"_s
                               << u"0,26417 galones estadounidenses"_s;
    // A suffix without a spoken form is kept as written, while the number still gets its decimal
    // comma.
    QTest::newRow("unknown unit") << u"1.5 zz"_s << u" zz"_s << u"1,5 zz"_s;
}

void TestSpoken::result()
{
    QFETCH(QString, text);
    QFETCH(QString, suffix);
    QFETCH(QString, said);
    QCOMPARE(spoken::result(text.toStdString(), suffix.toStdString()), said);
}

QTEST_APPLESS_MAIN(TestSpoken)
#include "tst_spoken.moc"
