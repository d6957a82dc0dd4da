#pragma once
// Log lines on standard error: "<UTC time> <subsystem>[<category>] <level>: <message>".

#include <mutex>

#include "platform/Log.h"

namespace corvane::live {

class StderrLog final : public platform::Log {
 public:
  explicit StderrLog(platform::LogLevel minimum = platform::LogLevel::info) : minimum_(minimum) {}
  void write(const platform::LogRecord& record) override;

 private:
  platform::LogLevel minimum_;
  std::mutex mutex_;
};

}  // namespace corvane::live
