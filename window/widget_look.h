// Colours and fonts given to one control at a time.
#pragma once

#include <QColor>
#include <QFont>
#include <QStringList>

#include <optional>

class QComboBox;
class QLineEdit;
class QWidget;

namespace appearance {

inline constexpr int resultIndent = 3; // pixels between R's text and its border

// Colours and font of one control; an unset member keeps the standard one. The font is made
// only as much smaller as needed for every one of `texts` to show whole in the control.
struct Look
{
    std::optional<QColor> back = std::nullopt;
    std::optional<QColor> fore = std::nullopt;
    std::optional<QFont> font = std::nullopt;
    QStringList texts = {};
};

void setLook(QWidget *widget, const Look &look);
// The entries of `list`'s open list in its own text colour, as its box shows them; call it once
// the list is filled.
void colourEntries(QComboBox *list);
// A line edit in `font`, made while the application font is that one too: Qt sets up the
// face of the font a line edit is made in, for its first, empty text.
QLineEdit *lineEditIn(const QFont &font, QWidget *parent);

} // namespace appearance
