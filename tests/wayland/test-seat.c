/* A weston module for tests: a seat with a keyboard and a pointer, which weston's headless
 * output lacks, so that the shell activates and focuses new windows as on a desktop, and two
 * requests a test sends the compositor by signal, as a user would at the keyboard and the title
 * bar:
 *   SIGUSR1  the Escape key pressed and released on the focused window;
 *   SIGRTMIN xdg_toplevel.close sent to the focused window.
 * (Weston 14 ends on SIGUSR2, as on SIGTERM.)
 * When TEST_SEAT_INPUT names a FIFO, it also reads lines of input from it, which reach the
 * clients through the compositor as a user's would, with the serials a popup's grab needs:
 *   key NAME[+NAME...]  keys pressed in order and released in reverse, as "shift+f10";
 *   click BUTTON X Y    the pointer moved to X,Y of the surface with the keyboard focus (in its
 *                       own coordinates) and BUTTON ("left" or "right") pressed and released;
 *   hold NAME[+NAME...], press BUTTON X Y
 *                       the same, the keys or the button held down until
 *   release             releases what is held.
 * A popup opens while the key or button that opens it is still down, as a user's hand holds
 * it: weston grants the popup's grab only to the serial of the latest key event or button
 * press, and a client that reads the release first asks with that release's serial.
 * Presses come at least press_spacing_ms apart, as no double click does.
 * Loaded with weston --modules=/path/to/test-seat.so. */
#include <libweston/libweston.h>
#include <libweston/version.h>
#ifdef DESKTOP_IN_LIBWESTON /* weston 11 and later */
#include <libweston/desktop.h>
#else
#include <libweston-desktop/libweston-desktop.h>
#endif

#include <fcntl.h>
#include <linux/input-event-codes.h> /* KEY_ESC, BTN_LEFT */
#include <signal.h>
#include <stdint.h>
#include <stdio.h> /* sscanf */
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>
#include <wayland-server-core.h>

/* Exported by libweston 10, 14 and 16, declared only in its private backend header. */
void weston_seat_init(struct weston_seat *seat, struct weston_compositor *compositor,
                      const char *name);
void weston_seat_release(struct weston_seat *seat);
int weston_seat_init_keyboard(struct weston_seat *seat, struct xkb_keymap *keymap);
int weston_seat_init_pointer(struct weston_seat *seat);
void notify_pointer_frame(struct weston_seat *seat);
#if WESTON_VERSION_MAJOR >= 16 /* checked on 16.0; 14 takes the key's fields one by one */
void notify_key(struct weston_key_event *event);
void notify_motion(const struct weston_pointer_motion_event *event);
void notify_button(const struct weston_pointer_button_event *event);
#else
void notify_key(struct weston_seat *seat, const struct timespec *time, uint32_t key,
                enum wl_keyboard_key_state state, enum weston_key_state_update update_state);
void notify_button(struct weston_seat *seat, const struct timespec *time, int32_t button,
                   enum wl_pointer_button_state state);
#if WESTON_VERSION_MAJOR >= 13 /* positions became weston_coord in 13 */
void notify_motion_absolute(struct weston_seat *seat, const struct timespec *time,
                            struct weston_coord_global pos);
#else
void notify_motion_absolute(struct weston_seat *seat, const struct timespec *time, double x,
                            double y);
#endif
#endif

struct test_seat
{
    struct weston_seat seat;
    struct wl_event_source *escape;
    struct wl_event_source *close;
    struct wl_event_source *input; /* NULL without TEST_SEAT_INPUT */
    int input_fd;
    char pending[4096]; /* what was read and is not yet done, lines and the start of one */
    size_t pending_length;
    struct wl_event_source *spacing; /* resumes the lines once the next one may run */
    struct timespec last_press;
    uint32_t held[4]; /* the keys "hold" pressed, in order */
    size_t held_count;
    uint32_t held_button; /* the button "press" pressed, or 0 */
    struct wl_listener destroy;
};

