// The program's start-up work: what runs on other threads while Qt starts, and how it ends.
#include "startup.h"

#include "accessibility.h"
#include "appearance.h"
#include "form1.h"

#include <QApplication>
#include <QImage>
#include <QLibraryInfo>
#include <QLocale>
#include <QScreen>
#include <QTranslator>

#include <fontconfig/fontconfig.h>

#include <cstdlib> // std::_Exit
#include <future>  // std::async
#include <utility> // std::exchange

using namespace Qt::StringLiterals;

namespace startup {
namespace {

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

void prepare()
{
    // Qt's first font makes fontconfig read its configuration and font list, which takes
    // about as long as Qt's own start, most of which waits on the display. Read meanwhile on
    // another core, they are ready when Qt asks for them.
    preparedFonts = std::async(std::launch::async, [] { FcInit(); });
}

void setUpApplication(QApplication &application)
{
    // Shells match the window to its launcher and icon by these: the X11 class is the name
    // (the desktop entry's StartupWMClass), the Wayland app id is the desktop entry's id.
    // The name is also the display name, and the one screen readers announce.
    QApplication::setApplicationName(u"Convertir"_s);
    QGuiApplication::setDesktopFileName(u"io.github.convertir.Convertir"_s);
    preparePictures(Form1::imageSize()); // while the fonts load and the window is built
    if (preparedFonts.valid())
        preparedFonts.get();
    appearance::setUpApplication(application);
    accessibility::install();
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

int finish(int status)
{
    // Qt's Wayland plugin (6.4) can hang for good while it closes the connection: it joins its
    // event thread, and that thread may be waiting on a read that is never completed. Nothing
    // is left to save once the loop has ended; the compositor frees the connection with us.
    if (QGuiApplication::platformName().startsWith(u"wayland"_s))
        std::_Exit(status);
    return status;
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

} // namespace startup
