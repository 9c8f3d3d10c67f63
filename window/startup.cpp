// The program's start-up and end. Each piece a plain Qt program does not have says what it
// buys, how to measure it again, and when it may go.
#include "startup.h"

#include "accessibility.h"
#include "appearance.h"
#include "display.h"
#include "form1.h"
#include "pictures.h"

#include <QAbstractEventDispatcher>
#include <QAccessible>
#include <QApplication>
#include <QEventLoop>
#include <QList>
#include <QMutex>
#include <QScreen>
#include <QSocketNotifier>

#include <fontconfig/fontconfig.h>
#include <pthread.h>     // pthread_setaffinity_np
#include <sched.h>       // sched_getcpu
#include <signal.h>      // sigaction
#include <sys/eventfd.h> // eventfd
#include <unistd.h>      // _exit

#include <cerrno>
#include <cstdint>
#include <cstdio>  // std::fputs
#include <cstdlib> // EXIT_FAILURE
#include <mutex>
#include <thread>
#include <tuple>
#include <utility> // std::exchange

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

using namespace Qt::StringLiterals;

namespace startup {
namespace {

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

QList<display::Message> displayMessages()
{
    QList<display::Message> messages;
    for (const auto &[type, category, text] : std::as_const(held.messages))
        messages.append({type, QString::fromLatin1(category), text});
    return messages;
}

// Says, in one line, what Qt's messages name as missing, and ends the program with status 1.
[[noreturn]] void cannotOpenWindow()
{
    const QString line =
        u"convertir: cannot open a window: %1\n"_s.arg(display::whatIsMissing(displayMessages()));
    std::fputs(line.toLocal8Bit().constData(), stderr);
    _exit(EXIT_FAILURE);
}

void holdMessage(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    const QMutexLocker lock(&held.mutex);
    held.messages.append({type, context.category, text});
    if (type == QtFatalMsg)
        cannotOpenWindow();
}

void releaseMessages()
{
    const QMutexLocker lock(&held.mutex);
    if (!std::exchange(held.holding, false))
        return;
    qInstallMessageHandler(held.qtHandler);
    QList<qsizetype> reports;
    const QString missing =
        display::whatWasMissing(displayMessages(), QGuiApplication::platformName(), &reports);
    for (qsizetype index = 0; index < held.messages.size(); ++index) {
        const auto &[type, category, text] = held.messages[index];
        if (!reports.contains(index))
            qt_message_output(type, QMessageLogContext(nullptr, 0, nullptr, category), text);
    }
    held.messages.clear();
    // In the place of Qt's reports of the platforms it could not start, which name no package.
    if (!missing.isEmpty())
        std::fputs(u"convertir: %1\n"_s.arg(missing).toLocal8Bit().constData(), stderr);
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

// SIGTERM, as a session's end or `kill` sends it, ends the program as closing its window does,
// with status 0, rather than killing it. Qt hears no signals, so the handler only counts one
// in an eventfd, which the event loop watches: a handler may run on any thread and call only
// a few functions, write among them.
int termEvents = -1;

void countTerm(int)
{
    const int saved = errno;
    const std::uint64_t one = 1;
    std::ignore = write(termEvents, &one, sizeof one);
    errno = saved;
}

void endOnTerm(QApplication &application)
{
    termEvents = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (termEvents < 0)
        return;
    auto *notifier = new QSocketNotifier(termEvents, QSocketNotifier::Read, &application);
    QObject::connect(notifier, &QSocketNotifier::activated, &application,
                     [] { QCoreApplication::exit(0); });
    struct sigaction action = {};
    action.sa_handler = countTerm;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
}

#if QT_VERSION < QT_VERSION_CHECK(6, 4, 3)
// Qt 6.4.2's Wayland plugin destroys a window's pending frame callback, as the window is hidden
// or destroyed, without the lock its frame thread holds while it handles the compositor's
// "done" for that callback. A close that arrives with that "done" (Escape, or the compositor's
// close request, in the same repaint) then races it: "QMutex: destroying locked mutex", or an
// abort in libwayland. So on Wayland a close of the window ends the event loop and leaves the
// window as it is; finish() leaves it, with the connection, to the compositor, which takes
// both down as the process ends, as for any window left open.
// Buys: no failed close in 2,700 closed with a frame's "done" (Escape, close request, SIGTERM),
//   where without it 4 in 2,600 Escape and close requests so closed aborted under
//   QT_FATAL_WARNINGS=1 ("QMutex: destroying locked mutex"), more often on a loaded machine.
// Check again: the wayland.close-at-frame tests, built against the Qt to check, with this
//   filter not installed; Qt 6.4.3 fixed it (qtwayland 551a788f, "Fix frame sync related to
//   unprotected multithread access"), and the version check drops it from there on.
// May go: with Qt 6.4.2.
class EndOnClose : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Close || !qobject_cast<Form1 *>(watched))
            return false;
        event->ignore(); // the window stays, so Qt destroys nothing of it
        QCoreApplication::exit(0);
        return true;
    }
};
#endif

void endOnCloseWithoutRace(QApplication &application)
{
#if QT_VERSION < QT_VERSION_CHECK(6, 4, 3)
    if (QGuiApplication::platformName().startsWith(u"wayland"_s))
        application.installEventFilter(new EndOnClose(&application));
#else
    Q_UNUSED(application);
#endif
}

