// The window as it paints itself under whatever theme, colour scheme, fonts and scale the
// environment gives: colours and contrasts sampled from grabbed pixels, every text shown whole.
#include "appearance.h"
#include "conversion.h"
#include "form1.h"
#include "window_fixture.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QRadioButton>
#include <QScreen>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionGroupBox>
#include <QTest>
#include <QToolTip>

#include <cmath>
#include <map>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

double luminance(QColor colour)
{
    const auto linear = [](double channel) {
        return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) +
           0.0722 * linear(colour.blueF());
}

double contrast(QColor a, QColor b)
{
    const double first = luminance(a), second = luminance(b);
    return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

QString name(QColor colour)
{
    return colour.name();
}

// A widget as it is on screen, in device pixels.
QImage shot(QWidget *widget)
{
    return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

QRect devicePixels(const QImage &image, const QRect &logical)
{
    const double ratio = image.devicePixelRatio();
    const QRect scaled(
        QPoint(int(std::ceil(logical.left() * ratio)), int(std::ceil(logical.top() * ratio))),
        QPoint(int(std::floor((logical.right() + 1) * ratio)) - 1,
               int(std::floor((logical.bottom() + 1) * ratio)) - 1));
    return scaled & image.rect();
}

// The device pixel under a logical point.
QColor pixelAt(const QImage &image, QPointF logical)
{
    const QPointF device = (logical + QPointF(0.5, 0.5)) * image.devicePixelRatio();
    return QColor(image.pixel(std::min(int(device.x()), image.width() - 1),
                              std::min(int(device.y()), image.height() - 1)));
}

// The text drawn in a region, in device pixels: its background (the region's commonest colour),
// where the ink lies, and the ink's strongest pixel, or where given, the one nearest `target`.
struct Ink
{
    QColor background, text;
    double ratio = 1;
    QRect extent;
};

int distance(QColor a, QColor b)
{
    return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                     std::abs(a.blue() - b.blue())});
}

Ink inkIn(const QImage &image, const QRect &logicalRegion, QColor target = {})
{
    const QRect region = devicePixels(image, logicalRegion);
    std::map<QRgb, int> counts;
    for (int y = region.top(); y <= region.bottom(); ++y) {
        for (int x = region.left(); x <= region.right(); ++x)
            ++counts[image.pixel(x, y)];
    }
    Ink ink;
    if (counts.empty())
        return ink;
    ink.background = QColor(std::max_element(counts.begin(), counts.end(), [](auto a, auto b) {
                                return a.second < b.second;
                            })->first);
    int nearest = 256;
    for (int y = region.top(); y <= region.bottom(); ++y) {
        for (int x = region.left(); x <= region.right(); ++x) {
            const QColor pixel(image.pixel(x, y));
            const double ratio = contrast(pixel, ink.background);
            if (ratio > 1.25)
                ink.extent |= QRect(x, y, 1, 1);
            const bool better =
                target.isValid() ? distance(pixel, target) < nearest : ratio > ink.ratio;
            if (better) {
                std::tie(ink.ratio, ink.text) = std::tuple(ratio, pixel);
                nearest = target.isValid() ? distance(pixel, target) : 0;
            }
        }
    }
    return ink;
}

// The ink of a text drawn with nothing around it to cut it.
QRect unclippedInk(const QString &text, const QFont &font, double ratio)
{
    const QFontMetricsF metrics(font);
    QImage image(
        (QSizeF(metrics.horizontalAdvance(text) + 40, metrics.height() + 20) * ratio).toSize(),
        QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    // At the resolution the controls draw their fonts at, which a new image does not take.
    const double dotsPerMetre = QGuiApplication::primaryScreen()->logicalDotsPerInchY() / 0.0254;
    image.setDotsPerMeterX(qRound(dotsPerMetre));
    image.setDotsPerMeterY(qRound(dotsPerMetre));
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QPointF(20, 10 + metrics.ascent()), text);
    painter.end();
    return inkIn(image, QRect(QPoint(0, 0), image.deviceIndependentSize().toSize())).extent;
}

QString shown(const QString &text, const QRect &ink, const QRect &whole)
{
    return u"\"%1\": ink %2x%3 device px, whole %4x%5"_s.arg(text)
        .arg(ink.width())
        .arg(ink.height())
        .arg(whole.width())
        .arg(whole.height());
}

