#include "platform/live/StderrLog.h"

#include <chrono>
#include <cstdio>
#include <string>

#include "core/foundation/Date.h"

namespace corvane::live {

void StderrLog::write(const platform::LogRecord& record) {
  if (record.level < minimum_) return;
  const Date now =
      Date::fromUnix(std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count());
  std::string line = now.iso8601() + " " + record.subsystem + "[" + record.category + "] " +
                     std::string(platform::logLevelName(record.level)) + ": " + record.message + "\n";
  std::scoped_lock guard(mutex_);
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

}  // namespace corvane::live