static struct weston_desktop_surface *focused_window(struct test_seat *test)
{
    struct weston_keyboard *keyboard = weston_seat_get_keyboard(&test->seat);
    if (keyboard == NULL || keyboard->focus == NULL ||
        !weston_surface_is_desktop_surface(keyboard->focus))
        return NULL;
    return weston_surface_get_desktop_surface(keyboard->focus);
}

static void send_key(struct test_seat *test, uint32_t key, enum wl_keyboard_key_state state)
{
    struct timespec now;
#if WESTON_VERSION_MAJOR >= 16
    struct weston_key_event event;
    weston_compositor_get_time(&now);
    weston_key_event_init(&event, &now, &test->seat, key, state, STATE_UPDATE_AUTOMATIC);
    notify_key(&event);
#else
    weston_compositor_get_time(&now);
    notify_key(&test->seat, &now, key, state, STATE_UPDATE_AUTOMATIC);
#endif
}

static int press_escape(int signal_number, void *data)
{
    struct test_seat *test = data;
    (void)signal_number;
    send_key(test, KEY_ESC, WL_KEYBOARD_KEY_STATE_PRESSED);
    send_key(test, KEY_ESC, WL_KEYBOARD_KEY_STATE_RELEASED);
    return 0;
}

static int request_close(int signal_number, void *data)
{
    struct weston_desktop_surface *window = focused_window(data);
    (void)signal_number;
    if (window != NULL)
        weston_desktop_surface_close(window);
    return 0;
}

/* Input read from the FIFO: keys by name, and pointer clicks. */

static const struct
{
    const char *name;
    uint32_t code;
} key_names[] = {
    {"shift", KEY_LEFTSHIFT}, {"ctrl", KEY_LEFTCTRL}, {"alt", KEY_LEFTALT}, {"escape", KEY_ESC},
    {"tab", KEY_TAB},         {"return", KEY_ENTER},  {"space", KEY_SPACE}, {"up", KEY_UP},
    {"down", KEY_DOWN},       {"left", KEY_LEFT},     {"right", KEY_RIGHT}, {"f4", KEY_F4},
    {"f10", KEY_F10},         {"menu", KEY_COMPOSE},
};

static int key_code(const char *name, uint32_t *code)
{
    for (size_t i = 0; i < sizeof key_names / sizeof key_names[0]; ++i) {
        if (strcmp(key_names[i].name, name) == 0) {
            *code = key_names[i].code;
            return 1;
        }
    }
    return 0;
}

static void send_button(struct test_seat *test, uint32_t button,
                        enum wl_pointer_button_state state);

static void release_held(struct test_seat *test)
{
    while (test->held_count > 0)
        send_key(test, test->held[--test->held_count], WL_KEYBOARD_KEY_STATE_RELEASED);
    if (test->held_button != 0)
        send_button(test, test->held_button, WL_POINTER_BUTTON_STATE_RELEASED);
    test->held_button = 0;
}

/* "shift+f10": each key pressed in order and held, after any held before are released. */
static void hold_keys(struct test_seat *test, char *chord)
{
    uint32_t codes[sizeof test->held / sizeof test->held[0]];
    size_t count = 0;
    char *saved = NULL;
    for (char *name = strtok_r(chord, "+", &saved); name != NULL;
         name = strtok_r(NULL, "+", &saved)) {
        if (count == sizeof codes / sizeof codes[0] || !key_code(name, &codes[count]))
            return;
        ++count;
    }
    release_held(test);
    for (size_t i = 0; i < count; ++i) {
        send_key(test, codes[i], WL_KEYBOARD_KEY_STATE_PRESSED);
        test->held[test->held_count++] = codes[i];
    }
}

static struct weston_view *focused_view(struct test_seat *test)
{
    struct weston_keyboard *keyboard = weston_seat_get_keyboard(&test->seat);
    struct weston_view *view;
    if (keyboard == NULL || keyboard->focus == NULL || wl_list_empty(&keyboard->focus->views))
        return NULL;
    return wl_container_of(keyboard->focus->views.next, view, surface_link);
}

