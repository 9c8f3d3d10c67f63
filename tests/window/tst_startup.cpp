// The program's start as a user meets it: where no window can be opened it says in one line
// what is missing (a platform plugin, a platform name, a display) and ends with status 1; with one,
// Qt's own texts read the same in every menu from the first.
#include "display.h"
#include "form1.h"
#include "startup.h"
#include "window_fixture.h"

#include <QApplication>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/resource.h> // setrlimit

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// What a menu shows on each row: the text and the shortcut's name, as Qt draws them.
QStringList rows(const QMenu *menu)
{
    QStringList rows;
    for (const QAction *action : menu->actions())
        rows << action->text() + u'\t' + action->shortcut().toString(QKeySequence::NativeText);
    return rows;
}

} // namespace

class TestStartup : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void noWindow_data();
    void noWindow();
    void noWindowBesideX11_data();
    void noWindowBesideX11();
    void noWindowBesideWayland_data();
    void noWindowBesideWayland();
    void fallsBackBesideX11_data();
    void fallsBackBesideX11();
    void otherWordsOfQt_data();
    void otherWordsOfQt();
    void menusReadTheSameFromTheFirst();

private:
    static void addColumns();
    // Runs the program as the current row says, with `environment`, and expects the row's line.
    static void expectNoWindow(const QStringList &environment);
    // Starts the program in `folder` as the current row says, with `environment`.
    static void start(QProcess &run, const QStringList &environment, const QString &folder);
    static QString withPlatformsOnly(const QStringList &platforms, const QString &folder);
    // Opens `widget`'s context menu as a right click does, and returns what it shows.
    QStringList contextMenuOf(QWidget *widget);

    std::unique_ptr<Form1> form;
};

void TestStartup::initTestCase()
{
    startup::configureApplication(*qobject_cast<QApplication *>(QCoreApplication::instance()));
    form = fixture::open();
    QVERIFY(form);
}

// Rows: the environment (NAME=VALUE to set, NAME alone to unset), the program's arguments, the
// platform plugins left installed (none named: all of the machine's), and what the line must
// say of the platforms Qt could not start.
void TestStartup::addColumns()
{
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("platforms");
    QTest::addColumn<QString>("line");
}

namespace {

const QString noX11At4093 =
    u"no X11 display answered (DISPLAY=:4093, Qt: could not connect to display :4093)"_s;
const QString noX11Set = u"no X11 display (DISPLAY unset, Qt: could not connect to display)"_s;
const QString noWaylandPlugin =
    u"Qt's wayland platform plugin is not installed (on Debian, the package qt6-wayland)"_s;
const QStringList xcbOnly{u"xcb"_s};
const QStringList xcbAndWayland{u"xcb"_s, u"wayland"_s};

// With the X11 plugin alone, which names one platform (Qt 6.11's Wayland plugin names three).
QString noPlatform(const QString &name)
{
    return u"Qt has no platform called \"%1\" (it has xcb)"_s.arg(name);
}

} // namespace

void TestStartup::noWindow_data()
{
    addColumns();
    const QStringList none{u"DISPLAY"_s, u"WAYLAND_DISPLAY"_s, u"QT_QPA_PLATFORM"_s,
                           u"XDG_SESSION_TYPE"_s};
    const QString noCompositor = u"no Wayland display answered (WAYLAND_DISPLAY=convertir-none, "
                                 u"Qt: Failed to create wl_display (No such file or directory))"_s;
    QTest::addRow("no display at all") << none << QStringList{} << QStringList{} << noX11Set;
    QTest::addRow("X11 display not there")
        << none + QStringList{u"DISPLAY=:4093"_s} << QStringList{} << QStringList{} << noX11At4093;
    QTest::addRow("-platform xcb over QT_QPA_PLATFORM, X11 display not there")
        << QStringList{u"DISPLAY=:4093"_s, u"WAYLAND_DISPLAY=convertir-none"_s,
                       u"QT_QPA_PLATFORM=wayland"_s}
        << QStringList{u"-platform"_s, u"xcb"_s} << QStringList{} << noX11At4093;
    QTest::addRow("Wayland asked for, no compositor")
        << QStringList{u"DISPLAY"_s, u"WAYLAND_DISPLAY=convertir-none"_s,
                       u"QT_QPA_PLATFORM=wayland"_s}
        << QStringList{} << QStringList{} << noCompositor;
    QTest::addRow("Wayland session, neither display answers")
        << QStringList{u"DISPLAY=:4093"_s, u"WAYLAND_DISPLAY=convertir-none"_s,
                       u"XDG_SESSION_TYPE=wayland"_s, u"QT_QPA_PLATFORM"_s}
        << QStringList{} << QStringList{} << noCompositor + u"; "_s + noX11At4093;
    QTest::addRow("Wayland session without the Wayland plugin, X11 display not there")
        << QStringList{u"DISPLAY=:4093"_s, u"WAYLAND_DISPLAY=convertir-none"_s,
                       u"XDG_SESSION_TYPE=wayland"_s, u"QT_QPA_PLATFORM"_s}
        << QStringList{} << xcbOnly << noWaylandPlugin + u"; "_s + noX11At4093;
    QTest::addRow("unknown QT_QPA_PLATFORM")
        << none + QStringList{u"QT_QPA_PLATFORM=nowhere"_s} << QStringList{} << xcbOnly
        << noPlatform(u"nowhere"_s);
}

