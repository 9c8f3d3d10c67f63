// Keys and clicks that reach the window from outside the program, as a user's do: keys through
// the X server (xdotool) on X11, keys and clicks through the compositor's test seat on Wayland
// (tests/wayland). Only such input carries what the window system checks before it grants a
// popup its grab (on Wayland, the serial of the latest input event: Qt 6.11 opens no menu or
// list without it).
#pragma once

#include <Qt>

class QPoint;
class QWidget;

namespace outside {

// Whether this platform takes input from outside here: on X11, and on Wayland under
// tests/wayland/with-weston with the test seat loaded.
bool available();

// The key, with its modifiers, pressed and released on the window with the keyboard focus.
// Tab, Up, Down, Escape, Space, Return, F4, F10 and Menu; false for others, or when it failed.
[[nodiscard]] bool press(Qt::Key key, Qt::KeyboardModifiers modifiers = {});

// On Wayland, the pointer moved to `at` in `widget` and `button` (left or right) clicked there;
// the widget's window must be the one with the keyboard focus. (On X11 the tests click through
// the window, which the server does not check.) The seat spaces presses as no double click.
[[nodiscard]] bool click(QWidget *widget, const QPoint &at, Qt::MouseButton button);

// As press and click, but held down until release(), as a hand holds the key or button that
// opens a popup while it opens: on Wayland only the latest input's serial opens one, and a
// release that came first would be the latest.
[[nodiscard]] bool hold(Qt::Key key, Qt::KeyboardModifiers modifiers = {});
[[nodiscard]] bool hold(QWidget *widget, const QPoint &at, Qt::MouseButton button);
[[nodiscard]] bool release();

} // namespace outside
