// Qt's standard interfaces list every child widget, hidden or not, in their stacking order,
// and give a plain QWidget top level the role of a client area (AT-SPI: "filler"). A factory
// installed ahead of Qt's own replaces the interfaces of the widgets concerned, and of no
// others.
#include "accessibility.h"

#include <QAbstractItemView>
#include <QAccessibleObject>
#include <QAccessibleWidget>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLocale>
#include <QWidget>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace accessibility {

namespace {

constexpr char keptOut[] = "convertirKeptOutOfAccessibility";
constexpr char status[] = "convertirStatus";

bool isKeptOut(const QObject *object)
{
    return object->property(keptOut).toBool();
}

// A container whose children are its child widgets less those kept out, in reading order:
// by rows from the top, each from the left. Qt's order is the stacking order, which the
// window changes to show a focus line whole; screen readers take positions ("1 de 2") and
// the order of review from this list, which must not move with the focus.
class Container : public QAccessibleWidget
{
public:
    using QAccessibleWidget::QAccessibleWidget;

    int childCount() const override { return int(children().size()); }

    QAccessibleInterface *child(int index) const override
    {
        const QWidgetList list = children();
        return index >= 0 && index < list.size()
                   ? QAccessible::queryAccessibleInterface(list[index])
                   : nullptr;
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return child == nullptr ? -1
                                : int(children().indexOf(qobject_cast<QWidget *>(child->object())));
    }

    QString text(QAccessible::Text t) const override
    {
        // A group box is named by its title, as Qt's own interface for it does.
        const auto *group = qobject_cast<const QGroupBox *>(widget());
        if (t == QAccessible::Name && group != nullptr && widget()->accessibleName().isEmpty())
            return group->title();
        return QAccessibleWidget::text(t);
    }

private:
    QWidgetList children() const
    {
        QWidgetList list;
        for (QObject *object : widget()->children()) {
            auto *child = qobject_cast<QWidget *>(object);
            if (child != nullptr && !child->isWindow() && !isKeptOut(child))
                list << child;
        }
        std::stable_sort(list.begin(), list.end(), [](const QWidget *a, const QWidget *b) {
            return std::pair(a->y(), a->x()) < std::pair(b->y(), b->x());
        });
        return list;
    }
};

#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
// Before Qt 6.8 a program cannot announce: Qt has no announcement event, and Orca 43 knows
// none. What Orca 43 speaks from an object that has no focus is a notification shown; one
// inside a status bar it speaks without its role ("notificación"). So each announcement is a
// notification in the status line, never drawn, named by its text, and "shown". Orca reads
// the name when it gets to the event, so a notification keeps its text, and the last few are
// kept for a reader that lags behind quick keys. Checked with Qt 6.4.2 and Orca 43.1; may go
// with Qt 6.4.
constexpr char noticeText[] = "convertirNoticeText";
constexpr qsizetype keptNotices = 8;

class Notice : public QAccessibleObject
{
public:
    using QAccessibleObject::QAccessibleObject;

    QAccessibleInterface *parent() const override
    {
        return QAccessible::queryAccessibleInterface(object()->parent());
    }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessible::Role role() const override { return QAccessible::Notification; }

    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Name ? object()->property(noticeText).toString() : QString();
    }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        state.invisible = true; // nothing on screen: flat review and the tree tests skip it
        state.offscreen = true;
        return state;
    }
};

QObjectList notices(const QWidget *status)
{
    QObjectList list;
    for (QObject *child : status->children()) {
        if (child->objectName() == QLatin1StringView(noticeText))
            list << child;
    }
    return list;
}
#endif