// A text is cut when less of its ink shows than it has; antialiasing may differ by a pixel.
bool whole(const QRect &ink, const QRect &unclipped)
{
    return ink.width() >= unclipped.width() - 1 && ink.height() >= unclipped.height() - 1;
}

QRect optionText(const QRadioButton *option)
{
    QStyleOptionButton button;
    button.initFrom(option);
    button.text = option->text();
    QRect contents =
        option->style()->subElementRect(QStyle::SE_RadioButtonContents, &button, option);
    contents.setRight(option->rect().right());
    return contents;
}

// The ink of an option's caption where the option is larger than it needs each way. Compared
// with the caption drawn alone, this keeps the text on the same fraction of a device pixel at
// a fractional scale, so their faint edge rows match: at 1.25, Qt 6.11.2 drew a caption's top
// and bottom rows just under the ink's contrast there and over it alone, 10 rows of 12,
// nothing cut (the same with the option 8 px taller). Eight pixels move the text by whole
// device pixels at each scale tested.
QRect inkWithRoomToSpare(QRadioButton *option)
{
    const QSize size = option->size();
    option->resize(size + QSize(8, 8));
    const QRect ink = inkIn(shot(option), optionText(option)).extent;
    option->resize(size);
    return ink;
}

QRect indicator(const QRadioButton *option)
{
    QStyleOptionButton button;
    button.initFrom(option);
    return option->style()->subElementRect(QStyle::SE_RadioButtonIndicator, &button, option);
}

QRect listField(const QComboBox *list)
{
    QStyleOptionComboBox combo;
    combo.initFrom(list);
    return list->style()->subControlRect(QStyle::CC_ComboBox, &combo, QStyle::SC_ComboBoxEditField,
                                         list);
}

QRect frameTitle(const QGroupBox *frame)
{
    QStyleOptionGroupBox group;
    group.initFrom(frame);
    group.text = frame->title();
    group.subControls = QStyle::SC_GroupBoxLabel;
    return frame->style()->subControlRect(QStyle::CC_GroupBox, &group, QStyle::SC_GroupBoxLabel,
                                          frame);
}

QPalette darkPalette()
{
    QPalette dark(QColor(50, 50, 50), QColor(36, 36, 36));
    for (const QPalette::ColorRole role :
         {QPalette::Text, QPalette::WindowText, QPalette::ButtonText, QPalette::ToolTipText})
        dark.setColor(role, QColor(240, 240, 240));
    dark.setColor(QPalette::Base, QColor(36, 36, 36));
    dark.setColor(QPalette::ToolTipBase, QColor(20, 20, 20));
    return dark;
}

enum class Popup { list, valueMenu, resultMenu, toolTip };
enum class Push { application, classes, themeChange };

} // namespace

class TestLook : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void cleanupTestCase();

    void fieldsKeepTheirDesignedColours_data();
    void fieldsKeepTheirDesignedColours();
    void textsStandOutFromTheirBackground_data();
    void textsStandOutFromTheirBackground();
    void popupsAreLightAndReadable_data();
    void popupsAreLightAndReadable();
    void openListKeepsTheListsColoursAndFont();
    void aDarkPalettePushedLaterChangesNothing_data();
    void aDarkPalettePushedLaterChangesNothing();
    void everyRoleIsTheProgramsOwn();
    void everyCaptionShowsWhole();
    void everyListItemShowsWhole();
    void everyLabelShowsWhole();
    void fontsKeepTheDesignWhereItFits();

private:
    QWidget *control(const QString &name) const;
    QWidget *openPopup(Popup popup);
    QStringList cutCaptions(QRadioButton *option, const QFont &font);
    void checkFields();

    std::unique_ptr<Form1> form;
};

