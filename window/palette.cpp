// The light palette and the keeper that holds it against the desktop's.
#include "palette.h"

#include <QApplication>
#include <QScopedValueRollback>
#include <QStyleHints>
#include <QToolTip>

#include <algorithm> // std::ranges::all_of

namespace appearance {
namespace {

// The classic light colours, every role of every group set, so nothing comes from the desktop.
// Selections and disabled texts are darker than Fusion's own, for 4.5:1 contrast at least.
QPalette buildLightPalette()
{
    const QColor face(239, 239, 239);
    QPalette palette;
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Window, face);
        palette.setColor(group, QPalette::WindowText, Qt::black);
        palette.setColor(group, QPalette::Base, Qt::white);
        palette.setColor(group, QPalette::AlternateBase, QColor(247, 247, 247));
        palette.setColor(group, QPalette::ToolTipBase, QColor(255, 255, 220));
        palette.setColor(group, QPalette::ToolTipText, Qt::black);
        palette.setColor(group, QPalette::PlaceholderText, QColor(96, 96, 96));
        palette.setColor(group, QPalette::Text, Qt::black);
        palette.setColor(group, QPalette::Button, face);
        palette.setColor(group, QPalette::ButtonText, Qt::black);
        palette.setColor(group, QPalette::BrightText, Qt::white);
        palette.setColor(group, QPalette::Light, Qt::white);
        palette.setColor(group, QPalette::Midlight, QColor(202, 202, 202));
        palette.setColor(group, QPalette::Mid, QColor(184, 184, 184));
        palette.setColor(group, QPalette::Dark, QColor(159, 159, 159));
        palette.setColor(group, QPalette::Shadow, QColor(118, 118, 118));
        palette.setColor(group, QPalette::Highlight, navy);
        palette.setColor(group, QPalette::HighlightedText, Qt::white);
        palette.setColor(group, QPalette::Link, QColor(0, 0, 238));
        palette.setColor(group, QPalette::LinkVisited, QColor(85, 26, 139));
        palette.setColor(group, QPalette::NoRole, Qt::black); // Qt 6.4: else a theme's fills it in
#if QT_VERSION >= QT_VERSION_CHECK(6, 6, 0)
        // Qt 6.6's role for checked and current marks; left unset it is the desktop's own.
        palette.setColor(group, QPalette::Accent, navy);
#endif
    }
    for (int role = 0; role < QPalette::NColorRoles; ++role) {
        const auto colorRole = QPalette::ColorRole(role);
        palette.setColor(QPalette::Disabled, colorRole, palette.color(QPalette::Active, colorRole));
    }
    const QColor disabledText(96, 96, 96);
    for (const QPalette::ColorRole role :
         {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::HighlightedText})
        palette.setColor(QPalette::Disabled, role, disabledText);
    palette.setColor(QPalette::Disabled, QPalette::Base, face);
    palette.setColor(QPalette::Disabled, QPalette::Highlight, QColor(145, 145, 145));
#if QT_VERSION >= QT_VERSION_CHECK(6, 6, 0)
    palette.setColor(QPalette::Disabled, QPalette::Accent, QColor(145, 145, 145));
#endif
    palette.setColor(QPalette::Disabled, QPalette::HighlightedText, Qt::black);
    return palette;
}

// The classes a platform theme gives palettes of their own (Qt's list), and the tooltips'.
constexpr const char *themedClasses[] = {"QToolButton",      "QAbstractButton", "QCheckBox",
                                         "QRadioButton",     "QHeaderView",     "QAbstractItemView",
                                         "QMessageBoxLabel", "QTabBar",         "QLabel",
                                         "QGroupBox",        "QMenu",           "QMenuBar",
                                         "QTextEdit",        "QTextControl",    "QLineEdit",
                                         "QComboBox"};

bool lightEverywhere()
{
    if (QApplication::palette() != lightPalette() || QToolTip::palette() != lightPalette())
        return false;
    return std::ranges::all_of(themedClasses, [](const char *className) {
        return QApplication::palette(className) == lightPalette();
    });
}

void applyLightPalette()
{
    // Each palette set raises a change of its own, which must not start over midway.
    static bool applying = false;
    if (applying || lightEverywhere())
        return;
    const QScopedValueRollback guard(applying, true);
    QApplication::setPalette(lightPalette());
    for (const char *className : themedClasses)
        QApplication::setPalette(lightPalette(), className);
    QToolTip::setPalette(lightPalette());
}

// A theme or colour scheme change makes Qt take the desktop's palettes again, and a platform
// theme may push its own at any time: put the light one back each time.
class PaletteKeeper : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::ThemeChange ||
            (event->type() == QEvent::ApplicationPaletteChange && watched == qApp))
            applyLightPalette();
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

const QPalette &lightPalette()
{
    static const QPalette palette = buildLightPalette();
    return palette;
}

void keepLightPalette(QApplication &application)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    // Qt 6.8 lets a program choose its colour scheme: the platform theme then gives light
    // palettes and hints. Checked on 6.8.2, it does not replace the keeper: a palette the
    // theme pushes later still darkens the controls without it (look tests, dark desktops).
    QGuiApplication::styleHints()->setColorScheme(Qt::ColorScheme::Light);
#endif
    applyLightPalette();
    application.installEventFilter(new PaletteKeeper(&application));
}

} // namespace appearance