#if QT_VERSION < QT_VERSION_CHECK(6, 5, 0)
// Qt 6.4's combo box has no selection interface, so Orca 43 says nothing while the arrows or
// letters change the pick of a closed list (checked with Qt 6.4.2; Qt 6.8.2 and Orca 48 speak
// it). The pick is announced instead once the key is handled, unless the key opened the list,
// whose entries Orca reads itself. May go with Qt 6.4.
class ClosedListPicks : public QObject
{
public:
    ClosedListPicks(QComboBox *list, QWidget *status) : QObject(list), list(list), status(status)
    {
        list->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress && !list->view()->isVisible()) {
            QMetaObject::invokeMethod(
                this,
                [this, before = list->currentIndex()] {
                    if (list->currentIndex() != before && !list->view()->isVisible())
                        announce(status, list->currentText());
                },
                Qt::QueuedConnection);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QComboBox *list;
    QWidget *status;
};
#endif

// The window's status line; it holds the notice where there is one.
class Status : public QAccessibleWidget
{
public:
    explicit Status(QWidget *widget) : QAccessibleWidget(widget, QAccessible::StatusBar) {}

#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
    int childCount() const override
    {
        return int(notices(widget()).size());
    }

    QAccessibleInterface *child(int index) const override
    {
        const QObjectList held = notices(widget());
        return index >= 0 && index < held.size()
                   ? QAccessible::queryAccessibleInterface(held[index])
                   : nullptr;
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return child == nullptr ? -1 : int(notices(widget()).indexOf(child->object()));
    }
#endif
};

// Called for each class of an object, most derived first, before Qt's own factory.
QAccessibleInterface *factory(const QString &className, QObject *object)
{
#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
    if (className == "QObject"_L1 && object != nullptr &&
        object->objectName() == QLatin1StringView(noticeText))
        return new Notice(object);
#endif
    auto *widget = qobject_cast<QWidget *>(object);
    if (widget == nullptr)
        return nullptr;
    if (widget->property(status).toBool())
        return new Status(widget);
    // A plain QWidget made a top-level window: what AT-SPI calls a frame.
    if (className == "QWidget"_L1 && widget->windowType() == Qt::Window)
        return new Container(widget, QAccessible::Window);
    // Every group box, since its interface is made, and kept, before its children are known.
    if (className == "QGroupBox"_L1)
        return new Container(widget, QAccessible::Grouping);
    return nullptr;
}

} // namespace

void install()
{
    QAccessible::installFactory(factory); // Qt keeps one of each, however often it is called
    // Qt tells assistive technology the default locale as the application's (AT-SPI
    // GetLocale); the program speaks Spanish whatever the desktop's language.
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
}

void keepOut(QWidget *widget)
{
    widget->setProperty(keptOut, true);
}

void markStatus(QWidget *widget)
{
    widget->setProperty(status, true);
}

void speakClosedListPicks(QComboBox *list, QWidget *status)
{
#if QT_VERSION < QT_VERSION_CHECK(6, 5, 0)
    new ClosedListPicks(list, status);
#else
    Q_UNUSED(list);
    Q_UNUSED(status);
#endif
}

void announce(QWidget *status, const QString &text)
{
    QMetaObject::invokeMethod(
        status,
        [status, text] {
            // A click on the status line that ends an edit: a reader says its name, the text,
            // as the focus comes to it.
            if (QApplication::focusWidget() == status)
                return;
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
            // Spoken once by Orca 48 with Qt 6.8.2. Orca 48 drops an event that follows one of
            // its type from the same program within 0.1 s, unless it comes from the focused
            // object: made by the focus, no announcement is lost to quick arrowing.
            QWidget *focused = QApplication::focusWidget();
            QAccessibleAnnouncementEvent event(focused ? focused : status, text);
            QAccessible::updateAccessibility(&event);
#else
            if (const QObjectList held = notices(status); held.size() >= keptNotices)
                delete held.front();
            auto *notice = new QObject(status);
            notice->setObjectName(QString::fromLatin1(noticeText));
            notice->setProperty(noticeText, text);
            QAccessibleEvent shown(notice, QAccessible::ObjectShow);
            QAccessible::updateAccessibility(&shown);
#endif
        },
        Qt::QueuedConnection);
}

} // namespace accessibility
