// How Convertir looks on any desktop: Fusion with a light palette of its own, the window's
// fonts and colours, its pictures, and Qt's own texts in Spanish.
#pragma once

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QPalette>
#include <QPixmap>
#include <QSize>
#include <QStringList>

#include <optional>

class QApplication;
class QWidget;

namespace appearance {

inline constexpr QColor lightYellow{255, 255, 192};
inline constexpr QColor navy{0, 0, 128};
inline constexpr QColor blue{0, 0, 192};
inline constexpr QColor red{255, 0, 0};
inline constexpr QColor darkOrange{192, 64, 0};
inline constexpr QColor resultBack{255, 255, 255}; // the classic caption-text colour
inline constexpr int resultIndent = 3;             // pixels between R's text and its border

enum class Weight { Regular, Bold, Italic };

// Colours and font of one control; an unset member keeps the standard one. The font is made
// only as much smaller as needed for every one of `texts` to show whole in the control.
struct Look
{
    std::optional<QColor> back = std::nullopt;
    std::optional<QColor> fore = std::nullopt;
    std::optional<QFont> font = std::nullopt;
    QStringList texts = {};
};

// The palette every control starts from, whatever the desktop's theme and colour scheme.
const QPalette &lightPalette();
// Starts fontconfig reading what it needs on another thread; call it before the application
// exists. setUpApplication waits for it.
void prepareFonts();
void setUpApplication(QApplication &application);
// Loads Qt's Spanish texts once, when the first thing that shows them is about to: nothing in
// the first frame needs them, and loading them costs start-up time.
void loadSpanishQtTexts();
void paint(QWidget *widget, const Look &look);
// `font`, or as little smaller as needed for every one of `texts` to show whole in `widget`.
QFont fitting(QFont font, const QStringList &texts, const QWidget *widget);
QFont sansSerif(double points, Weight weight);
QFont dialogFont();

struct Pictures
{
    QIcon icon;
    QPixmap banner; // stretched to its box's device pixels
};
// Starts reading the window's icon and banner on another thread, where they decode while the
// fonts load on this one.
void preparePictures(QSize bannerBox);
// The prepared pictures once ready, or read now if none were prepared for this ratio.
Pictures pictures(QSize bannerBox, qreal ratio);

} // namespace appearance
