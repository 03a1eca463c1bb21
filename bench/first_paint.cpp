// Times a program's first paint from outside, as the X server sees it:
// starts the program, watches every drawing on the screen with the DAMAGE
// extension, and prints the milliseconds from the start to the first drawing
// of at least the given area (a window's first frame, not a cursor or a
// caret). The program is ended afterwards unless asked to keep it.
//   first_paint [--min-area PIXELS] [--keep] PROGRAM [ARGS...]
// Prints "first_paint_ms N pid P"; exit status 1 when nothing was drawn
// within 20 s.
#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

int main(int argc, char **argv)
{
    long minArea = 100 * 100;
    bool keep = false;
    int first = 1;
    while (first < argc && argv[first][0] == '-') {
        if (!std::strcmp(argv[first], "--min-area") && first + 1 < argc) {
            minArea = std::atol(argv[first + 1]);
            first += 2;
        } else if (!std::strcmp(argv[first], "--keep")) {
            keep = true;
            ++first;
        } else {
            break;
        }
    }
    if (first >= argc) {
        std::fprintf(stderr, "usage: %s [--min-area PIXELS] [--keep] PROGRAM [ARGS...]\n", argv[0]);
        return 2;
    }
    xcb_connection_t *x = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(x)) {
        std::fprintf(stderr, "first_paint: no X display\n");
        return 2;
    }
    const xcb_query_extension_reply_t *ext = xcb_get_extension_data(x, &xcb_damage_id);
    if (!ext || !ext->present) {
        std::fprintf(stderr, "first_paint: the X server has no DAMAGE extension\n");
        return 2;
    }
    xcb_damage_query_version_reply_t *version =
        xcb_damage_query_version_reply(x, xcb_damage_query_version(x, 1, 1), nullptr);
    std::free(version);
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(x)).data;
    // Every rectangle drawn on the root window and inside it.
    const xcb_damage_damage_t damage = xcb_generate_id(x);
    xcb_damage_create(x, damage, screen->root, XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
    // A round trip: the damage object exists before the program starts.
    std::free(xcb_get_input_focus_reply(x, xcb_get_input_focus(x), nullptr));

    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        execvp(argv[first], argv + first);
        std::perror("first_paint: exec");
        _exit(127);
    }
    const int fd = xcb_get_file_descriptor(x);
    long result = -1;
    while (result < 0) {
        const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
        if (waited > 20000)
            break;
        pollfd p{fd, POLLIN, 0};
        poll(&p, 1, 100);
        while (xcb_generic_event_t *event = xcb_poll_for_event(x)) {
            if ((event->response_type & 0x7f) == ext->first_event + XCB_DAMAGE_NOTIFY) {
                const auto *notify = reinterpret_cast<xcb_damage_notify_event_t *>(event);
                if (long(notify->area.width) * notify->area.height >= minArea && result < 0)
                    result = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count();
            }
            std::free(event);
        }
        if (xcb_connection_has_error(x))
            break;
    }
    if (result >= 0)
        std::printf("first_paint_ms %.1f pid %d\n", result / 1000.0, int(pid));
    std::fflush(stdout);
    if (!keep) {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
    xcb_disconnect(x);
    return result >= 0 ? 0 : 1;
}
