// What the program does at start beyond what a plain Qt program does, in the order main does
// it: work begun before the application exists, the application set up, and the end.
#pragma once

#include <QIcon>
#include <QPixmap>
#include <QSize>

class QApplication;

namespace startup {

// Starts fontconfig reading what it needs on another thread; call it before the application
// exists. setUpApplication waits for it.
void prepare();
// Names the application for the desktop, and gives it its look and its assistive technology.
void setUpApplication(QApplication &application);
// Loads Qt's Spanish texts once, when the first thing that shows them is about to: nothing in
// the first frame needs them, and loading them costs start-up time.
void loadSpanishQtTexts();
// What main returns once the event loop has ended with `status`.
int finish(int status);

struct Pictures
{
    QIcon icon;
    QPixmap banner; // stretched to its box's device pixels
};
// Starts reading the window's icon and banner on another thread, where they decode while the
// fonts load on this one.
void preparePictures(QSize bannerBox);
// The prepared pictures once ready, or read now if none were prepared for this ratio.
Pictures pictures(QSize bannerBox, qreal ratio);

} // namespace startup
