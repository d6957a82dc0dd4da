// A HID++ mouse made with /dev/uhid inside the rig's machine: the kernel's generic HID driver
// binds it, so it has a real hidraw node (and an evdev node) as a Bluetooth mouse has. Each
// HID++ request the program writes to the node reaches this process as the device's output
// report and is answered from the mouse's feature table (the simulated device state the other
// tests use), as input reports through the kernel.
//   kernel_hidpp_mouse <name> <product id (hex)> [thumb-wheel-diverted]
// With "thumb-wheel-diverted" the mouse starts with its thumb wheel diverted, as another program
// can leave it. Prints "ready" once the device exists. Reads commands on standard input: "state"
// prints the device state and the requests answered so far as one JSON line; "press <control id
// (hex)>" sends the notification of the diverted controls with that one held, "release" the one
// with none held; "wheel <mode> <SmartShift threshold> <thumb wheel inverted 0|1>" changes the
// wheel settings on the device itself, as another program or the device's own button would;
// "quit" (or the end of the input) removes the device.
#include <fcntl.h>
#include <linux/uhid.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/sim/SimHidFixtures.h"
#include "platform/sim/SimHidpp.h"

namespace {

using corvane::sim::SimHidppDeviceState;

// The peers' shared HID++ 2.0 answers.
struct Answers : corvane::sim::SimHidppPeer {
  using SimHidppPeer::answerFeature;
};

bool writeEvent(int fd, const uhid_event& event) {
  return ::write(fd, &event, sizeof event) == static_cast<ssize_t>(sizeof event);
}

bool sendInput(int fd, const std::vector<uint8_t>& report) {
  uhid_event input{};
  input.type = UHID_INPUT2;
  input.u.input2.size = static_cast<uint16_t>(std::min(report.size(), sizeof input.u.input2.data));
  std::memcpy(input.u.input2.data, report.data(), input.u.input2.size);
  return writeEvent(fd, input);
}

// The reprogrammable controls' notification (event 0, software id 0): the held controls' ids.
std::vector<uint8_t> heldControls(const SimHidppDeviceState& s, std::optional<uint16_t> held) {
  std::vector<uint8_t> report(20, 0);
  report[0] = 0x11;
  report[1] = 0xFF;
  report[2] = s.featureIndex(corvane::sim::HidppFeature::reprogrammableControls).value_or(0);
  if (held) {
    report[4] = static_cast<uint8_t>(*held >> 8);
    report[5] = static_cast<uint8_t>(*held & 0xFF);
  }
  return report;
}

std::string stateJson(const SimHidppDeviceState& s, const std::map<std::string, int>& requests) {
  std::string out = "{\"batteryPercent\": " + std::to_string(s.batteryPercent) + ", \"dpi\": " + std::to_string(s.dpi) + ", \"wheelMode\": " + std::to_string(s.wheelMode) +
                    ", \"smartShiftThreshold\": " + std::to_string(s.smartShiftThreshold) +
                    ", \"thumbWheelDiverted\": " + (s.thumbWheelDiverted ? "true" : "false") +
                    ", \"thumbWheelInverted\": " + (s.thumbWheelInverted ? "true" : "false") + ", \"diverted\": [";
  bool first = true;
  for (const auto& c : s.controls) {
    if (!c.diverted) continue;
    out += (first ? "" : ", ") + std::to_string(c.controlID);
    first = false;
  }
  out += "], \"requests\": {";
  first = true;
  for (const auto& [key, count] : requests) {
    out += (first ? "\"" : ", \"") + key + "\": " + std::to_string(count);
    first = false;
  }
  return out + "}}";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && !(argc == 4 && std::string(argv[3]) == "thumb-wheel-diverted")) {
    std::fputs("usage: kernel_hidpp_mouse <name> <product id (hex)> [thumb-wheel-diverted]\n", stderr);
    return 2;
  }
  const int fd = ::open("/dev/uhid", O_RDWR | O_CLOEXEC);
  if (fd < 0) {
    std::perror("kernel_hidpp_mouse: /dev/uhid");
    return 1;
  }
  uhid_event create{};
  create.type = UHID_CREATE2;
  auto& c = create.u.create2;
  std::snprintf(reinterpret_cast<char*>(c.name), sizeof c.name, "%s", argv[1]);
  std::snprintf(reinterpret_cast<char*>(c.uniq), sizeof c.uniq, "d2:4e:1c:0a:7f:30");
  const auto descriptor = corvane::sim::SimHidFixtures::batteryMouseDescriptor();
  c.rd_size = static_cast<uint16_t>(descriptor.size());
  std::memcpy(c.rd_data, descriptor.data(), descriptor.size());
  c.bus = 0x05;  // Bluetooth
  c.vendor = 0x046D;
  c.product = static_cast<uint32_t>(std::stoul(argv[2], nullptr, 16));
  c.version = 1;
  if (!writeEvent(fd, create)) {
    std::perror("kernel_hidpp_mouse: create");
    return 1;
  }
  std::puts("ready");
  std::fflush(stdout);

  SimHidppDeviceState state = SimHidppDeviceState::mouse();
  state.thumbWheelDiverted = argc == 4;
  std::map<std::string, int> requests;  // "<feature id>.<function>" in hex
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
          std::puts(stateJson(state, requests).c_str());
          std::fflush(stdout);
        } else if (line.starts_with("press ")) {
          sendInput(fd, heldControls(state, static_cast<uint16_t>(std::stoul(line.substr(6), nullptr, 16))));
        } else if (line == "release") {
          sendInput(fd, heldControls(state, std::nullopt));
        } else if (line.starts_with("wheel ")) {
          unsigned mode = 0, threshold = 0, inverted = 0;
          if (std::sscanf(line.c_str() + 6, "%u %u %u", &mode, &threshold, &inverted) == 3) {
            state.wheelMode = static_cast<uint8_t>(mode);
            state.smartShiftThreshold = static_cast<uint8_t>(threshold);
            state.thumbWheelInverted = inverted != 0;
          }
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
      reply.u.get_report_reply.err = EIO;
      writeEvent(fd, reply);
      continue;
    }
    if (event.type == UHID_SET_REPORT) {
      uhid_event reply{};
      reply.type = UHID_SET_REPORT_REPLY;
      reply.u.set_report_reply.id = event.u.set_report.id;
      reply.u.set_report_reply.err = EIO;
      writeEvent(fd, reply);
      continue;
    }
    if (event.type != UHID_OUTPUT) continue;
    const std::span<const uint8_t> request(event.u.output.data, event.u.output.size);
    // HID++ to the device itself (a direct device is index 0xFF): short or long reports.
    if (request.size() < 4 || (request[0] != 0x10 && request[0] != 0x11) || request[1] != 0xFF) continue;
    const uint8_t index = request[2];
    char key[16];
    std::snprintf(key, sizeof key, "%04x.%x", index < state.features.size() ? state.features[index] : 0xFFFF,
                  request[3] >> 4);
    ++requests[key];
    const auto reply = Answers::answerFeature(state, 0xFF, request);
    if (!reply.empty()) sendInput(fd, reply);
  }
  uhid_event destroy{};
  destroy.type = UHID_DESTROY;
  writeEvent(fd, destroy);
  ::close(fd);
  return 0;
}
