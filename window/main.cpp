// Convertir: a unit converter for aviation work.
#include "accessibility.h"
#include "appearance.h"
#include "form1.h"

#include <QApplication>

#include <cstdlib>

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    appearance::prepareFonts(); // while Qt starts
    QApplication application(argc, argv);
    // Shells match the window to its launcher and icon by these: the X11 class is the name
    // (the desktop entry's StartupWMClass), the Wayland app id is the desktop entry's id.
    // The name is also the display name, and the one screen readers announce.
    QApplication::setApplicationName(u"Convertir"_s);
    QGuiApplication::setDesktopFileName(u"io.github.convertir.Convertir"_s);
    appearance::preparePictures(Form1::imageSize()); // while the fonts load and the window is built
    appearance::setUpApplication(application);
    accessibility::install();
    Form1 form;
    form.show();
    const int status = QApplication::exec();
    // Qt's Wayland plugin (6.4) can hang for good while it closes the connection: it joins its
    // event thread, and that thread may be waiting on a read that is never completed. Nothing
    // is left to save once the loop has ended; the compositor frees the connection with us.
    if (QGuiApplication::platformName().startsWith(u"wayland"_s))
        std::_Exit(status);
    return status;
}