void TestLook::initTestCase()
{
    // The dark runs must really meet a dark desktop: a theme plugin that did not load would
    // leave Qt's light default, and every check below would pass for nothing.
    const QColor desktopWindow = QGuiApplication::palette().color(QPalette::Window);
    qInfo("the desktop's window colour %s", qPrintable(desktopWindow.name()));
    if (qEnvironmentVariableIsSet("CONVERTIR_LOOK_DARK_DESKTOP"))
        QVERIFY2(desktopWindow.lightness() < 100, "the desktop's palette is not dark");
    // Likewise the runs with large text must meet it, at the resolution they were given.
    const double dpi = QGuiApplication::primaryScreen()->logicalDotsPerInchY();
    qInfo("fonts drawn at %.1f dpi", dpi);
    if (qEnvironmentVariableIsSet("CONVERTIR_LOOK_DPI"))
        QCOMPARE(dpi, qEnvironmentVariable("CONVERTIR_LOOK_DPI").toDouble());
    fixture::setUpApplication();
    qInfo("platform %s, theme %s, scale %s, fonts %s", qPrintable(QGuiApplication::platformName()),
          qgetenv("QT_QPA_PLATFORMTHEME").constData(), qgetenv("QT_SCALE_FACTOR").constData(),
          qgetenv("FONTCONFIG_FILE").constData());
    form = fixture::open();
    QVERIFY(form);

    // A conversion shown, as a user leaves it: a value, "Presión" picked, its first option.
    QTest::keyClicks(form->Valor, u"1013,25"_s);
    QTest::keyClick(form->Valor, Qt::Key_Tab);
    QTest::keyClick(form->CUni, Qt::Key_Down);
    QTRY_VERIFY(form->OPUni[0]->isVisible());
    QTest::mouseClick(form->OPUni[0], Qt::LeftButton, {}, indicator(form->OPUni[0]).center());
    QVERIFY(form->OPUni[0]->isChecked());
    QVERIFY(!form->R->text().isEmpty());
    // Neither a focus frame around a caption nor Valor's cursor among the texts sampled.
    form->CUni->setFocus(Qt::TabFocusReason);
}

void TestLook::cleanup()
{
    // A failed check leaves its popup open; the next test must not click into it.
    while (QWidget *popup = QApplication::activePopupWidget())
        popup->close();
    QToolTip::hideText();
    // Nor may it meet what the X server said of this one's popup. Qt hears of a popup's keyboard
    // grab as two reports, the window losing the focus and the popup gaining it; after the first
    // it waits 100 ms for the second, and without it takes the application for inactive, which
    // closes every popup. On a loaded machine Qt handled the second 108 ms after the first, as
    // the next test's menu opened: it closed at once (1 row in 1,000 to 3,000 under load).
    QVERIFY(fixture::xServerCaughtUp(form->windowHandle()));
    if (QGuiApplication::platformName() != u"offscreen"_s)
        QTRY_COMPARE(QGuiApplication::focusWindow(), form->windowHandle());
}

void TestLook::cleanupTestCase()
{
    form.reset();
}

QWidget *TestLook::control(const QString &name) const
{
    return name == "Form1"_L1 ? form.get() : form->findChild<QWidget *>(name);
}

void TestLook::fieldsKeepTheirDesignedColours_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QPointF>("where"); // as a fraction of the control's size
    QTest::addColumn<QColor>("expected");
    QTest::addColumn<int>("tolerance");

    const QColor white(Qt::white), face = appearance::lightPalette().color(QPalette::Button);
    const QColor yellow = appearance::lightYellow;
    QTest::newRow("Valor's field") << "Valor" << QPointF(0.1, 0.5) << white << 0;
    QTest::newRow("R's field") << "R" << QPointF(0.05, 0.5) << white << 0;
    // Fusion shades a closed list slightly from its button colour.
    QTest::newRow("CUni's box") << "CUni" << QPointF(0.7, 0.5) << face << 12;
    QTest::newRow("window") << "Form1" << QPointF(0.4, 0.03) << yellow << 0;
    // Fusion's frame lays a faint shade over its inside.
    QTest::newRow("Frame1") << "Frame1" << QPointF(0.5, 0.9) << yellow << 4;
    QTest::newRow("option") << "OPUni_1" << QPointF(0.97, 0.5) << yellow << 0;
    QTest::newRow("Label1") << "Label1" << QPointF(0.98, 0.5) << yellow << 0;
    QTest::newRow("Label2") << "Label2" << QPointF(0.98, 0.5) << yellow << 0;
    QTest::newRow("Label3") << "Label3" << QPointF(0.98, 0.5) << yellow << 0;
}

void TestLook::fieldsKeepTheirDesignedColours()
{
    QFETCH(QString, control);
    QFETCH(QPointF, where);
    QFETCH(QColor, expected);
    QFETCH(int, tolerance);

    QWidget *widget = this->control(control);
    QVERIFY(widget);
    const QImage image = shot(widget);
    const QColor painted =
        pixelAt(image, QPointF(widget->width() * where.x(), widget->height() * where.y()));
    qInfo("%s paints %s", qPrintable(control), qPrintable(name(painted)));
    QVERIFY2(distance(painted, expected) <= tolerance,
             qPrintable(u"%1, expected %2"_s.arg(name(painted), name(expected))));
}

