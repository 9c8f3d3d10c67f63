// The converter window, driven as a user drives it: real key and mouse events through QTest.
#include "accessibility.h"
#include "appearance.h"
#include "conversion.h"
#include "form1.h"
#include "outside_input.h"
#include "startup.h"
#include "window_fixture.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QProcess>
#include <QRadioButton>
#include <QScreen>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionGroupBox>
#include <QTest>
#include <QWindow>

#include <memory>
#include <tuple>

using namespace Qt::StringLiterals;

namespace {

// A rectangle in twips, 1440 to the inch, so 15 make a pixel at 96 dpi. The expected layout is
// kept in this unit and turned into pixels only by pixelsOf.
struct Twips
{
    int left, top, width, height;
};

// Each of the four numbers is divided by 15 and rounded on its own. Valor's {0, 240, 3615, 420}
// becomes x 0, y 16, 241 wide and 28 high. The numbers in geometry_data are all multiples of 15,
// so nothing is lost there. A new entry that is not would be rounded to the nearest pixel.
QRect pixelsOf(Twips t)
{
    const auto px = [](int twips) { return qRound(twips / 15.0); };
    return {px(t.left), px(t.top), px(t.width), px(t.height)};
}

QString expectedResult(const QString &entry, int category, int direction,
                       int digits = convertir::fullPrecision)
{
    static const convertir::Grids grids = [] {
        convertir::Grids built;
        built.build();
        return built;
    }();
    const auto result = convertir::convert(entry.toStdString(), category, direction, grids.Factores,
                                           grids.Sufijos, digits);
    return result ? QString::fromStdString(*result) : QString();
}

// Rows of the list CUni, which are also the first index into the grids and the row expected in
// CCU. Rows 2 and 3 have no name here; velocidadHorizontalShowsItsSixDirections picks 3 by number.
enum Row { presion, altura, distancia = 4, capacidad = 5, peso = 6, temperatura = 7 };

// Its capacity result is too wide for R at full precision.
const QString tooWideEntry = u"-1,23456789012345e300"_s;

} // namespace

class TestForm1 : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    // Layout and start-up
    void geometry_data();
    void geometry();
    void resizingMovesNothing();
    void placement();
    void coloursAndFonts_data();
    void coloursAndFonts();
    void optionsUseTheDialogFont();
    void stateAfterLoad();
    void tabChain();
    void escapeCloses_data();
    void escapeCloses();
    void escapeInOpenListClosesTheListOnly();
    void otherKeysDoNothingOfTheirOwn();
    void nothingIsCutOff();
    void qtTextsAreSpanish();
    void accessibleNames();

    // Interaction
    void stateTable_data();
    void stateTable();
    void velocidadHorizontalShowsItsSixDirections();
    void pesoAfterDistanciaHidesTheRest();
    void everyWayOfPickingACategory_data();
    void everyWayOfPickingACategory();
    void keyboardAloneAcrossPicks();
    void arrowsCheckTheNextOption_data();
    void arrowsCheckTheNextOption();
    void clickingAnOptionWhileInValor();
    void clickingElsewhereLeavesValorOnlyForAControl_data();
    void clickingElsewhereLeavesValorOnlyForAControl();
    void repickingTheSelectedCategory();
    void unrepresentableResultEmptiesR();
    void longResultLosesDigitsNotCharacters();
    void resultCanBeSelectedButIsNoTabStop();
    void resultMenuCopiesTheFullResult();
    void resultMenuSelectsAll();
    void ctrlCCopiesASelection();
    void hugePasteKeepsItsFirstCharacters();

private:
    void pickByKeyboard(int row);
    void pickByMouse(int row);
    void checkByMouse(int index);
    void typeInValor(const QString &text);
    void showTooWideResult();
    void leaveValor();
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = {});
    QMenu *openResultMenu();
    QWidget *clickToOpen(QWidget *widget, const QPoint &at, Qt::MouseButton button);
    QString clipboardFromOutside();
    void quietenFrames();
    static bool hidingRaces();
    int visibleOptions() const;
    int checkedOption() const;

    // Made by init and destroyed by cleanup. It is null between tests, and also in a cleanup that
    // follows a skip in init.
    std::unique_ptr<Form1> form;
};

void TestForm1::initTestCase()
{
    fixture::setUpApplication();
    accessibility::install();
}

void TestForm1::init()
{
    // Picking from the open list moves the pointer, which Wayland lets no client do.
    static const QStringList movePointer{
        u"stateTable/none, pick"_s,           u"stateTable/category, pick"_s,
        u"stateTable/direction, pick"_s,      u"velocidadHorizontalShowsItsSixDirections/"_s,
        u"pesoAfterDistanciaHidesTheRest/"_s, u"everyWayOfPickingACategory/mouse"_s,
        u"repickingTheSelectedCategory/"_s,
    };
    const QString test = QString::fromLatin1(QTest::currentTestFunction()) + u'/' +
                         QString::fromLatin1(QTest::currentDataTag());
    if (QGuiApplication::platformName() == "wayland"_L1 && movePointer.contains(test))
        QSKIP("the pointer cannot be moved on Wayland");

    form = fixture::open();
    QVERIFY(form);
}

void TestForm1::cleanup()
{
    // Must come before the reset, since destroying a visible window hides it.
    quietenFrames();
    form.reset();
}

// Qt 6.4.2's Wayland plugin destroys a hidden window's pending frame callback without the lock
// its frame thread holds while it handles the compositor's "done", so a window hidden just as
// that arrives can abort in libwayland ("wl_proxy_unref: Assertion 'proxy->refcount > 0'").
// The program hides its window only to end; the tests hide one per test. This stops the window
// painting, so no new callback is asked for, and waits for an update request, which Qt delivers
// only when no callback is pending. Fixed in Qt 6.4.3 (qtwayland eaa7c263, "Fix frame sync
// related to unprotected multithread access"); to see it again, drop this and run
// window.wayland a few dozen times under asan.
void TestForm1::quietenFrames()
{
#if QT_VERSION < QT_VERSION_CHECK(6, 4, 3)
    if (QGuiApplication::platformName() != "wayland"_L1 || !form || !form->isVisible())
        return;
    form->setUpdatesEnabled(false);
    QWindow *window = form->windowHandle();
    QVERIFY(fixture::updateDelivered(window));
#endif
}

// Qt 6.4.2's Wayland plugin can still abort as a window is hidden on Escape, its frames quiet,
// while its event thread handles that window's events ("wl_proxy_unref: Assertion
// 'proxy->refcount > 0'", once in about 30 loaded asan runs of window.wayland). The program never
// hides its window there: a close ends its event loop (startup.cpp's EndOnClose), and
// wayland.close-at-frame.escape checks that Escape so ends it, with status 0. Fixed in Qt 6.4.3
// with the frame race (qtwayland eaa7c263).
bool TestForm1::hidingRaces()
{
#if QT_VERSION < QT_VERSION_CHECK(6, 4, 3)
    return QGuiApplication::platformName() == "wayland"_L1;
#else
    return false;
#endif
}

