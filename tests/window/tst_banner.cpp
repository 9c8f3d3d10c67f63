// The banner as the screen shows it: the window's picture box grabbed at the scale the test
// runs at (QT_SCALE_FACTOR 1, 1.5 or 2) and sampled for the sun's shape and for sharpness.
#include "form1.h"
#include "pictures.h"
#include "window_fixture.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QTest>

#include <cmath>
#include <memory>
#include <numbers>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

// The sun's disc: a warm yellow that neither the sky, its glow, the clouds nor the ground has.
// An edge pixel counts once it is about half way from the glow's colour to the disc's.
bool isSun(QRgb pixel)
{
    const int red = qRed(pixel), green = qGreen(pixel), blue = qBlue(pixel);
    return red > 200 && green > 170 && green < 240 && blue < 175 && red - blue > 70;
}

struct Sun
{
    QRect bounds;   // of the pixels that pass for the disc
    long area = 0;  // how many they are
    double rim = 0; // how wide, in pixels, the disc's edge fades into the glow round it
};

Sun findSun(const QImage &picture)
{
    Sun sun;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            if (isSun(picture.pixel(x, y))) {
                sun.bounds |= QRect(x, y, 1, 1);
                ++sun.area;
            }
        }
    }
    // The disc is drawn with a crisp edge, so the rim is what the resampling on the way to the
    // screen made of it: the pixels between a tenth and nine tenths of the way from the glow's
    // blue to the disc's, spread round the circumference.
    const QPointF centre = QRectF(sun.bounds).center();
    const double radius = (sun.bounds.width() + sun.bounds.height()) / 4.0;
    const auto fromCentre = [&](int x, int y) {
        return std::hypot(x + 0.5 - centre.x(), y + 0.5 - centre.y());
    };
    const auto meanBlue = [&](double from, double to) {
        double sum = 0;
        int count = 0;
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                if (const double r = fromCentre(x, y); r >= from && r < to) {
                    sum += qBlue(picture.pixel(x, y));
                    ++count;
                }
            }
        }
        return sum / count;
    };
    const double inside = meanBlue(0, 0.6 * radius);
    const double reach = 0.3 * radius;
    const double outside = meanBlue(radius + 0.6 * reach, radius + reach);
    long fading = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const double t = (qBlue(picture.pixel(x, y)) - inside) / (outside - inside);
            if (std::abs(fromCentre(x, y) - radius) < reach && t > 0.1 && t < 0.9)
                ++fading;
        }
    }
    sun.rim = fading / (2 * std::numbers::pi * radius);
    return sun;
}

} // namespace

class TestBanner : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void pictureFillsTheDevicePixels();
    void picturesForEachRatio();
    void picturesReadAheadServeTheirOwnRatio();
    void sunIsRound();
    void sharpOnDenseScreens();

private:
    // What the box shows, in device pixels.
    QImage shown() const { return form->Image1->grab().toImage(); }

    std::unique_ptr<Form1> form;
};

void TestBanner::initTestCase()
{
    fixture::setUpApplication();
    form = fixture::open(fixture::Until::exposed);
    QVERIFY(form);
    qInfo("device pixel ratio %g", form->devicePixelRatio());
}

void TestBanner::cleanupTestCase()
{
    form.reset();
}

// The box holds the picture stretched to its device pixels, so it draws it as it is.
void TestBanner::pictureFillsTheDevicePixels()
{
    QVERIFY(form->Image1->hasScaledContents());
    const QSize box = shown().size();
    QCOMPARE(box, (QSizeF(258, 211) * form->devicePixelRatio()).toSize());
    const QPixmap picture = form->Image1->pixmap();
    QCOMPARE(picture.size(), box);
    QCOMPARE(picture.devicePixelRatio(), form->devicePixelRatio());
}

// The window shows the pictures read for its own ratio, the icon at both sizes; another ratio
// gets a banner of its own, not the window's stretched.
void TestBanner::picturesForEachRatio()
{
    const QSize box = Form1::imageSize();
    const qreal ratio = form->devicePixelRatio();
    const pictures::Pictures own = pictures::forScreen(box, ratio);
    QCOMPARE(form->Image1->pixmap().toImage(), own.banner.toImage());
    QCOMPARE(form->windowIcon().availableSizes(), QList<QSize>({{16, 16}, {32, 32}}));
    QCOMPARE(form->windowIcon().pixmap(32).toImage(), own.icon.pixmap(32).toImage());

    const QPixmap elsewhere = pictures::forScreen(box, ratio + 1).banner;
    QCOMPARE(elsewhere.size(), box * (ratio + 1));
    QCOMPARE(elsewhere.devicePixelRatio(), ratio + 1);
    QCOMPARE(pictures::forScreen(box, ratio).banner.toImage(), own.banner.toImage());
}

// Pictures read ahead on another thread, as the program does while it starts, are those read
// here, and serve only the box and ratio they were read for.
void TestBanner::picturesReadAheadServeTheirOwnRatio()
{
    const QSize box = Form1::imageSize();
    const qreal ratio = form->devicePixelRatio() + 2;
    pictures::Images ahead;
    std::jthread([&] { ahead = pictures::read(box, ratio); }).join();
    QCOMPARE(ahead.banner, pictures::read(box, ratio).banner);

    pictures::keep(box, ratio, ahead);
    const QPixmap other = pictures::forScreen(box, ratio + 1).banner;
    QCOMPARE(other.size(), box * (ratio + 1));
    pictures::keep(box, ratio, ahead);
    QCOMPARE(pictures::forScreen(box, ratio).banner.toImage(), ahead.banner);
    QCOMPARE(pictures::forScreen(box, ratio).icon.availableSizes(),
             QList<QSize>({{16, 16}, {32, 32}}));
}

// The picture is drawn for the box it is stretched into, so the stretch leaves a circle round.
void TestBanner::sunIsRound()
{
    const QImage box = shown();
    const Sun sun = findSun(box);
    const QRect disc = sun.bounds;
    qInfo("sun %d x %d device pixels, %ld inside", disc.width(), disc.height(), sun.area);
    QVERIFY2(disc.width() >= 20 * form->devicePixelRatio(), "no sun of the drawn size");
    QVERIFY2(disc.right() < box.width() - 1 && disc.bottom() < box.height() - 1,
             "the sun runs off the box");
    QVERIFY2(std::abs(disc.width() - disc.height()) <= 2, "the sun is an oval");
    // Filled like a disc, so the box bounds one shape and not scattered pixels.
    const double discArea = std::numbers::pi / 4 * disc.width() * disc.height();
    QVERIFY2(std::abs(sun.area - discArea) < 0.06 * discArea,
             qPrintable(QString::number(sun.area)));
}

// On a dense screen the box shows the larger picture reduced: the sun's edge stays crisp, where
// the small picture enlarged would spread it over more device pixels.
void TestBanner::sharpOnDenseScreens()
{
    if (form->devicePixelRatio() <= 1)
        QSKIP("one device pixel per pixel: the small picture already covers the box");
    const QImage box = shown();
    const QImage enlarged =
        QImage(u":/banner.jpg"_s)
            .scaled(box.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const double sharp = findSun(box).rim, soft = findSun(enlarged).rim;
    qInfo("the sun's rim: %.2f device pixels, %.2f with the small picture enlarged", sharp, soft);
    QVERIFY2(sharp < 0.75 * soft, "the box shows the small picture enlarged");
}

QTEST_MAIN(TestBanner)
#include "tst_banner.moc"