void TestLook::textsStandOutFromTheirBackground_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QColor>("designed");
    QTest::addColumn<double>("least");

    const QColor blue = appearance::blue;
    QTest::newRow("Valor") << "Valor" << appearance::navy << 4.5;
    QTest::newRow("CUni") << "CUni" << appearance::navy << 4.5;
    QTest::newRow("Frame1's caption") << "Frame1" << blue << 4.5;
    QTest::newRow("checked option") << "OPUni_0" << blue << 4.5;
    QTest::newRow("unchecked option") << "OPUni_1" << blue << 4.5;
    QTest::newRow("Label1") << "Label1" << blue << 4.5;
    QTest::newRow("Label2") << "Label2" << blue << 4.5;
    // The credit line's designed red on light yellow, 3.87:1, stays as designed.
    QTest::newRow("Label3") << "Label3" << appearance::red << 3.8;
    QTest::newRow("R") << "R" << appearance::darkOrange << 4.5;
}

void TestLook::textsStandOutFromTheirBackground()
{
    QFETCH(QString, control);
    QFETCH(QColor, designed);
    QFETCH(double, least);

    QWidget *widget = this->control(control);
    QVERIFY(widget);
    QRect region = widget->rect();
    if (auto *option = qobject_cast<QRadioButton *>(widget))
        region = optionText(option);
    else if (auto *list = qobject_cast<QComboBox *>(widget))
        region = listField(list);
    else if (auto *frame = qobject_cast<QGroupBox *>(widget))
        region = frameTitle(frame).adjusted(-2, 0, 40, 0); // with ground enough to tell it

    // The text's own colour, as designed, against what is behind it.
    const Ink ink = inkIn(shot(widget), region, designed);
    qInfo("%s: text %s on %s, %.2f:1", qPrintable(control), qPrintable(name(ink.text)),
          qPrintable(name(ink.background)), ink.ratio);
    QVERIFY2(distance(ink.text, designed) <= 24,
             qPrintable(u"%1, designed %2"_s.arg(name(ink.text), name(designed))));
    QVERIFY2(ink.ratio >= least, qPrintable(u"%1:1"_s.arg(ink.ratio)));
}

QWidget *TestLook::openPopup(Popup popup)
{
    switch (popup) {
    case Popup::list:
        QTest::mouseClick(form->CUni, Qt::LeftButton);
        if (!QTest::qWaitFor([this] { return form->CUni->view()->isVisible(); }))
            return nullptr;
        return form->CUni->view()->viewport();
    case Popup::valueMenu:
    case Popup::resultMenu: {
        QWidget *owner = popup == Popup::valueMenu ? static_cast<QWidget *>(form->Valor) : form->R;
        // What a right click or the menu key delivers.
        QContextMenuEvent request(QContextMenuEvent::Keyboard, owner->rect().center(),
                                  owner->mapToGlobal(owner->rect().center()));
        QCoreApplication::sendEvent(owner, &request);
        if (!QTest::qWaitFor(
                [] { return qobject_cast<QMenu *>(QApplication::activePopupWidget()); }))
            return nullptr;
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (menu && !menu->actions().isEmpty())
            menu->setActiveAction(menu->actions().constFirst()); // as the pointer over it
        return menu;
    }
    case Popup::toolTip:
        // The pointer on R, as for a hover; a tooltip hides once the pointer is elsewhere.
        QTest::mouseMove(form->R, QPoint(10, 10));
        QToolTip::showText(form->R->mapToGlobal(QPoint(10, 10)), u"29.9212725 inc Hg"_s, form->R,
                           form->R->rect());
        if (!QTest::qWaitFor([] { return QToolTip::isVisible(); }))
            return nullptr;
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (widget->inherits("QTipLabel") && widget->isVisible())
                return widget;
        }
    }
    return nullptr;
}

void TestLook::popupsAreLightAndReadable_data()
{
    QTest::addColumn<Popup>("popup");
    QTest::newRow("open list") << Popup::list;
    QTest::newRow("value box's menu") << Popup::valueMenu;
    QTest::newRow("result's menu") << Popup::resultMenu;
    QTest::newRow("tooltip") << Popup::toolTip;
}