// Goes one row per key press and passes through the rows in between: from -1, reaching distancia
// takes five Downs. If the list is already on the row, no key is sent and nothing is picked again;
// the call then only moves the focus. An index beyond the list would keep the loop running for
// ever.
void TestForm1::pickByKeyboard(int row)
{
    form->CUni->setFocus(Qt::TabFocusReason);
    while (form->CUni->currentIndex() < row)
        QTest::keyClick(form->CUni, Qt::Key_Down);
    while (form->CUni->currentIndex() > row)
        QTest::keyClick(form->CUni, Qt::Key_Up);
}

// Opens the list, moves to the row and clicks it, then waits for the list to close so that the
// next click reaches the window beneath. The checks in here return from this helper only: after a
// failure the caller carries on, with the test already marked as failed.
void TestForm1::pickByMouse(int row)
{
    QTest::mouseClick(form->CUni, Qt::LeftButton);
    QAbstractItemView *list = form->CUni->view();
    QTRY_VERIFY(list->isVisible());
    // Moving across the list first, as a hand does, lets the list take the release as a pick.
    // A move warps the real pointer, and on an X server its motion comes back later: wait
    // until the list has followed it, or the release may come first and be ignored. Two
    // points in the farthest row, since a warp to where the pointer already is moves nothing.
    const int farthest = row < list->model()->rowCount() / 2 ? list->model()->rowCount() - 1 : 0;
    const auto centreOf = [list](int r) {
        return list->visualRect(list->model()->index(r, 0)).center();
    };
    QTest::mouseMove(list->viewport(), centreOf(farthest) + QPoint(0, 1));
    QTest::mouseMove(list->viewport(), centreOf(farthest));
    // The wait after each move keeps the order: the list must have reached the far row before the
    // pointer heads for the wanted one, and that one before the click.
    QTRY_COMPARE(list->currentIndex().row(), farthest);
    QTest::mouseMove(list->viewport(), centreOf(row));
    QTRY_COMPARE(list->currentIndex().row(), row);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, centreOf(row));
    QTRY_VERIFY(!list->isVisible());
}

// Clicks 8 pixels from the left, over the round mark. Aimed at the middle, as mouseClick does by
// default, the click could land beyond a short caption, where a style need not count it as a hit.
// The option must be visible, so a category has to be picked first. The click also takes the
// focus, which makes Valor lose it if it was there.
void TestForm1::checkByMouse(int index)
{
    QRadioButton *option = form->OPUni[index];
    QTest::mouseClick(option, Qt::LeftButton, {}, QPoint(8, option->height() / 2));
}

// Replaces what Valor holds by real input and leaves the focus in the box. R does not follow the
// typing: a checked direction converts the new value only once Valor is left, so tests call
// leaveValor or click another control next. An empty text just clears the box.
void TestForm1::typeInValor(const QString &text)
{
    QTest::mouseClick(form->Valor, Qt::LeftButton);
    QCOMPARE(QApplication::focusWidget(), form->Valor);
    form->Valor->selectAll();
    QTest::keyClick(form->Valor, Qt::Key_Backspace);
    QTest::keyClicks(form->Valor, text);
}

// Leaves by Tab, the event that makes the form convert when a direction is checked. The focus is
// first put into Valor, so the call works from anywhere in the window.
void TestForm1::leaveValor()
{
    form->Valor->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(form->Valor, Qt::Key_Tab);
    QVERIFY(!form->Valor->hasFocus());
}

// A key where the keyboard is: the focused control.
void TestForm1::press(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    // Looked up again for each key, because the key before may have moved the focus. This lets a
    // test follow the keyboard as a user does and notice when the focus is lost altogether.
    QWidget *focused = QApplication::focusWidget();
    QVERIFY(focused);
    QTest::keyClick(focused, key, modifiers);
}

// A click that opens a popup, a menu or the list; the popup, or null when none opened. On
// Wayland it comes through the compositor as a user's does, held down until the popup is open:
// Qt 6.11 opens a popup there only for input that came from the compositor. Elsewhere it comes
// through the window, as the window system delivers it.
QWidget *TestForm1::clickToOpen(QWidget *widget, const QPoint &at, Qt::MouseButton button)
{
    const auto opened = [] { return QApplication::activePopupWidget() != nullptr; };
    if (QGuiApplication::platformName() == "wayland"_L1) {
        if (!outside::hold(widget, at, button))
            return nullptr;
        std::ignore = QTest::qWaitFor(opened);
        if (!outside::release())
            return nullptr;
    } else {
        QTest::mouseClick(form->windowHandle(), button, {}, widget->mapTo(form.get(), at));
        std::ignore = QTest::qWaitFor(opened);
    }
    return QApplication::activePopupWidget();
}

QMenu *TestForm1::openResultMenu()
{
    // Through the window, as the window system delivers it: that is where Qt makes the
    // context menu event of a right click. The pointer comes to R from elsewhere first, as a
    // user's does: Qt 6.11.2 makes no context menu event for every other right press at one
    // point, which a fresh window per test would repeat (offscreen and xcb alike; 6.4 and 6.8
    // make it each time). To check again, drop the moves and run
    // resultMenuCopiesTheFullResult and resultMenuSelectsAll together.
    if (QGuiApplication::platformName() != "wayland"_L1) { // there the seat's pointer moves
        QTest::mouseMove(form->windowHandle(), QPoint(0, 0));
        QTest::mouseMove(form->windowHandle(),
                         form->R->mapTo(form.get(), form->R->rect().center()));
    }
    // checked by the caller
    return qobject_cast<QMenu *>(clickToOpen(form->R, form->R->rect().center(), Qt::RightButton));
}

// The clipboard as another program reads it from the X server; in-process elsewhere.
QString TestForm1::clipboardFromOutside()
{
    // Only on X11 is a second program asked. Reading the clipboard in-process there would just
    // return this process's own data and would not show that others can get it.
    if (QGuiApplication::platformName() != "xcb"_L1)
        return QGuiApplication::clipboard()->text();
    QProcess xclip;
    xclip.start(u"xclip"_s, {u"-o"_s, u"-selection"_s, u"clipboard"_s});
    // The event loop must run meanwhile: this process owns the selection and answers it.
    std::ignore =
        QTest::qWaitFor([&xclip] { return xclip.state() == QProcess::NotRunning; }, 10000);
    return QString::fromUtf8(xclip.readAllStandardOutput());
}

// Counts what the user can see: isVisible is also false for an option whose window is hidden, so
// after Escape the count would be 0.
int TestForm1::visibleOptions() const
{
    int visible = 0;
    for (QRadioButton *option : form->OPUni)
        visible += option->isVisible();
    return visible;
}

// Gives the index of the checked option, or -1 for none, which is the value the "checked" columns
// use.
int TestForm1::checkedOption() const
{
    for (int index = 0; index < convertir::directionCount; ++index) {
        if (form->OPUni[index]->isChecked())
            return index;
    }
    return -1;
}

