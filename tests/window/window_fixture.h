// What the window test programs share: the application set up as the program sets it, and the
// window opened as a user meets it.
#pragma once

#include "form1.h"

#include <memory>

class QWindow;

namespace fixture {

// The application's style, fonts, palette and Qt's Spanish texts, as the program sets them
// before it makes its window.
void setUpApplication();

enum class Until {
    exposed, // drawn on the screen
    ready,   // active, with the focus in the value box, as the program opens
};

// Shows `form` and waits until it is as `until` says; false when the platform never got there.
[[nodiscard]] bool show(Form1 &form, Until until = Until::ready);

// A new window, shown as `until` says; null when the platform never got there.
std::unique_ptr<Form1> open(Until until = Until::ready);

// Asks for an update of `window` and waits until Qt delivers it, which it does once the window
// system is done with the frame before; false when it never came.
[[nodiscard]] bool updateDelivered(QWindow *window);

// Waits until Qt has handled all that the X server sent it before now, as a mark set on `window`
// comes back after it; false when it never came. Elsewhere it returns at once.
[[nodiscard]] bool xServerCaughtUp(QWindow *window);

} // namespace fixture
