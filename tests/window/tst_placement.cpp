// Where the program's window opens on screens of every shape, as the X server shows it: the
// real program on a private Xvfb of each size, at Qt's scale factors, with panels taking part
// of the screen (the work area a window manager publishes).
#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

constexpr int timeout = 20000; // milliseconds

// A private X server of one screen, its own cookie, gone with this object.
class PrivateX
{
public:
    explicit PrivateX(QSize screen)
    {
        if (!directory.isValid())
            return;
        const QString cookie =
            QString::number(QRandomGenerator::system()->generate64(), 16).rightJustified(16, u'0') +
            QString::number(QRandomGenerator::system()->generate64(), 16).rightJustified(16, u'0');
        // The server reads every cookie in its file, whatever the display number.
        if (!runs(u"xauth"_s, {u"-q"_s, u"-f"_s, path(u"server.auth"_s), u"add"_s, u":0"_s,
                               u"MIT-MAGIC-COOKIE-1"_s, cookie}))
            return;
        server.setProgram(u"Xvfb"_s);
        server.setArguments({u"-displayfd"_s, u"1"_s, u"-screen"_s, u"0"_s,
                             u"%1x%2x24"_s.arg(screen.width()).arg(screen.height()), u"-nolisten"_s,
                             u"tcp"_s, u"-noreset"_s, u"-auth"_s, path(u"server.auth"_s)});
        server.setProcessChannelMode(QProcess::SeparateChannels);
        server.start();
        QString number;
        while (!number.endsWith(u'\n') && server.waitForReadyRead(timeout))
            number += QString::fromLocal8Bit(server.readAllStandardOutput());
        if (number.trimmed().isEmpty())
            return;
        QDir(directory.path()).mkdir(u"runtime"_s);
        QFile::setPermissions(path(u"runtime"_s), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                      QFileDevice::ExeOwner);
        environment.insert(u"DISPLAY"_s, u':' + number.trimmed());
        environment.insert(u"XAUTHORITY"_s, path(u"Xauthority"_s));
        environment.insert(u"XDG_RUNTIME_DIR"_s, path(u"runtime"_s));
        environment.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
        // No session bus to look for: libdbus would fork the program to run dbus-launch, and
        // under AddressSanitizer that child can wait for good (tests/xvfb/with-xvfb).
        environment.insert(u"DBUS_SESSION_BUS_ADDRESS"_s,
                           u"unix:path="_s + path(u"no-session-bus"_s));
        ready =
            runs(u"xauth"_s, {u"-q"_s, u"-f"_s, path(u"Xauthority"_s), u"add"_s,
                              environment.value(u"DISPLAY"_s), u"MIT-MAGIC-COOKIE-1"_s, cookie});
    }
    ~PrivateX()
    {
        server.terminate();
        if (!server.waitForFinished(timeout))
            server.kill();
        server.waitForFinished();
    }

    bool isReady() const { return ready; }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();

    bool runs(const QString &program, const QStringList &arguments)
    {
        return run(program, arguments).has_value();
    }
    // Runs an X client to its end; its output, or nothing when it failed.
    std::optional<QString> run(const QString &program, const QStringList &arguments)
    {
        QProcess client;
        client.setProcessEnvironment(environment);
        client.start(program, arguments);
        if (!client.waitForFinished(timeout)) {
            client.kill();
            client.waitForFinished();
            return std::nullopt;
        }
        if (client.exitStatus() != QProcess::NormalExit || client.exitCode() != 0) {
            qWarning("%s: %s", qPrintable(program), client.readAllStandardError().constData());
            return std::nullopt;
        }
        return QString::fromLocal8Bit(client.readAllStandardOutput());
    }

private:
    QString path(const QString &name) const { return directory.filePath(name); }

    QTemporaryDir directory;
    QProcess server;
    bool ready = false;
};

// The outer geometry of the visible window of class "convertir", as the server has it.
std::optional<QRect> windowGeometry(PrivateX &x)
{
    const std::optional<QString> found =
        x.run(u"xdotool"_s,
              {u"search"_s, u"--sync"_s, u"--onlyvisible"_s, u"--class"_s, u"^convertir$"_s});
    if (!found || found->split(u'\n', Qt::SkipEmptyParts).size() != 1)
        return std::nullopt;
    const std::optional<QString> shell =
        x.run(u"xdotool"_s, {u"getwindowgeometry"_s, u"--shell"_s, found->trimmed()});
    if (!shell)
        return std::nullopt;
    const auto value = [&](const QString &name) {
        return QRegularExpression(u"^%1=(-?\\d+)$"_s.arg(name), QRegularExpression::MultilineOption)
            .match(*shell)
            .captured(1)
            .toInt();
    };
    return QRect(value(u"X"_s), value(u"Y"_s), value(u"WIDTH"_s), value(u"HEIGHT"_s));
}

} // namespace

class TestPlacement : public QObject
{
    Q_OBJECT

private slots:
    void opensWhereItCanBeReached_data();
    void opensWhereItCanBeReached();
};

