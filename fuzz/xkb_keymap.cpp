// A keyboard's keymap as an X server describes it (its GetMap, GetCompatMap, GetIndicatorMap and
// GetNames replies), turned into the requests that load it onto the program's keyboards: every
// count and length in the replies is the server's word, and a reply cut short or lying about its
// counts must give no requests, never a read past its end. The input is the four replies, each
// after its length (two bytes); what is left is the last one's.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "platform/live/X11KeyboardLayout.h"

using namespace corvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::FuzzInput in(data, size);
  const auto part = [&in](bool last) {
    const std::string bytes = last ? in.rest() : in.take(in.u16());
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
  };
  live::x11_keyboard_layout::KeymapReplies replies;
  replies.map = part(false);
  replies.compat = part(false);
  replies.indicators = part(false);
  replies.names = part(true);
  if (const auto requests = live::x11_keyboard_layout::keymapRequests(replies, 3)) {
    // Each request is whole 4-byte units, as xcb sends them.
    for (const auto& request : *requests)
      if (request.size() % 4 != 0 || request.size() < 4) __builtin_trap();
  }
  return 0;
}
