#pragma once
// The diagnostics tools block's state and actions, without Qt: capture (start, or stop and
// export at once), export the support package, copy the summary, clear after confirmation, and
// the status line of the detailed style. Each embedding has its own feedback and prompt flag;
// the store's capture state is shared.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/diagnostics/SupportBundleController.h"
#include "core/foundation/Published.h"

namespace corvane {

class DiagnosticStore;

class DiagnosticsToolsModel {
 public:
  enum class Style { detailed, deviceCenter };
  enum class Action { capture, exportPackage, copyInformation, clearData };

  struct Ports {
    // What building the package needs: the host, the store, the support model.
    std::function<SupportBundleContext()> bundleContext;
    // The save panel: the place chosen for a file of that name; none when cancelled.
    std::function<std::optional<std::filesystem::path>(const std::string& fileName)> chooseExportPlace;
    // The HID monitor: empty its log and report its connected devices again.
    std::function<void()> resetDeviceLog;
  };

  struct Button {
    Action action;
    std::string titleKey;
    std::string symbol;   // drawn in the detailed style only
    std::string tooltip;  // looked up; only the capture button has one
    bool operator==(const Button&) const = default;
  };

  struct StatusLine {
    enum class Tone { orange, secondary };
    std::string text;
    std::optional<std::string> symbol;
    Tone tone = Tone::secondary;
    bool operator==(const StatusLine&) const = default;
  };

  DiagnosticsToolsModel(DiagnosticStore& store, Style style, Ports ports);

  Style style() const { return style_; }
  void setOnChange(std::function<void()> onChange) { onChange_ = std::move(onChange); }

  // ----- what is drawn -----
  // The four buttons in grid order (left to right, top to bottom).
  std::vector<Button> buttons() const;
  // Detailed style: the first status that applies; none otherwise or in the device center.
  std::optional<StatusLine> statusLine() const;
  double gridSpacing() const { return style_ == Style::deviceCenter ? 6 : 8; }
  double gridOpacity() const { return style_ == Style::deviceCenter ? 0.8 : 1.0; }

  // ----- actions -----
  void press(Action action);
  void toggleCapture();
  void exportPackage();
  void copyInformation();
  void requestClear() { setClearConfirmation(true); }
  // The confirmation's destructive button; its cancel button only closes it.
  void confirmClear();
  void dismissClearConfirmation() { setClearConfirmation(false); }

  const std::optional<std::string>& feedbackKey() const { return feedbackKey_; }
  bool showsClearConfirmation() const { return showClearConfirmation_; }
  bool shouldPromptToExportCapture() const { return shouldPromptToExportCapture_; }

 private:
  void changed();
  void setFeedback(std::optional<std::string> key);
  void setClearConfirmation(bool shown);
  void reproducingChanged(bool reproducing);

  DiagnosticStore& store_;
  Style style_;
  Ports ports_;
  std::function<void()> onChange_;
  std::optional<std::string> feedbackKey_;
  bool showClearConfirmation_ = false;
  bool shouldPromptToExportCapture_ = false;
  bool lastReproducing_ = false;
  Subscription reproducingSubscription_;
  Subscription availabilitySubscription_;
  Subscription criticalSubscription_;
};

}  // namespace corvane
