// The window test programs' shared set-up.
#include "window_fixture.h"

#include "appearance.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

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

} // namespace fixture
