#include "app/editor/OpenTargetsModel.h"

#include <utility>
#include <variant>

#include "core/diagnostics/OpenURLValidator.h"
#include "core/foundation/Localization.h"

namespace corvane::editor {

std::vector<OpenTargetRow> openTargetRows(const std::vector<OpenTarget>& targets) {
  if (targets.empty()) return {{localizedString("action.noOpenTargets"), "", std::nullopt, false}};
  std::vector<OpenTargetRow> rows;
  for (const auto& target : targets) {
    OpenTargetRow row;
    std::string name;
    if (const auto* app = std::get_if<OpenTarget::Application>(&target.value)) {
      name = app->name;
      row.symbolName = "app";
      row.iconPath = app->path;
    } else if (const auto* file = std::get_if<OpenTarget::File>(&target.value)) {
      name = file->displayName;
      row.symbolName = "folder";
    } else if (const auto* url = std::get_if<OpenTarget::Url>(&target.value)) {
      name = url->url;
      row.symbolName = "link";
    }
    row.title = formatLocalized(localizedString("action.openTargetFormat"), {name});
    rows.push_back(std::move(row));
  }
  return rows;
}

bool chooseApplicationTarget(MappingEditorModel& model, const OpenTargetChoosers& choosers) {
  model.chooseOpenMode(OpenMode::application);
  if (!choosers.chooseApplication || !choosers.bundleIdentifier) return false;
  const auto url = choosers.chooseApplication();
  if (!url) return false;
  const auto bundle = choosers.bundleIdentifier(*url);
  if (!bundle || bundle->empty()) return false;
  model.addApplicationTarget(*bundle, url->string(), url->stem().string());
  return true;
}

bool chooseFileTarget(MappingEditorModel& model, const OpenTargetChoosers& choosers) {
  model.chooseOpenMode(OpenMode::file);
  if (!choosers.chooseFile) return false;
  const auto url = choosers.chooseFile();
  if (!url) return false;
  const auto bookmark = choosers.makeBookmark ? choosers.makeBookmark(*url) : std::nullopt;
  const std::string name = url->filename().string();
  if (!bookmark) {
    model.edit([&](MappingEditorDraft& d) {
      d.fileBookmark.reset();
      d.fileName = name;
    });
    return false;
  }
  model.addFileTarget(*bookmark, name);
  return true;
}

URLInputSheetModel::URLInputSheetModel(std::string initialText, std::function<void(const std::string&)> onSave)
    : initialText_(std::move(initialText)), onSave_(std::move(onSave)) {}

bool URLInputSheetModel::requestEnd() {
  if (isEnding_) return false;
  isEnding_ = true;
  return true;
}

bool URLInputSheetModel::save(const std::string& typed) {
  if (isEnding_) return false;
  auto address = OpenURLValidator::normalizedHTTPURL(typed);
  if (!address) {
    errorVisible_ = true;
    return false;
  }
  pendingValue_ = std::move(address);
  return requestEnd();
}

bool URLInputSheetModel::cancel() { return requestEnd(); }

void URLInputSheetModel::textChanged() { errorVisible_ = false; }

void URLInputSheetModel::sheetDidEnd() {
  auto value = std::exchange(pendingValue_, std::nullopt);
  if (value && onSave_) onSave_(*value);
}

}  // namespace corvane::editor
