// The window's pictures, read from the program's resources.
#include "pictures.h"

#include <QImage>

#include <optional>
#include <utility> // std::move

using namespace Qt::StringLiterals;

namespace pictures {
namespace {

struct Request
{
    QSize bannerBox;
    qreal ratio = 1;
    bool operator==(const Request &) const = default;
};

Pictures read(const Request &request)
{
    Pictures pictures;
    for (const QString &name : {u":/icons/window-16.png"_s, u":/icons/window-32.png"_s})
        pictures.icon.addPixmap(QPixmap(name));
    // A dense screen needs the larger picture to stay sharp; either is reduced to the box's
    // device pixels exactly as the label would stretch it, so the label shows it as it is.
    const QImage picture(request.ratio > 1 ? u":/banner@2x.jpg"_s : u":/banner.jpg"_s);
    QImage banner = picture.scaled(request.bannerBox * request.ratio, Qt::IgnoreAspectRatio,
                                   Qt::SmoothTransformation);
    banner.setDevicePixelRatio(request.ratio);
    pictures.banner = QPixmap::fromImage(std::move(banner));
    return pictures;
}

} // namespace

const Pictures &forScreen(QSize bannerBox, qreal ratio)
{
    static std::optional<std::pair<Request, Pictures>> last;
    const Request request{bannerBox, ratio};
    if (!last || last->first != request)
        last.emplace(request, read(request));
    return last->second;
}

} // namespace pictures