// Positions are relative to the parent named in each row. OPUni_0's top of 750 twips is y 50
// inside Frame1, which itself starts at y 44, so the option sits at y 94 in the window.
void TestForm1::geometry_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QRect>("expected");

    struct Box
    {
        const char *control, *parent;
        Twips twips;
    };
    // CCU shares the place of CUni's right end, x 192 to 214 within 2 to 235. That is no clash,
    // because CCU stays hidden, as stateAfterLoad checks.
    const Box boxes[] = {
        {"Valor", "Form1", {0, 240, 3615, 420}},      {"Frame1", "Form1", {30, 660, 3585, 2265}},
        {"CCU", "Frame1", {2880, 270, 330, 420}},     {"OPUni_0", "Frame1", {30, 750, 3495, 270}},
        {"OPUni_1", "Frame1", {30, 990, 3495, 240}},  {"OPUni_2", "Frame1", {30, 1230, 3495, 240}},
        {"OPUni_3", "Frame1", {30, 1470, 3495, 240}}, {"OPUni_4", "Frame1", {30, 1710, 3495, 240}},
        {"OPUni_5", "Frame1", {30, 1950, 3495, 240}}, {"CUni", "Frame1", {30, 270, 3495, 420}},
        {"Label3", "Form1", {3735, 3420, 3060, 195}}, {"Image1", "Form1", {3660, 210, 3870, 3165}},
        {"Label2", "Form1", {30, 2970, 3045, 255}},   {"Label1", "Form1", {30, 0, 2265, 255}},
        {"R", "Form1", {0, 3210, 3615, 420}},
    };
    for (const Box &box : boxes)
        QTest::newRow(box.control) << box.control << box.parent << pixelsOf(box.twips);
}

void TestForm1::geometry()
{
    QFETCH(QString, control);
    QFETCH(QString, parent);
    QFETCH(QRect, expected);

    // Controls are found by object name, so the names given in the form are part of what these
    // tests hold fixed. Renaming a control there breaks this lookup and the ones in the other
    // tables.
    const auto *widget = form->findChild<QWidget *>(control);
    QVERIFY(widget);
    QCOMPARE(widget->parentWidget()->objectName(), parent);
    QCOMPARE(widget->geometry(), expected);
    // The window's inside without its frame: 7605 by 3720 twips is 507 by 248 pixels.
    QCOMPARE(form->size(), pixelsOf({0, 0, 7605, 3720}).size());
}

void TestForm1::resizingMovesNothing()
{
    QList<QRect> before;
    // Taken once and used again after the resize, so that entry i of both lists means the same
    // control. The search goes down into Frame1 as well.
    const QList<QWidget *> controls = form->findChildren<QWidget *>();
    for (const QWidget *control : controls)
        before << control->geometry();
    // A window of fixed size would have a maximum equal to its own width and could not grow to the
    // 900 by 600 asked for below.
    QVERIFY(!form->maximumSize().isValid() || form->maximumSize().width() > form->width());

    form->resize(900, 600);
    // The window system may answer a resize later, so the size is polled before the controls are
    // compared.
    QTRY_COMPARE(form->size(), QSize(900, 600));
    for (int i = 0; i < controls.size(); ++i)
        QCOMPARE(controls[i]->geometry(), before[i]);
    QVERIFY(form->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(form->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
}

void TestForm1::placement()
{
    if (QGuiApplication::platformName() == "wayland"_L1) {
        // The compositor places every window; the program must not pretend to.
        QVERIFY(!form->testAttribute(Qt::WA_Moved));
        return;
    }
    const QRect screen = QApplication::primaryScreen()->geometry();
    // The frame counts as part of the width, and half a pixel either way is accepted because a
    // position is whole. A frame 507 wide on a screen of 800 centres at 146.5, so 146 and 147 both
    // pass.
    const double centred = screen.x() + (screen.width() - form->frameGeometry().width()) / 2.0;
    QVERIFY2(qAbs(form->frameGeometry().x() - centred) <= 0.5,
             qPrintable(u"left %1, centred %2"_s.arg(form->frameGeometry().x()).arg(centred)));
    QCOMPARE(form->frameGeometry().y(), screen.y() + 33); // 500 twips
}

void TestForm1::coloursAndFonts_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QColor>("back"); // invalid: the standard colour stays
    QTest::addColumn<QColor>("fore");
    QTest::addColumn<double>("points");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("italic");

    // A colour built without arguments is invalid. The test reads that as "expect the
    // application's own colour", for the foreground as well as the background.
    const QColor standard;
    const QColor yellow(255, 255, 192), navy(0, 0, 128), blue(0, 0, 192);
    QTest::newRow("Valor") << "Valor" << standard << navy << 12.0 << true << false;
    QTest::newRow("Frame1") << "Frame1" << yellow << blue << 12.0 << true << false;
    QTest::newRow("CUni") << "CUni" << standard << navy << 12.0 << true << false;
    QTest::newRow("CCU") << "CCU" << standard << standard << 12.0 << true << false;
    QTest::newRow("Label3") << "Label3" << yellow << QColor(255, 0, 0) << 8.25 << false << true;
    QTest::newRow("Label2") << "Label2" << yellow << blue << 9.75 << true << false;
    QTest::newRow("Label1") << "Label1" << yellow << blue << 9.75 << true << false;
    QTest::newRow("R") << "R" << QColor(Qt::white) << QColor(192, 64, 0) << 12.0 << true << false;
}

void TestForm1::coloursAndFonts()
{
    QFETCH(QString, control);
    QFETCH(QColor, back);
    QFETCH(QColor, fore);
    QFETCH(double, points);
    QFETCH(bool, bold);
    QFETCH(bool, italic);

    const auto *widget = form->findChild<QWidget *>(control);
    QVERIFY(widget);
    // The fallback for invalid table colours. It is read from the running application and not
    // written as numbers, since the standard colours depend on the style and the desktop.
    const QPalette standard = QApplication::palette();
    const QPalette palette = widget->palette();
    // A closed list paints its box in the button colours.
    const bool isList = qobject_cast<const QComboBox *>(widget);
    const QPalette::ColorRole background = isList ? QPalette::Button : widget->backgroundRole();
    const QPalette::ColorRole foreground = isList ? QPalette::ButtonText : widget->foregroundRole();
    QCOMPARE(palette.color(background), back.isValid() ? back : standard.color(background));
    QCOMPARE(palette.color(foreground), fore.isValid() ? fore : standard.color(foreground));
    QCOMPARE(widget->font().pointSizeF(), points);
    QCOMPARE(widget->font().bold(), bold);
    QCOMPARE(widget->font().italic(), italic);
    QCOMPARE(form->palette().color(QPalette::Window), QColor(255, 255, 192));
}

// Child widgets inherit their parent's font unless given one, and Frame1's is 12 points bold. The
// options need their own plain font, or their captions would outgrow the space that
// nothingIsCutOff measures.
void TestForm1::optionsUseTheDialogFont()
{
    for (const QRadioButton *option : form->OPUni) {
        QCOMPARE(option->font(), appearance::dialogFont());
        QVERIFY(!option->font().bold());
        QCOMPARE(option->palette().color(QPalette::WindowText), QColor(0, 0, 192));
        QCOMPARE(option->palette().color(QPalette::Button), QColor(255, 255, 192));
    }
}

void TestForm1::stateAfterLoad()
{
    QCOMPARE(form->windowTitle(), "Convertir");
    QCOMPARE(form->CUni->count(), convertir::categoryCount);
    QCOMPARE(form->CCU->count(), convertir::categoryCount);
    for (int row = 0; row < convertir::categoryCount; ++row) {
        QCOMPARE(form->CUni->itemText(row).toStdString(), convertir::categories()[row].text);
        QCOMPARE(form->CCU->itemText(row).toStdString(),
                 convertir::categories()[row].highestDirection);
    }
    QCOMPARE(form->CUni->itemText(0), u"Presión"_s);
    // CCU holds the highest direction index of each category as text. The "5" in row 3 means
    // directions 0 to 5, the six that velocidadHorizontalShowsItsSixDirections expects.
    QCOMPARE(form->CCU->itemText(3), "5");
    QCOMPARE(form->CUni->currentIndex(), -1);
    QCOMPARE(form->CCU->currentIndex(), -1);
    QCOMPARE(form->CCU->currentText(), QString());
    QVERIFY(!form->CCU->isVisible());
    QVERIFY(!form->CUni->isEditable());
    for (const QRadioButton *option : form->OPUni) {
        QVERIFY(!option->isVisible());
        QVERIFY(!option->isChecked());
        QCOMPARE(option->text(), "Option1");
    }
    QCOMPARE(form->Valor->text(), QString());
    QCOMPARE(form->R->text(), QString());
    QCOMPARE(form->grids.Textos[4][2], "Millas terrestres (statute) -> Millas náuticas");
    QCOMPARE(form->grids.Factores[4][2], 0.8684);
    QCOMPARE(form->grids.Sufijos[7][0], " °C");
    QVERIFY(!form->Image1->pixmap().isNull());
    QVERIFY(form->Image1->hasScaledContents());
    // Reads the size of the picture in the resources. At 332 by 320 it has other proportions than
    // its box of 258 by 211, so it fills the box only by being stretched, which is why scaled
    // contents are checked above.
    QCOMPARE(QImageReader(u":/banner.jpg"_s).size(), QSize(332, 320));
    QVERIFY(form->Label3->text().startsWith("Made by: "));
    QVERIFY(!form->windowIcon().isNull());
}

void TestForm1::tabChain()
{
    QCOMPARE(QApplication::focusWidget(), form->Valor);
    QTest::keyClick(form->Valor, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), form->CUni);
    QTest::keyClick(form->CUni, Qt::Key_Tab);
    // Tab goes from the list straight round to Valor: neither the hidden CCU nor the result R may
    // take a turn.
    QCOMPARE(QApplication::focusWidget(), form->Valor); // no option is visible yet

    pickByKeyboard(distancia);
    QTest::keyClick(form->CUni, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), form->OPUni[0]);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), form->CUni);
    QTest::keyClick(form->CUni, Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), form->Valor);
    QTest::keyClick(form->Valor, Qt::Key_Backtab);
    // Going backwards from Valor wraps round to the options. With none checked, the test does not
    // insist on which of them gets the focus, only that it is an option and not the hidden list.
    QVERIFY(QApplication::focusWidget() != form->CCU);
    QVERIFY(std::find(form->OPUni.begin(), form->OPUni.end(), QApplication::focusWidget()) !=
            form->OPUni.end());
}

