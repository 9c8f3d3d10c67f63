// What assistive technology meets in Convertir's window: the top level as a frame, and no
// trace of the controls that are never on screen.
#pragma once

class QWidget;

namespace accessibility {

// Installs the interfaces that give the above. Call it after the application object is
// made and before the widgets are: Qt keeps the first interface it makes for each object.
void install();

// Leaves widget out of the tree its parent shows assistive technology: for a control that
// works hidden and that no user ever sees.
void keepOut(QWidget *widget);

} // namespace accessibility
