// A control's colours set in the roles its style draws them from, and its font fitted.
#include "widget_look.h"

#include "fonts.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QPalette>
#include <QWidget>

namespace appearance {

void setLook(QWidget *widget, const Look &look)
{
    QPalette palette = widget->palette();
    if (look.back) {
        palette.setColor(QPalette::Window, *look.back);
        // Buttons fill their background from the button colour.
        if (qobject_cast<QAbstractButton *>(widget))
            palette.setColor(QPalette::Button, *look.back);
        widget->setAutoFillBackground(true);
    }
    if (look.fore) {
        palette.setColor(QPalette::WindowText, *look.fore);
        // Entry boxes and lists draw their text in these; a frame's must not reach its lists.
        if (qobject_cast<QLineEdit *>(widget) || qobject_cast<QComboBox *>(widget)) {
            palette.setColor(QPalette::Text, *look.fore);
            palette.setColor(QPalette::ButtonText, *look.fore);
        }
    }
    widget->setPalette(palette);
    if (look.font)
        widget->setFont(look.texts.isEmpty() ? *look.font
                                             : fitting(*look.font, look.texts, widget));
}

void colourEntries(QComboBox *list)
{
    // Fusion draws the open list as a menu, in the menus' palette, whose text is black; an
    // entry's own colour comes first. The font is the list's already, and a selected entry
    // keeps the highlight's colours.
    const QBrush text = list->palette().brush(QPalette::Text);
    for (int row = 0; row < list->count(); ++row)
        list->setItemData(row, text, Qt::ForegroundRole);
}

} // namespace appearance
