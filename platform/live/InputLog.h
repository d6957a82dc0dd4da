#pragma once
// The live input's log, shared by its units: a device is named by its node and a hashed
// identity, never by its name or serial, and no record's content is written. What would repeat
// at every event is said once (`once`, by a key).

#include <set>
#include <string>

#include "platform/Log.h"

namespace corvane::live {

class InputLog {
 public:
  explicit InputLog(platform::Logger logger) : logger_(std::move(logger)) {}
  void info(std::string message) const { logger_.info(std::move(message)); }
  void notice(std::string message) const { logger_.notice(std::move(message)); }
  // Said the first time a key is given.
  void once(const std::string& key, std::string message) {
    if (said_.insert(key).second) logger_.notice(std::move(message));
  }

 private:
  platform::Logger logger_;
  std::set<std::string> said_;
};

}  // namespace corvane::live
