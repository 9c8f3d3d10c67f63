// The program's start as a user meets it: without a usable display it says so in one line and
// ends with status 1; with one, Qt's own texts read the same in every menu from the first.
#include "form1.h"
#include "startup.h"
#include "window_fixture.h"

#include <QApplication>
#include <QLabel>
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
    void noUsableDisplay_data();
    void noUsableDisplay();
    void menusReadTheSameFromTheFirst();

private:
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

void TestStartup::noUsableDisplay_data()
{
    QTest::addColumn<QStringList>("environment"); // NAME=VALUE to set, NAME alone to unset
    QTest::addColumn<QString>("line");
    const QString missing = u"/nonexistent"_s;
    QTest::addRow("no display at all")
        << QStringList{u"DISPLAY"_s, u"WAYLAND_DISPLAY"_s, u"QT_QPA_PLATFORM"_s}
        << u"no X11 or Wayland display (DISPLAY and WAYLAND_DISPLAY are unset)"_s;
    QTest::addRow("X11 display not there")
        << QStringList{u"DISPLAY=:4093"_s, u"WAYLAND_DISPLAY"_s, u"QT_QPA_PLATFORM"_s}
        << u"no X11 or Wayland display answered (DISPLAY=:4093, WAYLAND_DISPLAY unset)"_s;
    QTest::addRow("X11 asked for, no DISPLAY")
        << QStringList{u"DISPLAY"_s, u"QT_QPA_PLATFORM=xcb"_s}
        << u"no X11 display (DISPLAY unset)"_s;
    QTest::addRow("Wayland without a compositor")
        << QStringList{u"DISPLAY"_s, u"WAYLAND_DISPLAY=convertir-none"_s,
                       u"QT_QPA_PLATFORM=wayland"_s}
        << u"no Wayland display answered (WAYLAND_DISPLAY=convertir-none)"_s;
    QTest::addRow("Wayland asked for, no WAYLAND_DISPLAY")
        << QStringList{u"DISPLAY"_s, u"WAYLAND_DISPLAY"_s, u"QT_QPA_PLATFORM=wayland"_s}
        << u"no Wayland display (WAYLAND_DISPLAY unset)"_s;
    QTest::addRow("Wayland session, neither answers")
        << QStringList{u"DISPLAY=:4093"_s, u"WAYLAND_DISPLAY=convertir-none"_s,
                       u"XDG_SESSION_TYPE=wayland"_s, u"QT_QPA_PLATFORM"_s}
        << u"no X11 or Wayland display answered (DISPLAY=:4093, WAYLAND_DISPLAY=convertir-none)"_s;
    QTest::addRow("unknown platform")
        << QStringList{u"QT_QPA_PLATFORM=nowhere"_s}
        << u"QT_QPA_PLATFORM=nowhere names no window system that starts here"_s;
}

// The real program, started as a user would in a terminal, in a folder of its own where an
// abort would leave its core file.
void TestStartup::noUsableDisplay()
{
    QFETCH(QStringList, environment);
    QFETCH(QString, line);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QProcessEnvironment variables = QProcessEnvironment::systemEnvironment();
    variables.insert(u"XDG_RUNTIME_DIR"_s, folder.path()); // no compositor's socket in it
    for (const QString &entry : environment) {
        const qsizetype equals = entry.indexOf(u'=');
        if (equals < 0)
            variables.remove(entry);
        else
            variables.insert(entry.left(equals), entry.mid(equals + 1));
    }
    QProcess program;
    program.setProcessEnvironment(variables);
    program.setWorkingDirectory(folder.path());
    program.setChildProcessModifier([] {
        const rlimit unlimited{RLIM_INFINITY, RLIM_INFINITY};
        setrlimit(RLIMIT_CORE, &unlimited);
    });
    program.start(QStringLiteral(CONVERTIR_PROGRAM), {});
    QVERIFY2(program.waitForFinished(30000), "the program did not end");
    const QString errors = QString::fromLocal8Bit(program.readAllStandardError());
    QCOMPARE(program.exitStatus(), QProcess::NormalExit); // no abort, no other signal
    QCOMPARE(program.exitCode(), 1);
    QCOMPARE(errors, u"convertir: cannot open a window: "_s + line + u'\n');
    QCOMPARE(program.readAllStandardOutput(), QByteArray());
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList());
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
