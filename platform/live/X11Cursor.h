#pragma once
// The pointer hidden on an X display over every window, other applications' and the root window
// included (a cursor of the program's own windows hides it over those only): the XFixes
// extension's hide and show. The server counts a client's hides and drops them when its
// connection closes, so a program that ends without showing leaves no hidden pointer behind.

#include <memory>

namespace corvane::live {

class X11Connection;

class X11Cursor final {
 public:
  // None when the display lacks XFixes 4, the version that hides.
  static std::unique_ptr<X11Cursor> open(std::shared_ptr<X11Connection> display);
  // Shows what it hid.
  ~X11Cursor();
  X11Cursor(const X11Cursor&) = delete;
  X11Cursor& operator=(const X11Cursor&) = delete;

  // At most one hide of this object is outstanding: a second hide, or a show with none, does
  // nothing (the server refuses a show without its hide). One thread only (the event system's
  // main queue).
  void hide();
  void show();
  bool isHidden() const { return hidden_; }

 private:
  explicit X11Cursor(std::shared_ptr<X11Connection> display);
  std::shared_ptr<X11Connection> display_;
  bool hidden_ = false;
};

}  // namespace corvane::live
