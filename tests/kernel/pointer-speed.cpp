// Reads, writes and puts back a mouse's native pointer resolution and acceleration through the
// native bridge over the live back-end's per-device speeds of an X display, as the HID monitor
// does when a mouse comes, when its cursor settings are applied and when they are restored:
//   kernel_pointer_speed <display> <vendor> <product> <resolution> <acceleration>
// (ids in hexadecimal). Prints "read found=F resolution=R acceleration=A", then the write's
// "write ok=F resolution=R acceleration=A", then waits for a line on its input before the
// restore's "restore ok=F resolution=R acceleration=A".
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>

#include "app/nativebridge/NativePointerController.h"
#include "app/nativebridge/PointerSpeedEventSystem.h"
#include "platform/live/X11Connection.h"
#include "platform/live/X11PointerSpeeds.h"

namespace {

void print(const char* step, bool ok, const corvane::NBNativePointerProperties& p) {
  std::printf("%s %s=%d resolution=%.9g acceleration=%.9g\n", step, std::string(step) == "read" ? "found" : "ok",
              ok ? 1 : 0, p.resolution, p.acceleration);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  using namespace corvane;
  if (argc != 6) {
    std::fprintf(stderr, "usage: kernel_pointer_speed <display> <vendor> <product> <resolution> <acceleration>\n");
    return 2;
  }
  auto connection = live::X11Connection::open(argv[1]);
  if (!connection) {
    std::fprintf(stderr, "kernel_pointer_speed: cannot connect to %s\n", argv[1]);
    return 1;
  }
  const auto vendor = static_cast<int32_t>(std::strtol(argv[2], nullptr, 16));
  const auto product = static_cast<int32_t>(std::strtol(argv[3], nullptr, 16));
  live::X11PointerSpeeds speeds(connection);
  auto client = std::make_shared<NBPointerSpeedEventSystemClient>(speeds);
  NBNativePointerController* controller = NBNativePointerControllerCreate(client);

  NBNativePointerProperties snapshot;
  const bool found = NBNativePointerControllerRead(controller, vendor, product, 0, false, &snapshot);
  print("read", found, snapshot);
  NBNativePointerProperties written;
  const bool wrote = NBNativePointerControllerWrite(controller, vendor, product, 0, false, true, std::atof(argv[4]),
                                                    std::atof(argv[5]), true, &written);
  print("write", wrote, written);
  std::string line;
  std::getline(std::cin, line);
  // A fresh controller, as the monitor makes after a failure; the client is the same.
  NBNativePointerControllerDestroy(controller);
  controller = NBNativePointerControllerCreate(client);
  NBNativePointerProperties restored;
  const bool back = NBNativePointerControllerWrite(controller, vendor, product, 0, false, true, snapshot.resolution,
                                                   snapshot.acceleration, true, &restored);
  print("restore", back, restored);
  NBNativePointerControllerDestroy(controller);
  return found && wrote && back ? 0 : 1;
}
