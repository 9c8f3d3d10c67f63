// Convertir: a unit converter for aviation work.
#include "appearance.h"
#include "form1.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    appearance::setUpApplication(application);
    Form1 form;
    form.show();
    return QApplication::exec();
}
