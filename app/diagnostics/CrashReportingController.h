#pragma once
// Decides whether crash reports may leave the machine. The consent lives in the standard user
// defaults under "diagnostics.crashReportingEnabled"; the first start writes it as given, and
// the general settings page withdraws it. With consent and a usable https endpoint (a build
// sets one; by default there is none, and nothing is ever sent) the crash handler runs; at the
// next start the records it left are scrubbed and posted, one per crash. Without consent
// nothing is sent, and withdrawing it deletes the records still waiting.
//
// Main thread.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "app/diagnostics/DiagnosticStore.h"
#include "core/foundation/Json.h"
#include "core/foundation/Published.h"

namespace corvane::platform {
class Host;
}

namespace corvane {

struct CrashReportingConfiguration {
  // The build's crash-reporting endpoint entry, as stored (may be empty or blank).
  std::string endpoint;
  DiagnosticAppInfo app;
  // Where the crash handler leaves its records.
  std::filesystem::path crashFolder;
};

class CrashReportingController final {
 public:
  // The defaults key holding the identifier of the last report that passed the hook.
  static constexpr std::string_view kLastEventIDKey = "diagnostics.lastCrashReportID";

  CrashReportingController(platform::Host& host, CrashReportingConfiguration configuration);
  ~CrashReportingController();
  CrashReportingController(const CrashReportingController&) = delete;
  CrashReportingController& operator=(const CrashReportingController&) = delete;

  // True while the crash handler really runs under this controller.
  Published<bool>& isRunning() { return isRunning_; }
  Published<std::optional<std::string>>& lastEventID() { return lastEventID_; }

  // Applies the stored consent at launch, writing it as given when nothing is stored yet:
  // starts the client (and sends what earlier crashes left) while it holds.
  void startFromStoredPreference();
  // Stores the consent and starts or stops the client.
  void setEnabled(bool enabled);
  // The endpoint, trimmed, when it is a usable https address.
  bool isConfigured() const { return endpoint_.has_value(); }
  static std::optional<std::string> validatedEndpoint(std::string_view stored);

  // The report built from one crash record, before the hook.
  Json reportFromRecord(const Json& record, const std::string& eventID) const;
  // Removes identifying data from a report in place.
  static void scrub(Json& report);
  // The hook every report passes: scrubs it and remembers its identifier.
  Json beforeSend(Json report);

 private:
  void sendPendingReports();
  void deletePendingReports();

  platform::Host& host_;
  CrashReportingConfiguration configuration_;
  std::optional<std::string> endpoint_;
  Published<bool> isRunning_{false};
  Published<std::optional<std::string>> lastEventID_{std::nullopt};
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace corvane
