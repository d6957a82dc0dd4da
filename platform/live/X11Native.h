#pragma once
// The wire side of X11Connection: the xcb connection, the EWMH atoms and small property
// readers. Included only by the X11 sources of the live back-end.

#include <xcb/xcb.h>
#include <xcb/res.h>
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
  xcb_atom_t wmProtocols = 0;
  xcb_atom_t wmDeleteWindow = 0;
  xcb_atom_t wmTakeFocus = 0;
  xcb_atom_t wake = 0;
  // What tells a window's process: this machine's name (WM_CLIENT_MACHINE names it for a local
  // client), and whether the server's X-Resource extension tells the process of a client as
  // this program sees processes (it named ours rightly, so the server shares our PID namespace).
  std::string hostName;
  bool serverKnowsPids = false;
  // A resource id's client: the bits above the id mask (the X client's index).
  uint32_t clientShift = 0;

  ~Native();

  // With `onlyIfExists`, none when no client made the atom yet (a device property no device has).
  xcb_atom_t intern(const char* name, bool onlyIfExists = false) const;
  // A property's 32-bit items (cardinals, windows, atoms); empty when absent.
  std::vector<uint32_t> items(xcb_window_t window, xcb_atom_t property) const;
  std::optional<uint32_t> item(xcb_window_t window, xcb_atom_t property) const;
  // A text property (UTF-8 or Latin-1 as stored); none when absent.
  std::optional<std::string> text(xcb_window_t window, xcb_atom_t property) const;
  // Sends a client message to the root window, as window managers expect requests.
  void sendToRoot(xcb_window_t window, xcb_atom_t type, uint32_t d0, uint32_t d1 = 0, uint32_t d2 = 0,
                  uint32_t d3 = 0, uint32_t d4 = 0) const;
  void flush() const { xcb_flush(connection); }
  // The process of the client that made `resource`, as the server knows it (X-Resource, only
  // for local clients); none when the server cannot tell.
  xcb_res_query_client_ids_cookie_t askClientProcess(uint32_t resource) const;
  std::optional<int32_t> clientProcess(xcb_res_query_client_ids_cookie_t cookie) const;
};

}  // namespace corvane::live
