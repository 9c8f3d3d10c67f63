// The window as screens and keyboards meet it: the neighbours that overlap by design, as they
// are painted together; the keyboard's context-menu keys; option rows and the frame's caption
// at any text size.
#include "appearance.h"
#include "form1.h"
#include "startup.h"
#include "window_fixture.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QProcess>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QTest>

#include <algorithm> // std::find
#include <memory>
#include <tuple> // std::ignore

using namespace Qt::StringLiterals;

namespace {

enum class Focus { list, valor, firstOption, secondOption };
enum class MenuKey { shiftF10, menu };

QRect indicator(const QRadioButton *option)
{
    QStyleOptionButton button;
    button.initFrom(option);
    return option->style()->subElementRect(QStyle::SE_RadioButtonIndicator, &button, option);
}

bool onX11()
{
    return QGuiApplication::platformName() == "xcb"_L1;
}

bool onWayland()
{
    return QGuiApplication::platformName() == "wayland"_L1;
}

} // namespace

class TestScreen : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void opensWhollyOnItsScreen();
    void overlapsShowTheFramedControlWhole_data();
    void overlapsShowTheFramedControlWhole();
    void menuKeysOpenTheFocusedControlsMenu_data();
    void menuKeysOpenTheFocusedControlsMenu();
    void optionIndicatorsStayInTheirRows();
    void frameCaptionClearsTheList();

private:
    int hiddenBy(QWidget *neighbour, const QRect &box);
    void focusByKeys(QWidget *control);
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = {});
    void pressMenuKey(MenuKey key);

    std::unique_ptr<Form1> form;
};

void TestScreen::initTestCase()
{
    fixture::setUpApplication();
    qInfo("platform %s, scale %s, fonts at %.1f dpi", qPrintable(QGuiApplication::platformName()),
          qgetenv("QT_SCALE_FACTOR").constData(),
          QGuiApplication::primaryScreen()->logicalDotsPerInchY());
    // One window for every test: see main below for why it is never closed on Wayland.
    form = fixture::open();
    QVERIFY(form);
    // Six options, picked from the keyboard: Tab to the list, down to "Velocidad Horizontal".
    focusByKeys(form->CUni);
    for (int row = 0; row <= 3; ++row)
        press(Qt::Key_Down);
    QCOMPARE(form->CUni->currentIndex(), 3);
    QTRY_VERIFY(form->OPUni[5]->isVisible());
}

void TestScreen::init()
{
    // A window system gives the focus back a moment after a popup closes.
    QTRY_VERIFY(QApplication::activeWindow() == form.get() && QApplication::focusWidget());
}

void TestScreen::cleanup()
{
    while (QWidget *popup = QApplication::activePopupWidget())
        popup->close();
}

void TestScreen::cleanupTestCase()
{
    if (onWayland())
        std::ignore = form.release(); // left open: main ends the program with it
    form.reset();
}

void TestScreen::focusByKeys(QWidget *control)
{
    // The chain is short: value box, list, the options; among those, the arrows move.
    const auto option = std::find(form->OPUni.begin(), form->OPUni.end(), control);
    const auto reached = [&] {
        const QWidget *focused = QApplication::focusWidget();
        return option == form->OPUni.end() ? focused == control
                                           : std::find(form->OPUni.begin(), form->OPUni.end(),
                                                       focused) != form->OPUni.end();
    };
    for (int presses = 0; presses < 4 && !reached(); ++presses)
        press(Qt::Key_Tab);
    QVERIFY(reached());
    for (int presses = 0; presses < 6 && QApplication::focusWidget() != control; ++presses) {
        const auto focused =
            std::find(form->OPUni.begin(), form->OPUni.end(), QApplication::focusWidget());
        press(focused < option ? Qt::Key_Down : Qt::Key_Up);
    }
    QTRY_COMPARE(QApplication::focusWidget(), control);
}

void TestScreen::press(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    // Through the window, as the window system delivers keys: shortcuts first.
    QTest::keyClick(form->windowHandle(), key, modifiers);
}

void TestScreen::pressMenuKey(MenuKey key)
{
    // On X11 the keys come from the server itself: the Menu key's menu is the platform's doing.
    if (onX11()) {
        // F10 by its key (76 of the server's evdev keycodes), not its name: xkeyboard-config
        // 2.48 puts F10 on four levels of that key, and xdotool 3.20160805 named it picks a
        // level that holds Alt down too (Shift+Alt+F10, no shortcut). To check again, name it
        // and see the Shift+F10 rows in Debian unstable.
        const QString keys = key == MenuKey::menu ? u"Menu"_s : u"shift+76"_s;
        QCOMPARE(QProcess::execute(u"xdotool"_s, {u"key"_s, keys}), 0);
        return;
    }
    QVERIFY2(key == MenuKey::shiftF10, "only an X server turns the Menu key into a menu");
    press(Qt::Key_F10, Qt::ShiftModifier);
}

