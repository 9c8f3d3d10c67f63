// The window moved between two screens of different device pixel ratios, as on a laptop with
// a dense panel and an ordinary monitor: the banner is drawn from the picture for the screen
// the window is on, and the fitted fonts stay fitted.
#include "appearance.h"
#include "form1.h"
#include "window_fixture.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <QScreen>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

class TestScreenMove : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void bannerFollowsTheScreen_data();
    void bannerFollowsTheScreen();
    void optionsStayFitted();

private:
    // Moves the window onto screen `index` as the window system would, and waits for Qt to
    // see it there at that screen's ratio.
    bool moveTo(int index);

    std::unique_ptr<Form1> form;
};

void TestScreenMove::initTestCase()
{
    const QList<QScreen *> screens = QGuiApplication::screens();
    QVERIFY2(screens.size() == 2 && screens[0]->devicePixelRatio() == 1 &&
                 screens[1]->devicePixelRatio() == 2,
             "needs two screens of ratios 1 and 2 (QT_QPA_PLATFORM=offscreen:configfile=...)");
    // The dense screen is one of twice the dots per inch, which Qt scales for with its own
    // ratio: the way Qt 6.8's offscreen windows, too, take a screen's ratio.
    fixture::setUpApplication();
    form = fixture::open(fixture::Until::exposed);
    QVERIFY(form);
    QCOMPARE(form->screen(), screens[0]);
}

bool TestScreenMove::moveTo(int index)
{
    QScreen *screen = QGuiApplication::screens().at(index);
    form->move(screen->geometry().topLeft() + QPoint(40, 40));
    return QTest::qWaitFor([&] {
        return form->screen() == screen && form->devicePixelRatio() == screen->devicePixelRatio();
    });
}

void TestScreenMove::bannerFollowsTheScreen_data()
{
    QTest::addColumn<int>("screen");
    QTest::addRow("to the dense screen") << 1;
    QTest::addRow("back to the first") << 0;
    QTest::addRow("dense again") << 1;
}

// The picture for the new ratio, in that screen's device pixels: one left from the old screen
// would be stretched or shrunk by the label, soft or coarse.
void TestScreenMove::bannerFollowsTheScreen()
{
    QFETCH(int, screen);
    QVERIFY(moveTo(screen));
    const qreal ratio = QGuiApplication::screens().at(screen)->devicePixelRatio();
    QCOMPARE(form->devicePixelRatio(), ratio);
    const QPixmap banner = form->Image1->pixmap();
    QCOMPARE(banner.devicePixelRatio(), ratio);
    QCOMPARE(banner.size(), Form1::imageSize() * ratio);
    QCOMPARE(form->Image1->grab().size(), banner.size());
}

// Shown options keep the font fitted to their captions when the window changes screen: the
// font is fitted again there, not reset to the one they start in.
void TestScreenMove::optionsStayFitted()
{
    QVERIFY(moveTo(0));
    form->CUni->setFocus();
    QTest::keyClick(form->CUni, Qt::Key_Down); // picks the first category
    QVERIFY(form->OPUni[0]->isVisible());
    const QFont fitted = form->OPUni[0]->font();
    qInfo("options at %g points", fitted.pointSizeF());
    // With wider fonts the captions need a smaller one, which a refit must find again.
    if (qEnvironmentVariableIsSet("CONVERTIR_FONTS_WIDER"))
        QVERIFY(fitted.pointSizeF() < appearance::dialogFont().pointSizeF());
    for (const int screen : {1, 0}) {
        QVERIFY(moveTo(screen));
        for (const QRadioButton *option : form->OPUni)
            QCOMPARE(option->font(), fitted);
    }
}

QTEST_MAIN(TestScreenMove)
#include "tst_screen_move.moc"
