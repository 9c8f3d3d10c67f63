// What assistive technology meets in Convertir's window: the top level as a frame, its
// controls in the order they are read on screen, no trace of the controls that are never on
// screen, the result as the window's status, and each new result spoken.
#pragma once

class QComboBox;
class QString;
class QWidget;

namespace accessibility {

// Installs the interfaces that give the above, and tells assistive technology the program's
// language. Call it after the application object is made and before the widgets are: Qt keeps
// the first interface it makes for each object.
void install();

// Leaves widget out of the tree its parent shows assistive technology: for a control that
// works hidden and that no user ever sees.
void keepOut(QWidget *widget);

// Shows widget to assistive technology as the window's status line (what ARIA calls a
// status): what it shows is the outcome of the user's last action. Call it before announce().
void markStatus(QWidget *widget);

// Has screen readers say what list is set to when a key changes it while it is closed, from
// the status line status, where Qt does not tell them.
void speakClosedListPicks(QComboBox *list, QWidget *status);

// Has screen readers speak text once, the outcome shown in the status line status, whatever
// has the focus.
// It is told after what the current event does to the focus and the controls' states, so a
// reader says the control first and then the text.
void announce(QWidget *status, const QString &text);

} // namespace accessibility