void TestForm1::escapeCloses_data()
{
    QTest::addColumn<QString>("control");
    QTest::newRow("Valor") << "Valor";
    QTest::newRow("CUni") << "CUni";
    QTest::newRow("first option") << "OPUni_0";
    QTest::newRow("last option") << "OPUni_5";
    QTest::newRow("result") << "R";
    QTest::newRow("window") << "Form1";
}

void TestForm1::escapeCloses()
{
    if (hidingRaces())
        QSKIP("hiding a window races Qt 6.4.2's Wayland event thread");
    QFETCH(QString, control);
    pickByKeyboard(distancia);
    QWidget *target = control == "Form1"_L1 ? form.get() : form->findChild<QWidget *>(control);
    QVERIFY(target);
    target->setFocus(Qt::TabFocusReason);
    quietenFrames();
    QTest::keyClick(target, Qt::Key_Escape);
    QVERIFY(!form->isVisible());
}

void TestForm1::escapeInOpenListClosesTheListOnly()
{
    QVERIFY(clickToOpen(form->CUni, form->CUni->rect().center(), Qt::LeftButton));
    QAbstractItemView *list = form->CUni->view();
    QTRY_VERIFY(list->isVisible());
    QTest::keyClick(list, Qt::Key_Escape);
    QTRY_VERIFY(!list->isVisible());
    QVERIFY(form->isVisible());
    if (hidingRaces())
        return;
    quietenFrames();
    QTest::keyClick(form->CUni, Qt::Key_Escape);
    QVERIFY(!form->isVisible());
}

void TestForm1::otherKeysDoNothingOfTheirOwn()
{
    pickByKeyboard(altura);
    checkByMouse(0);
    typeInValor(u"12"_s);
    // R still shows the result from before "12" was typed, because the focus is still in Valor.
    const QString shown = form->R->text();
    for (QWidget *target : {static_cast<QWidget *>(form->Valor), static_cast<QWidget *>(form->CUni),
                            static_cast<QWidget *>(form->OPUni[0])}) {
        target->setFocus(Qt::OtherFocusReason);
        for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_F1})
            QTest::keyClick(target, key);
    }
    QTest::keyClick(form->OPUni[0], Qt::Key_Space);
    QVERIFY(form->isVisible());
    QCOMPARE(form->CUni->currentIndex(), int(altura));
    QCOMPARE(checkedOption(), 0);
    QCOMPARE(form->Valor->text(), "12");
    // Moving the focus out of Valor converts 12 on the way, so the old result and the new one are
    // both accepted. What is tested is that the keys add no effect of their own.
    QVERIFY(form->R->text() == shown || form->R->text() == expectedResult(u"12"_s, altura, 0));
}

