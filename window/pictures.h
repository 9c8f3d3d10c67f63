// The window's icon and banner, read for the device pixel ratio of the screen it is on.
#pragma once

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QSize>

namespace pictures {

struct Pictures
{
    QIcon icon;
    QPixmap banner; // reduced to its box's device pixels, so the box draws it as it is
};

// What the pictures are made from, which any thread may read (pixmaps are the GUI thread's).
struct Images
{
    QImage smallIcon, largeIcon, banner;
};

// The images for a banner box of `bannerBox` pixels at `ratio` device pixels per pixel.
Images read(QSize bannerBox, qreal ratio);
// Makes the pictures of `images`, read ahead for that box and ratio, for forScreen to give.
void keep(QSize bannerBox, qreal ratio, const Images &images);
// The pictures for a banner box of `bannerBox` pixels at `ratio` device pixels per pixel. The
// last ones made are kept: asking again for the same box and ratio reads nothing.
const Pictures &forScreen(QSize bannerBox, qreal ratio);

} // namespace pictures
