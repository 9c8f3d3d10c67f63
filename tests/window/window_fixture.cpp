// The window test programs' shared set-up.
#include "window_fixture.h"

#include "appearance.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QWindow>

namespace fixture {

void setUpApplication()
{
    appearance::setApplicationLook(*qobject_cast<QApplication *>(QCoreApplication::instance()));
}

bool show(Form1 &form, Until until)
{
    form.show();
    if (until == Until::exposed)
        return QTest::qWaitForWindowExposed(&form);
    form.activateWindow(); // no window manager hands the focus over on a bare X server
    return QTest::qWaitForWindowActive(&form) &&
           QTest::qWaitFor([&form] { return QApplication::focusWidget() == form.Valor; });
}

std::unique_ptr<Form1> open(Until until)
{
    auto form = std::make_unique<Form1>();
    if (!show(*form, until))
        return nullptr;
    return form;
}

bool updateDelivered(QWindow *window)
{
    // Notes the update request as Qt delivers it to the window.
    class Watch : public QObject
    {
    public:
        bool delivered = false;

    protected:
        bool eventFilter(QObject *, QEvent *event) override
        {
            delivered = delivered || event->type() == QEvent::UpdateRequest;
            return false;
        }
    } watch;
    window->installEventFilter(&watch);
    window->requestUpdate();
    const bool delivered = QTest::qWaitFor([&watch] { return watch.delivered; });
    window->removeEventFilter(&watch);
    return delivered;
}

} // namespace fixture
