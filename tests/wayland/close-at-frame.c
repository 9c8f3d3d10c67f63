/* A weston module for tests, loaded after test-seat.so: it closes each window the test seat
 * focuses, in the very repaint that delivers that window's frame "done", so that the client
 * reads both in one go and handles the close while its frame thread handles the "done".
 * CLOSE_AT_FRAME in weston's environment says how:
 *   escape  the Escape key pressed and released on the window, through the test seat;
 *   close   xdg_toplevel.close, as a title bar's button sends it;
 *   term    SIGTERM to the client's process, as a session's end sends it.
 * Each close is written to weston's log as "close-at-frame: HOW sent to PID with frame done".
 * Loaded with weston --modules=/path/to/test-seat.so,/path/to/close-at-frame.so. */
#include <libweston/libweston.h>
#include <libweston/version.h>
#ifdef DESKTOP_IN_LIBWESTON /* weston 11 and later */
#include <libweston/desktop.h>
#else
#include <libweston-desktop/libweston-desktop.h>
#endif

#include <linux/input-event-codes.h> /* KEY_ESC */
#include <signal.h>
#include <stdbool.h>
#include <stdlib.h>
#include <string.h>
#include <sys/types.h>
#include <time.h>
#include <wayland-server-core.h>

/* Exported by libweston 10, 14 and 16, declared only in its private backend header. */
#if WESTON_VERSION_MAJOR >= 16 /* checked on 16.0; 14 takes the key's fields one by one */
void notify_key(struct weston_key_event *event);
#else
void notify_key(struct weston_seat *seat, const struct timespec *time, uint32_t key,
                enum wl_keyboard_key_state state, enum weston_key_state_update update_state);
#endif

enum how { ESCAPE, CLOSE, TERM };
static const char *const how_names[] = {"escape", "close", "term"};

struct close_at_frame
{
    struct weston_compositor *compositor;
    enum how how;
    struct weston_surface *window; /* focused, and its next commit is watched */
    bool frame_asked;              /* it committed with a frame callback, not yet done */
    bool closed;                   /* and has been sent its close */
    struct wl_listener commit;
    struct wl_listener window_destroyed;
    struct wl_listener output_created;
    struct wl_listener compositor_destroyed;
};

/* One for each output, whose repaints it watches. */
struct frame_listener
{
    struct close_at_frame *module;
    struct wl_listener frame;
    struct wl_listener output_destroyed;
};

static struct weston_seat *test_seat(struct weston_compositor *compositor)
{
    struct weston_seat *seat;
    wl_list_for_each(seat, &compositor->seat_list, link)
    {
        if (strcmp(seat->seat_name, "test-seat") == 0)
            return seat;
    }
    return NULL;
}

static struct weston_surface *focused_window(struct weston_compositor *compositor)
{
    struct weston_seat *seat = test_seat(compositor);
    struct weston_keyboard *keyboard = seat ? weston_seat_get_keyboard(seat) : NULL;
    if (keyboard == NULL || keyboard->focus == NULL ||
        !weston_surface_is_desktop_surface(keyboard->focus))
        return NULL;
    return keyboard->focus;
}

static void send_key(struct weston_seat *seat, uint32_t key, enum wl_keyboard_key_state state)
{
    struct timespec now;
    weston_compositor_get_time(&now);
#if WESTON_VERSION_MAJOR >= 16
    struct weston_key_event event;
    weston_key_event_init(&event, &now, seat, key, state, STATE_UPDATE_AUTOMATIC);
    notify_key(&event);
#else
    notify_key(seat, &now, key, state, STATE_UPDATE_AUTOMATIC);
#endif
}

static void forget_window(struct close_at_frame *module)
{
    if (module->window == NULL)
        return;
    wl_list_remove(&module->commit.link);
    wl_list_remove(&module->window_destroyed.link);
    module->window = NULL;
    module->frame_asked = false;
    module->closed = false;
}

