// Starts a program and watches it from outside, through the X server alone, so that any two
// programs are measured the same way without changing either: when its window is mapped, when
// the window first holds drawn content, and its peak resident memory; then it closes the
// window as the title bar's close button would and waits for the program to end.
// Prints one line: map_ms=… damage_ms=… paint_ms=… cpu_ms=… hwm_kib=… rss_kib=… close_ms=…
// exit=…
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

struct Options
{
    int settleMs = 500;    // after the first frame, before reading the memory figures
    int timeoutMs = 30000; // for the window to appear and be painted
    char **command = nullptr;
};

struct Figures
{
    double mapMs = -1.0;
    double damageMs = -1.0; // the first drawing of any kind into the window
    double paintMs = -1.0;  // the first time the window holds more than one colour
    double cpuMs = -1.0;    // processor time of all its threads until then
    long hwmKib = -1;
    long rssKib = -1;
    double closeMs = -1.0;
    int exitStatus = 0;
};

int ignoreErrors(Display *, XErrorEvent *)
{
    return 0;
} // the window may vanish at any time

std::optional<Options> parse(int argc, char **argv)
{
    Options options;
    int i = 1;
    for (; i + 1 < argc && std::strncmp(argv[i], "--", 2) == 0; i += 2) {
        if (std::strcmp(argv[i], "--settle-ms") == 0)
            options.settleMs = std::atoi(argv[i + 1]);
        else if (std::strcmp(argv[i], "--timeout-ms") == 0)
            options.timeoutMs = std::atoi(argv[i + 1]);
        else
            return std::nullopt;
    }
    if (i >= argc)
        return std::nullopt;
    options.command = argv + i;
    return options;
}

class Watch
{
public:
    explicit Watch(Display *display)
        : display_(display), root_(DefaultRootWindow(display)),
          pidAtom_(XInternAtom(display, "_NET_WM_PID", False)),
          protocolsAtom_(XInternAtom(display, "WM_PROTOCOLS", False)),
          deleteAtom_(XInternAtom(display, "WM_DELETE_WINDOW", False))
    {
        int error = 0;
        hasDamage_ = XDamageQueryExtension(display_, &damageEvent_, &error);
        // New top-level windows are the root's children: their maps are reported here.
        XSelectInput(display_, root_, SubstructureNotifyMask);
        XSync(display_, False);
        fcntl(ConnectionNumber(display_), F_SETFD, FD_CLOEXEC);
    }

    bool run(const Options &options, Figures &figures)
    {
        if (!hasDamage_)
            return fail("the X server has no DAMAGE extension");
        start_ = Clock::now();
        child_ = fork();
        if (child_ == 0) {
            dup2(STDERR_FILENO, STDOUT_FILENO); // keep our stdout for the figures alone
            execvp(options.command[0], options.command);
            std::perror(options.command[0]);
            _exit(127);
        }
        if (child_ < 0)
            return fail("cannot start the program");
        if (!waitForFrame(options.timeoutMs, figures))
            return false;
        pumpFor(options.settleMs, figures);
        readMemory(figures);
        return close(figures);
    }

    void killChild()
    {
        if (child_ > 0 && !exited_) {
            kill(child_, SIGKILL);
            waitpid(child_, nullptr, 0);
        }
    }

private:
    double elapsedMs() const
    {
        return std::chrono::duration<double, std::milli>(Clock::now() - start_).count();
    }

    static bool fail(const char *why)
    {
        std::fprintf(stderr, "window_watch: %s\n", why);
        return false;
    }

    bool childExited()
    {
        if (exited_)
            return true;
        int status = 0;
        if (waitpid(child_, &status, WNOHANG) != child_)
            return false;
        exited_ = true;
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
        return true;
    }

    bool waitForFrame(int timeoutMs, Figures &figures)
    {
        while (figures.paintMs < 0.0) {
            pumpFor(5, figures);
            if (childExited())
                return fail("the program ended before its window was painted");
            if (elapsedMs() > timeoutMs)
                return fail("timed out waiting for the window");
        }
        return true;
    }

    // Handles X events for about `ms` milliseconds, sleeping in poll() between them.
    void pumpFor(int ms, Figures &figures)
    {
        const auto until = Clock::now() + std::chrono::milliseconds(ms);
        pollfd connection{ConnectionNumber(display_), POLLIN, 0};
        do {
            while (XPending(display_)) {
                XEvent event;
                XNextEvent(display_, &event);
                handle(event, figures);
            }
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
            if (left.count() > 0)
                poll(&connection, 1, static_cast<int>(left.count()));
        } while (Clock::now() < until);
    }

    void handle(const XEvent &event, Figures &figures)
    {
        if (event.type == MapNotify && window_ == None && ownedByChild(event.xmap.window)) {
            figures.mapMs = elapsedMs();
            window_ = event.xmap.window;
            damage_ = XDamageCreate(display_, window_, XDamageReportNonEmpty);
            checkContent(figures.mapMs, figures); // it may have drawn before damage_ existed
        } else if (event.type == damageEvent_ + XDamageNotify) {
            const double now = elapsedMs();
            if (figures.damageMs < 0.0)
                figures.damageMs = now;
            XDamageSubtract(display_, damage_, None, None);
            checkContent(now, figures);
        }
    }