void TestPlacement::opensWhereItCanBeReached_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<QRect>("workArea"); // in device pixels; none: the whole screen
    QTest::addColumn<double>("scale");
    QTest::addColumn<QPointF>("expected"); // the outer top-left corner, in device pixels

    const QRect whole;
    // As designed: centred, 500 twips (33 pixels) from the top.
    QTest::addRow("fits 1280x1024") << QSize(1280, 1024) << whole << 1.0 << QPointF(386.5, 33);
    QTest::addRow("fits 800x600 at 1.5") << QSize(800, 600) << whole << 1.5 << QPointF(19.5, 49.5);
    QTest::addRow("fits between panels")
        << QSize(640, 480) << QRect(40, 30, 560, 420) << 1.0 << QPointF(66.5, 33);
    // Wider or taller than the free area: at its left or top edge, the rest as designed.
    QTest::addRow("wider than 800x600 at 2") << QSize(800, 600) << whole << 2.0 << QPointF(0, 66);
    QTest::addRow("larger than 640x480 at 2") << QSize(640, 480) << whole << 2.0 << QPointF(0, 0);
    QTest::addRow("wider than 1280x1024 at 3")
        << QSize(1280, 1024) << whole << 3.0 << QPointF(0, 99);
    QTest::addRow("wider than a 480x800 portrait")
        << QSize(480, 800) << whole << 1.0 << QPointF(0, 33);
    QTest::addRow("wider than the free area at 2")
        << QSize(1024, 768) << QRect(64, 0, 960, 768) << 2.0 << QPointF(64, 66);
    // It fits, but not where designed: moved the least that brings it inside.
    QTest::addRow("below a top panel")
        << QSize(1280, 1024) << QRect(0, 48, 1280, 976) << 1.0 << QPointF(386.5, 48);
    QTest::addRow("beside a left panel")
        << QSize(800, 600) << QRect(200, 0, 600, 600) << 1.0 << QPointF(200, 33);
    QTest::addRow("above a bottom panel")
        << QSize(640, 300) << QRect(0, 0, 640, 260) << 1.0 << QPointF(66.5, 12);
    // Scaled, where Qt 6.11.2 misreads the free area beside a panel at the left or the top.
    QTest::addRow("beside a left panel at 2")
        << QSize(1200, 900) << QRect(128, 0, 1072, 900) << 2.0 << QPointF(128, 66);
    QTest::addRow("below a top panel at 2")
        << QSize(1280, 1024) << QRect(0, 96, 1280, 928) << 2.0 << QPointF(133, 96);
    QTest::addRow("beside a left panel at 1.5")
        << QSize(1024, 768) << QRect(200, 0, 824, 768) << 1.5 << QPointF(200, 49.5);
    QTest::addRow("below a top panel at 1.5")
        << QSize(1024, 768) << QRect(0, 72, 1024, 696) << 1.5 << QPointF(132, 72);
    QTest::addRow("fits between panels at 2")
        << QSize(1280, 1024) << QRect(128, 48, 1120, 976) << 2.0 << QPointF(133, 66);
}

void TestPlacement::opensWhereItCanBeReached()
{
    QFETCH(QSize, screen);
    QFETCH(QRect, workArea);
    QFETCH(double, scale);
    QFETCH(QPointF, expected);

    const QString program = qEnvironmentVariable("CONVERTIR_PROGRAM");
    QVERIFY2(QFileInfo(program).isExecutable(), "CONVERTIR_PROGRAM names no program");
    PrivateX x(screen);
    QVERIFY2(x.isReady(), "Xvfb did not start");
    if (workArea.isValid()) {
        const QString area = u"%1,%2,%3,%4"_s.arg(workArea.x())
                                 .arg(workArea.y())
                                 .arg(workArea.width())
                                 .arg(workArea.height());
        QVERIFY(x.runs(u"xprop"_s, {u"-root"_s, u"-f"_s, u"_NET_WORKAREA"_s, u"32c"_s, u"-set"_s,
                                    u"_NET_WORKAREA"_s, area}));
    }

    QProcess convertir;
    QProcessEnvironment environment = x.environment;
    environment.insert(u"QT_SCALE_FACTOR"_s, QString::number(scale));
    convertir.setProcessEnvironment(environment);
    convertir.start(program, {});
    QVERIFY(convertir.waitForStarted(timeout));
    const std::optional<QRect> window = windowGeometry(x);
    convertir.terminate();
    convertir.waitForFinished(timeout);
    QVERIFY2(window, "no window of the program was mapped");

    qInfo("screen %dx%d, window %dx%d at %d,%d", screen.width(), screen.height(), window->width(),
          window->height(), window->x(), window->y());
    const QRect area = workArea.isValid() ? workArea : QRect(QPoint(0, 0), screen);
    // A window larger than the area may leave it only at the right or bottom.
    QVERIFY2(window->left() >= area.left() && window->top() >= area.top(), "off its top-left");
    QVERIFY2(window->width() > area.width() || window->right() <= area.right(), "off its right");
    QVERIFY2(window->height() > area.height() || window->bottom() <= area.bottom(),
             "off its bottom");
    // Half a pixel of the program's, in device pixels, for centring an odd difference.
    const double slack = scale / 2;
    QVERIFY2(qAbs(window->x() - expected.x()) <= slack && qAbs(window->y() - expected.y()) <= slack,
             qPrintable(u"at %1,%2, expected %3,%4"_s.arg(window->x())
                            .arg(window->y())
                            .arg(expected.x())
                            .arg(expected.y())));
}

QTEST_GUILESS_MAIN(TestPlacement)
#include "tst_placement.moc"
