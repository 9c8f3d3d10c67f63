// send_close WINDOW: asks a top-level X window to close, the way a window manager does when
// its title-bar button is clicked: a WM_PROTOCOLS client message carrying WM_DELETE_WINDOW.
// Fails when the window does not take part in that protocol, since then no manager would ask.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>  // std::fprintf
#include <cstdlib> // std::strtoul
#include <span>

namespace {

bool acceptsDeleteWindow(Display *display, Window window, Atom deleteWindow)
{
    Atom *protocols = nullptr;
    int count = 0;
    if (XGetWMProtocols(display, window, &protocols, &count) == 0) {
        return false;
    }
    bool found = false;
    for (Atom protocol : std::span(protocols, static_cast<std::size_t>(count))) {
        found = found || protocol == deleteWindow;
    }
    XFree(protocols);
    return found;
}

void sendDeleteWindow(Display *display, Window window, Atom protocols, Atom deleteWindow)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = protocols;
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(deleteWindow);
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XSync(display, False);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: send_close WINDOW-ID\n");
        return 2;
    }
    char *end = nullptr;
    const Window window = std::strtoul(argv[1], &end, 0);
    if (*end != '\0' || window == 0) {
        std::fprintf(stderr, "send_close: not a window id: %s\n", argv[1]);
        return 2;
    }
    Display *display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "send_close: cannot open the display\n");
        return 1;
    }
    const Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
    const Atom deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
    const bool accepts = acceptsDeleteWindow(display, window, deleteWindow);
    if (accepts) {
        sendDeleteWindow(display, window, protocols, deleteWindow);
    } else {
        std::fprintf(stderr, "send_close: window %s does not accept WM_DELETE_WINDOW\n", argv[1]);
    }
    XCloseDisplay(display);
    return accepts ? 0 : 1;
}
