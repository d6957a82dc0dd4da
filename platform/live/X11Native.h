#pragma once
// The wire side of X11Connection: the xcb connection, the EWMH atoms and small property
// readers. Included only by the X11 sources of the live back-end.

#include <xcb/xcb.h>
#include <xcb/xcb_ewmh.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/live/X11Connection.h"

namespace corvane::live {

struct X11Connection::Native {
  xcb_connection_t* connection = nullptr;
  xcb_ewmh_connection_t ewmh{};
  bool ewmhReady = false;
  int screenNumber = 0;
  xcb_window_t root = 0;
  uint16_t rootWidth = 0;
  uint16_t rootHeight = 0;
  // A window of our own: the event thread is woken through it.
  xcb_window_t helper = 0;
  xcb_atom_t wmState = 0;
  xcb_atom_t wmChangeState = 0;
  xcb_atom_t wake = 0;

  ~Native();

  xcb_atom_t intern(const char* name) const;
  // A property's 32-bit items (cardinals, windows, atoms); empty when absent.
  std::vector<uint32_t> items(xcb_window_t window, xcb_atom_t property) const;
  std::optional<uint32_t> item(xcb_window_t window, xcb_atom_t property) const;
  // A text property (UTF-8 or Latin-1 as stored); none when absent.
  std::optional<std::string> text(xcb_window_t window, xcb_atom_t property) const;
  // Sends a client message to the root window, as window managers expect requests.
  void sendToRoot(xcb_window_t window, xcb_atom_t type, uint32_t d0, uint32_t d1 = 0, uint32_t d2 = 0,
                  uint32_t d3 = 0, uint32_t d4 = 0) const;
  void flush() const { xcb_flush(connection); }
};

}  // namespace corvane::live