void TestForm1::nothingIsCutOff()
{
    // Measures one line of text against the room given and returns the verdict with a ready
    // message, so that a failure names the text and both widths.
    const auto fits = [](const QWidget *widget, const QString &text, int room) {
        const int needed = widget->fontMetrics().horizontalAdvance(text);
        return std::pair{needed <= room,
                         u"%1: needs %2 px, has %3"_s.arg(text).arg(needed).arg(room)};
    };

    QString widest;
    int widestNeeds = 0, widestRoom = 0;
    for (int category = 0; category < convertir::categoryCount; ++category) {
        for (int direction = 0; direction < convertir::directionCount; ++direction) {
            const QString caption = QString::fromStdString(form->grids.Textos[category][direction]);
            // An empty caption marks a direction the category does not have; its option stays
            // hidden and needs no room.
            if (caption.isEmpty())
                continue;
            QRadioButton *option = form->OPUni[direction];
            // Writes every caption into the real option, so style and font are the ones the user
            // sees. The options keep the last captions written, which does no harm as the window
            // is thrown away after the test.
            option->setText(caption);
            QStyleOptionButton button;
            button.initFrom(option);
            button.text = caption;
            // The part of the button left for text once the round mark and its gap are taken off.
            // The caption must fit in this, not in the full 233 pixels.
            const QRect room =
                option->style()->subElementRect(QStyle::SE_RadioButtonContents, &button, option);
            const QSize needed(option->fontMetrics().horizontalAdvance(caption),
                               option->fontMetrics().height());
            QVERIFY2(needed.width() <= room.width() && needed.height() <= room.height() &&
                         room.right() < option->width(),
                     qPrintable(u"%1: needs %2x%3, has %4x%5"_s.arg(caption)
                                    .arg(needed.width())
                                    .arg(needed.height())
                                    .arg(room.width())
                                    .arg(room.height())));
            if (needed.width() > widestNeeds)
                std::tie(widest, widestNeeds, widestRoom) =
                    std::tuple(caption, needed.width(), room.width());
        }
    }
    qInfo("option font %s %.2f pt; widest caption \"%s\" needs %d px of %d (button %d)",
          qPrintable(QFontInfo(form->OPUni[0]->font()).family()),
          form->OPUni[0]->font().pointSizeF(), qPrintable(widest), widestNeeds, widestRoom,
          form->OPUni[0]->width());
    qInfo("designed family resolves to %s", qPrintable(QFontInfo(form->Valor->font()).family()));

    QStyleOptionComboBox combo;
    combo.initFrom(form->CUni);
    // The part of the closed list that shows the text, without the arrow button.
    const QRect field = form->CUni->style()->subControlRect(
        QStyle::CC_ComboBox, &combo, QStyle::SC_ComboBoxEditField, form->CUni);
    for (int row = 0; row < form->CUni->count(); ++row) {
        const auto [ok, why] = fits(form->CUni, form->CUni->itemText(row), field.width());
        QVERIFY2(ok, qPrintable(why));
    }
    QVERIFY(form->CUni->fontMetrics().height() <= field.height());

    for (const QLabel *label : {form->Label1, form->Label2, form->Label3}) {
        const auto [ok, why] = fits(label, label->text(), label->contentsRect().width());
        QVERIFY2(ok, qPrintable(why));
        QVERIFY2(label->fontMetrics().height() <= label->contentsRect().height(),
                 qPrintable(label->text()));
    }

    QStyleOptionGroupBox group;
    group.initFrom(form->Frame1);
    group.text = form->Frame1->title();
    group.subControls = QStyle::SC_GroupBoxLabel;
    const QRect title = form->Frame1->style()->subControlRect(
        QStyle::CC_GroupBox, &group, QStyle::SC_GroupBoxLabel, form->Frame1);
    const auto [ok, why] = fits(form->Frame1, form->Frame1->title(), title.width());
    QVERIFY2(ok, qPrintable(why));
    // The caption's ink, centred in its label box, clears the list below it.
    const QFontMetrics metrics = form->Frame1->fontMetrics();
    // Where the letters stand when the line is centred in its box. For a title box at 0 and 20
    // high, with a font 18 high and an ascent of 14, the baseline is 0 + 1 + 14 = 15. The tight
    // rectangle below is measured from that baseline, so its bottom is simply added, and the sum
    // must stay above CUni's top at y 18.
    const double baseline =
        title.top() + (title.height() - metrics.height()) / 2.0 + metrics.ascent();
    const double inkBottom = baseline + metrics.tightBoundingRect(form->Frame1->title()).bottom();
    QVERIFY2(inkBottom < form->CUni->y(), qPrintable(u"caption ink ends at %1"_s.arg(inkBottom)));
}

void TestForm1::qtTextsAreSpanish()
{
    // Opened as the window system opens it: a right click in the box.
    QMenu *menu = nullptr;
    QVERIFY((menu = qobject_cast<QMenu *>(
                 clickToOpen(form->Valor, form->Valor->rect().center(), Qt::RightButton))));
    QStringList texts;
    for (const QAction *action : menu->actions())
        texts << action->text().remove(u'&');
    QTest::keyClick(menu, Qt::Key_Escape);
    for (const QString &expected : {u"Deshacer"_s, u"Copiar"_s, u"Pegar"_s})
        QVERIFY2(texts.join(u'|').contains(expected), qPrintable(texts.join(u'|')));
    QCOMPARE(QCoreApplication::translate("QWidgetTextControl", "&Copy").remove(u'&'), "Copiar");
}

void TestForm1::accessibleNames()
{
    const auto name = [](QWidget *widget) {
        return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name);
    };
    QCOMPARE(name(form->Valor), "Valor a Convertir");
    pickByKeyboard(presion);
    QCOMPARE(name(form->CUni), u"Presión"_s);
    // Spoken names, the visible captions untouched; R, the status line, says its result in words.
    QCOMPARE(name(form->OPUni[1]), "Pulgadas de Mercurio a Milibares");
    QCOMPARE(form->OPUni[1]->text(), "Pulgadas de Mercurio -> Milibares");
    checkByMouse(0);
    QCOMPARE(QAccessible::queryAccessibleInterface(form->R)->role(), QAccessible::StatusBar);
    QVERIFY(!form->R->text().isEmpty());
    QCOMPARE(name(form->R), QString(form->R->text())
                                .replace(u'.', u',')
                                .replace(u" inc Hg"_s, u" pulgadas de mercurio"_s));
    QCOMPARE(QAccessible::queryAccessibleInterface(form->R)->text(QAccessible::Description),
             u"Resultado de la Conversión"_s);
    QVERIFY(!QAccessible::queryAccessibleInterface(form->Image1)
                 ->text(QAccessible::Description)
                 .isEmpty());
    QVERIFY(QAccessible::queryAccessibleInterface(form->CCU)->state().invisible);

    // A frame named as the program; the hidden list CCU is no child of anything.
    const QAccessibleInterface *window = QAccessible::queryAccessibleInterface(form.get());
    QCOMPARE(window->role(), QAccessible::Window);
    QCOMPARE(window->text(QAccessible::Name), "Convertir");
    const QAccessibleInterface *frame = QAccessible::queryAccessibleInterface(form->Frame1);
    QCOMPARE(frame->role(), QAccessible::Grouping);
    QCOMPARE(frame->text(QAccessible::Name), "Unidad de");
    QList<QObject *> children;
    for (int index = 0; index < frame->childCount(); ++index) {
        children << frame->child(index)->object();
        QCOMPARE(frame->indexOfChild(frame->child(index)), index);
        QCOMPARE(frame->child(index)->parent()->object(), form->Frame1);
    }
    QVERIFY(!children.contains(form->CCU));
    // In reading order, the list and then the options top to bottom, while the focused option
    // is raised over the next to show its focus line whole.
    form->OPUni[0]->setFocus(Qt::TabFocusReason);
    QVERIFY(form->OPUni[0]->hasFocus());
    QList<QObject *> reading{form->CUni};
    for (QRadioButton *option : form->OPUni)
        reading << option;
    QCOMPARE(children, reading);
    QCOMPARE(frame->indexOfChild(QAccessible::queryAccessibleInterface(form->CCU)), -1);
}

