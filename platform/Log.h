#pragma once
// The logging facade: every line carries a subsystem (the application identifier) and a
// category (the component). The simulated host records lines for tests; the live host writes
// them to standard error.

#include <string>
#include <string_view>

namespace corvane::platform {

enum class LogLevel { debug, info, notice, error, fault };

std::string_view logLevelName(LogLevel level);

struct LogRecord {
  LogLevel level = LogLevel::info;
  std::string subsystem;
  std::string category;
  std::string message;

  bool operator==(const LogRecord&) const = default;
};

// Where lines go. Implementations are safe to call from any thread.
class Log {
 public:
  virtual ~Log() = default;
  virtual void write(const LogRecord& record) = 0;
};

// A component's handle on the log. The Log must outlive it.
class Logger {
 public:
  Logger(Log& log, std::string subsystem, std::string category)
      : log_(&log), subsystem_(std::move(subsystem)), category_(std::move(category)) {}

  void log(LogLevel level, std::string message) const {
    log_->write(LogRecord{level, subsystem_, category_, std::move(message)});
  }
  void debug(std::string message) const { log(LogLevel::debug, std::move(message)); }
  void info(std::string message) const { log(LogLevel::info, std::move(message)); }
  void notice(std::string message) const { log(LogLevel::notice, std::move(message)); }
  void error(std::string message) const { log(LogLevel::error, std::move(message)); }
  void fault(std::string message) const { log(LogLevel::fault, std::move(message)); }

  const std::string& subsystem() const { return subsystem_; }
  const std::string& category() const { return category_; }

 private:
  Log* log_;
  std::string subsystem_;
  std::string category_;
};

}  // namespace corvane::platform
