#pragma once
// The open-targets panel and its web-address sheet without a view: the rows of the chosen
// targets, and the sheet's validation, error state, sizes and single end.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/editor/MappingEditorModel.h"
#include "core/config/OpenTarget.h"
#include "platform/Workspace.h"

namespace corvane::editor {

// One row of the target list; the empty list shows one row without a delete button.
struct OpenTargetRow {
  std::string title;       // also the row's help tag
  std::string symbolName;  // "app", "folder" or "link"; an application's or file's icon may replace it
  // An application's path, or the path a file's bookmark resolves to now: the row shows its
  // icon. None: the symbol (an address, or a bookmark that no longer resolves or is stale).
  std::optional<std::string> iconPath;
  bool hasDeleteButton = true;
  bool operator==(const OpenTargetRow&) const = default;
};

// The choosers the open-targets panel runs: the open panels are the view's, the bundle and
// bookmark look-ups the host's.
struct OpenTargetChoosers {
  std::function<std::optional<std::filesystem::path>()> chooseApplication;  // none: cancelled
  std::function<std::optional<std::string>(const std::filesystem::path&)> bundleIdentifier;
  std::function<std::optional<std::filesystem::path>()> chooseFile;  // a file or a folder
  std::function<std::optional<Data>(const std::filesystem::path&)> makeBookmark;  // none: failed
  // The applications the "Application…" chooser lists (the host's workspace); when set, the
  // chooser lists them instead of running the open panel.
  std::function<std::vector<platform::InstalledApplication>()> installedApplications;
  // The path a bookmark names now; none when it does not resolve or is stale.
  std::function<std::optional<std::filesystem::path>(const Data&)> resolveBookmark;
  // The icon of an application or file at a path (the host's workspace); none: the symbol.
  std::function<std::optional<platform::Image>(const std::filesystem::path&)> icon;
};

// The rows of the list in order, or the one "action.noOpenTargets" row. With a bookmark look-up
// a file's row shows the icon of the file its bookmark resolves to.
std::vector<OpenTargetRow> openTargetRows(const std::vector<OpenTarget>& targets,
                                          const OpenTargetChoosers& lookups = {});

// Runs the application chooser and appends what it gave: the bundle's file name (without its
// extension) names the target. A cancelled panel or a bundle without an identifier changes nothing.
bool chooseApplicationTarget(MappingEditorModel& model, const OpenTargetChoosers& choosers);
// Runs the file chooser: the name is kept even when no bookmark could be made, but only a
// bookmarked file or folder becomes a target.
bool chooseFileTarget(MappingEditorModel& model, const OpenTargetChoosers& choosers);

// Appends an application chosen from the list: its identifier and installed path, named by the
// name the desktop shows (its file's name when it has none). False when it has no identifier.
bool addInstalledApplicationTarget(MappingEditorModel& model, const platform::InstalledApplication& application);

// The "Application…" chooser: the installed applications by name in the desktop's order, the
// ones whose name contains the search text (without regard to case or accents), one selected.
class OpenTargetApplicationPicker {
 public:
  static constexpr int kWidth = 320;
  static constexpr int kHeight = 360;

  explicit OpenTargetApplicationPicker(std::vector<platform::InstalledApplication> applications,
                                       std::string locale = "");

  // Narrows the list; the selection stays on its application when it is still shown, else moves
  // to the first row.
  void setSearchText(const std::string& text);
  const std::vector<platform::InstalledApplication>& rows() const { return rows_; }
  std::optional<size_t> selectedRow() const { return selected_; }
  void select(std::optional<size_t> row);
  // The text shown over an empty list: no applications at all, or none matching.
  std::optional<std::string> emptyText() const;
  bool canChoose() const { return selected_.has_value(); }
  std::optional<platform::InstalledApplication> chosen() const;

 private:
  std::vector<platform::InstalledApplication> all_;
  std::vector<platform::InstalledApplication> rows_;
  std::string locale_;
  std::string search_;
  std::optional<size_t> selected_;
};

class URLInputSheetModel {
 public:
  static constexpr int kWidth = 388;

  // `onSave` receives the accepted address once the sheet has ended.
  URLInputSheetModel(std::string initialText, std::function<void(const std::string&)> onSave);

  const std::string& initialText() const { return initialText_; }
  bool isErrorVisible() const { return errorVisible_; }
  // 158 high with the error hidden, 184 with it shown; the card and the field move with it.
  int contentHeight() const { return errorVisible_ ? 184 : 158; }
  int cardHeight() const { return errorVisible_ ? 68 : 42; }
  int inputFieldY() const { return errorVisible_ ? 34 : 8; }
  bool isEnding() const { return isEnding_; }

  // Save: an accepted address ends the sheet (true); otherwise the error shows and the sheet
  // stays open with the typed text.
  bool save(const std::string& typed);
  // Cancel, Escape and the close box end the sheet without a value (true when this ends it).
  bool cancel();
  // Any edit hides a shown error.
  void textChanged();
  // The sheet has gone: hands a pending address to onSave, once.
  void sheetDidEnd();

 private:
  bool requestEnd();

  std::string initialText_;
  std::function<void(const std::string&)> onSave_;
  bool errorVisible_ = false;
  bool isEnding_ = false;
  std::optional<std::string> pendingValue_;
};

}  // namespace corvane::editor