static void move_pointer(struct test_seat *test, struct weston_view *view, double x, double y)
{
    struct timespec now;
    weston_compositor_get_time(&now);
#if WESTON_VERSION_MAJOR >= 16
    struct weston_pointer_motion_event event;
    const struct weston_coord_global at =
        weston_coord_surface_to_global(view, weston_coord_surface(x, y, view->surface));
    weston_pointer_motion_event_init(&event, &now, &test->seat, WESTON_POINTER_MOTION_ABS, &at,
                                     NULL, NULL);
    notify_motion(&event);
#elif WESTON_VERSION_MAJOR >= 13
    notify_motion_absolute(
        &test->seat, &now,
        weston_coord_surface_to_global(view, weston_coord_surface(x, y, view->surface)));
#else
    float global_x, global_y;
    weston_view_to_global_float(view, (float)x, (float)y, &global_x, &global_y);
    notify_motion_absolute(&test->seat, &now, global_x, global_y);
#endif
    notify_pointer_frame(&test->seat);
}

static void send_button(struct test_seat *test, uint32_t button, enum wl_pointer_button_state state)
{
    struct timespec now;
    weston_compositor_get_time(&now);
#if WESTON_VERSION_MAJOR >= 16
    struct weston_pointer_button_event event;
    weston_pointer_button_event_init(&event, &now, &test->seat, button, state);
    notify_button(&event);
#else
    notify_button(&test->seat, &now, (int32_t)button, state);
#endif
    notify_pointer_frame(&test->seat);
}

/* Longer than the double-click interval of Qt and GTK (400 ms): two presses at one point sooner
 * than that are a double click, for which Qt makes no context menu and which closes a menu the
 * first press opened, however far apart the tests meant them. Measured on the compositor's
 * clock, whose times the clients compare. */
static const int press_spacing_ms = 500;

static int64_t ms_since_last_press(struct test_seat *test)
{
    struct timespec now;
    weston_compositor_get_time(&now);
    return (int64_t)(now.tv_sec - test->last_press.tv_sec) * 1000 +
           (now.tv_nsec - test->last_press.tv_nsec) / 1000000;
}

/* "right 120.5 40": that button pressed and held at that point of the focused surface; 0 when
 * the pointer there does not reach that surface yet, as when the compositor has not yet drawn
 * it where it now lies: the press waits for it, as a hand waits to see the window. */
static int press_button(struct test_seat *test, const char *arguments)
{
    char name[8];
    double x, y;
    struct weston_view *view = focused_view(test);
    if (sscanf(arguments, "%7s %lf %lf", name, &x, &y) != 3)
        return 1; /* nothing to press: done with */
    if (view == NULL)
        return 0;
    release_held(test);
    move_pointer(test, view, x, y);
    if (weston_seat_get_pointer(&test->seat)->focus != view)
        return 0;
    test->held_button = strcmp(name, "right") == 0 ? BTN_RIGHT : BTN_LEFT;
    send_button(test, test->held_button, WL_POINTER_BUTTON_STATE_PRESSED);
    weston_compositor_get_time(&test->last_press);
    return 1;
}

/* 0 when the line must wait and run again: input waits for a window to have the keyboard, as
 * a new one does a moment after the client has shown it. */
static int run_line(struct test_seat *test, char *line)
{
    const struct weston_keyboard *keyboard = weston_seat_get_keyboard(&test->seat);
    if (strcmp(line, "release") != 0 && (keyboard == NULL || keyboard->focus == NULL))
        return 0;
    if (strncmp(line, "key ", 4) == 0) {
        hold_keys(test, line + 4);
        release_held(test);
    } else if (strncmp(line, "click ", 6) == 0) {
        if (!press_button(test, line + 6))
            return 0;
        release_held(test);
    } else if (strncmp(line, "hold ", 5) == 0) {
        hold_keys(test, line + 5);
    } else if (strncmp(line, "press ", 6) == 0) {
        return press_button(test, line + 6);
    } else if (strcmp(line, "release") == 0) {
        release_held(test);
    } else {
        weston_log("test-seat: unknown input \"%s\"\n", line);
    }
    return 1;
}

