#pragma once
// The cursor tab's pointer section: the custom-speed switch, the acceleration and sensitivity
// rows, the hardware DPI row and the restore button, plus the high-speed guard. Settings that
// need confirmation raise an alert with a five-second countdown that puts the system cursor
// back unless the user keeps them. An unconfirmed high speed never outlives the alert: when
// the user switches device or leaves the page while it is shown, the device it was raised for
// gets the system cursor back.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/pages/PagesPorts.h"
#include "app/pages/TuningRows.h"

namespace corvane::platform {
class Dispatch;
class DispatchQueue;
class Timer;
}  // namespace corvane::platform

namespace corvane::pages {

class CursorSettingsPage final {
 public:
  static constexpr int kCountdownSeconds = 5;
  static constexpr double kAcknowledgedRiskMargin = 1.05;

  struct Layout {
    bool showsDPIRow = false;
    double pointerSectionHeight = 221;
    double snappingSectionHeight = 147;
    double tuningRowHeight = 60;
    double restoreRowHeight = 48;
    bool operator==(const Layout&) const = default;
  };
  struct WarningTexts {
    std::string title;
    std::string message;
    std::string keepTitle;
    std::string restoreTitle;
    bool operator==(const WarningTexts&) const = default;
  };

  CursorSettingsPage(CursorPageModelPort& model, platform::Dispatch& dispatch);
  // Leaving the page: an alert still waiting for the user puts the system cursor back.
  ~CursorSettingsPage();
  CursorSettingsPage(const CursorSettingsPage&) = delete;
  CursorSettingsPage& operator=(const CursorSettingsPage&) = delete;

  CursorPageModelPort& model() { return model_; }
  CursorSettings settings() const { return model_.selectedCursorSettings(); }
  bool speedEnabled() const { return settings().mode != CursorMode::system; }
  Layout layout() const;

  void setSpeedEnabled(bool enabled);
  TuningSliderRow::Inputs accelerationRow();
  TuningSliderRow::Inputs sensitivityRow();
  // The restore button: the reset runs on the next turn of the main queue, after the view has
  // ended any text editing.
  void restoreDefaults();
  static std::string bypassHint();

  bool showingHighSpeedWarning() const { return showingWarning_; }
  int highSpeedCountdown() const { return countdown_; }
  std::optional<double> acknowledgedHighSpeedRisk() const { return acknowledged_; }
  WarningTexts warningTexts() const;
  // The alert's buttons.
  void keepHighSpeed();
  void restoreSystemCursorNow();
  // The page leaves the screen (also run by the destructor).
  void leave();
  // The model changed; notices a new selected device.
  void modelChanged();

  // Runs after every change of the page's own state (alert, countdown).
  std::function<void()> onStateChange;

 private:
  void changed(std::function<void()> edit);
  void evaluateHighSpeedWarning();
  void showWarning();
  void hideWarning();
  void tick();
  void revertUnconfirmed();
  void notify();

  CursorPageModelPort& model_;
  platform::Dispatch& dispatch_;
  bool showingWarning_ = false;
  int countdown_ = kCountdownSeconds;
  std::optional<double> acknowledged_;
  // The device whose settings the shown alert asks about (none: every connected device).
  std::optional<std::string> warningDeviceID_;
  std::optional<std::string> lastDeviceID_;
  std::unique_ptr<platform::Timer> countdownTimer_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  bool left_ = false;
};

}  // namespace corvane::pages
