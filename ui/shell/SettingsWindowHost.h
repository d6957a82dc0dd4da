#pragma once
// The main settings window: created the first time it is shown, 788 points wide and as high as
// its content, hidden instead of closed, and its pages dropped 2 s after it was hidden (they
// are built again when it is shown). Showing and hiding post the load and unload
// notifications, on which the controller builds its pages and lets them go. The pages come
// through `SettingsContent`; until they exist a placeholder page stands in.


#include <cstdint>
#include <memory>

#include "app/shell/ShellNotifications.h"
#include "app/shell/ShellVocabulary.h"
#include "core/foundation/Geometry.h"
#include "platform/Host.h"

#include <QPointer>
#include <QWidget>

namespace corvane::ui {

// Builds the pages of the settings window into a parent that the host owns.
class SettingsContent {
 public:
  virtual ~SettingsContent() = default;
  virtual QWidget* makePage(QWidget* parent) = 0;
};

class PlaceholderSettingsContent final : public SettingsContent {
 public:
  QWidget* makePage(QWidget* parent) override;
};

// The main settings window (the one window named "CorvaneSettings"), or none before it was made.
QWidget* settingsWindow();

class SettingsWindowController final : public QObject {
  Q_OBJECT
 public:
  static constexpr int kWidth = 788;
  static constexpr double kUnloadDelay = 2.0;
  static constexpr const char* kWindowIdentifier = ShellVocabulary::kSettingsWindowIdentifier;

  // `notifications`: where the window's content is loaded and unloaded and a change of the
  // interface language is posted.
  SettingsWindowController(platform::Host& host, std::unique_ptr<SettingsContent> content,
                           ShellNotifications& notifications = ShellNotifications::defaultCenter());
  ~SettingsWindowController() override;

  void showSettingsWindow();
  void hideSettingsWindow();
  QWidget* window() const { return window_; }
  bool isContentLoaded() const { return page_ != nullptr; }
  // Fixes the window to a content size: it can be neither smaller nor larger.
  void applyContentSize(int width, int height);

 private:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void loadContent();
  // The pages go once the window has stayed hidden for the unload delay.
  void scheduleContentRelease();
  // The pages' coalesced size reports: only while they are loaded, 788 wide.
  void contentSizeReported(Size size);

  platform::Host& host_;
  std::unique_ptr<SettingsContent> content_;
  QPointer<QWidget> window_;
  QPointer<QWidget> page_;
  ShellNotifications& notifications_;
  uint64_t hideGeneration_ = 0;
  Subscription languageObserver_;
  Subscription loadObserver_;
  Subscription unloadObserver_;
  std::shared_ptr<SettingsWindowController*> self_;
};

}  // namespace corvane::ui
