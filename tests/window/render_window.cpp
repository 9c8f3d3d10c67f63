// Renders the window, with a conversion shown, to the PNG file named on the command line.
#include "form1.h"
#include "window_fixture.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    if (argc != 2) {
        qCritical("usage: render_window OUTPUT.png");
        return 2;
    }
    fixture::setUpApplication();
    Form1 form;
    if (!fixture::show(form, fixture::Until::exposed))
        return 1;

    QTest::keyClicks(form.Valor, QStringLiteral("1013,25"));
    form.CUni->setFocus();
    QTest::keyClick(form.CUni, Qt::Key_Down); // picks "Presión"
    QTest::mouseClick(form.OPUni[0], Qt::LeftButton);
    return form.grab().save(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
}