void TestScreen::opensWhollyOnItsScreen()
{
    if (onWayland())
        QSKIP("the compositor places every window");
    // On the free area of the screen it opens on, whichever of several screens that is:
    // its left and top edges inside, the rest where the window is not larger than the area.
    const QScreen *screen = form->screen();
    const QRect area = screen->availableGeometry(), frame = form->frameGeometry();
    qInfo("window %dx%d at %d,%d on %s, free area %dx%d at %d,%d", frame.width(), frame.height(),
          frame.x(), frame.y(), qPrintable(screen->name()), area.width(), area.height(), area.x(),
          area.y());
    QVERIFY(frame.left() >= area.left() && frame.top() >= area.top());
    QVERIFY(frame.width() > area.width() || frame.right() <= area.right());
    QVERIFY(frame.height() > area.height() || frame.bottom() <= area.bottom());
}

void TestScreen::overlapsShowTheFramedControlWhole_data()
{
    QTest::addColumn<QString>("framed");
    QTest::addColumn<QString>("neighbour");
    QTest::addColumn<Focus>("focus");

    QTest::addRow("Valor's border under Label1") << "Valor"
                                                 << "Label1" << Focus::list;
    QTest::addRow("Valor's focus line under Label1") << "Valor"
                                                     << "Label1" << Focus::valor;
    QTest::addRow("R's border under Label2") << "R"
                                             << "Label2" << Focus::list;
    QTest::addRow("OPUni_1's circle under OPUni_0") << "OPUni_1"
                                                    << "OPUni_0" << Focus::list;
    QTest::addRow("OPUni_0's focus line over OPUni_1") << "OPUni_0"
                                                       << "OPUni_1" << Focus::firstOption;
    QTest::addRow("OPUni_1's focus line under OPUni_0") << "OPUni_1"
                                                        << "OPUni_0" << Focus::secondOption;
}

void TestScreen::overlapsShowTheFramedControlWhole()
{
    QFETCH(QString, framed);
    QFETCH(QString, neighbour);
    QFETCH(Focus, focus);

    auto *control = form->findChild<QWidget *>(framed);
    auto *other = form->findChild<QWidget *>(neighbour);
    QVERIFY(control && other);
    QVERIFY(control->geometry().intersects(other->geometry()));
    // The focus moved by keys, as Fusion draws a focus line only for keyboard users.
    switch (focus) {
    case Focus::list:
        focusByKeys(form->CUni);
        break;
    case Focus::valor:
        focusByKeys(form->Valor);
        break;
    case Focus::firstOption:
        focusByKeys(form->OPUni[0]);
        break;
    case Focus::secondOption:
        focusByKeys(form->OPUni[1]);
        break;
    }

    const int hidden =
        hiddenBy(other, QRect(control->mapTo(form.get(), QPoint(0, 0)), control->size()));
    QVERIFY2(hidden == 0,
             qPrintable(u"%1 hides %2 of %3's pixels"_s.arg(neighbour).arg(hidden).arg(framed)));
}

int TestScreen::hiddenBy(QWidget *neighbour, const QRect &box)
{
    // The window's pixels in `box` as it paints them with the neighbour and without.
    const QImage together = form->grab(box).toImage();
    neighbour->hide();
    const QImage alone = form->grab(box).toImage();
    neighbour->show();
    int hidden = 0;
    for (int y = 0; y < alone.height(); ++y) {
        for (int x = 0; x < alone.width(); ++x)
            hidden += together.pixel(x, y) != alone.pixel(x, y);
    }
    return hidden;
}

void TestScreen::menuKeysOpenTheFocusedControlsMenu_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<MenuKey>("key");

    QTest::addRow("Valor, Shift+F10") << "Valor" << MenuKey::shiftF10;
    QTest::addRow("R, Shift+F10") << "R" << MenuKey::shiftF10;
    // What Shift+F10 must match, where the platform opens it.
    QTest::addRow("Valor, Menu") << "Valor" << MenuKey::menu;
    QTest::addRow("R, Menu") << "R" << MenuKey::menu;
}

