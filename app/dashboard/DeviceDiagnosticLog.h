#pragma once
// The device diagnostic-log panel's text: the HID monitor's log lines, oldest first, one line
// feed between them and none after the last; the "no logs" message when there are none. The copy
// button puts exactly that text on the pasteboard.

#include <string>
#include <vector>

namespace corvane {
namespace platform {
class Pasteboard;
}

namespace DeviceDiagnosticLog {

inline constexpr int kPanelWidth = 640;
inline constexpr int kPanelHeight = 420;

std::string text(const std::vector<std::string>& entries);
void copy(platform::Pasteboard& pasteboard, const std::vector<std::string>& entries);

}  // namespace DeviceDiagnosticLog
}  // namespace corvane