    bool ownedByChild(Window window)
    {
        Atom type = None;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char *data = nullptr;
        const int got = XGetWindowProperty(display_, window, pidAtom_, 0, 1, False, XA_CARDINAL,
                                           &type, &format, &count, &after, &data);
        const bool owned = got == Success && data && format == 32 && count == 1 &&
                           static_cast<pid_t>(*reinterpret_cast<long *>(data)) == child_;
        if (data)
            XFree(data);
        return owned;
    }

    // A window the program has not drawn shows the black root behind it: one colour. `now`
    // is when the drawing was seen, before the time it takes to fetch and scan the window.
    void checkContent(double now, Figures &figures)
    {
        if (figures.paintMs >= 0.0)
            return;
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(display_, window_, &attributes) ||
            attributes.map_state != IsViewable)
            return;
        XImage *image = XGetImage(display_, window_, 0, 0, attributes.width, attributes.height,
                                  AllPlanes, ZPixmap);
        if (!image)
            return;
        if (!uniform(image)) {
            figures.paintMs = now;
            figures.cpuMs = cpuTimeMs(child_);
        }
        XDestroyImage(image);
    }

    static bool uniform(XImage *image)
    {
        const unsigned long first = XGetPixel(image, 0, 0);
        for (int y = 0; y < image->height; ++y)
            for (int x = 0; x < image->width; ++x)
                if (XGetPixel(image, x, y) != first)
                    return false;
        return true;
    }

    // The time on the processor of every thread `pid` has run, those already ended included
    // (the process's own clock counts them), which a busy machine disturbs far less than the
    // time on the clock.
    static double cpuTimeMs(pid_t pid)
    {
        clockid_t clock = 0;
        timespec time{};
        if (clock_getcpuclockid(pid, &clock) != 0 || clock_gettime(clock, &time) != 0)
            return -1.0;
        return static_cast<double>(time.tv_sec) * 1e3 + static_cast<double>(time.tv_nsec) / 1e6;
    }

    static long statusField(pid_t pid, const std::string &field)
    {
        std::ifstream status("/proc/" + std::to_string(pid) + "/status");
        for (std::string line; std::getline(status, line);)
            if (line.compare(0, field.size(), field) == 0)
                return std::atol(line.c_str() + field.size());
        return -1;
    }

    void readMemory(Figures &figures) const
    {
        figures.hwmKib = statusField(child_, "VmHWM:");
        figures.rssKib = statusField(child_, "VmRSS:");
    }

    // Asks the window to close, as its title bar's close button does, then waits; a program
    // that does not end in time is terminated and then killed.
    bool close(Figures &figures)
    {
        XEvent message{};
        message.xclient.type = ClientMessage;
        message.xclient.window = window_;
        message.xclient.message_type = protocolsAtom_;
        message.xclient.format = 32;
        message.xclient.data.l[0] = static_cast<long>(deleteAtom_);
        message.xclient.data.l[1] = CurrentTime;
        XSendEvent(display_, window_, False, NoEventMask, &message);
        XFlush(display_);
        const auto asked = Clock::now();
        const bool ended = waitForExit(5000) || (kill(child_, SIGTERM), waitForExit(2000));
        if (!ended)
            killChild();
        figures.closeMs = std::chrono::duration<double, std::milli>(Clock::now() - asked).count();
        figures.exitStatus = exited_ ? status_ : -SIGKILL;
        return ended || fail("the program did not end when its window was closed");
    }

    bool waitForExit(int ms)
    {
        const auto until = Clock::now() + std::chrono::milliseconds(ms);
        while (!childExited() && Clock::now() < until)
            usleep(1000);
        return exited_;
    }

    Display *display_;
    Window root_;
    Atom pidAtom_;
    Atom protocolsAtom_;
    Atom deleteAtom_;
    bool hasDamage_ = false;
    int damageEvent_ = 0;
    Damage damage_ = None;
    Window window_ = None;
    Clock::time_point start_;
    pid_t child_ = -1;
    bool exited_ = false;
    int status_ = 0;
};

} // namespace

int main(int argc, char **argv)
{
    const std::optional<Options> options = parse(argc, argv);
    if (!options) {
        std::fprintf(stderr, "usage: %s [--settle-ms N] [--timeout-ms N] PROGRAM [ARGS...]\n",
                     argv[0]);
        return 2;
    }
    Display *display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "window_watch: cannot open the display\n");
        return 2;
    }
    XSetErrorHandler(ignoreErrors);
    Watch watch(display);
    Figures figures;
    const bool measured = watch.run(*options, figures);
    watch.killChild();
    XCloseDisplay(display);
    if (!measured)
        return 1;
    std::printf("map_ms=%.2f damage_ms=%.2f paint_ms=%.2f cpu_ms=%.2f hwm_kib=%ld rss_kib=%ld "
                "close_ms=%.2f exit=%d\n",
                figures.mapMs, figures.damageMs, figures.paintMs, figures.cpuMs, figures.hwmKib,
                figures.rssKib, figures.closeMs, figures.exitStatus);
    return 0;
}
