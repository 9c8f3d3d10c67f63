// What the program does at start and at the end beyond what a plain Qt program does, in the
// order main does it: before the application, once it exists, and once its loop has ended.
#pragma once

class QApplication;

namespace startup {

// Before the application exists: a window system that cannot be opened ends the program with
// one line saying what it needs and what it found, and status 1.
void prepare();
// Once the application exists: its names, its look and Qt's texts in Spanish, what assistive
// technology is shown, and the window's pictures, read on another core while fontconfig, started
// on a third from within the application's constructor, is read; SIGTERM ends the loop with
// status 0, and on Wayland with Qt 6.4.2 so does a close of Form1.
void configureApplication(QApplication &application);
// What main returns once the event loop has ended with `status`.
int finish(int status);

} // namespace startup
