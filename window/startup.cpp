// The program's start-up and end. Each piece a plain Qt program does not have says what it
// buys, how to measure it again, and when it may go.
#include "startup.h"

#include "accessibility.h"
#include "appearance.h"
#include "form1.h"
#include "pictures.h"

#include <QApplication>
#include <QList>
#include <QMutex>
#include <QScreen>

#include <fontconfig/fontconfig.h>
#include <pthread.h> // pthread_setaffinity_np
#include <sched.h>   // sched_getcpu
#include <unistd.h>  // _exit

#include <cstdio>  // std::fputs
#include <cstdlib> // EXIT_FAILURE
#include <thread>
#include <tuple>
#include <utility> // std::exchange

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

using namespace Qt::StringLiterals;

namespace startup {
namespace {

// What opening a window needs from the environment, and what this one holds, in a few words.
QString displayFound()
{
    const QString platform = qEnvironmentVariable("QT_QPA_PLATFORM");
    struct System
    {
        QString platform, name;
        const char *variable;
    };
    QStringList names, found;
    bool anySet = false;
    for (const System &system : {System{u"xcb"_s, u"X11"_s, "DISPLAY"},
                                 System{u"wayland"_s, u"Wayland"_s, "WAYLAND_DISPLAY"}}) {
        if (!platform.isEmpty() && !platform.contains(system.platform))
            continue;
        names << system.name;
        const QString value = qEnvironmentVariable(system.variable);
        anySet = anySet || !value.isEmpty();
        const QString variable = QString::fromLatin1(system.variable);
        found << (value.isEmpty() ? variable + u" unset"_s : variable + u'=' + value);
    }
    if (names.isEmpty())
        return u"QT_QPA_PLATFORM=%1 names no window system that starts here"_s.arg(platform);
    if (!anySet && found.size() > 1)
        return u"no %1 display (DISPLAY and WAYLAND_DISPLAY are unset)"_s.arg(
            names.join(u" or "_s));
    return u"no %1 display %2(%3)"_s.arg(names.join(u" or "_s), anySet ? u"answered "_s : QString(),
                                         found.join(u", "_s));
}

// Qt's messages while the application is made, held back: when no window can be opened, Qt
// ends the program with a fatal error (an abort, a core file) whose text speaks of reinstalling.
// This says instead what is missing, in one line, and ends with status 1.
// Buys: that line and status 1 where Qt dumps core (status 134, about 55 ms in).
// Check again: the window.startup test, or the program run with DISPLAY=:4093.
// May go: when Qt ends without an abort there; Qt 6.8.2 still aborts.
struct
{
    QMutex mutex;
    QtMessageHandler qtHandler = nullptr;
    QList<std::tuple<QtMsgType, const char *, QString>> messages; // type, category, text
    bool holding = false;
} held;

void holdMessage(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (type == QtFatalMsg) {
        const QString line = u"convertir: cannot open a window: %1\n"_s.arg(displayFound());
        std::fputs(line.toLocal8Bit().constData(), stderr);
        _exit(EXIT_FAILURE);
    }
    const QMutexLocker lock(&held.mutex);
    held.messages.append({type, context.category, text});
}

void releaseMessages()
{
    const QMutexLocker lock(&held.mutex);
    if (!std::exchange(held.holding, false))
        return;
    qInstallMessageHandler(held.qtHandler);
    for (const auto &[type, category, text] : std::as_const(held.messages))
        qt_message_output(type, QMessageLogContext(nullptr, 0, nullptr, category), text);
    held.messages.clear();
}

// Linux queues a new thread on the processor of the thread that made it, and while that one
// stays busy the new one waits. So the helper is kept off this thread's processor.
// Buys: a thread made by a busy one ran 1 to 3.8 ms later, kept off its processor 0.2 ms
//   later; the first frame in 0.97 of the time without it (58.8 against 60.4 ms, medians of
//   60 launches each, alternating; Linux 6.18, Qt 6.4, an idle 15-core machine).
// Measure again: bench/startup -n 60 THIS OTHER, OTHER built without the call.
// May go: with the thread.
void runElsewhere(std::jthread &thread)
{
    cpu_set_t processors;
    const int current = sched_getcpu();
    if (current < 0 || sched_getaffinity(0, sizeof processors, &processors) != 0 ||
        CPU_COUNT(&processors) < 2)
        return;
    CPU_CLR(current, &processors);
    pthread_setaffinity_np(thread.native_handle(), sizeof processors, &processors);
}

} // namespace

void prepare()
{
    const QMutexLocker lock(&held.mutex);
    held.holding = true;
    held.qtHandler = qInstallMessageHandler(holdMessage);
}

void configureApplication(QApplication &application)
{
    releaseMessages();
    // fontconfig reads its configuration and font list when Qt asks for the first font, the
    // largest single cost of a bare window's start once it has the display. Read on another
    // core, while this thread reads the window's pictures. The thread starts only now that the
    // application exists: its constructor sets the C locale and changes the environment (Qt
    // 6.4's X11 plugin unsets DESKTOP_STARTUP_ID), which no other thread may run through, and
    // fontconfig reads both. It touches nothing of Qt's, and nothing here changes either.
    // Buys: 0.94 of the first frame's time without it (62.4 against 66.2 ms, medians of 60
    //   launches each, alternating; Qt 6.4, an idle 15-core machine).
    // Measure again: bench/startup -n 60 THIS OTHER, OTHER built with FcInit called here in
    //   place of the thread, window_watch copied beside OTHER.
    // May go: once Qt loads fonts off the GUI thread, or fontconfig's start costs little.
    std::jthread fonts(FcInit);
    runElsewhere(fonts);
    // Shells match the window to its launcher and icon by these: the X11 class is the name
    // (the desktop entry's StartupWMClass), the Wayland app id is the desktop entry's id.
    // The name is also the display name, and the one screen readers announce.
    QApplication::setApplicationName(u"Convertir"_s);
    QGuiApplication::setDesktopFileName(u"io.github.convertir.Convertir"_s);
    const QScreen *screen = QGuiApplication::primaryScreen(); // where the window opens
    pictures::forScreen(Form1::imageSize(), screen ? screen->devicePixelRatio() : 1.0);
    accessibility::install();
    fonts.join();
    appearance::setApplicationLook(application);
}

int finish(int status)
{
    // Qt 6.4's Wayland plugin can hang for good while it closes the connection: it joins its
    // event thread, and that thread may be waiting on a read that is never completed. Nothing
    // is left to save once the loop has ended; the compositor frees the connection with us.
    // Buys: an end on every close (5 closes in 70 hung on a loaded machine with Qt 6.4).
    // Check again: wayland.smoke run 70 times under load, with this line taken out.
    // May go: with a Qt whose Wayland plugin ends cleanly. Not shown for 6.8.2: a bare window
    //   that quits once shown ended 70 times in 70 there, but so it did on 6.4.
    if (!QGuiApplication::platformName().startsWith(u"wayland"_s))
        return status;
#if defined(__SANITIZE_ADDRESS__)
    // The leak check LeakSanitizer makes at exit, made now, as ending here skips it; a leak
    // ends the process with its exit status.
    __lsan_do_leak_check();
#endif
    // _exit rather than std::_Exit: ThreadSanitizer hooks it, and a race it reported changes
    // the exit status as at a normal exit.
    std::fflush(nullptr);
    _exit(status);
}

} // namespace startup
