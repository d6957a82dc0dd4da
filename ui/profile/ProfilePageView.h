#pragma once
// The profile page: the buttons tab (assignment cards, the diagnostics tools below them, and
// the mouse picture), the chords tab (the chord table), the cover over a paused application
// profile, the dimming while the program is off, and the sheets and alerts it opens one at a
// time. Every decision comes from app/profile/ProfilePage; this view lays the values out and
// forwards what the user does.

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <optional>

#include "app/profile/InlineDeleteArming.h"
#include "app/profile/MouseInputFeedback.h"
#include "app/profile/ProfilePage.h"
#include "app/profile/SheetRequestQueue.h"
#include "core/foundation/Published.h"
#include "platform/Host.h"

#include <QPointer>
#include <QScrollArea>
#include <QWidget>

class QDialog;
class QStackedLayout;

namespace corvane::ui {

class AssignmentCardView;
class MappingBulkActionsMenu;

class ChordPickerDialog;
class MappingEditorPageFactory;
class MousePictureView;
class ProfileTabPageFactory;

class ProfilePageView final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kWidth = 748;
  static constexpr int kHeight = 368;

  ProfilePageView(platform::Host& host, ConfigStore& store, ProfilePageModelPort& model, Profile profile,
                  DeviceIdentity device, ProfilePageTab tab, MappingEditorPageFactory& editors,
                  QWidget* parent = nullptr, ProfileTabPageFactory* tabPages = nullptr);
  ~ProfilePageView() override;

  ProfilePage& page() { return page_; }
  SheetRequestQueue& sheets() { return sheets_; }
  // Rebuilds from the page's values (the store and model published, or the state changed).
  void rebuild();
  void setTab(ProfilePageTab tab);
  // The profile as the store now holds it; the page is drawn again when its cover comes or goes.
  void setProfile(const Profile& profile);
  void setActiveControl(std::optional<int64_t> control);
  // The application model published: a change of the content's switch rebuilds the page; the
  // cards (the extra controls, the one in use) are redrawn in place.
  void modelChanged();
  void setShowsLiveInputFeedback(bool shows);
  // Makes the diagnostics tools shown in their own section at the end of the buttons list
  // (made once and kept while the page lives); none: no section.
  void setDiagnosticsTools(std::function<QWidget*(QWidget* parent)> make);
  // Follows the HID monitor's published input of the page's device: the picture and the cards
  // highlight the active control (redrawn on the next turn of the event loop).
  template <class ButtonEvent, class WheelEvent>
  void followLiveInput(Published<std::optional<ButtonEvent>>& lastButton, Published<std::optional<WheelEvent>>& lastWheel,
                       Published<std::optional<WheelInputDirection>>& activeDirection) {
    auto feedback = std::make_shared<MouseInputFeedback<ButtonEvent, WheelEvent>>(
        lastButton, lastWheel, activeDirection, page_.device().id(), std::nullopt, [this](std::optional<int64_t> active) {
          QMetaObject::invokeMethod(this, [this, active] { setActiveControl(active); }, Qt::QueuedConnection);
        });
    setActiveControl(feedback->activeControl());
    liveFeedback_ = feedback;
  }
  // Opens the advanced button settings (the shell's presenter).
  std::function<void()> openBackgroundWindowClickSettings;

  // The sheet shown now, if any (tests drive it).
  QDialog* shownSheet() const { return shownSheet_; }
  QWidget* content() const { return content_; }
  // The wheel, cursor or trackpad tab's page, made by the tab page factory.
  QWidget* tabPage() const { return tabPage_; }
  // The diagnostics tools, once made; the buttons list that scrolls to them.
  QWidget* diagnosticsTools() const { return diagnostics_; }
  QScrollArea* buttonsList() const { return buttonsList_; }

 protected:
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildButtonsTab(QWidget* into);
  // The cards and the picture of the buttons tab drawn again from the page's values, in place.
  void redrawCards();
  QWidget* buildCardGrid(QWidget* parent, int trailingMargin);
  // The buttons list's scroll bar and the cards' trailing margin, for the cards the page has now.
  void fitListScrolling(QScrollArea& list);
  void connectCard(AssignmentCardView& view, const AssignmentCard& card);
  QWidget* buildDiagnosticsSection(QWidget* parent, int trailingMargin);
  void buildChordsTab(QWidget* into);
  QWidget* buildChordsHeader(QWidget* panel, const std::vector<ChordRow>& rows);
  QWidget* makeChordRow(const ChordRow& row, QWidget* list);
  void buildCover();
  void syncSheets();
  void showDialog(QDialog* dialog);
  void disarmDeleteButtons();
  void presentChordPicker(ChordPickerKind kind, const std::optional<MouseMapping>& mapping);

  platform::Host& host_;
  ConfigStore& store_;
  ProfilePage page_;
  MappingEditorPageFactory& editors_;
  ProfileTabPageFactory& tabPages_;
  // Kept across rebuilds while the tab stays (it follows the store itself).
  QPointer<QWidget> tabPage_;
  std::optional<ProfilePageTab> tabPageTab_;
  // Kept across rebuilds too: the tools keep their feedback and the user's press in progress.
  std::function<QWidget*(QWidget*)> makeDiagnostics_;
  QPointer<QWidget> diagnostics_;
  // The buttons tab as drawn now: a live input redraws only the cards and the picture.
  QPointer<QScrollArea> buttonsList_;
  QPointer<QWidget> cardGrid_;
  // The grid's cards in order: a live input shows its new values on the same cards.
  std::vector<QPointer<AssignmentCardView>> cardViews_;
  QPointer<MousePictureView> picture_;
  int cardGridTrailingMargin_ = 18;
  SheetRequestQueue sheets_;
  std::optional<int64_t> activeControl_;
  bool showsLiveInputFeedback_ = false;
  QWidget* content_ = nullptr;
  bool shownContentEnabled_ = true;  // the switch the content was built under
  QWidget* cover_ = nullptr;
  QPointer<QDialog> shownSheet_;
  QPointer<QWidget> armedButton_;
  // Which of the page's sheets and alerts are requested or shown, so each is asked once.
  bool mappingEditorRequested_ = false;
  bool extendedEditorRequested_ = false;
  bool protectionRequested_ = false;
  bool presetConflictRequested_ = false;
  std::unique_ptr<ChordPickerSheetSession> newChordSession_;
  std::unique_ptr<ChordPickerSheetSession> triggerSession_;
  std::map<Uuid, InlineDeleteArming> deleteButtons_;
  // The rows' delete buttons as drawn now: a redraw gives the keyboard focus back to the new one.
  std::map<Uuid, QPointer<QWidget>> deleteButtonViews_;
  // The chord table's More menu (clear all, confirmed first), kept across rebuilds so that an
  // open confirmation stays with it.
  QPointer<MappingBulkActionsMenu> chordsMore_;
  std::optional<Uuid> hoveredChord_;
  std::vector<Subscription> subscriptions_;
  std::shared_ptr<void> liveFeedback_;
  std::shared_ptr<ProfilePageView*> self_;
};

}  // namespace corvane::ui