// Qt's accessibility bridge, which Qt makes when the window is built: it connects to the
// session bus and asks whether the accessibility bus is registered, both calls that wait on
// the bus (1.5 ms with a desktop's bus, 5.5 ms where libdbus has to look for one). Made while
// fontconfig starts on the helper, that wait is spent meanwhile; it is the same bridge with
// the same one connection, made on the same thread as Qt would, so no thread of ours meets it.
// Buys: the first frame in 0.94 of the time without it (medians of 40 paired launches, with a
//   private session bus and the accessibility bus; Qt 6.4.2, a loaded 15-core machine, the
//   benchmark on 4 of its cores).
// Measure again: bench/startup -n 40 THIS OTHER, OTHER built without the call, window_watch
//   copied beside OTHER.
// May go: once Qt makes its bridge without waiting on the bus.
void makeAccessibilityBridge()
{
    QAccessible::isActive(); // Qt's platform integration makes the bridge when first asked
}

// fontconfig reads its configuration and font list when Qt asks for the first font, the
// largest single cost of a bare window's start once it has the display. Read on another core
// while this thread finishes making the application, makes the accessibility bridge and the
// style, and handles their first events. The thread starts from within the application's
// constructor (Qt calls its start-up functions there), once Qt has set the C locale and made
// its platform, where Qt 6.4's X11 plugin unsets DESKTOP_STARTUP_ID: no other thread may run
// through either, and fontconfig reads both. Nothing after changes either until it is read
// (gdb on setlocale, setenv, unsetenv, putenv and clearenv on X11, Qt 6.4.2 and 6.8.2; Qt's
// Wayland plugin unsets XDG_ACTIVATION_TOKEN only as a window is activated). It touches
// nothing of Qt's but the waiting event loop's wakeUp, which Qt makes thread-safe.
// Buys: 0.94 of the first frame's time read on this thread (62.4 against 66.2 ms, medians of
//   60 launches each, alternating; Qt 6.4, an idle 15-core machine); started in the
//   constructor rather than after it, 0.3 to 0.4 ms sooner.
// Measure again: bench/startup -n 60 THIS OTHER, OTHER built with FcInit called in
//   configureApplication in place of the thread, window_watch copied beside OTHER.
// May go: once Qt loads fonts off the GUI thread, or fontconfig's start costs little.
struct
{
    std::jthread thread;
    std::mutex mutex;
    bool read = false;
    QAbstractEventDispatcher *waiting = nullptr; // the event loop to wake once it is read
} fontconfig;

void startFontconfig()
{
    fontconfig.read = false;
    fontconfig.thread = std::jthread([] {
        FcInit();
        const std::scoped_lock lock(fontconfig.mutex);
        fontconfig.read = true;
        if (fontconfig.waiting)
            fontconfig.waiting->wakeUp();
    });
    runElsewhere(fontconfig.thread);
}
Q_COREAPP_STARTUP_FUNCTION(startFontconfig)

bool fontconfigRead()
{
    const std::scoped_lock lock(fontconfig.mutex);
    return fontconfig.read;
}

// Until fontconfig is read this thread handles the application's events, among them the
// accessibility bridge's replies from the bus and its connection to the accessibility bus,
// which the event loop would otherwise handle before the window's first frame. Input waits
// for the loop: no window exists yet.
// Buys: with the pictures read meanwhile on a third thread, 0.97 of the first frame's time
//   without both on Qt 6.8.2 and 0.98 on Qt 6.4.2 (medians of 40 paired launches each, a
//   loaded 15-core machine, the benchmark on 4 of its cores).
// Measure again: bench/startup -n 40 THIS OTHER, OTHER built with fontconfig.thread joined
//   here in place of the loop.
// May go: with the thread.
void awaitFontconfig()
{
    {
        const std::scoped_lock lock(fontconfig.mutex);
        fontconfig.waiting = QAbstractEventDispatcher::instance();
    }
    while (!fontconfigRead())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents |
                                        QEventLoop::ExcludeUserInputEvents);
    {
        const std::scoped_lock lock(fontconfig.mutex);
        fontconfig.waiting = nullptr;
    }
    fontconfig.thread.join();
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
    // Shells match the window to its launcher and icon by these: the X11 class is the name
    // (the desktop entry's StartupWMClass), the Wayland app id is the desktop entry's id.
    // The name is also the display name, and the one screen readers announce.
    QApplication::setApplicationName(u"Convertir"_s);
    QGuiApplication::setDesktopFileName(u"io.github.convertir.Convertir"_s);
    const QScreen *screen = QGuiApplication::primaryScreen(); // where the window opens
    const qreal ratio = screen ? screen->devicePixelRatio() : 1.0;
    // The window's pictures, decoded and reduced on another core while fontconfig is read: the
    // icons' first read loads Qt's image plugins, and the banner is decoded and stretched to
    // its box. Images may be read on any thread; the pixmaps made of them are this thread's.
    // Buys: see awaitFontconfig. May go: with the fontconfig thread.
    pictures::Images images;
    std::jthread pictureReader(
        [&images, ratio] { images = pictures::read(Form1::imageSize(), ratio); });
    runElsewhere(pictureReader);
    accessibility::install();
    makeAccessibilityBridge();
    appearance::setApplicationStyle(application);
    awaitFontconfig();
    pictureReader.join();
    pictures::keep(Form1::imageSize(), ratio, images);
    appearance::setApplicationFont();
    endOnTerm(application);
    endOnCloseWithoutRace(application);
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
