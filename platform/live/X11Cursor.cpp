#include "platform/live/X11Cursor.h"

#include <xcb/xfixes.h>

#include <cstdlib>

#include "platform/live/X11Native.h"

namespace corvane::live {

std::unique_ptr<X11Cursor> X11Cursor::open(std::shared_ptr<X11Connection> display) {
  if (!display) return nullptr;
  xcb_connection_t* c = display->native().connection;
  const xcb_query_extension_reply_t* fixes = xcb_get_extension_data(c, &xcb_xfixes_id);
  if (!fixes || !fixes->present) return nullptr;
  // The server takes XFixes requests only of the version a client asked for.
  auto version = xcb_xfixes_query_version_reply(c, xcb_xfixes_query_version(c, 4, 0), nullptr);
  const bool hides = version && version->major_version >= 4;
  std::free(version);
  if (!hides) return nullptr;
  return std::unique_ptr<X11Cursor>(new X11Cursor(std::move(display)));
}

X11Cursor::X11Cursor(std::shared_ptr<X11Connection> display) : display_(std::move(display)) {}

X11Cursor::~X11Cursor() { show(); }

void X11Cursor::hide() {
  if (hidden_) return;
  auto& native = display_->native();
  xcb_xfixes_hide_cursor(native.connection, native.root);
  native.flush();
  hidden_ = true;
}

void X11Cursor::show() {
  if (!hidden_) return;
  auto& native = display_->native();
  xcb_xfixes_show_cursor(native.connection, native.root);
  native.flush();
  hidden_ = false;
}

}  // namespace corvane::live
