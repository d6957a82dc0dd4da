#pragma once
// The three controls beside a settings page's list of applications: add a running application
// (a menu of them), add one the page's own way, and a More menu with Delete and Clear (Clear
// confirmed first). The list is the page's: every action is its closure, and it says what is
// possible now.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/settingscontrols/HoverHint.h"
#include "platform/Image.h"

namespace corvane {

class InlineApplicationManagement final {
 public:
  struct Inputs {
    std::function<void(const std::filesystem::path& bundle)> addRunningApplication;
    std::function<void()> addManually;
    std::function<void()> deleteCurrent;
    std::function<void()> clearAll;  // only after the confirmation
    bool canDeleteCurrent = false;
    bool canClearAll = false;
    std::string clearConfirmationTitleKey;
    std::string clearConfirmationMessageKey;
    HoverHintPlacement hoverHintPlacement = HoverHintPlacement::below;
  };
  // A running application the first menu offers, with the workspace's icon of its bundle.
  struct Application {
    std::string name;
    std::filesystem::path bundle;
    std::optional<platform::Image> icon = std::nullopt;
  };
  struct MenuItem {
    std::string title;
    bool isEnabled = true;
    bool isDestructive = false;
    std::function<void()> action;
    std::optional<platform::Image> image = std::nullopt;  // shown 16 by 16 in its own colours
  };

  Inputs inputs;

  // One item per application with its icon, or the one disabled "no running applications" item.
  std::vector<MenuItem> runningApplicationItems(const std::vector<Application>& running) const;
  // Delete and Clear, each enabled as the page says; Clear asks first.
  std::vector<MenuItem> moreItems();

  bool showingClearConfirmation() const { return showingClearConfirmation_; }
  std::string confirmationTitle() const;
  std::string confirmationMessage() const;
  // The destructive button: clears; Cancel: nothing. Either closes the confirmation.
  void confirmClear();
  void cancelClear() { showingClearConfirmation_ = false; }

 private:
  bool showingClearConfirmation_ = false;
};

}  // namespace corvane