// The real program, started as a user would in a terminal, in a folder of its own where an
// abort would leave its core file.
void TestStartup::noWindow()
{
    QTemporaryDir runtime; // no compositor's socket in it
    QVERIFY(runtime.isValid());
    QFETCH(QStringList, environment);
    expectNoWindow(environment + QStringList{u"XDG_RUNTIME_DIR="_s + runtime.path()});
}

// Beside a live X server (tests/xvfb/with-xvfb), which these choices must not reach for.
void TestStartup::noWindowBesideX11_data()
{
    addColumns();
    QTest::addRow("-platform of a name no plugin has")
        << QStringList{u"QT_QPA_PLATFORM"_s} << QStringList{u"-platform"_s, u"nosuch"_s} << xcbOnly
        << noPlatform(u"nosuch"_s);
    QTest::addRow("QT_QPA_PLATFORM of a name no plugin has")
        << QStringList{u"QT_QPA_PLATFORM=nosuch"_s} << QStringList{} << xcbOnly
        << noPlatform(u"nosuch"_s);
    QTest::addRow("-platform wayland without its plugin")
        << QStringList{u"QT_QPA_PLATFORM"_s} << QStringList{u"-platform"_s, u"wayland"_s} << xcbOnly
        << noWaylandPlugin;
}

void TestStartup::noWindowBesideX11()
{
    if (!qEnvironmentVariableIsSet("DISPLAY"))
        QSKIP("needs a live X server: window.startup.x11 runs this under with-xvfb");
    QFETCH(QStringList, environment);
    expectNoWindow(environment);
}

// Beside a live compositor (tests/wayland/with-weston), without the Wayland plugin, as the
// program is installed without what it recommends.
void TestStartup::noWindowBesideWayland_data()
{
    addColumns();
    QTest::addRow("QT_QPA_PLATFORM=wayland without its plugin")
        << QStringList{u"QT_QPA_PLATFORM=wayland"_s} << QStringList{} << xcbOnly << noWaylandPlugin;
    QTest::addRow("-platform wayland without its plugin")
        << QStringList{u"QT_QPA_PLATFORM"_s} << QStringList{u"-platform"_s, u"wayland"_s} << xcbOnly
        << noWaylandPlugin;
    QTest::addRow("Wayland session without the Wayland plugin, no X11 display")
        << QStringList{u"QT_QPA_PLATFORM"_s, u"XDG_SESSION_TYPE=wayland"_s} << QStringList{}
        << xcbOnly << noWaylandPlugin + u"; "_s + noX11Set;
    QTest::addRow("-platform of a name no plugin has")
        << QStringList{u"QT_QPA_PLATFORM"_s} << QStringList{u"-platform"_s, u"nosuch"_s} << xcbOnly
        << noPlatform(u"nosuch"_s);
}

void TestStartup::noWindowBesideWayland()
{
    if (!qEnvironmentVariableIsSet("WAYLAND_DISPLAY"))
        QSKIP("needs a live compositor: window.startup.wayland runs this under with-weston");
    QFETCH(QStringList, environment);
    expectNoWindow(environment);
}

