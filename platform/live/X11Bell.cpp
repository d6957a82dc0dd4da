#include "platform/live/X11Bell.h"

#include "platform/live/X11Native.h"

namespace corvane::live {

void X11Bell::beep() {
  auto& n = connection_->native();
  // At the user's own bell volume.
  xcb_bell(n.connection, 0);
  n.flush();
}

}  // namespace corvane::live
