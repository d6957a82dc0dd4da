#pragma once
// A log that keeps its lines for assertions.

#include <mutex>
#include <string_view>
#include <vector>

#include "platform/Log.h"

namespace corvane::sim {

class RecordingLog final : public platform::Log {
 public:
  void write(const platform::LogRecord& record) override;

  std::vector<platform::LogRecord> records() const;
  // The lines of one category, in order.
  std::vector<platform::LogRecord> records(std::string_view category) const;
  // Whether any line's message contains `text`.
  bool contains(std::string_view text) const;
  void clear();

 private:
  mutable std::mutex mutex_;
  std::vector<platform::LogRecord> records_;
};

}  // namespace corvane::sim
