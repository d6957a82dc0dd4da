#pragma once
// The profile page: the buttons tab (assignment cards and the mouse picture), the chords tab
// (the chord table), the cover over a paused application profile, the dimming while the
// program is off, and the sheets and alerts it opens one at a time. Every decision comes from
// app/profile/ProfilePage; this view lays the values out and forwards what the user does.

#include <map>
#include <memory>
#include <set>
#include <optional>

#include "app/profile/InlineDeleteArming.h"
#include "app/profile/ProfilePage.h"
#include "app/profile/SheetRequestQueue.h"
#include "core/foundation/Published.h"
#include "platform/Host.h"

#include <QPointer>
#include <QWidget>

class QDialog;
class QScrollArea;
class QStackedLayout;

namespace corvane::ui {

class ChordPickerDialog;
class MappingEditorPageFactory;

class ProfilePageView final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kWidth = 748;
  static constexpr int kHeight = 368;

  ProfilePageView(platform::Host& host, ConfigStore& store, ProfilePageModelPort& model, Profile profile,
                  DeviceIdentity device, ProfilePageTab tab, MappingEditorPageFactory& editors,
                  QWidget* parent = nullptr);
  ~ProfilePageView() override;

  ProfilePage& page() { return page_; }
  SheetRequestQueue& sheets() { return sheets_; }
  // Rebuilds from the page's values (the store and model published, or the state changed).
  void rebuild();
  void setTab(ProfilePageTab tab);
  void setActiveControl(std::optional<int64_t> control);
  void setShowsLiveInputFeedback(bool shows);
  // Opens the advanced button settings (the shell's presenter).
  std::function<void()> openBackgroundWindowClickSettings;

  // The sheet shown now, if any (tests drive it).
  QDialog* shownSheet() const { return shownSheet_; }
  QWidget* content() const { return content_; }

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void buildButtonsTab(QWidget* into);
  void buildChordsTab(QWidget* into);
  void buildCover();
  void syncSheets();
  void showDialog(QDialog* dialog);
  // Asks before clearing the listed chords; a failed clear is reported.
  void confirmClearChords(const std::set<Uuid>& listed);
  void presentChordPicker(ChordPickerKind kind, const std::optional<MouseMapping>& mapping);

  platform::Host& host_;
  ConfigStore& store_;
  ProfilePage page_;
  MappingEditorPageFactory& editors_;
  SheetRequestQueue sheets_;
  std::optional<int64_t> activeControl_;
  bool showsLiveInputFeedback_ = false;
  QWidget* content_ = nullptr;
  QWidget* cover_ = nullptr;
  QPointer<QDialog> shownSheet_;
  // Which of the page's sheets and alerts are requested or shown, so each is asked once.
  bool mappingEditorRequested_ = false;
  bool extendedEditorRequested_ = false;
  bool protectionRequested_ = false;
  bool presetConflictRequested_ = false;
  std::unique_ptr<ChordPickerSession> newChordSession_;
  std::unique_ptr<ChordPickerSession> triggerSession_;
  std::map<Uuid, InlineDeleteArming> deleteButtons_;
  std::optional<Uuid> hoveredChord_;
  std::vector<Subscription> subscriptions_;
  std::shared_ptr<ProfilePageView*> self_;
};

}  // namespace corvane::ui
