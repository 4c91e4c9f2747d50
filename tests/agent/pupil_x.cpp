// What a pupil's X client can do to another client's window, for the lock's tests; run under the
// pupil's own account. Prints "done" once the attack is made (and, for the lasting ones, holds it).
//
//   pupil_x unmap WINDOW | lower WINDOW | kill WINDOW | shrink WINDOW | reparent WINDOW
//   pupil_x cover SECONDS   a window over the screen, raised again every 50 ms
//   pupil_x grab SECONDS    the keyboard and the pointer, held
#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <thread>

namespace {

void roundTrip(xcb_connection_t *c)
{
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}

xcb_window_t ownWindow(xcb_connection_t *c, xcb_screen_t *screen, bool overrideRedirect)
{
    const xcb_window_t window = xcb_generate_id(c);
    const uint32_t values[] = {0x00ff00, overrideRedirect ? 1u : 0u};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, screen->width_in_pixels,
                      screen->height_in_pixels, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                      XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
    return window;
}

void hold(int seconds, const std::function<void()> &each50ms = {})
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < end) {
        if (each50ms)
            each50ms();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3)
        return 2;
    xcb_connection_t *c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "pupil_x: no display\n");
        return 1;
    }
    xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const std::string what = argv[1];
    const auto target = xcb_window_t(std::strtoul(argv[2], nullptr, 0));
    const int seconds = std::atoi(argv[2]);
    if (what == "unmap") {
        xcb_unmap_window(c, target);
    } else if (what == "lower") {
        // The pupil's own window shown, and the lock put below it.
        xcb_map_window(c, ownWindow(c, screen, true));
        const uint32_t below = XCB_STACK_MODE_BELOW;
        xcb_configure_window(c, target, XCB_CONFIG_WINDOW_STACK_MODE, &below);
    } else if (what == "kill") {
        xcb_kill_client(c, target);
    } else if (what == "shrink") {
        const uint32_t size[] = {10, 10};
        xcb_configure_window(c, target, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, size);
    } else if (what == "reparent") {
        const xcb_window_t parent = ownWindow(c, screen, true);
        xcb_reparent_window(c, target, parent, 0, 0);
    } else if (what == "cover") {
        const xcb_window_t window = ownWindow(c, screen, true);
        xcb_map_window(c, window);
        roundTrip(c);
        std::puts("done");
        std::fflush(stdout);
        const uint32_t above = XCB_STACK_MODE_ABOVE;
        hold(seconds, [&] {
            xcb_configure_window(c, window, XCB_CONFIG_WINDOW_STACK_MODE, &above);
            xcb_flush(c);
        });
        xcb_disconnect(c);
        return 0;
    } else if (what == "grab") {
        auto *keyboard = xcb_grab_keyboard_reply(
            c, xcb_grab_keyboard(c, 0, screen->root, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC), nullptr);
        const bool granted = keyboard && keyboard->status == XCB_GRAB_STATUS_SUCCESS;
        std::free(keyboard);
        std::puts(granted ? "done" : "refused");
        std::fflush(stdout);
        hold(seconds);
        xcb_disconnect(c);
        return granted ? 0 : 1;
    } else {
        return 2;
    }
    roundTrip(c);
    std::puts("done");
    xcb_disconnect(c);
    return 0;
}