void TestLook::popupsAreLightAndReadable()
{
    QFETCH(Popup, popup);

    const QPointer<QWidget> shown = openPopup(popup);
    QVERIFY(shown);
    QVERIFY(QTest::qWaitForWindowExposed(shown->window())); // drawn on the screen
    QVERIFY2(shown, "closed by itself");
    // Each line of text separately: items, menu entries (disabled ones too), the highlighted one.
    QList<std::pair<QString, QRect>> lines;
    if (auto *menu = qobject_cast<QMenu *>(shown)) {
        for (QAction *action : menu->actions()) {
            if (!action->isSeparator())
                lines.append({action->text(), menu->actionGeometry(action)});
        }
    } else if (popup == Popup::list) {
        const QAbstractItemView *view = form->CUni->view();
        for (int row = 0; row < view->model()->rowCount(); ++row) {
            const QModelIndex index = view->model()->index(row, 0);
            lines.append({index.data().toString(), view->visualRect(index)});
        }
    } else {
        lines.append({u"tooltip"_s, shown->rect()});
    }
    const QImage image = shot(shown);
    // Below the last line, clear of any highlighted one.
    const QColor back = pixelAt(image, QPointF(4, shown->height() - 3));
    qInfo("background %s", qPrintable(name(back)));
    QVERIFY2(luminance(back) > 0.7, qPrintable(name(back)));
    for (const auto &[text, rect] : lines) {
        const Ink ink = inkIn(image, rect);
        qInfo("\"%s\": %s on %s, %.2f:1", qPrintable(text), qPrintable(name(ink.text)),
              qPrintable(name(ink.background)), ink.ratio);
        QVERIFY2(ink.ratio >= 4.5, qPrintable(u"%1: %2:1"_s.arg(text).arg(ink.ratio)));
    }

    if (popup == Popup::toolTip)
        QToolTip::hideText();
    else
        QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
    QTRY_VERIFY(!QApplication::activePopupWidget() && !QToolTip::isVisible());
    // A window system hands the focus back a moment after a popup closes, and a tooltip shown
    // before then closes on it. Offscreen hands none back after a menu, and nothing comes late.
    if (QGuiApplication::platformName() != u"offscreen"_s)
        QTRY_COMPARE(QGuiApplication::focusWindow(), form->windowHandle());
}

void TestLook::openListKeepsTheListsColoursAndFont()
{
    QWidget *viewport = openPopup(Popup::list);
    QVERIFY(viewport);
    QVERIFY(QTest::qWaitForWindowExposed(viewport->window()));
    const QAbstractItemView *view = form->CUni->view();
    const QImage image = shot(viewport);
    const int selected = view->currentIndex().row();
    QVERIFY(selected >= 0);
    for (int row = 0; row < view->model()->rowCount(); ++row) {
        const QModelIndex index = view->model()->index(row, 0);
        const QString text = index.data().toString();
        // Navy on the light field, as in the closed box; the selected entry as readable.
        const bool highlighted = row == selected;
        const Ink ink = inkIn(image, view->visualRect(index),
                              highlighted ? QColor(Qt::white) : appearance::navy);
        qInfo("\"%s\": %s on %s, %.2f:1", qPrintable(text), qPrintable(name(ink.text)),
              qPrintable(name(ink.background)), ink.ratio);
        QVERIFY2(ink.ratio >= 4.5, qPrintable(u"%1: %2:1"_s.arg(text).arg(ink.ratio)));
        if (!highlighted) {
            QVERIFY2(distance(ink.text, appearance::navy) <= 24,
                     qPrintable(u"%1: %2"_s.arg(text, name(ink.text))));
            QVERIFY2(luminance(ink.background) > 0.7,
                     qPrintable(u"%1: on %2"_s.arg(text, name(ink.background))));
        }
        // In the box's 12-point bold: the ink as wide as that font draws it.
        const QRect unclipped = unclippedInk(text, form->CUni->font(), image.devicePixelRatio());
        QVERIFY2(qAbs(ink.extent.width() - unclipped.width()) <= 1,
                 qPrintable(shown(text, ink.extent, unclipped)));
    }
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
    QTRY_VERIFY(!QApplication::activePopupWidget());
    if (QGuiApplication::platformName() != u"offscreen"_s)
        QTRY_COMPARE(QGuiApplication::focusWindow(), form->windowHandle());
}

