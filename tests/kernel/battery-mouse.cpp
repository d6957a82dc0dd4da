// A USB mouse that keeps its battery in a feature report, made with /dev/uhid inside the rig's
// machine: the kernel's generic HID driver binds it, so it has a real hidraw node, and its level
// reaches a reader only as the answer to a GET_REPORT of that report (the simulated devices'
// descriptor with the feature battery: report 5, the level and the charging bit).
//   kernel_battery_mouse <name> <level (0-100)> [charging]
// Prints "ready" once the device exists. Reads commands on standard input: "state" prints the
// battery report's GET_REPORT requests answered so far as one JSON line ({"asked": n}); "quit"
// (or the end of the input) removes the device.
#include <fcntl.h>
#include <linux/uhid.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/sim/SimHidFixtures.h"

namespace {

constexpr uint8_t kBatteryReport = 5;

bool writeEvent(int fd, const uhid_event& event) {
  return ::write(fd, &event, sizeof event) == static_cast<ssize_t>(sizeof event);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && !(argc == 4 && std::string(argv[3]) == "charging")) {
    std::fputs("usage: kernel_battery_mouse <name> <level (0-100)> [charging]\n", stderr);
    return 2;
  }
  const int level = std::stoi(argv[2]);
  const bool charging = argc == 4;
  const int fd = ::open("/dev/uhid", O_RDWR | O_CLOEXEC);
  if (fd < 0) {
    std::perror("kernel_battery_mouse: /dev/uhid");
    return 1;
  }
  uhid_event create{};
  create.type = UHID_CREATE2;
  auto& c = create.u.create2;
  std::snprintf(reinterpret_cast<char*>(c.name), sizeof c.name, "%s", argv[1]);
  std::snprintf(reinterpret_cast<char*>(c.phys), sizeof c.phys, "usb-kernel-test-battery/input0");
  const auto descriptor = corvane::sim::SimHidFixtures::featureBatteryMouseDescriptor();
  c.rd_size = static_cast<uint16_t>(descriptor.size());
  std::memcpy(c.rd_data, descriptor.data(), descriptor.size());
  c.bus = 0x03;  // USB
  c.vendor = 0x1D57;
  c.product = 0xAD20;
  c.version = 1;
  if (!writeEvent(fd, create)) {
    std::perror("kernel_battery_mouse: create");
    return 1;
  }
  std::puts("ready");
  std::fflush(stdout);

  int asked = 0;
  std::string command;
  for (;;) {
    pollfd p[2] = {{fd, POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
    if (::poll(p, 2, -1) < 0) continue;
    if (p[1].revents) {
      char buffer[256];
      const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
      if (n <= 0) break;
      command.append(buffer, static_cast<size_t>(n));
      bool quit = false;
      for (size_t end; (end = command.find('\n')) != std::string::npos; command.erase(0, end + 1)) {
        const std::string line = command.substr(0, end);
        if (line == "state") {
          std::printf("{\"asked\": %d}\n", asked);
          std::fflush(stdout);
        } else if (line == "quit") {
          quit = true;
        }
      }
      if (quit) break;
    }
    if (!(p[0].revents & POLLIN)) continue;
    uhid_event event{};
    if (::read(fd, &event, sizeof event) <= 0) continue;
    if (event.type == UHID_GET_REPORT) {
      uhid_event reply{};
      reply.type = UHID_GET_REPORT_REPLY;
      reply.u.get_report_reply.id = event.u.get_report.id;
      // The battery's report, report number first; every other request is refused.
      if (event.u.get_report.rnum == kBatteryReport && event.u.get_report.rtype == UHID_FEATURE_REPORT) {
        ++asked;
        reply.u.get_report_reply.err = 0;
        reply.u.get_report_reply.size = 3;
        reply.u.get_report_reply.data[0] = kBatteryReport;
        reply.u.get_report_reply.data[1] = static_cast<uint8_t>(level);
        reply.u.get_report_reply.data[2] = charging ? 1 : 0;
      } else {
        reply.u.get_report_reply.err = EIO;
      }
      writeEvent(fd, reply);
      continue;
    }
    if (event.type == UHID_SET_REPORT) {
      uhid_event reply{};
      reply.type = UHID_SET_REPORT_REPLY;
      reply.u.set_report_reply.id = event.u.set_report.id;
      reply.u.set_report_reply.err = EIO;
      writeEvent(fd, reply);
    }
  }
  uhid_event destroy{};
  destroy.type = UHID_DESTROY;
  writeEvent(fd, destroy);
  ::close(fd);
  return 0;
}