// What the line says where Qt's words are not those of a display or a plugin it lacks: a
// plugin that failed for its own reason, or texts of a Qt that words its reports otherwise.
void TestStartup::otherWordsOfQt_data()
{
    QTest::addColumn<QList<display::Message>>("messages");
    QTest::addColumn<QString>("line");
    const QString loader = u"qt.qpa.plugin"_s;
    const display::Message fatal{QtFatalMsg, u"default"_s,
                                 u"This application failed to start because no Qt platform "
                                 u"plugin could be initialized.\n\nAvailable platform plugins "
                                 u"are: vnc, xcb.\n"_s};
    QTest::addRow("a plugin that failed for its own reason")
        << QList<display::Message>{{QtWarningMsg, u"default"_s, u"QVncServer: port in use"_s},
                                   {QtInfoMsg, loader,
                                    u"Could not load the Qt platform plugin \"vnc\" in \"\" "
                                    u"even though it was found."_s},
                                   fatal}
        << u"Qt's vnc platform plugin could not start (Qt: QVncServer: port in use)"_s;
    QTest::addRow("reports worded otherwise")
        << QList<display::Message>{{QtWarningMsg, loader, u"No platform plugin \"xcb\" today"_s},
                                   {QtWarningMsg, u"qt.qpa.xcb"_s, u"no display :7"_s},
                                   fatal}
        << u"no platform plugin of Qt started (Qt: no display :7 / This application failed to "
           u"start because no Qt platform plugin could be initialized.)"_s;
}

void TestStartup::otherWordsOfQt()
{
    QFETCH(QList<display::Message>, messages);
    QFETCH(QString, line);
    QCOMPARE(display::whatIsMissing(messages), line);
}

// Where Qt opens its window on X11 after the Wayland session's platform failed: one line says
// what Wayland lacked, in the place of Qt's reports.
void TestStartup::fallsBackBesideX11_data()
{
    addColumns();
    const QStringList session{u"QT_QPA_PLATFORM"_s, u"XDG_SESSION_TYPE=wayland"_s,
                              u"WAYLAND_DISPLAY=convertir-none"_s};
    QTest::addRow("Wayland session without the Wayland plugin")
        << session << QStringList{} << xcbOnly << noWaylandPlugin;
    QTest::addRow("Wayland session whose compositor does not answer")
        << session << QStringList{} << xcbAndWayland
        << u"no Wayland display answered (WAYLAND_DISPLAY=convertir-none, Qt: Failed to create "
           u"wl_display (No such file or directory))"_s;
}

void TestStartup::fallsBackBesideX11()
{
    if (!qEnvironmentVariableIsSet("DISPLAY"))
        QSKIP("needs a live X server: window.startup.x11 runs this under with-xvfb");
    QFETCH(QStringList, environment);
    QFETCH(QString, line);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QProcess run;
    start(run, environment, folder.path());
    QByteArray errors;
    QVERIFY2(QTest::qWaitFor(
                 [&] {
                     errors += run.readAllStandardError();
                     return errors.contains('\n') || run.state() == QProcess::NotRunning;
                 },
                 20000),
             "the program said nothing");
    QVERIFY2(run.state() == QProcess::Running, errors.constData()); // its window is open
    run.kill();
    QVERIFY(run.waitForFinished(10000));
    errors += run.readAllStandardError();
    QCOMPARE(QString::fromLocal8Bit(errors).section(u'\n', 0, 0),
             u"convertir: "_s + line + u"; the window opens on xcb"_s);
    QVERIFY2(!errors.contains("qt.qpa.plugin"), errors.constData());
}

void TestStartup::start(QProcess &run, const QStringList &environment, const QString &folder)
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, platforms);
    QString program = QStringLiteral(CONVERTIR_PROGRAM);
    if (!platforms.isEmpty()) {
        program = withPlatformsOnly(platforms, folder + u"/program"_s);
        QVERIFY(!program.isEmpty());
    }
    QProcessEnvironment variables = QProcessEnvironment::systemEnvironment();
    variables.remove(u"QT_PLUGIN_PATH"_s);
    variables.remove(u"QT_QPA_PLATFORM_PLUGIN_PATH"_s);
    for (const QString &entry : environment) {
        const qsizetype equals = entry.indexOf(u'=');
        if (equals < 0)
            variables.remove(entry);
        else
            variables.insert(entry.left(equals), entry.mid(equals + 1));
    }
    run.setProcessEnvironment(variables);
    run.setWorkingDirectory(folder);
    run.setChildProcessModifier([] {
        const rlimit unlimited{RLIM_INFINITY, RLIM_INFINITY};
        setrlimit(RLIMIT_CORE, &unlimited);
    });
    run.start(program, arguments);
}

