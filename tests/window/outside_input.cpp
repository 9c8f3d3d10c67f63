// Input from outside the program: xdotool on X11, the test seat's FIFO on Wayland.
#include "outside_input.h"

#include "window_fixture.h"

#include <QFile>
#include <QGuiApplication>
#include <QPoint>
#include <QProcess>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <algorithm> // std::find_if
#include <iterator>  // std::end
#include <utility>   // std::exchange

using namespace Qt::StringLiterals;

namespace outside {
namespace {

bool onX11()
{
    return QGuiApplication::platformName() == "xcb"_L1;
}

bool onWayland()
{
    return QGuiApplication::platformName() == "wayland"_L1;
}

struct KeyName
{
    Qt::Key key;
    QLatin1StringView seat, x11;
};

// F10 goes to xdotool by its key (76 of the server's evdev keycodes), not its name:
// xkeyboard-config 2.48 puts F10 on four levels of that key, and xdotool 3.20160805 named it
// picks a level that holds Alt down too (Shift+Alt+F10, no shortcut). To check again, name it
// and see tst_screen's Shift+F10 rows in Debian unstable.
constexpr KeyName keyNames[] = {
    {Qt::Key_Tab, "tab"_L1, "Tab"_L1},       {Qt::Key_Up, "up"_L1, "Up"_L1},
    {Qt::Key_Down, "down"_L1, "Down"_L1},    {Qt::Key_Escape, "escape"_L1, "Escape"_L1},
    {Qt::Key_Space, "space"_L1, "space"_L1}, {Qt::Key_Return, "return"_L1, "Return"_L1},
    {Qt::Key_F4, "f4"_L1, "F4"_L1},          {Qt::Key_F10, "f10"_L1, "76"_L1},
    {Qt::Key_Menu, "menu"_L1, "Menu"_L1},
};

// One line to the test seat, which reads it in the compositor.
bool toSeat(const QString &line)
{
    QFile input(qEnvironmentVariable("TEST_SEAT_INPUT"));
    if (!input.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    const QByteArray bytes = line.toUtf8() + '\n';
    return input.write(bytes) == bytes.size();
}

bool xdotool(const QStringList &arguments)
{
    return QProcess::execute(u"xdotool"_s, arguments) == 0;
}

enum class Hand { click, hold };

// What hold() holds down on X11, for release(): xdotool's key names.
QString heldKeys;

// The keys as xdotool or the seat names them, "shift+f10"; empty for a key neither knows.
QString spelled(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    const auto *name = std::find_if(std::begin(keyNames), std::end(keyNames),
                                    [key](const KeyName &known) { return known.key == key; });
    if (name == std::end(keyNames))
        return {};
    QString keys;
    if (modifiers & Qt::ControlModifier)
        keys += u"ctrl+"_s;
    if (modifiers & Qt::AltModifier)
        keys += u"alt+"_s;
    if (modifiers & Qt::ShiftModifier)
        keys += u"shift+"_s;
    return keys + (onX11() ? name->x11 : name->seat);
}

bool typeKeys(Qt::Key key, Qt::KeyboardModifiers modifiers, Hand hand)
{
    const QString keys = spelled(key, modifiers);
    if (keys.isEmpty() || !available())
        return false;
    if (onX11()) {
        if (hand == Hand::hold)
            heldKeys = keys;
        return xdotool({hand == Hand::hold ? u"keydown"_s : u"key"_s, keys});
    }
    return toSeat((hand == Hand::hold ? u"hold "_s : u"key "_s) + keys);
}

bool useButton(QWidget *widget, const QPoint &at, Qt::MouseButton button, Hand hand)
{
    if (!onWayland() || !available() || (button != Qt::LeftButton && button != Qt::RightButton))
        return false;
    // The seat takes the surface's own coordinates, which include the frame Qt draws itself.
    QWidget *window = widget->window();
    // Weston finds what is under its pointer among the surfaces it has drawn: a click on a window
    // shown but not yet drawn reaches nothing. So wait until the frame before is done.
    if (!fixture::updateDelivered(window->windowHandle()))
        return false;
    const QMargins frame = window->windowHandle()->frameMargins();
    const QPoint inSurface = widget->mapTo(window, at) + QPoint(frame.left(), frame.top());
    return toSeat(u"%1 %2 %3 %4"_s
                      .arg(hand == Hand::hold ? u"press"_s : u"click"_s,
                           button == Qt::LeftButton ? u"left"_s : u"right"_s)
                      .arg(inSurface.x())
                      .arg(inSurface.y()));
}

} // namespace

bool available()
{
    return onX11() || (onWayland() && !qEnvironmentVariableIsEmpty("TEST_SEAT_INPUT"));
}

bool press(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    return typeKeys(key, modifiers, Hand::click);
}

bool click(QWidget *widget, const QPoint &at, Qt::MouseButton button)
{
    return useButton(widget, at, button, Hand::click);
}

bool hold(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    return typeKeys(key, modifiers, Hand::hold);
}

bool hold(QWidget *widget, const QPoint &at, Qt::MouseButton button)
{
    return useButton(widget, at, button, Hand::hold);
}

bool release()
{
    if (!onX11())
        return available() && toSeat(u"release"_s);
    return heldKeys.isEmpty() || xdotool({u"keyup"_s, std::exchange(heldKeys, {})});
}

} // namespace outside