// Each row brings a new window to one of three starting states, fires one event and lists
// everything that must hold afterwards. Cells a row does not need hold -1 or 0. The results can be
// checked by hand: 10 x 3.2808 = 32.808 ft, 20 x 0.3048 = 6.096 m, 3 x 2.2046 = 6.6138 lb, and
// (212 - 32) x 5 / 9 = 100 °C.
void TestForm1::stateTable_data()
{
    QTest::addColumn<int>("start");    // 0 no category, 1 category chosen, 2 direction chosen
    QTest::addColumn<int>("category"); // picked to reach start 1
    QTest::addColumn<int>("option");   // checked to reach start 2
    QTest::addColumn<int>("value");    // typed first
    QTest::addColumn<QString>("event");
    QTest::addColumn<int>("entry"); // typed by the event "leave"
    QTest::addColumn<int>("visible");
    QTest::addColumn<int>("checked");
    QTest::addColumn<QString>("result");
    QTest::addColumn<int>("row"); // CCU's afterwards

    // Picking means "Distancia"; leaving, typing the entry, then Enter, which must leave the
    // result as it was, then Tab.
    const QString pick = u"pick"_s, leave = u"leave"_s, check = u"check 1"_s, none;
    QTest::newRow("none, pick") << 0 << -1 << -1 << 10 << pick << 0 << 6 << -1 << none
                                << int(distancia);
    QTest::newRow("none, leave") << 0 << -1 << -1 << 10 << leave << 20 << 0 << -1 << none << -1;
    QTest::newRow("category, check")
        << 1 << int(altura) << -1 << 10 << check << 0 << 2 << 1 << u"32.808 ft"_s << int(altura);
    QTest::newRow("category, leave")
        << 1 << int(altura) << -1 << 10 << leave << 20 << 2 << -1 << none << int(altura);
    QTest::newRow("category, pick")
        << 1 << int(altura) << -1 << 10 << pick << 0 << 6 << -1 << none << int(distancia);
    QTest::newRow("direction, other")
        << 2 << int(altura) << 0 << 10 << check << 0 << 2 << 1 << u"32.808 ft"_s << int(altura);
    QTest::newRow("direction, leave")
        << 2 << int(altura) << 0 << 10 << leave << 20 << 2 << 0 << u"6.096 m"_s << int(altura);
    QTest::newRow("direction, leave, second option")
        << 2 << int(peso) << 1 << 1 << leave << 3 << 2 << 1 << u"6.6138 lb"_s << int(peso);
    QTest::newRow("direction, leave, by formula")
        << 2 << int(temperatura) << 0 << 10 << leave << 212 << 2 << 0 << u"100 °C"_s
        << int(temperatura);
    QTest::newRow("direction, pick")
        << 2 << int(altura) << 0 << 10 << pick << 0 << 6 << -1 << none << int(distancia);
}

void TestForm1::stateTable()
{
    QFETCH(int, start);
    QFETCH(int, category);
    QFETCH(int, option);
    QFETCH(int, value);
    QFETCH(QString, event);
    QFETCH(int, entry);
    QFETCH(int, visible);
    QFETCH(int, checked);
    QFETCH(QString, result);
    QFETCH(int, row);

    // The value goes in first, so that checking the option converts it at once. Start 2 includes
    // start 1: the category is picked before the option is checked.
    typeInValor(QString::number(value));
    if (start >= 1)
        pickByKeyboard(category);
    if (start >= 2) {
        checkByMouse(option);
        QCOMPARE(form->R->text(), expectedResult(QString::number(value), category, option));
    }

    if (event == "pick"_L1) {
        pickByMouse(distancia);
    } else if (event == "leave"_L1) {
        // Separates the two keys: Enter must leave R as it was although Valor now holds the new
        // entry, and only leaving the box by Tab may change it.
        const QString before = form->R->text();
        typeInValor(QString::number(entry));
        QTest::keyClick(form->Valor, Qt::Key_Return);
        QCOMPARE(form->R->text(), before);
        leaveValor();
    } else {
        checkByMouse(1);
    }
    QCOMPARE(visibleOptions(), visible);
    QCOMPARE(checkedOption(), checked);
    QCOMPARE(form->R->text(), result);
    QCOMPARE(form->CCU->currentIndex(), row);
}

void TestForm1::velocidadHorizontalShowsItsSixDirections()
{
    pickByKeyboard(altura);
    checkByMouse(0);
    // Nothing was typed, so an empty Valor gives a result too. It is needed here so that the final
    // check, that the pick empties R, has something to empty.
    QVERIFY(!form->R->text().isEmpty());
    pickByMouse(3);
    const QStringList expected{
        u"Nudos -> Millas(statute)/hora"_s, u"Nudos -> Kilómetros/hora"_s,
        u"Millas(statute)/hora -> Nudos"_s, u"Millas(statute)/hora -> Kilómetros/hora"_s,
        u"Kilómetros/hora -> Nudos"_s,      u"Kilómetros/hora -> Millas(statute)/hora"_s,
    };
    for (int index = 0; index < convertir::directionCount; ++index) {
        QCOMPARE(form->OPUni[index]->text(), expected[index]);
        QVERIFY(form->OPUni[index]->isVisible());
        QVERIFY(!form->OPUni[index]->isChecked());
        if (index > 0)
            QVERIFY(form->OPUni[index]->y() > form->OPUni[index - 1]->y());
    }
    QCOMPARE(form->R->text(), QString());
}

void TestForm1::pesoAfterDistanciaHidesTheRest()
{
    pickByMouse(distancia);
    // Checks the sixth option, which the next category does not have. It must lose its check as
    // well as its place, or a direction that no longer exists would stay chosen.
    checkByMouse(5);
    QCOMPARE(checkedOption(), 5);
    pickByMouse(peso);
    QCOMPARE(visibleOptions(), 2);
    QCOMPARE(checkedOption(), -1);
    QCOMPARE(form->OPUni[0]->text(), "Libras (Av) -> Kilos");
    QCOMPARE(form->OPUni[1]->text(), "Kilos -> Libras (Av)");
    for (int index = 2; index < convertir::directionCount; ++index)
        QVERIFY(!form->OPUni[index]->isVisible());
}

void TestForm1::everyWayOfPickingACategory_data()
{
    QTest::addColumn<QString>("way");
    QTest::newRow("mouse") << "mouse";
    QTest::newRow("arrow keys") << "keys";
    QTest::newRow("type-ahead") << "type";
}

void TestForm1::everyWayOfPickingACategory()
{
    QFETCH(QString, way);
    if (way == "mouse"_L1) {
        pickByMouse(peso);
    } else if (way == "keys"_L1) {
        pickByKeyboard(peso);
    } else {
        form->CUni->setFocus(Qt::TabFocusReason);
        // The first letter alone would stop at "Presión", higher up in the list. Both must arrive
        // within the list's search time to count as one word, which keyClicks manages by sending
        // them back to back.
        QTest::keyClicks(form->CUni, u"Pe"_s);
    }
    QCOMPARE(form->CUni->currentIndex(), int(peso));
    QCOMPARE(form->CCU->currentIndex(), int(peso));
    QCOMPARE(form->OPUni[0]->text(), "Libras (Av) -> Kilos");
    QCOMPARE(visibleOptions(), 2);
}

