#include "platform/live/LiveLoginItems.h"

#include <fstream>
#include <sstream>
#include <system_error>

#include "platform/live/JsonFileDefaultsStore.h"

namespace corvane::live {

using platform::LoginItemError;
using platform::LoginItemStatus;

namespace liveloginitems {

bool isSafeIdentifier(const std::string& id) {
  if (id.empty() || id.front() == '.' || id.find("..") != std::string::npos) return false;
  for (char c : id) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                    c == '-' || c == '_';
    if (!ok) return false;
  }
  return true;
}

// The escapes of a string value: backslash, newline, tab and carriage return.
std::string escapeStringValue(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      default: out += c;
    }
  }
  return out;
}

}  // namespace liveloginitems

LiveLoginItems::LiveLoginItems(std::filesystem::path configurationFolder, std::string identifier,
                               std::string displayName, std::filesystem::path executable)
    : folder_(std::move(configurationFolder) / "autostart"),
      identifier_(std::move(identifier)),
      displayName_(std::move(displayName)),
      executable_(std::move(executable)) {}

std::filesystem::path LiveLoginItems::entryFile() const { return folder_ / (identifier_ + ".desktop"); }

std::string LiveLoginItems::quoteExecArgument(const std::string& argument) {
  std::string quoted = "\"";
  for (char c : argument) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
    quoted += c;
  }
  quoted += '"';
  std::string out;
  for (char c : liveloginitems::escapeStringValue(quoted)) {
    if (c == '%') out += '%';
    out += c;
  }
  return out;
}

std::string LiveLoginItems::entryText() const {
  std::ostringstream text;
  text << "[Desktop Entry]\n"
       << "Type=Application\n"
       << "Name=" << liveloginitems::escapeStringValue(displayName_) << "\n"
       << "Exec=" << quoteExecArgument(executable_.string()) << "\n"
       << "Terminal=false\n"
       << "X-GNOME-Autostart-enabled=true\n";
  return text.str();
}

LoginItemStatus LiveLoginItems::status() const {
  std::error_code ec;
  if (!liveloginitems::isSafeIdentifier(identifier_) || !std::filesystem::is_regular_file(executable_, ec))
    return LoginItemStatus::notFound;
  std::ifstream in(entryFile(), std::ios::binary);
  if (!in) return LoginItemStatus::notRegistered;
  const std::string expectedExec = "Exec=" + quoteExecArgument(executable_.string());
  bool inEntry = false;
  bool namesProgram = false;
  bool switchedOff = false;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line.front() == '[') {
      inEntry = line == "[Desktop Entry]";
      continue;
    }
    if (!inEntry) continue;
    if (line == expectedExec) namesProgram = true;
    if (line == "Hidden=true" || line == "X-GNOME-Autostart-enabled=false") switchedOff = true;
  }
  if (!namesProgram) return LoginItemStatus::notRegistered;
  return switchedOff ? LoginItemStatus::requiresApproval : LoginItemStatus::enabled;
}

void LiveLoginItems::registerService() {
  if (status() == LoginItemStatus::notFound)
    throw LoginItemError("The program cannot be found at " + executable_.string() + ".");
  std::string problem;
  if (!writeFileAtomically(entryFile(), entryText(), problem)) throw LoginItemError(problem);
}

void LiveLoginItems::unregisterService() {
  if (!liveloginitems::isSafeIdentifier(identifier_)) throw LoginItemError("The login item cannot be found.");
  std::error_code ec;
  std::filesystem::remove(entryFile(), ec);
  if (ec) throw LoginItemError("cannot remove " + entryFile().string() + ": " + ec.message());
}

}  // namespace corvane::live