static void send_close(struct close_at_frame *module)
{
    struct weston_surface *window = module->window;
    pid_t pid = 0;
    wl_client_get_credentials(wl_resource_get_client(window->resource), &pid, NULL, NULL);
    switch (module->how) {
    case ESCAPE:
        send_key(test_seat(module->compositor), KEY_ESC, WL_KEYBOARD_KEY_STATE_PRESSED);
        send_key(test_seat(module->compositor), KEY_ESC, WL_KEYBOARD_KEY_STATE_RELEASED);
        break;
    case CLOSE:
        weston_desktop_surface_close(weston_surface_get_desktop_surface(window));
        break;
    case TERM:
        kill(pid, SIGTERM);
        break;
    }
    weston_log("close-at-frame: %s sent to %d with frame done\n", how_names[module->how], (int)pid);
}

static void window_destroyed(struct wl_listener *listener, void *data)
{
    struct close_at_frame *module = wl_container_of(listener, module, window_destroyed);
    (void)data;
    forget_window(module);
}

/* A commit of the focused window that asks for a frame callback: weston gathers the callback
 * at the start of its next repaint of the output and sends its "done" at the end. */
static void window_committed(struct wl_listener *listener, void *data)
{
    struct close_at_frame *module = wl_container_of(listener, module, commit);
    (void)data;
    if (!wl_list_empty(&module->window->frame_callback_list))
        module->frame_asked = true;
}

/* Called by the renderer within a repaint, before the frame callbacks gathered for it are
 * sent: what is sent here leaves in the same flush as their "done". A window the test seat
 * focused since the last repaint starts being watched; once it has asked for a frame, it is
 * closed, once, in this repaint. */
static void output_repainted(struct wl_listener *listener, void *data)
{
    struct frame_listener *frame = wl_container_of(listener, frame, frame);
    struct close_at_frame *module = frame->module;
    struct weston_surface *focused = focused_window(module->compositor);
    (void)data;
    if (focused != module->window) {
        forget_window(module);
        if (focused == NULL)
            return;
        module->window = focused;
        wl_signal_add(&focused->commit_signal, &module->commit);
        wl_signal_add(&focused->destroy_signal, &module->window_destroyed);
        return;
    }
    if (module->window == NULL || !module->frame_asked || module->closed)
        return;
    send_close(module);
    module->closed = true;
}

static void output_destroyed(struct wl_listener *listener, void *data)
{
    struct frame_listener *frame = wl_container_of(listener, frame, output_destroyed);
    (void)data;
    wl_list_remove(&frame->frame.link);
    wl_list_remove(&frame->output_destroyed.link);
    free(frame);
}

static void watch_output(struct close_at_frame *module, struct weston_output *output)
{
    struct frame_listener *frame = calloc(1, sizeof *frame);
    if (frame == NULL)
        return;
    frame->module = module;
    frame->frame.notify = output_repainted;
    wl_signal_add(&output->frame_signal, &frame->frame);
    frame->output_destroyed.notify = output_destroyed;
    wl_signal_add(&output->destroy_signal, &frame->output_destroyed);
}

static void output_created(struct wl_listener *listener, void *data)
{
    struct close_at_frame *module = wl_container_of(listener, module, output_created);
    watch_output(module, data);
}

static void compositor_destroyed(struct wl_listener *listener, void *data)
{
    struct close_at_frame *module = wl_container_of(listener, module, compositor_destroyed);
    (void)data;
    forget_window(module);
    wl_list_remove(&module->output_created.link);
    free(module);
}

WL_EXPORT int wet_module_init(struct weston_compositor *compositor, int *argc, char *argv[])
{
    const char *how = getenv("CLOSE_AT_FRAME");
    struct close_at_frame *module;
    struct weston_output *output;
    int i;
    (void)argc;
    (void)argv;
    for (i = 0; how != NULL && i < 3 && strcmp(how, how_names[i]) != 0; i++)
        ;
    if (how == NULL || i == 3) {
        weston_log("close-at-frame: CLOSE_AT_FRAME must be escape, close or term\n");
        return -1;
    }
    module = calloc(1, sizeof *module);
    if (module == NULL)
        return -1;
    module->compositor = compositor;
    module->how = (enum how)i;
    module->commit.notify = window_committed;
    module->window_destroyed.notify = window_destroyed;
    wl_list_for_each(output, &compositor->output_list, link) watch_output(module, output);
    module->output_created.notify = output_created;
    wl_signal_add(&compositor->output_created_signal, &module->output_created);
    weston_compositor_add_destroy_listener_once(compositor, &module->compositor_destroyed,
                                                compositor_destroyed);
    return 0;
}