// The path that trapped keyboard users: an option low in one category had the focus, and the
// next category hid it.
void TestForm1::keyboardAloneAcrossPicks()
{
    QTest::keyClicks(form->Valor, u"5"_s);
    press(Qt::Key_Tab);
    for (int row = 0; row <= distancia; ++row)
        press(Qt::Key_Down);
    QCOMPARE(form->CUni->currentIndex(), int(distancia));
    press(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), form->OPUni[0]);
    for (int step = 0; step < 4; ++step)
        press(Qt::Key_Down);
    QCOMPARE(QApplication::focusWidget(), form->OPUni[4]);
    QCOMPARE(form->R->text(), "2.6998 nm");
    press(Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), form->CUni);
    press(Qt::Key_Down);
    press(Qt::Key_Down);
    QCOMPARE(form->CUni->currentIndex(), int(peso));
    QCOMPARE(checkedOption(), -1);
    QCOMPARE(form->R->text(), QString());

    press(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), form->OPUni[0]);
    press(Qt::Key_Space);
    QCOMPARE(form->R->text(), "2.268 Kg");
    press(Qt::Key_Down);
    QCOMPARE(form->R->text(), "11.023 lb");

    // Back to the value by Shift+Tab, a new value, and on by Tab: it converts on the way.
    press(Qt::Key_Backtab, Qt::ShiftModifier);
    press(Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), form->Valor);
    press(Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(form->Valor, u"10"_s);
    press(Qt::Key_Tab);
    QCOMPARE(form->R->text(), "22.046 lb");

    // Another pick by type-ahead, and Tab lands on its first option again.
    QTest::keyClicks(form->CUni, u"Te"_s);
    QCOMPARE(form->CUni->currentIndex(), int(temperatura));
    press(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), form->OPUni[0]);
    press(Qt::Key_Space);
    QCOMPARE(form->R->text(), u"-12.2222222222222 °C"_s);
    if (hidingRaces())
        return;
    quietenFrames();
    press(Qt::Key_Escape);
    QVERIFY(!form->isVisible());
}

// The value is 1 and the category distancia in all rows, so each result is just the factor of the
// direction and shows which one was checked. Up from the first and Down from the last check
// nothing: the arrows do not wrap round.
void TestForm1::arrowsCheckTheNextOption_data()
{
    QTest::addColumn<int>("from"); // the option Tab and Down reach first; none is checked
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<int>("checked"); // -1: nothing checked, the focus stays
    QTest::addColumn<QString>("result");

    const int down = Qt::Key_Down;
    QTest::newRow("Down from the first") << 0 << QList{down} << 1 << "1.1516 mi";
    QTest::newRow("Right from the first") << 0 << QList{int(Qt::Key_Right)} << 1 << "1.1516 mi";
    QTest::newRow("Up from the first") << 0 << QList{int(Qt::Key_Up)} << -1 << "";
    QTest::newRow("Up from the third") << 2 << QList{int(Qt::Key_Up)} << 1 << "1.1516 mi";
    QTest::newRow("Left from the third") << 2 << QList{int(Qt::Key_Left)} << 1 << "1.1516 mi";
    QTest::newRow("Down from the last") << 5 << QList{down} << -1 << "";
    QTest::newRow("Space on the first") << 0 << QList{int(Qt::Key_Space)} << 0 << "1.852 Km";
    QTest::newRow("Down from the first checked")
        << 0 << QList{int(Qt::Key_Space), down} << 1 << "1.1516 mi";
}

void TestForm1::arrowsCheckTheNextOption()
{
    QFETCH(int, from);
    QFETCH(QList<int>, keys);
    QFETCH(int, checked);
    QFETCH(QString, result);

    typeInValor(u"1"_s);
    pickByKeyboard(distancia);
    press(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), form->OPUni[0]);
    // Reach the starting option without checking anything, as a click on it would.
    form->OPUni[from]->setFocus(Qt::MouseFocusReason);
    QCOMPARE(checkedOption(), -1);
    for (int key : keys)
        press(Qt::Key(key));
    QCOMPARE(checkedOption(), checked);
    // The focus must move together with the check, or stay on the starting option when nothing was
    // checked.
    QCOMPARE(QApplication::focusWidget(), form->OPUni[checked < 0 ? from : checked]);
    QCOMPARE(form->R->text(), result);
}

void TestForm1::clickingAnOptionWhileInValor()
{
    typeInValor(u"1"_s);
    pickByKeyboard(distancia);
    checkByMouse(0);
    typeInValor(u"2"_s);
    checkByMouse(2); // leaving Valor and checking both convert; the option's result stays
    QCOMPARE(checkedOption(), 2);
    QCOMPARE(form->R->text(), "1.7368 nm");

    // The case of clicking the option that is already checked, where its state does not change.
    // Leaving Valor must do the work: 3 x 0.8684 = 2.6052.
    typeInValor(u"3"_s);
    checkByMouse(2); // already checked: leaving Valor alone converts the new value
    QCOMPARE(form->R->text(), expectedResult(u"3"_s, distancia, 2));
}

void TestForm1::clickingElsewhereLeavesValorOnlyForAControl_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QPoint>("at"); // in the target
    QTest::addColumn<bool>("converts");

    QTest::newRow("the result") << "R" << QPoint(20, 10) << true;
    QTest::newRow("the list") << "CUni" << QPoint(20, 10) << true;
    QTest::newRow("the picture") << "Image1" << QPoint(100, 100) << false;
    QTest::newRow("a label") << "Label2" << QPoint(20, 8) << false;
    // This point lies inside the place of OPUni_5, y 130 to 146 in the frame. It hits the bare
    // frame only because the test picks altura, which shows two options and hides the rest.
    QTest::newRow("the frame below the options") << "Frame1" << QPoint(100, 140) << false;
    QTest::newRow("the background") << "Form1" << QPoint(250, 5) << false;
}

void TestForm1::clickingElsewhereLeavesValorOnlyForAControl()
{
    QFETCH(QString, target);
    QFETCH(QPoint, at);
    QFETCH(bool, converts);

    typeInValor(u"1"_s);
    pickByKeyboard(altura);
    checkByMouse(0);
    typeInValor(u"2"_s);
    QWidget *widget = target == "Form1"_L1 ? form.get() : form->findChild<QWidget *>(target);
    QVERIFY(widget);
    QCOMPARE(widget->childAt(at), nullptr); // the click lands on the target itself
    if (widget == form->CUni)               // which opens the list
        QVERIFY(clickToOpen(widget, at, Qt::LeftButton));
    else
        QTest::mouseClick(form->windowHandle(), Qt::LeftButton, {}, widget->mapTo(form.get(), at));
    if (QWidget *popup = QApplication::activePopupWidget())
        QTest::keyClick(popup, Qt::Key_Escape);
    QCOMPARE(form->Valor->hasFocus(), !converts);
    QCOMPARE(form->R->text(), converts ? "0.6096 m" : "0.3048 m");
}

void TestForm1::repickingTheSelectedCategory()
{
    typeInValor(u"1"_s);
    pickByMouse(distancia);
    checkByMouse(2);
    QCOMPARE(form->R->text(), "0.8684 nm");
    // The row does not change here, so a form that listened only for a change of index would keep
    // the old result and check.
    pickByMouse(distancia);
    QCOMPARE(form->R->text(), QString());
    QCOMPARE(visibleOptions(), 6);
    QCOMPARE(checkedOption(), -1); // rebuilt as after any pick
    checkByMouse(2);
    QCOMPARE(form->R->text(), "0.8684 nm");

    // The list is already on this row, so no key is sent; the call only gives the list the focus.
    pickByKeyboard(distancia);
    form->CUni->setCurrentIndex(distancia); // Enter in the open list re-picks the same row
    QTest::mouseClick(form->CUni, Qt::LeftButton);
    QTRY_VERIFY(form->CUni->view()->isVisible());
    QTest::keyClick(form->CUni->view(), Qt::Key_Return);
    QTRY_VERIFY(!form->CUni->view()->isVisible());
    QCOMPARE(checkedOption(), -1);
    QCOMPARE(form->R->text(), QString());
}

