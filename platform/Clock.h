#pragma once
// Time as the program reads it: seconds of uptime for every rule, the wall-clock date only
// where a date is stored or shown.

#include "core/foundation/Date.h"

namespace corvane::platform {

class Clock {
 public:
  virtual ~Clock() = default;
  // Seconds since an arbitrary fixed point (system start); never goes back on a real machine.
  virtual double uptime() const = 0;
  // The wall-clock date.
  virtual Date now() const = 0;
};

}  // namespace corvane::platform