void TestLook::checkFields()
{
    // Clear of the texts: left in the right-aligned boxes, right of the option's caption.
    for (const auto &[widget, x, expected] :
         {std::tuple<QWidget *, int, QColor>{form->Valor, 6, Qt::white},
          {form->R, 6, Qt::white},
          {form->OPUni[1], form->OPUni[1]->width() - 4, appearance::lightYellow}}) {
        const QImage image = shot(widget);
        const QColor painted = pixelAt(image, QPointF(x, widget->height() / 2));
        QVERIFY2(painted == expected,
                 qPrintable(u"%1 paints %2"_s.arg(widget->objectName(), name(painted))));
    }
    // The unchecked indicator's middle: a white field, not a black disc.
    const QImage option = shot(form->OPUni[1]);
    const QColor middle = pixelAt(option, indicator(form->OPUni[1]).center());
    QVERIFY2(luminance(middle) > 0.8, qPrintable(name(middle)));
}

void TestLook::aDarkPalettePushedLaterChangesNothing_data()
{
    QTest::addColumn<Push>("push");
    QTest::newRow("application palette") << Push::application;
    QTest::newRow("palettes of control classes") << Push::classes;
    QTest::newRow("theme change") << Push::themeChange;
}

void TestLook::aDarkPalettePushedLaterChangesNothing()
{
    QFETCH(Push, push);

    checkFields();
    const QPalette dark = darkPalette();
    switch (push) {
    case Push::application:
        QApplication::setPalette(dark);
        break;
    case Push::classes:
        for (const char *className :
             {"QLineEdit", "QComboBox", "QRadioButton", "QLabel", "QAbstractItemView", "QMenu"})
            QApplication::setPalette(dark, className);
        break;
    case Push::themeChange: {
        // What a theme change does first: the desktop's palette for everything.
        QApplication::setPalette(dark, "QLineEdit");
        QEvent themeChange(QEvent::ThemeChange);
        QCoreApplication::sendEvent(form->windowHandle(), &themeChange);
        break;
    }
    }
    QCoreApplication::processEvents();
    checkFields();
    QCOMPARE(QApplication::palette(), appearance::lightPalette());
    QCOMPARE(QApplication::palette("QLineEdit"), appearance::lightPalette());
}

// Every role of every group the Qt in use has (Accent from 6.6) is set by the program: one
// left unset is filled in from the desktop's palette, dark under a dark style.
void TestLook::everyRoleIsTheProgramsOwn()
{
    QStringList unset;
    const QPalette &palette = appearance::lightPalette();
    for (const QPalette::ColorGroup group :
         {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        for (int role = 0; role < QPalette::NColorRoles; ++role) {
            // Qt 6.8 keeps no colour for NoRole at all, so no theme can give it one either.
            if (role != QPalette::NoRole && !palette.isBrushSet(group, QPalette::ColorRole(role)))
                unset << u"%1 of group %2"_s
                             .arg(QVariant::fromValue(QPalette::ColorRole(role)).toString())
                             .arg(int(group));
        }
    }
    QVERIFY2(unset.isEmpty(), qPrintable(u"unset: "_s + unset.join(u", "_s)));
    QCOMPARE(QApplication::palette().resolveMask(), palette.resolveMask());
}

QStringList TestLook::cutCaptions(QRadioButton *option, const QFont &font)
{
    QStringList cut;
    option->setFont(font);
    for (int category = 0; category < convertir::categoryCount; ++category) {
        for (int direction = 0; direction < convertir::directionCount; ++direction) {
            const QString caption = QString::fromStdString(form->grids.Textos[category][direction]);
            if (caption.isEmpty())
                continue;
            option->setText(caption);
            const QRect ink = inkIn(shot(option), optionText(option)).extent;
            const QRect roomy = inkWithRoomToSpare(option);
            if (!whole(ink, roomy))
                cut << shown(caption, ink, roomy);
        }
    }
    return cut;
}

void TestLook::everyCaptionShowsWhole()
{
    QRadioButton *option = form->OPUni[5];
    const QString before = option->text();
    const QFont font = option->font();
    const bool wasVisible = option->isVisible();
    option->setVisible(true);
    const QStringList cut = cutCaptions(option, font);
    // Smaller than designed only as much as needed: a quarter point more cuts a caption.
    QFont larger = font;
    larger.setPointSizeF(font.pointSizeF() + 0.25);
    const QStringList cutWhenLarger = font.pointSizeF() < 8 ? cutCaptions(option, larger) : cut;
    option->setFont(font);
    option->setText(before);
    option->setVisible(wasVisible);
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(u'\n')));
    if (font.pointSizeF() < 8)
        QVERIFY2(!cutWhenLarger.isEmpty(),
                 qPrintable(u"all fit at %1 pt"_s.arg(larger.pointSizeF())));
}

