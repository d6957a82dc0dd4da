// Prints the natural scrolling the live back-end reads from an X display's pointers, as the drag
// pan asks it: "natural true", "natural false" or "natural none".
//   kernel_pointer_settings <display>
#include <cstdio>

#include "platform/live/X11Connection.h"
#include "platform/live/X11PointerSettings.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: kernel_pointer_settings <display>\n");
    return 2;
  }
  auto connection = corvane::live::X11Connection::open(argv[1]);
  if (!connection) {
    std::fprintf(stderr, "kernel_pointer_settings: cannot connect to %s\n", argv[1]);
    return 1;
  }
  corvane::live::X11PointerSettings settings(connection);
  const auto natural = settings.naturalScrolling();
  std::printf("natural %s\n", natural ? (*natural ? "true" : "false") : "none");
  return 0;
}