void TestScreen::menuKeysOpenTheFocusedControlsMenu()
{
    QFETCH(QString, control);
    QFETCH(MenuKey, key);

    if (key == MenuKey::menu && !onX11())
        QSKIP("only an X server turns the Menu key into a menu");
    auto *widget = form->findChild<QWidget *>(control);
    QVERIFY(widget);
    if (widget == form->R) {
        // A result to act on, and the focus given by a click, as R takes no tab stop.
        QTest::mouseClick(form->OPUni[0], Qt::LeftButton, {}, indicator(form->OPUni[0]).center());
        QTRY_VERIFY(!form->R->text().isEmpty());
        QTest::mouseClick(form->R, Qt::LeftButton, {}, QPoint(4, form->R->height() / 2));
        QTRY_COMPARE(QApplication::focusWidget(), widget);
    } else {
        focusByKeys(widget);
    }

    pressMenuKey(key);
    QMenu *menu = nullptr;
    QTRY_VERIFY((menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())));
    QCOMPARE(menu->parentWidget(), widget);
    QVERIFY(!menu->actions().isEmpty());
    // Opened at the control, not wherever the pointer happens to be.
    const QPoint corner = widget->mapFromGlobal(menu->pos());
    QVERIFY2(widget->rect().contains(corner),
             qPrintable(u"menu at %1,%2 of the control"_s.arg(corner.x()).arg(corner.y())));
    const QPointer<QMenu> opened = menu;
    QTest::keyClick(menu, Qt::Key_Escape);
    QTRY_VERIFY(!opened);
    if (QGuiApplication::platformName() != "offscreen"_L1) // which hands no focus back
        QTRY_COMPARE(QGuiApplication::focusWindow(), form->windowHandle());
}

void TestScreen::optionIndicatorsStayInTheirRows()
{
    // Each circle inside its own row, clear of its neighbours', at every text size.
    for (int index = 0; index < convertir::directionCount; ++index) {
        const QRadioButton *option = form->OPUni[index];
        const QRect circle = indicator(option).translated(option->pos());
        QVERIFY2(option->geometry().contains(circle),
                 qPrintable(u"%1: circle %2 px high in a row of %3"_s.arg(option->objectName())
                                .arg(circle.height())
                                .arg(option->height())));
        if (index > 0) {
            const QRadioButton *above = form->OPUni[index - 1];
            QVERIFY2(!indicator(above).translated(above->pos()).intersects(circle),
                     qPrintable(option->objectName()));
        }
    }
}

void TestScreen::frameCaptionClearsTheList()
{
    // The caption's letters as painted without the list below them, then with it: none hidden.
    // Its box reaches under the list's border; its letters must not.
    QStyleOptionGroupBox group;
    group.initFrom(form->Frame1);
    group.text = form->Frame1->title();
    group.subControls = QStyle::SC_GroupBoxLabel;
    const QRect caption =
        form->Frame1->style()
            ->subControlRect(QStyle::CC_GroupBox, &group, QStyle::SC_GroupBoxLabel, form->Frame1)
            .translated(form->Frame1->pos());
    form->CUni->hide();
    const QImage alone = form->grab(caption).toImage();
    form->CUni->show();
    const QImage together = form->grab(caption).toImage();
    const QRgb field = QColor(appearance::lightYellow).rgb();
    int letters = 0, hidden = 0;
    for (int y = 0; y < alone.height(); ++y) {
        for (int x = 0; x < alone.width(); ++x) {
            const bool ink = qGray(alone.pixel(x, y)) < qGray(field) - 32;
            letters += ink;
            hidden += ink && together.pixel(x, y) != alone.pixel(x, y);
        }
    }
    QVERIFY(letters > 0);
    QVERIFY2(hidden == 0,
             qPrintable(u"the list hides %1 of the caption's %2 pixels of ink"_s.arg(hidden).arg(
                 letters)));
}

// On Wayland the window is never closed and the program ends as Convertir itself does there
// (startup::finish): Qt 6.4's Wayland plugin can assert in libwayland-client (wl_proxy_unref) when
// a window's buffers go while its event thread dispatches the compositor's release of them. With a
// window closed after each test, 1 run in 8 of `ctest --preset asan -R screen.wayland` aborted so.
// To try a newer Qt, close the window in cleanupTestCase and repeat that run
// (--repeat until-fail:30).
int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    TestScreen test;
    QTEST_SET_MAIN_SOURCE_PATH
    return startup::finish(QTest::qExec(&test, argc, argv));
}
#include "tst_screen.moc"