void TestLook::everyListItemShowsWhole()
{
    // In the closed list, one item at a time, and in the open list, all of them.
    const int before = form->CUni->currentIndex();
    for (int row = 0; row < form->CUni->count(); ++row) {
        form->CUni->setCurrentIndex(row);
        const QImage image = shot(form->CUni);
        const QRect ink = inkIn(image, listField(form->CUni)).extent;
        const QRect unclipped =
            unclippedInk(form->CUni->itemText(row), form->CUni->font(), image.devicePixelRatio());
        QVERIFY2(whole(ink, unclipped),
                 qPrintable(shown(form->CUni->itemText(row), ink, unclipped)));
    }
    form->CUni->setCurrentIndex(before);

    QWidget *viewport = openPopup(Popup::list);
    QVERIFY(viewport);
    QVERIFY(QTest::qWaitForWindowExposed(viewport->window()));
    const QAbstractItemView *view = form->CUni->view();
    const QImage image = shot(viewport);
    for (int row = 0; row < view->model()->rowCount(); ++row) {
        const QModelIndex index = view->model()->index(row, 0);
        const QRect ink = inkIn(image, view->visualRect(index)).extent;
        const QRect unclipped =
            unclippedInk(index.data().toString(), view->font(), image.devicePixelRatio());
        QVERIFY2(whole(ink, unclipped), qPrintable(shown(index.data().toString(), ink, unclipped)));
    }
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
    QTRY_VERIFY(!QApplication::activePopupWidget());
}

void TestLook::everyLabelShowsWhole()
{
    for (QLabel *label : {form->Label1, form->Label2, form->Label3}) {
        const QImage image = shot(label);
        const QRect ink = inkIn(image, label->contentsRect()).extent;
        const QRect unclipped =
            unclippedInk(label->text(), label->font(), image.devicePixelRatio());
        QVERIFY2(whole(ink, unclipped), qPrintable(shown(label->text(), ink, unclipped)));
    }
    const QImage image = shot(form->Frame1);
    const QRect ink = inkIn(image, frameTitle(form->Frame1)).extent;
    const QRect unclipped =
        unclippedInk(form->Frame1->title(), form->Frame1->font(), image.devicePixelRatio());
    QVERIFY2(whole(ink, unclipped), qPrintable(shown(form->Frame1->title(), ink, unclipped)));
}

void TestLook::fontsKeepTheDesignWhereItFits()
{
    // Liberation Sans is what the sizes were drawn for. Nimbus Sans has its widths but a taller
    // line, so only where width alone limits a text must it keep the designed size.
    struct Designed
    {
        QWidget *widget;
        double points;
        bool widthBound;
    };
    const Designed designed[] = {{form->Valor, 12, true},     {form->Frame1, 12, true},
                                 {form->CUni, 12, true},      {form->R, 12, true},
                                 {form->Label1, 9.75, false}, {form->Label2, 9.75, false},
                                 {form->Label3, 8.25, false}, {form->OPUni[0], 8, true}};
    const QString family = QFontInfo(form->Valor->font()).family();
    const bool reference = family.startsWith("Liberation Sans"_L1);
    const bool sameWidths = reference || family.startsWith("Nimbus Sans"_L1);
    for (const auto &[widget, points, widthBound] : designed) {
        const QFont font = widget->font();
        qInfo("%s: %s %.2f pt (designed %.2f)", qPrintable(widget->objectName()),
              qPrintable(QFontInfo(font).family()), font.pointSizeF(), points);
        QVERIFY2(font.pointSizeF() <= points, qPrintable(widget->objectName()));
        if (reference || (sameWidths && widthBound))
            QCOMPARE(font.pointSizeF(), points);
    }
}

QTEST_MAIN(TestLook)
#include "tst_look.moc"
