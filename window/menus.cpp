// The context menus the window adds to Qt's: R's own, and Shift+F10 for the focused control's;
// and Qt's own menu of the value box made ready before it is first asked for.
#include "form1.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QMenu>

#include <tuple> // std::ignore

using namespace Qt::StringLiterals;

void Form1::R_ContextMenu(const QPoint &at)
{
    auto *menu = new QMenu(R);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // The full result, also when R shows it with fewer digits; a part selected is copied as is.
    const QString selected = R->selectedText();
    const QString whole = R->toolTip().isEmpty() ? R->text() : R->toolTip();
    const QString copied = selected.isEmpty() || selected == R->text() ? whole : selected;
    QAction *copy = menu->addAction(u"&Copiar"_s, this,
                                    [copied] { QGuiApplication::clipboard()->setText(copied); });
    copy->setShortcut(QKeySequence::Copy);
    copy->setEnabled(!copied.isEmpty());
    QAction *selectAll = menu->addAction(u"Seleccionar &todo"_s, this,
                                         [this] { R->setSelection(0, int(R->text().size())); });
    selectAll->setShortcut(QKeySequence::SelectAll);
    selectAll->setEnabled(!R->text().isEmpty());
    menu->popup(R->mapToGlobal(at));
}

void Form1::openFocusedMenu()
{
    // As Qt answers the Menu key: the focused control's menu, at its text cursor or middle.
    QWidget *focused = focusWidget();
    if (!focused)
        return;
    const QPoint at = focused->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
    QContextMenuEvent request(QContextMenuEvent::Keyboard, at, focused->mapToGlobal(at));
    QCoreApplication::sendEvent(focused, &request);
}

// Qt's menu of the value box looks its seven icons up in the desktop's icon theme the first time
// it opens. Where the theme has no cache of its files (gtk-update-icon-cache's), that took 70 to
// 140 ms (Debian 13, Qt 6.8.2, hicolor alone; 37,000 file look-ups), longer than a quick tap
// holds Shift+F10 or the Menu key down; and weston grants a menu's grab only to the serial of
// the latest key event, so with the key's release first the menu closed as it opened (weston
// 14, the first menu only). QIcon keeps each theme icon it has looked up, so looking them up
// once the window is active makes the first menu open as quickly as the later ones (1 ms).
void Form1::prepareValorMenu()
{
    for (const char *name : {"edit-undo", "edit-redo", "edit-cut", "edit-copy", "edit-paste",
                             "edit-delete", "edit-select-all"})
        std::ignore = QIcon::fromTheme(QString::fromLatin1(name)).isNull();
}
