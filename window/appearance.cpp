// The application's look, set once for every control.
#include "appearance.h"

#include <QApplication>

using namespace Qt::StringLiterals;

namespace appearance {

void setUpApplication(QApplication &application)
{
    // Fusion with a light palette of the program's own: the designed colours stay readable
    // under a dark desktop theme, and every desktop draws the same controls at the same sizes.
    QApplication::setStyle(u"Fusion"_s);
    // The dialog font as the application's own: the options use it, and no control is ever
    // laid out in a desktop font that none of them shows.
    QApplication::setFont(dialogFont());
    keepLightPalette(application);
}

} // namespace appearance
