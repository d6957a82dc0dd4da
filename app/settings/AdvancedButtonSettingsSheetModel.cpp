#include "app/settings/AdvancedButtonSettingsSheetModel.h"

#include <algorithm>
#include <cmath>

#include "app/store/ConfigStore.h"
#include "core/foundation/Localization.h"

namespace corvane {

AdvancedButtonSheetTexts advancedButtonSheetTexts(const BackgroundWindowClickSettings& settings) {
  AdvancedButtonSheetTexts texts;
  texts.title = localizedString("backgroundWindowClick.title");
  texts.left = localizedString("backgroundWindowClick.left");
  texts.right = localizedString("backgroundWindowClick.right");
  texts.description = "\u26A0 " + localizedString("backgroundWindowClick.description");
  if (settings.directLeftClick || settings.directRightClick) {
    texts.warning = "\u26A0 " + localizedString("backgroundWindowClick.warning");
  }
  texts.cancel = localizedString("common.cancel");
  texts.done = localizedString("common.done");
  return texts;
}

AdvancedButtonSheetSize advancedButtonSheetSize(const BackgroundWindowClickSettings& settings,
                                                const std::function<double(const std::string&)>& measureHeight) {
  const auto texts = advancedButtonSheetTexts(settings);
  auto measured = [&](const std::string& text) { return std::max(16, static_cast<int>(std::ceil(measureHeight(text)))); };
  const int description = measured(texts.description);
  const int warning = texts.warning ? measured(*texts.warning) : 0;
  return {368, description + 164 + warning + 64};
}

std::shared_ptr<AdvancedButtonSettingsSheetModel> AdvancedButtonSettingsSheetModel::make(ConfigStore& store,
                                                                                           Uuid presenterID,
                                                                                           AdvancedButtonSheetHost& host,
                                                                                           SheetWindowKey window) {
  std::shared_ptr<AdvancedButtonSettingsSheetModel> model(
      new AdvancedButtonSettingsSheetModel(store, presenterID, host, window));
  SheetPresenterRegistry<AdvancedButtonSettingsSheetModel>::shared().add(presenterID, model);
  return model;
}

AdvancedButtonSettingsSheetModel::AdvancedButtonSettingsSheetModel(ConfigStore& store, Uuid presenterID,
                                                                   AdvancedButtonSheetHost& host, SheetWindowKey window)
    : store_(store), presenterID_(presenterID), host_(host), window_(window) {}

AdvancedButtonSettingsSheetModel::~AdvancedButtonSettingsSheetModel() {
  SheetPresenterRegistry<AdvancedButtonSettingsSheetModel>::shared().remove(presenterID_, this);
}

void AdvancedButtonSettingsSheetModel::presentRegistered(const Uuid& presenterID) {
  if (auto model = SheetPresenterRegistry<AdvancedButtonSettingsSheetModel>::shared().find(presenterID)) {
    model->present();
  }
}

void AdvancedButtonSettingsSheetModel::setPresented(bool presented) {
  if (isPresented_ == presented) return;
  isPresented_ = presented;
  if (onPresentedChange) onPresentedChange(presented);
}

void AdvancedButtonSettingsSheetModel::present() {
  if (isEndingSheet_ || isTearingDown_ || isShown_) return;
  setPresented(true);
  SheetPresenterQueue::shared().request(window_, shared_from_this());
}

void AdvancedButtonSettingsSheetModel::presentNow() {
  if (isTearingDown_) {
    SheetPresenterQueue::shared().sheetEnded(window_);
    return;
  }
  isShown_ = true;
  // Every presentation starts from the stored settings.
  host_.showSheet(store_.configuration().backgroundWindowClickSettings);
}

void AdvancedButtonSettingsSheetModel::finishWithDone(const BackgroundWindowClickSettings& settings) {
  if (!isShown_ || isEndingSheet_) return;
  pendingSettings_ = settings;
  end();
}

void AdvancedButtonSettingsSheetModel::finishWithCancel() { end(); }

void AdvancedButtonSettingsSheetModel::end() {
  if (!isShown_ || isEndingSheet_) return;
  isEndingSheet_ = true;
  host_.closeSheet();
}

void AdvancedButtonSettingsSheetModel::commitPending() {
  // The store ignores a value equal to the stored one.
  if (auto settings = std::exchange(pendingSettings_, std::nullopt)) store_.setBackgroundWindowClickSettings(*settings);
}

void AdvancedButtonSettingsSheetModel::sheetDidEnd() {
  if (!isShown_) return;
  isShown_ = false;
  isEndingSheet_ = false;
  // The commit comes before anything that could stop it: a teardown racing the end keeps Done.
  commitPending();
  if (isTearingDown_) return;
  setPresented(false);
  SheetPresenterQueue::shared().sheetEnded(window_);
}

void AdvancedButtonSettingsSheetModel::tearDown() {
  if (isTearingDown_) return;
  // Done was pressed and the sheet has not finished ending: keep the edit.
  commitPending();
  isTearingDown_ = true;
  SheetPresenterQueue::shared().withdraw(window_, this);
  if (isShown_) {
    isShown_ = false;
    isEndingSheet_ = false;
    host_.closeSheet();
    SheetPresenterQueue::shared().sheetEnded(window_);
  }
  SheetPresenterRegistry<AdvancedButtonSettingsSheetModel>::shared().remove(presenterID_, this);
}

}  // namespace corvane
