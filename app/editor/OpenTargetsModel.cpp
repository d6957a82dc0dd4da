#include "app/editor/OpenTargetsModel.h"

#include <algorithm>
#include <utility>
#include <variant>

#include "core/diagnostics/OpenURLValidator.h"
#include "core/foundation/Localization.h"
#include "core/foundation/Text.h"

namespace corvane::editor {

std::vector<OpenTargetRow> openTargetRows(const std::vector<OpenTarget>& targets, const OpenTargetChoosers& lookups) {
  if (targets.empty()) return {{localizedString("action.noOpenTargets"), "doc.on.doc", std::nullopt, false}};
  std::vector<OpenTargetRow> rows;
  for (const auto& target : targets) {
    OpenTargetRow row;
    std::string name;
    if (const auto* app = std::get_if<OpenTarget::Application>(&target.value)) {
      name = app->name;
      row.symbolName = "app";
      if (app->path && !app->path->empty()) row.iconPath = app->path;
    } else if (const auto* file = std::get_if<OpenTarget::File>(&target.value)) {
      name = file->displayName;
      row.symbolName = "folder";
      if (lookups.resolveBookmark) {
        if (auto path = lookups.resolveBookmark(file->bookmark)) row.iconPath = path->string();
      }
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

bool addInstalledApplicationTarget(MappingEditorModel& model, const platform::InstalledApplication& application) {
  model.chooseOpenMode(OpenMode::application);
  if (application.bundleIdentifier.empty()) return false;
  const std::string name = text::isBlank(application.name) ? application.path.stem().string()
                                                          : text::trimmed(application.name);
  model.addApplicationTarget(application.bundleIdentifier, application.path.string(), name);
  return true;
}

OpenTargetApplicationPicker::OpenTargetApplicationPicker(std::vector<platform::InstalledApplication> applications,
                                                         std::string locale)
    : all_(std::move(applications)), locale_(std::move(locale)) {
  std::stable_sort(all_.begin(), all_.end(), [this](const auto& a, const auto& b) {
    return text::localizedStandardCompare(a.name, b.name, locale_) < 0;
  });
  setSearchText("");
}

void OpenTargetApplicationPicker::setSearchText(const std::string& typed) {
  const auto previous = chosen();
  search_ = text::trimmed(typed);
  const text::FoldOptions loose{true, true, true};
  const std::string query = text::folded(search_, loose, locale_);
  rows_.clear();
  for (const auto& application : all_) {
    if (query.empty() || text::folded(application.name, loose, locale_).find(query) != std::string::npos)
      rows_.push_back(application);
  }
  selected_.reset();
  if (previous) {
    auto kept = std::find(rows_.begin(), rows_.end(), *previous);
    if (kept != rows_.end()) selected_ = static_cast<size_t>(kept - rows_.begin());
  }
  if (!selected_ && !rows_.empty()) selected_ = 0;
}

void OpenTargetApplicationPicker::select(std::optional<size_t> row) {
  selected_ = row && *row < rows_.size() ? row : std::nullopt;
}

std::optional<std::string> OpenTargetApplicationPicker::emptyText() const {
  if (!rows_.empty()) return std::nullopt;
  return localizedString(all_.empty() ? "action.noInstalledApplications" : "action.noMatchingApplications");
}

std::optional<platform::InstalledApplication> OpenTargetApplicationPicker::chosen() const {
  if (!selected_ || *selected_ >= rows_.size()) return std::nullopt;
  return rows_[*selected_];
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