void TestStartup::expectNoWindow(const QStringList &environment)
{
    QFETCH(QString, line);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QProcess run;
    start(run, environment, folder.path());
    QVERIFY2(run.waitForFinished(30000), "the program did not end");
    const QString errors = QString::fromLocal8Bit(run.readAllStandardError());
    QCOMPARE(run.exitStatus(), QProcess::NormalExit); // no abort, no other signal
    QCOMPARE(run.exitCode(), 1);
    QCOMPARE(errors, u"convertir: cannot open a window: "_s + line + u'\n');
    QCOMPARE(run.readAllStandardOutput(), QByteArray());
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList());
}

// A copy of the program in `folder` that finds, of Qt's platform plugins, only those named
// (the others as if their packages were not installed), and every other plugin of the
// machine's: Qt looks for its plugins where a qt.conf beside the program says. Returns the
// copy's path, or nothing where it could not be made.
QString TestStartup::withPlatformsOnly(const QStringList &platforms, const QString &folder)
{
    const QDir installed(QLibraryInfo::path(QLibraryInfo::PluginsPath));
    const QDir copy(folder);
    if (!copy.mkpath(u"plugins/platforms"_s))
        return {};
    const QStringList kinds = installed.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &kind : kinds) {
        if (kind != u"platforms" &&
            !QFile::link(installed.filePath(kind), copy.filePath(u"plugins/"_s + kind)))
            return {};
    }
    // libqwayland-generic.so on Qt 6.4 and 6.8, libqwayland.so on 6.11.
    const QDir platformsDir(installed.filePath(u"platforms"_s));
    for (const QString &platform : platforms) {
        const QStringList files = platformsDir.entryList(
            {u"libq%1.so"_s.arg(platform), u"libq%1-generic.so"_s.arg(platform)}, QDir::Files);
        if (files.size() != 1 ||
            !QFile::link(platformsDir.filePath(files.first()),
                         copy.filePath(u"plugins/platforms/"_s + files.first())))
            return {};
    }
    QFile conf(copy.filePath(u"qt.conf"_s));
    const QString program = copy.filePath(u"convertir"_s);
    if (!conf.open(QIODevice::WriteOnly) ||
        conf.write((u"[Paths]\nPlugins = "_s + copy.filePath(u"plugins"_s) + u'\n').toUtf8()) < 0 ||
        !QFile::copy(QStringLiteral(CONVERTIR_PROGRAM), program))
        return {};
    return program;
}

QStringList TestStartup::contextMenuOf(QWidget *widget)
{
    QTest::mouseClick(form->windowHandle(), Qt::RightButton, {},
                      widget->mapTo(form.get(), widget->rect().center()));
    QMenu *menu = nullptr;
    if (!QTest::qWaitFor(
            [&] { return (menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())); }))
        return {u"no menu opened"_s};
    const QStringList shown = rows(menu);
    QTest::keyClick(menu, Qt::Key_Escape);
    if (!QTest::qWaitFor([] { return !QApplication::activePopupWidget(); }))
        return {u"the menu stayed open"_s};
    return shown;
}

// Qt names shortcuts in the language loaded when a menu is drawn: R's menu must read as it
// does once Valor's, Qt's own, has been opened.
void TestStartup::menusReadTheSameFromTheFirst()
{
    form->R->setText(u"1.013,25 hPa"_s); // its rows are enabled only with a result
    const QStringList first = contextMenuOf(form->R);
    const QStringList valor = contextMenuOf(form->Valor);
    QVERIFY2(valor.join(u'|').contains(u"Deshacer"_s), qPrintable(valor.join(u'|')));
    QCOMPARE(contextMenuOf(form->R), first);
    QCOMPARE(first, QStringList({u"&Copiar\tControl+C"_s, u"Seleccionar &todo\tControl+A"_s}));
}

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
