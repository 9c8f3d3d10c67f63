// The window test programs' shared set-up.
#include "window_fixture.h"

#include "appearance.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QWindow>

#if defined(CONVERTIR_FIXTURE_XCB) && QT_CONFIG(xcb)
#include <xcb/xcb.h>

#include <cstdlib> // std::free
#include <cstring> // std::strlen
#endif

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

bool xServerCaughtUp(QWindow *window)
{
#if defined(CONVERTIR_FIXTURE_XCB) && QT_CONFIG(xcb)
    // The offscreen platform offers the interface too, without a connection.
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return true;
    static const xcb_atom_t mark = [connection] {
        const char *name = "_CONVERTIR_TEST_MARK";
        xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, false, std::strlen(name), name), nullptr);
        const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return atom;
    }();
    // Notes the mark's change as Qt handles it, after all the server sent before it.
    class Watch : public QAbstractNativeEventFilter
    {
    public:
        explicit Watch(xcb_window_t window) : window(window) {}
        const xcb_window_t window;
        bool back = false;

        bool nativeEventFilter(const QByteArray &type, void *message, qintptr *) override
        {
            const auto *event = static_cast<const xcb_generic_event_t *>(message);
            if (type == "xcb_generic_event_t" &&
                (event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY) {
                const auto *change = static_cast<const xcb_property_notify_event_t *>(message);
                back = back || (change->window == window && change->atom == mark);
            }
            return false;
        }
    } watch(xcb_window_t(window->winId()));
    if (mark == XCB_ATOM_NONE)
        return false;
    qApp->installNativeEventFilter(&watch);
    // Qt's windows hear their property changes; an empty value is change enough.
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, watch.window, mark, XCB_ATOM_CARDINAL,
                        32, 0, nullptr);
    xcb_flush(connection);
    const bool back = QTest::qWaitFor([&watch] { return watch.back; });
    qApp->removeNativeEventFilter(&watch);
    return back;
#else
    Q_UNUSED(window);
    return true;
#endif
}

} // namespace fixture
