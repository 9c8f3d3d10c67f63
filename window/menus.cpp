// The context menus the window adds to Qt's: R's own, and Shift+F10 for the focused control's.
#include "form1.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>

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
