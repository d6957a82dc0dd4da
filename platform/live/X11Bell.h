#pragma once
// The alert sound on an X display: the server's bell, which the desktop turns into its own alert
// (the sound theme's bell, or a flash where the user chose a visual bell).

#include <memory>

#include "platform/SystemServices.h"

namespace corvane::live {

class X11Connection;

class X11Bell final : public platform::SystemSounds {
 public:
  explicit X11Bell(std::shared_ptr<X11Connection> connection) : connection_(std::move(connection)) {}
  void beep() override;

 private:
  std::shared_ptr<X11Connection> connection_;
};

}  // namespace corvane::live