// 1e400 is beyond the largest double, about 1.8e308, so the conversion has nothing to show. It is
// tried both when an option is checked and when Valor is left.
void TestForm1::unrepresentableResultEmptiesR()
{
    typeInValor(u"1e400"_s);
    pickByKeyboard(presion);
    checkByMouse(0);
    QCOMPARE(form->R->text(), QString());

    typeInValor(u"1"_s);
    leaveValor();
    QCOMPARE(form->R->text(), "0.02953 inc Hg");
    typeInValor(u"-1e400"_s);
    leaveValor();
    QCOMPARE(form->R->text(), QString()); // never the stale result beside the new value
}

// Brings R to about -3.26e299 US gal, whose full text is wider than the box. The entry must be
// typed first, since it is checking the option that converts it here.
void TestForm1::showTooWideResult()
{
    typeInValor(tooWideEntry);
    pickByKeyboard(capacidad);
    checkByMouse(0);
}

void TestForm1::longResultLosesDigitsNotCharacters()
{
    const QString &entry = tooWideEntry;
    showTooWideResult();
    const QString full = expectedResult(entry, capacidad, 0);
    // The indent is room that the label keeps free beside its text, so it cannot be used for
    // digits.
    const int room = form->R->contentsRect().width() - form->R->indent();
    const auto width = [&](const QString &text) {
        return form->R->fontMetrics().horizontalAdvance(text);
    };
    QVERIFY2(width(full) > room, "the case must not fit at full precision");

    const QString shown = form->R->text();
    QVERIFY(width(shown) <= room);
    QCOMPARE(form->R->toolTip(), full);
    const auto withDigits = [&](int digits) { return expectedResult(entry, capacidad, 0, digits); };
    int digits = convertir::fullPrecision;
    // Looks for the number of digits that gives the text shown, from the top down. Should two
    // counts give the same text, the larger is found, so one more digit really makes another text.
    // If none matches, the loop stops at fewestDigits and the comparison below fails.
    while (digits > Form1::fewestDigits && withDigits(digits) != shown)
        --digits;
    QCOMPARE(withDigits(digits), shown);
    QVERIFY2(width(withDigits(digits + 1)) > room, "one more digit would have fitted");
    QVERIFY(shown.endsWith(" US gal"));

    typeInValor(u"1"_s);
    leaveValor();
    QCOMPARE(form->R->text(), "0.26417 US gal");
    // The tooltip carries the full result only while R shows a shortened one; a result that fits
    // must remove it.
    QCOMPARE(form->R->toolTip(), QString());
}

void TestForm1::resultCanBeSelectedButIsNoTabStop()
{
    QVERIFY(form->R->textInteractionFlags().testFlag(Qt::TextSelectableByMouse));
    QVERIFY(!(form->R->focusPolicy() & Qt::TabFocus));
    pickByKeyboard(distancia);
    // There are at most eight stops to pass, Valor, CUni and six options, so ten Tabs go right
    // round the window.
    for (int stop = 0; stop < 10; ++stop) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QVERIFY(QApplication::focusWidget() != form->R);
    }
}

void TestForm1::resultMenuCopiesTheFullResult()
{
    showTooWideResult();
    const QString full = expectedResult(tooWideEntry, capacidad, 0);
    QVERIFY(form->R->text() != full); // shown with fewer digits

    QMenu *menu = openResultMenu();
    QVERIFY(menu);
    QStringList texts;
    for (const QAction *action : menu->actions())
        texts << action->text().remove(u'&');
    QCOMPARE(texts, QStringList({u"Copiar"_s, u"Seleccionar todo"_s}));
    QTest::keyClick(menu, Qt::Key_Down);
    QCOMPARE(menu->activeAction()->text().remove(u'&'), "Copiar");
    // The menu is deleted when it closes, so the plain pointer must not be used after Return.
    // QPointer turns null at that moment, which is what the next line waits for.
    const QPointer<QMenu> used = menu;
    QTest::keyClick(menu, Qt::Key_Return);
    QTRY_VERIFY(!used); // closed and gone
    QCOMPARE(clipboardFromOutside(), full);
}

// Apart from the copy: opening the menu again in one window right after it closed failed now
// and then under the headless compositor with the sanitizers on two busy cores.
void TestForm1::resultMenuSelectsAll()
{
    showTooWideResult();
    QMenu *menu = openResultMenu();
    QVERIFY(menu);
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(menu->actions()[1]).center());
    QTRY_VERIFY(!QApplication::activePopupWidget());
    QCOMPARE(form->R->selectedText(), form->R->text());
}

void TestForm1::ctrlCCopiesASelection()
{
    typeInValor(u"1"_s);
    pickByKeyboard(peso);
    checkByMouse(1);
    // Emptied first, so that text left by an earlier copy cannot pass for this one.
    QGuiApplication::clipboard()->clear();
    // Drag across the number alone, from the left of the text to just before the unit.
    const int textLeft = form->R->contentsRect().right() - form->R->indent() -
                         form->R->fontMetrics().horizontalAdvance(form->R->text());
    const int unitLeft = textLeft + form->R->fontMetrics().horizontalAdvance(u"2.2046"_s);
    const int y = form->R->height() / 2;
    QTest::mousePress(form->R, Qt::LeftButton, {}, QPoint(textLeft - 2, y));
    QTest::mouseMove(form->R, QPoint(unitLeft, y));
    QTest::mouseRelease(form->R, Qt::LeftButton, {}, QPoint(unitLeft, y));
    QTRY_COMPARE(form->R->selectedText(), "2.2046");
    QTest::keyClick(form->R, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(clipboardFromOutside(), "2.2046");
    QVERIFY(form->isVisible());
}

void TestForm1::hugePasteKeepsItsFirstCharacters()
{
    pickByKeyboard(altura);
    checkByMouse(1);
    // A mebibyte reading 1e3 whole, and 1 once cut: "1e", zeros, and a 3 at its very end.
    QString pasted = u"1e"_s + QString((1 << 20) - 3, u'0') + u'3';
    // Shows that the rule itself reads the whole text. The smaller result at the end can then only
    // come from the limit of the box.
    QCOMPARE(expectedResult(pasted, altura, 1), "3280.8 ft");
    QGuiApplication::clipboard()->setText(pasted);
    typeInValor(QString());
    QTest::keyClick(form->Valor, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(form->Valor->text().size(), qsizetype(Form1::valorMaxLength));
    QVERIFY(pasted.startsWith(form->Valor->text()));
    leaveValor();
    QCOMPARE(form->R->text(), "3.2808 ft"); // what reaches the rule is what the box holds
}

// QTEST_MAIN's work, then the end main.cpp makes too (startup::finish): Qt 6.4.2's Wayland plugin
// can hang for good closing its connection, joining its event threads (window.wayland: every
// test passed, then the timeout; 1 run in 30 of tests/stress-display). To check whether it is
// still needed, put QTEST_MAIN(TestForm1) back and run tests/stress-display a few dozen times.
int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    // Fixes the scale between points and pixels: 12 points are 16 pixels, 9.75 are 13 and 8.25 are
    // 11, whatever the screen reports. The control sizes are fixed in pixels, so the checks that
    // text fits depend on it.
    application.setAttribute(Qt::AA_Use96Dpi, true);
    TestForm1 test;
    QTEST_SET_MAIN_SOURCE_PATH
    return startup::finish(QTest::qExec(&test, argc, argv));
}

#include "tst_form1.moc"
