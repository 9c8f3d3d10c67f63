// Qt's standard interfaces list every child widget, hidden or not, and give a plain QWidget
// top level the role of a client area (AT-SPI: "filler"). A factory installed ahead of
// Qt's own replaces the interfaces of the widgets concerned, and of no others.
#include "accessibility.h"

#include <QAccessibleWidget>
#include <QGroupBox>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace accessibility {

namespace {

constexpr char keptOut[] = "convertirKeptOutOfAccessibility";

bool isKeptOut(const QObject *object)
{
    return object->property(keptOut).toBool();
}

// A container whose children are its child widgets less those kept out.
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
        return list;
    }
};

// Called for each class of an object, most derived first, before Qt's own factory.
QAccessibleInterface *factory(const QString &className, QObject *object)
{
    auto *widget = qobject_cast<QWidget *>(object);
    if (widget == nullptr)
        return nullptr;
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
}

void keepOut(QWidget *widget)
{
    widget->setProperty(keptOut, true);
}

} // namespace accessibility
