// How Convertir looks on any desktop: Fusion with a light palette of its own, and the window's
// fonts and colours.
#pragma once

#include "fonts.h"
#include "painting.h"
#include "palette.h"

class QApplication;

namespace appearance {

// The style, font and palette of the whole application, set before any control exists.
void setUpApplication(QApplication &application);

} // namespace appearance
