// Convertir's look, set once for the application and per control.
#include "appearance.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QLocale>
#include <QPalette>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QToolTip>
#include <QTranslator>
#include <QWidget>

#include <fontconfig/fontconfig.h>

#include <algorithm> // std::ranges::all_of
#include <cmath>     // std::ceil
#include <future>    // std::async
#include <utility>   // std::exchange

using namespace Qt::StringLiterals;

namespace appearance {
namespace {

// Families with the widths of the designed one (Arial's, which Helvetica's share), in the order
// to prefer them. The designed family itself exists on no Linux desktop, and asking for it lets
// fontconfig substitute what it likes, a monospaced face included.
const QStringList metricFamilies{u"Liberation Sans"_s, u"Arimo"_s,       u"Arial"_s,
                                 u"Helvetica"_s,       u"Nimbus Sans"_s, u"Nimbus Sans L"_s,
                                 u"TeX Gyre Heros"_s,  u"FreeSans"_s};

// The first family of matching widths installed, else the desktop's sans serif, whose wider
// texts the fitting below makes room for. Chosen once, sparing every font a fontconfig search.
const QString &installedFamily()
{
    static const QString family = [] {
        for (const QString &candidate : metricFamilies) {
            if (QFontDatabase::hasFamily(candidate))
                return candidate;
        }
        QFont generic;
        generic.setStyleHint(QFont::SansSerif);
        generic.setFamilies({u"sans-serif"_s});
        return QFontInfo(generic).family();
    }();
    return family;
}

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
        palette.setColor(group, QPalette::NoRole, Qt::black); // else a theme's fills it in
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

// Where a control draws its text, and whether a text in `font` shows whole there.
QSize textRoom(const QWidget *widget)
{
    if (const auto *button = qobject_cast<const QRadioButton *>(widget)) {
        QStyleOptionButton option;
        option.initFrom(button);
        const QRect contents =
            button->style()->subElementRect(QStyle::SE_RadioButtonContents, &option, button);
        return {std::min(contents.right(), button->rect().right()) - contents.left() + 1,
                contents.height()};
    }
    if (const auto *list = qobject_cast<const QComboBox *>(widget)) {
        QStyleOptionComboBox option;
        option.initFrom(list);
        return list->style()
            ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, list)
            .size();
    }
    if (const auto *label = qobject_cast<const QLabel *>(widget)) {
        const int indent = std::max(label->indent(), 0);
        return label->contentsRect().size() - QSize(2 * label->margin() + indent, 0);
    }
    return widget->contentsRect().size();
}

bool fits(const QFont &font, const QString &text, QSize room, const QPaintDevice *device)
{
    // Vertically centred on its line, as the controls place it; only the ink must stay inside.
    const QFontMetricsF metrics(font, device);
    if (std::ceil(metrics.horizontalAdvance(text)) > room.width())
        return false; // the ink's outline costs far more to find than the advance
    const QRectF ink = metrics.tightBoundingRect(text);
    const double baseline = (room.height() - metrics.height()) / 2 + metrics.ascent();
    return std::ceil(ink.right()) <= room.width() && baseline + ink.top() >= 0 &&
           baseline + ink.bottom() <= room.height();
}

// What the window's pictures are read for: the banner's box, the ratio of device pixels to
// its pixels there, and whether any screen is dense.
struct PictureRequest
{
    QSize bannerBox;
    qreal ratio = 1;
    bool dense = false;
    bool operator==(const PictureRequest &) const = default;
};

PictureRequest requestFor(QSize bannerBox, qreal ratio)
{
    return {bannerBox, ratio, qApp->devicePixelRatio() > 1};
}

struct Images
{
    QList<QImage> icon;
    QImage banner;
};

// Only QImage here, which any thread may use; QPixmap is the GUI thread's.
Images readImages(const PictureRequest &request)
{
    Images images;
    for (const QString &name : {u":/icons/window-16.png"_s, u":/icons/window-32.png"_s})
        images.icon.append(QImage(name));
    // A dense screen (any screen, as the window may move) needs the larger picture to stay
    // sharp; either is reduced to the box's device pixels exactly as the label would stretch
    // it, so the label shows it as it is.
    const QImage picture(request.dense ? u":/banner@2x.jpg"_s : u":/banner.jpg"_s);
    images.banner = picture.scaled(request.bannerBox * request.ratio, Qt::IgnoreAspectRatio,
                                   Qt::SmoothTransformation);
    images.banner.setDevicePixelRatio(request.ratio);
    return images;
}

// What main started early, each waited for where it is first needed.
struct
{
    PictureRequest request;
    std::future<Images> images;
} preparedPictures;
std::future<void> preparedFonts;

} // namespace

const QPalette &lightPalette()
{
    static const QPalette palette = buildLightPalette();
    return palette;
}

void prepareFonts()
{
    // Qt's first font makes fontconfig read its configuration and font list, which takes
    // about as long as Qt's own start, most of which waits on the display. Read meanwhile on
    // another core, they are ready when Qt asks for them.
    preparedFonts = std::async(std::launch::async, [] { FcInit(); });
}

void setUpApplication(QApplication &application)
{
    if (preparedFonts.valid())
        preparedFonts.get();
    // Fusion with a light palette of the program's own: the designed colours stay readable
    // under a dark desktop theme, and every desktop draws the same controls at the same sizes.
    QApplication::setStyle(u"Fusion"_s);
    // The dialog font as the application's own: the options use it, and no control is ever
    // laid out in a desktop font that none of them shows.
    QApplication::setFont(dialogFont());
    applyLightPalette();
    application.installEventFilter(new PaletteKeeper(&application));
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
        widget->setFont(look.texts.isEmpty() ? *look.font
                                             : fitting(*look.font, look.texts, widget));
}

QFont fitting(QFont font, const QStringList &texts, const QWidget *widget)
{
    // The designed size where it fits; else a quarter point smaller at a time, no further.
    constexpr double step = 0.25, smallest = 6;
    const QSize room = textRoom(widget);
    const auto allFit = [&] {
        return std::ranges::all_of(
            texts, [&](const QString &text) { return fits(font, text, room, widget); });
    };
    while (!allFit() && font.pointSizeF() - step >= smallest)
        font.setPointSizeF(font.pointSizeF() - step);
    return font;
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

Pictures pictures(QSize bannerBox, qreal ratio)
{
    const PictureRequest request = requestFor(bannerBox, ratio);
    std::future<Images> prepared = std::exchange(preparedPictures.images, {});
    // Read again only when the window met another screen than the one they were read for.
    Images images = prepared.valid() && preparedPictures.request == request ? prepared.get()
                                                                            : readImages(request);
    Pictures pictures;
    for (const QImage &image : std::as_const(images.icon))
        pictures.icon.addPixmap(QPixmap::fromImage(image));
    pictures.banner = QPixmap::fromImage(std::move(images.banner));
    return pictures;
}

void preparePictures(QSize bannerBox)
{
    const QScreen *screen = QGuiApplication::primaryScreen(); // where the window opens
    const PictureRequest request = requestFor(bannerBox, screen ? screen->devicePixelRatio() : 1.0);
    preparedPictures.request = request;
    preparedPictures.images = std::async(std::launch::async, readImages, request);
}

} // namespace appearance
