// The application's look and Qt's own texts, set once for every control.
#include "appearance.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

using namespace Qt::StringLiterals;

namespace appearance {

void setApplicationStyle(QApplication &application)
{
    // Fusion with a light palette of the program's own: the designed colours stay readable
    // under a dark desktop theme, and every desktop draws the same controls at the same sizes.
    QApplication::setStyle(u"Fusion"_s);
    keepLightPalette(application);
    // Qt's own texts (its context menus, the names of shortcuts) are Spanish whatever the
    // system language, and read the same from the first menu on: Qt names a shortcut in the
    // language loaded when the menu is drawn.
    auto *translator = new QTranslator(&application);
    if (translator->load(QLocale(QLocale::Spanish, QLocale::Spain), u"qtbase"_s, u"_"_s,
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
}

void setApplicationFont()
{
    // The dialog font as the application's own: the options use it, and no control is ever
    // laid out in a desktop font that none of them shows.
    QApplication::setFont(dialogFont());
}

void setApplicationLook(QApplication &application)
{
    setApplicationStyle(application);
    setApplicationFont();
}

} // namespace appearance
