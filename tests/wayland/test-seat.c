/* A weston module for tests: a seat with a keyboard, which weston's headless output lacks,
 * so that the shell activates and focuses new windows as on a desktop, and two requests a
 * test sends the compositor by signal, as a user would at the keyboard and the title bar:
 *   SIGUSR1  the Escape key pressed and released on the focused window;
 *   SIGRTMIN xdg_toplevel.close sent to the focused window.
 * (Weston 14 ends on SIGUSR2, as on SIGTERM.)
 * Loaded with weston --modules=/path/to/test-seat.so. */
#include <libweston/libweston.h>
#include <libweston/version.h>
#ifdef DESKTOP_IN_LIBWESTON /* weston 11 and later */
#include <libweston/desktop.h>
#else
#include <libweston-desktop/libweston-desktop.h>
#endif

#include <linux/input-event-codes.h> /* KEY_ESC */
#include <signal.h>
#include <stdlib.h>
#include <time.h>
#include <wayland-server-core.h>

/* Exported by libweston 10, 14 and 16, declared only in its private backend header. */
void weston_seat_init(struct weston_seat *seat, struct weston_compositor *compositor,
                      const char *name);
void weston_seat_release(struct weston_seat *seat);
int weston_seat_init_keyboard(struct weston_seat *seat, struct xkb_keymap *keymap);
#if WESTON_VERSION_MAJOR >= 16 /* checked on 16.0; 14 takes the key's fields one by one */
void notify_key(struct weston_key_event *event);
#else
void notify_key(struct weston_seat *seat, const struct timespec *time, uint32_t key,
                enum wl_keyboard_key_state state, enum weston_key_state_update update_state);
#endif

struct test_seat
{
    struct weston_seat seat;
    struct wl_event_source *escape;
    struct wl_event_source *close;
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

static void compositor_destroyed(struct wl_listener *listener, void *data)
{
    struct test_seat *test = wl_container_of(listener, test, destroy);
    (void)data;
    wl_event_source_remove(test->escape);
    wl_event_source_remove(test->close);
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
    weston_compositor_add_destroy_listener_once(compositor, &test->destroy, compositor_destroyed);
    return 0;
}