/* Runs the whole lines read, in order, until a press must wait for its time. */
static int run_pending(void *data)
{
    struct test_seat *test = data;
    char *end;
    while ((end = memchr(test->pending, '\n', test->pending_length)) != NULL) {
        *end = '\0';
        const int presses =
            strncmp(test->pending, "press ", 6) == 0 || strncmp(test->pending, "click ", 6) == 0;
        const int64_t since = ms_since_last_press(test);
        if (presses && since < press_spacing_ms) {
            *end = '\n';
            wl_event_source_timer_update(test->spacing, (int)(press_spacing_ms - since));
            return 0;
        }
        if (!run_line(test, test->pending)) {
            *end = '\n';
            wl_event_source_timer_update(test->spacing, 10); /* about a frame */
            return 0;
        }
        const size_t done = (size_t)(end - test->pending) + 1;
        test->pending_length -= done;
        memmove(test->pending, end + 1, test->pending_length);
    }
    return 0;
}

static int read_input(int fd, uint32_t mask, void *data)
{
    struct test_seat *test = data;
    (void)mask;
    const ssize_t length =
        read(fd, test->pending + test->pending_length, sizeof test->pending - test->pending_length);
    if (length > 0)
        test->pending_length += (size_t)length;
    if (test->pending_length == sizeof test->pending &&
        memchr(test->pending, '\n', test->pending_length) == NULL)
        test->pending_length = 0; /* a line longer than any command: dropped */
    return run_pending(test);
}

/* Opened for reading and writing, so that the FIFO never reads as ended between writers. */
static int listen_for_input(struct test_seat *test, struct wl_event_loop *loop)
{
    const char *path = getenv("TEST_SEAT_INPUT");
    test->input_fd = -1;
    if (path == NULL || *path == '\0')
        return 0;
    if (weston_seat_init_pointer(&test->seat) < 0)
        return -1;
    test->input_fd = open(path, O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (test->input_fd < 0)
        return -1;
    test->input = wl_event_loop_add_fd(loop, test->input_fd, WL_EVENT_READABLE, read_input, test);
    test->spacing = wl_event_loop_add_timer(loop, run_pending, test);
    return test->input == NULL || test->spacing == NULL ? -1 : 0;
}

static void stop_input(struct test_seat *test)
{
    if (test->input != NULL)
        wl_event_source_remove(test->input);
    if (test->spacing != NULL)
        wl_event_source_remove(test->spacing);
    if (test->input_fd >= 0)
        close(test->input_fd);
}

static void compositor_destroyed(struct wl_listener *listener, void *data)
{
    struct test_seat *test = wl_container_of(listener, test, destroy);
    (void)data;
    wl_event_source_remove(test->escape);
    wl_event_source_remove(test->close);
    stop_input(test);
    weston_seat_release(&test->seat);
    free(test);
}

WL_EXPORT int wet_module_init(struct weston_compositor *compositor, int *argc, char *argv[])
{
    struct wl_event_loop *loop = wl_display_get_event_loop(compositor->wl_display);
    struct test_seat *test = calloc(1, sizeof *test);
    (void)argc;
    (void)argv;
    if (test == NULL)
        return -1;
    weston_seat_init(&test->seat, compositor, "test-seat");
    if (weston_seat_init_keyboard(&test->seat, NULL) < 0) {
        weston_seat_release(&test->seat);
        free(test);
        return -1;
    }
    test->escape = wl_event_loop_add_signal(loop, SIGUSR1, press_escape, test);
    test->close = wl_event_loop_add_signal(loop, SIGRTMIN, request_close, test);
    if (listen_for_input(test, loop) < 0)
        weston_log("test-seat: cannot read input from %s\n", getenv("TEST_SEAT_INPUT"));
    weston_compositor_add_destroy_listener_once(compositor, &test->destroy, compositor_destroyed);
    return 0;
}
