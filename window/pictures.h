// The window's icon and banner, read for the device pixel ratio of the screen it is on.
#pragma once

#include <QIcon>
#include <QPixmap>
#include <QSize>

namespace pictures {

struct Pictures
{
    QIcon icon;
    QPixmap banner; // reduced to its box's device pixels, so the box draws it as it is
};

// The pictures for a banner box of `bannerBox` pixels at `ratio` device pixels per pixel. The
// last ones read are kept: asking again for the same box and ratio reads nothing.
const Pictures &forScreen(QSize bannerBox, qreal ratio);

} // namespace pictures
