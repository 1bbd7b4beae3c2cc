// time_to_window COMMAND [ARGS...]: runs COMMAND on $DISPLAY and returns once
// it maps its first top-level window, ending it. Timed by hyperfine, this is
// a program's whole start-up as a user sees it. The map event is watched on
// the root window, subscribed before COMMAND starts, so nothing is missed; use
// an otherwise empty X server (Xvfb), where the program's window is the only
// one mapped.
#include <xcb/xcb.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sys/wait.h>
#include <unistd.h>

int main(int argc, char **argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: time_to_window COMMAND [ARGS...]\n");
    return 2;
  }
  xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(connection)) {
    std::fprintf(stderr, "time_to_window: cannot open the display\n");
    return 2;
  }
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
  const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
  xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &mask);
  xcb_flush(connection);

  const pid_t child = fork();
  if (child == 0) {
    execvp(argv[1], argv + 1);
    _exit(127);
  }
  while (xcb_generic_event_t *event = xcb_wait_for_event(connection)) {
    const bool mapped = (event->response_type & 0x7f) == XCB_MAP_NOTIFY;
    std::free(event);
    if (mapped) {
      kill(child, SIGTERM);
      waitpid(child, nullptr, 0);
      xcb_disconnect(connection);
      return 0;
    }
  }
  kill(child, SIGTERM);
  waitpid(child, nullptr, 0);
  return 1;
}
