#pragma once
// The advanced button settings sheet: the two click-through switches of the configuration
// (`BackgroundWindowClickSettings`), edited in a sheet of the settings window and written to the
// store once, after the sheet ended with Done. This is the sheet's coordinator without widgets:
// the UI shows and closes the sheet through `AdvancedButtonSheetHost` and reports its end.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/settings/SheetPresenterRegistry.h"
#include "core/config/Profile.h"
#include "core/foundation/Uuid.h"

namespace corvane {

class ConfigStore;

struct AdvancedButtonSheetSize {
  int width = 368;
  int height = 0;
  bool operator==(const AdvancedButtonSheetSize&) const = default;
};

// The description ("⚠ " and the description text) and, while a switch is on, the warning.
struct AdvancedButtonSheetTexts {
  std::string title;
  std::string left;
  std::string right;
  std::string description;
  std::optional<std::string> warning;
  std::string cancel;
  std::string done;
};
AdvancedButtonSheetTexts advancedButtonSheetTexts(const BackgroundWindowClickSettings& settings);

// The content size: 368 wide; the texts measured by `measureHeight` (11-point text wrapped in
// 304 points) rounded up, at least 16 each, plus 164 of rows and 64 of buttons.
AdvancedButtonSheetSize advancedButtonSheetSize(const BackgroundWindowClickSettings& settings,
                                                const std::function<double(const std::string&)>& measureHeight);

// What the UI does for the coordinator.
class AdvancedButtonSheetHost {
 public:
  virtual ~AdvancedButtonSheetHost() = default;
  // Shows the sheet on the window, built from `settings` (fresh view state).
  virtual void showSheet(const BackgroundWindowClickSettings& settings) = 0;
  // Closes the shown sheet; the UI then calls `sheetDidEnd` (at once or a turn later).
  virtual void closeSheet() = 0;
};

class AdvancedButtonSettingsSheetModel final : public QueuedSheet,
                                               public std::enable_shared_from_this<AdvancedButtonSettingsSheetModel> {
 public:
  // Registers itself under `presenterID` (use `make`).
  static std::shared_ptr<AdvancedButtonSettingsSheetModel> make(ConfigStore& store, Uuid presenterID,
                                                                AdvancedButtonSheetHost& host, SheetWindowKey window);
  ~AdvancedButtonSettingsSheetModel() override;

  // Opens the sheet of the presenter with that id; nothing when none is registered.
  static void presentRegistered(const Uuid& presenterID);

  // Asks for the sheet; it opens now, or after the sheet the window shows now has ended.
  void present();
  void finishWithDone(const BackgroundWindowClickSettings& settings);
  void finishWithCancel();
  // The UI's report that the sheet has ended (closed by the buttons, the close box or Escape).
  void sheetDidEnd();
  // The presenter goes away: a Done already pressed is committed first, then nothing more runs.
  void tearDown();

  bool isPresented() const { return isPresented_; }
  bool isShown() const { return isShown_; }
  // Told whenever isPresented changes (the page's binding).
  std::function<void(bool)> onPresentedChange;

  void presentNow() override;

 private:
  AdvancedButtonSettingsSheetModel(ConfigStore& store, Uuid presenterID, AdvancedButtonSheetHost& host,
                                   SheetWindowKey window);
  void setPresented(bool presented);
  void end();
  void commitPending();

  ConfigStore& store_;
  Uuid presenterID_;
  AdvancedButtonSheetHost& host_;
  SheetWindowKey window_;
  bool isPresented_ = false;
  bool isShown_ = false;
  bool isEndingSheet_ = false;
  bool isTearingDown_ = false;
  std::optional<BackgroundWindowClickSettings> pendingSettings_;
};

}  // namespace corvane
