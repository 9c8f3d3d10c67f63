// Convertir's look, set once for the application and per control.
#include "appearance.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFontDatabase>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QLocale>
#include <QPalette>
#include <QStyle>
#include <QTranslator>
#include <QWidget>

#include <utility> // std::exchange

using namespace Qt::StringLiterals;

namespace appearance {
namespace {

const QString designFamily = u"MS Sans Serif"_s;

// Where the designed family is missing, families of close metrics stand in for it.
const QStringList designSubstitutes{u"Liberation Sans"_s, u"Arimo"_s, u"Arial"_s, u"DejaVu Sans"_s};

// The designed family, or the first stand-in installed. Choosing it once spares each of the
// window's fonts a search through fontconfig for a family that is not there.
const QString &installedFamily()
{
    static const QString family = [] {
        for (const QString &candidate : QStringList{designFamily} + designSubstitutes) {
            if (QFontDatabase::hasFamily(candidate))
                return candidate;
        }
        return designFamily;
    }();
    return family;
}

} // namespace

void setUpApplication(QApplication &)
{
    // Fusion with its standard light palette: the designed colours stay readable under a
    // dark desktop theme, and every desktop draws the same controls at the same sizes.
    QApplication::setStyle(u"Fusion"_s);
    QApplication::setPalette(QApplication::style()->standardPalette());
}

void loadSpanishQtTexts()
{
    // Qt's own texts (its context menus) are Spanish whatever the system language.
    static bool loaded = false;
    if (std::exchange(loaded, true))
        return;
    auto *translator = new QTranslator(QCoreApplication::instance());
    if (translator->load(QLocale(QLocale::Spanish, QLocale::Spain), u"qtbase"_s, u"_"_s,
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
}

void paint(QWidget *widget, const Look &look)
{
    QPalette palette = widget->palette();
    if (look.back) {
        palette.setColor(QPalette::Window, *look.back);
        // Buttons fill their background from the button colour.
        if (qobject_cast<QAbstractButton *>(widget))
            palette.setColor(QPalette::Button, *look.back);
        widget->setAutoFillBackground(true);
    }
    if (look.fore) {
        palette.setColor(QPalette::WindowText, *look.fore);
        // Entry boxes and lists draw their text in these; a frame's must not reach its lists.
        if (qobject_cast<QLineEdit *>(widget) || qobject_cast<QComboBox *>(widget)) {
            palette.setColor(QPalette::Text, *look.fore);
            palette.setColor(QPalette::ButtonText, *look.fore);
        }
    }
    widget->setPalette(palette);
    if (look.font)
        widget->setFont(*look.font);
}

QFont sansSerif(double points, Weight weight)
{
    QFont font(installedFamily());
    font.setStyleHint(QFont::SansSerif);
    // Unhinted advances: text is as wide on every desktop, whatever its hinting settings.
    font.setHintingPreference(QFont::PreferVerticalHinting);
    font.setPointSizeF(points);
    font.setWeight(weight == Weight::Bold ? QFont::Bold : QFont::Normal);
    font.setItalic(weight == Weight::Italic);
    return font;
}

QFont dialogFont()
{
    QFont font = sansSerif(8, Weight::Regular);
    // Every attribute counts as set, so nothing is inherited from a bold, large parent.
    font.setResolveMask(QFont::AllPropertiesResolved);
    return font;
}

QIcon windowIcon()
{
    QIcon icon;
    icon.addFile(u":/icons/window-16.png"_s, {16, 16});
    icon.addFile(u":/icons/window-32.png"_s, {32, 32});
    return icon;
}

QPixmap banner()
{
    return QPixmap(u":/banner.jpg"_s);
}

} // namespace appearance
