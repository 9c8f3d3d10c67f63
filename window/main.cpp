// Convertir: a unit converter for aviation work.
#include "form1.h"
#include "startup.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    startup::prepare(); // while Qt starts
    QApplication application(argc, argv);
    startup::configureApplication(application);
    Form1 form;
    form.show();
    return startup::finish(QApplication::exec());
}
