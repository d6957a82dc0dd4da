#include "platform/sim/RecordingLog.h"

namespace corvane::sim {

void RecordingLog::write(const platform::LogRecord& record) {
  std::scoped_lock guard(mutex_);
  records_.push_back(record);
}

std::vector<platform::LogRecord> RecordingLog::records() const {
  std::scoped_lock guard(mutex_);
  return records_;
}

std::vector<platform::LogRecord> RecordingLog::records(std::string_view category) const {
  std::scoped_lock guard(mutex_);
  std::vector<platform::LogRecord> out;
  for (const auto& r : records_) {
    if (r.category == category) out.push_back(r);
  }
  return out;
}

bool RecordingLog::contains(std::string_view text) const {
  std::scoped_lock guard(mutex_);
  for (const auto& r : records_) {
    if (r.message.find(text) != std::string::npos) return true;
  }
  return false;
}

void RecordingLog::clear() {
  std::scoped_lock guard(mutex_);
  records_.clear();
}

}  // namespace corvane::sim
