// The window's pictures, read from the program's resources.
#include "pictures.h"

#include <optional>
#include <utility> // std::pair

using namespace Qt::StringLiterals;

namespace pictures {
namespace {

struct Request
{
    QSize bannerBox;
    qreal ratio = 1;
    bool operator==(const Request &) const = default;
};

std::optional<std::pair<Request, Pictures>> last;

Pictures fromImages(const Images &images)
{
    Pictures pictures;
    for (const QImage &icon : {images.smallIcon, images.largeIcon})
        pictures.icon.addPixmap(QPixmap::fromImage(icon));
    pictures.banner = QPixmap::fromImage(images.banner);
    return pictures;
}

} // namespace

Images read(QSize bannerBox, qreal ratio)
{
    Images images{.smallIcon = QImage(u":/icons/window-16.png"_s),
                  .largeIcon = QImage(u":/icons/window-32.png"_s),
                  .banner = {}};
    // A dense screen needs the larger picture to stay sharp; either is reduced to the box's
    // device pixels exactly as the label would stretch it, so the label shows it as it is.
    const QImage picture(ratio > 1 ? u":/banner@2x.jpg"_s : u":/banner.jpg"_s);
    images.banner =
        picture.scaled(bannerBox * ratio, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    images.banner.setDevicePixelRatio(ratio);
    return images;
}

void keep(QSize bannerBox, qreal ratio, const Images &images)
{
    last.emplace(Request{bannerBox, ratio}, fromImages(images));
}

const Pictures &forScreen(QSize bannerBox, qreal ratio)
{
    const Request request{bannerBox, ratio};
    if (!last || last->first != request)
        last.emplace(request, fromImages(read(bannerBox, ratio)));
    return last->second;
}

} // namespace pictures
