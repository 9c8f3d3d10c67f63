// Where each control of the window sits: its box in twips, as designed, and the one rule that
// turns twips into pixels.
#pragma once

#include <QRect>

namespace layout {

// A box in twips, relative to the control's parent.
struct Twips
{
    int left, top, width, height;
};

// The window's client area is 7605 by 3720 twips, and opens 500 twips below the screen's top.
inline constexpr int clientWidth = 7605;
inline constexpr int clientHeight = 3720;
inline constexpr int windowTop = 500;

inline constexpr Twips valorBox{0, 240, 3615, 420};
inline constexpr Twips frameBox{30, 660, 3585, 2265}; // the five boxes below are inside it
inline constexpr Twips ccuBox{2880, 270, 330, 420};
inline constexpr Twips cuniBox{30, 270, 3495, 420};
inline constexpr Twips label3Box{3735, 3420, 3060, 195};
inline constexpr Twips imageBox{3660, 210, 3870, 3165};
inline constexpr Twips label2Box{30, 2970, 3045, 255};
inline constexpr Twips label1Box{30, 0, 2265, 255};
inline constexpr Twips resultBox{0, 3210, 3615, 420};

// The direction option `index` (0 to 5), one row below the other.
constexpr Twips optionBox(int index)
{
    return {30, 750 + 240 * index, 3495, index == 0 ? 270 : 240};
}

// Twips in pixels at `dpi`, the logical resolution the fonts are drawn at.
int pixels(double twips, int dpi);
QRect pixels(const Twips &box, int dpi);

} // namespace layout
