// A control's colours set in the roles its style draws them from, and its font fitted.
#include "widget_look.h"

#include "fonts.h"

#include <QAbstractButton>
#include <QApplication>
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

// Made in the dialog font, the value box would have that face set up at start for nothing: the
// options, which show it, are fitted and drawn only once a category is picked. Qt sets up every
// face it lays text out in (fontconfig matches each, about 2 million instructions, on the thread
// that draws).
// Buys: 3 faces set up at start instead of 4, 2.3 million instructions fewer on the main
//   thread (bench/startup -i); too little to tell apart in time (0.99 of the first frame's,
//   40 paired launches). May go: once Qt sets up a face only for text it measures or draws.
QLineEdit *lineEditIn(const QFont &font, QWidget *parent)
{
    // Made with no parent, as its parent's font is the dialog font too.
    const QFont applicationFont = QApplication::font();
    QApplication::setFont(font);
    auto *box = new QLineEdit;
    box->setFont(font); // its own, so that the application's, restored, does not reach it
    QApplication::setFont(applicationFont);
    box->setParent(parent);
    return box;
}

} // namespace appearance
