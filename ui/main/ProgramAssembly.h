#pragma once
// The program's objects over a host, wired as the program runs them: the interface language,
// the one-time import of the former edition's defaults, crash reporting with the user's consent,
// the update controller, the application model with every collaborator the interface gives it,
// the heads-up windows, the settings content and the application delegate. The program builds
// one over its live host; the benchmarks of the live program build the same over fake devices.

#include <memory>
#include <string>

namespace corvane {
class AppModel;
namespace platform {
class Host;
}
}  // namespace corvane

namespace corvane::ui {

class ApplicationDelegate;

class ProgramAssembly final {
 public:
  struct Build {
    std::string version;
    std::string buildNumber;
    std::string crashReportEndpoint;  // https; none when empty
  };

  // Main thread, after the QApplication. Launches the delegate (status item, first windows).
  ProgramAssembly(platform::Host& host, Build build);
  ~ProgramAssembly();
  ProgramAssembly(const ProgramAssembly&) = delete;
  ProgramAssembly& operator=(const ProgramAssembly&) = delete;

  AppModel& model();
  ApplicationDelegate& delegate();

  struct Objects;

 private:
  std::unique_ptr<Objects> objects_;
};

}  // namespace corvane::ui
