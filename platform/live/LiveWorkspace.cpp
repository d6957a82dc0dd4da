#include "platform/live/LiveWorkspace.h"

#include "platform/live/DesktopEntryExec.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <string_view>

namespace corvane::live {

using platform::RunningApplication;

LiveWorkspace::LiveWorkspace(platform::DispatchQueue& mainQueue, platform::Workspace& applications)
    : mainQueue_(mainQueue), applications_(applications) {}

std::vector<RunningApplication> LiveWorkspace::runningApplications() const {
  return applications_.runningApplications();
}

std::optional<RunningApplication> LiveWorkspace::frontmostApplication() const {
  return applications_.frontmostApplication();
}

RunningApplication LiveWorkspace::currentApplication() const { return applications_.currentApplication(); }

bool LiveWorkspace::activateApplication(int32_t processIdentifier, unsigned options) {
  return applications_.activateApplication(processIdentifier, options);
}

bool LiveWorkspace::terminateApplication(int32_t processIdentifier) {
  // Only this program is known here, and it does not quit through this path.
  return applications_.terminateApplication(processIdentifier);
}

namespace live_workspace {

// Longer entries are not desktop entries anyone wrote by hand; they are skipped unread.
constexpr std::uintmax_t kDesktopEntryMaximumSize = 256 * 1024;

// The keys of a desktop entry's main group with their unescaped values; localised keys
// ("Name[de]") are left out. None when the file cannot be read or is too long.
std::optional<std::map<std::string, std::string>> desktopEntryGroup(const std::filesystem::path& file) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(file, ec);
  if (ec || size > kDesktopEntryMaximumSize) return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::map<std::string, std::string> values;
  bool inEntry = false;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line.front() == '[') {
      inEntry = line == "[Desktop Entry]";
      continue;
    }
    const auto equals = line.find('=');
    if (!inEntry || line.empty() || line.front() == '#' || equals == std::string::npos) continue;
    std::string key = line.substr(0, equals);
    while (!key.empty() && key.back() == ' ') key.pop_back();
    if (key.empty() || key.find('[') != std::string::npos || values.count(key)) continue;
    size_t start = equals + 1;
    while (start < line.size() && line[start] == ' ') ++start;
    std::string value;
    for (size_t i = start; i < line.size(); ++i) {
      if (line[i] == '\\' && i + 1 < line.size()) {
        const char c = line[++i];
        // Only these are string escapes; any other backslash belongs to the value (an "Exec"
        // command line's quoting uses it), so it stays.
        if (c == 's' || c == 'n' || c == 't' || c == 'r' || c == '\\') {
          value += c == 's' ? ' ' : c == 'n' ? '\n' : c == 't' ? '\t' : c == 'r' ? '\r' : c;
        } else {
          value += '\\';
          value += c;
        }
      } else {
        value += line[i];
      }
    }
    values.emplace(std::move(key), std::move(value));
  }
  return values;
}

// A key's value in a main group read by desktopEntryGroup; none when absent.
std::optional<std::string> desktopEntryField(const std::map<std::string, std::string>& group, const std::string& key) {
  const auto found = group.find(key);
  if (found == group.end()) return std::nullopt;
  return found->second;
}

}  // namespace live_workspace

std::optional<std::string> LiveWorkspace::desktopEntryValue(const std::filesystem::path& file, const std::string& key) {
  const auto group = live_workspace::desktopEntryGroup(file);
  if (!group) return std::nullopt;
  return live_workspace::desktopEntryField(*group, key);
}

std::optional<std::map<std::string, std::string>> LiveWorkspace::desktopEntryKeys(const std::filesystem::path& file) {
  return live_workspace::desktopEntryGroup(file);
}

std::vector<platform::InstalledApplication> LiveWorkspace::installedApplications(
    const std::vector<std::filesystem::path>& folders) {
  std::vector<platform::InstalledApplication> applications;
  std::set<std::string> seen;
  for (const auto& folder : folders) {
    std::error_code ec;
    std::vector<std::filesystem::path> entries;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
      if (it->path().extension() == ".desktop") entries.push_back(it->path());
    }
    std::sort(entries.begin(), entries.end());
    for (const auto& entry : entries) {
      const std::string identifier = entry.stem().string();
      // An earlier folder's entry of this name hides this one, even a hidden entry.
      if (identifier.empty() || identifier.front() == '.' || !seen.insert(identifier).second) continue;
      std::error_code fileError;
      if (!std::filesystem::is_regular_file(entry, fileError)) continue;
      const auto group = live_workspace::desktopEntryGroup(entry);
      if (!group) continue;
      auto value = [&](const char* key) { return live_workspace::desktopEntryField(*group, key).value_or(""); };
      if (value("Type") != "Application" || value("NoDisplay") == "true" || value("Hidden") == "true") continue;
      std::string name = value("Name");
      if (name.empty()) continue;
      applications.push_back({identifier, std::move(name), entry});
    }
  }
  return applications;
}

namespace live_workspace {

// A list value's items, each ended by a semicolon (the last one's may be missing); "\;" is a
// semicolon inside an item. Empty items are left out.
std::vector<std::string> desktopEntryList(std::string_view value) {
  std::vector<std::string> items;
  std::string item;
  for (size_t i = 0; i < value.size(); ++i) {
    if (value[i] == '\\' && i + 1 < value.size() && value[i + 1] == ';') {
      item += ';';
      ++i;
    } else if (value[i] == ';') {
      if (!item.empty()) items.push_back(std::move(item));
      item.clear();
    } else {
      item += value[i];
    }
  }
  if (!item.empty()) items.push_back(std::move(item));
  return items;
}

bool listNames(const std::vector<std::string>& list, std::string_view name) {
  return std::find(list.begin(), list.end(), name) != list.end();
}

}  // namespace live_workspace

std::optional<std::string> LiveWorkspace::installedProgram(const std::string& program) {
  // A program named with a folder must be named in whole; a bare name is looked for on the PATH.
  if (program.find('/') != std::string::npos) {
    const QFileInfo info(QString::fromStdString(program));
    if (info.isAbsolute() && info.isFile() && info.isExecutable()) return program;
    return std::nullopt;
  }
  const QString found = QStandardPaths::findExecutable(QString::fromStdString(program));
  if (found.isEmpty()) return std::nullopt;
  return found.toStdString();
}

bool LiveWorkspace::shownOnDesktop(const std::map<std::string, std::string>& group, std::string_view currentDesktops) {
  auto list = [&](const char* key) {
    return live_workspace::desktopEntryList(live_workspace::desktopEntryField(group, key).value_or(""));
  };
  const auto onlyShowIn = list("OnlyShowIn");
  const auto notShowIn = list("NotShowIn");
  // The session's desktops in its order: the first one either list names decides.
  std::string_view rest = currentDesktops;
  while (!rest.empty()) {
    const size_t end = rest.find(':');
    const std::string_view desktop = rest.substr(0, end);
    if (!desktop.empty()) {
      if (live_workspace::listNames(onlyShowIn, desktop)) return true;
      if (live_workspace::listNames(notShowIn, desktop)) return false;
    }
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  // An entry meant for some desktops only is hidden on the others.
  return !live_workspace::desktopEntryField(group, "OnlyShowIn").has_value();
}

std::optional<platform::InstalledApplication> LiveWorkspace::applicationInCategory(
    const std::vector<std::filesystem::path>& folders, const std::string& category, std::string_view currentDesktops) {
  for (auto& application : installedApplications(folders)) {
    const auto group = live_workspace::desktopEntryGroup(application.path);
    if (!group) continue;
    if (!live_workspace::listNames(
            live_workspace::desktopEntryList(live_workspace::desktopEntryField(*group, "Categories").value_or("")),
            category))
      continue;
    // What the desktop's own menu leaves out: an entry meant for other desktops, or one whose
    // program is not installed.
    if (!shownOnDesktop(*group, currentDesktops)) continue;
    if (const auto tryExec = live_workspace::desktopEntryField(*group, "TryExec");
        tryExec && !tryExec->empty() && !installedProgram(*tryExec))
      continue;
    return std::move(application);
  }
  return std::nullopt;
}

namespace live_workspace {
// The XDG applications folders, the user's first.
std::vector<std::filesystem::path> applicationFolders() {
  std::vector<std::filesystem::path> folders;
  for (const QString& folder : QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation))
    folders.emplace_back(folder.toStdString());
  return folders;
}
}  // namespace live_workspace

std::vector<platform::InstalledApplication> LiveWorkspace::installedApplications() const {
  return installedApplications(live_workspace::applicationFolders());
}

std::optional<platform::InstalledApplication> LiveWorkspace::applicationInCategory(const std::string& category) const {
  const char* desktops = std::getenv("XDG_CURRENT_DESKTOP");
  return applicationInCategory(live_workspace::applicationFolders(), category, desktops ? desktops : "");
}

std::optional<std::filesystem::path> LiveWorkspace::urlForApplication(const std::string& bundleIdentifier) const {
  // A bundle identifier names a desktop entry; nothing that could leave the folder.
  if (bundleIdentifier.empty() || bundleIdentifier.find('/') != std::string::npos || bundleIdentifier.front() == '.')
    return std::nullopt;
  for (const QString& folder : QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation)) {
    const std::filesystem::path candidate =
        std::filesystem::path(folder.toStdString()) / (bundleIdentifier + ".desktop");
    std::error_code ec;
    if (std::filesystem::is_regular_file(candidate, ec)) return candidate;
  }
  return std::nullopt;
}

std::optional<platform::Image> LiveWorkspace::iconForFile(const std::filesystem::path& path) const {
  QImage image;
  if (path.extension() == ".desktop") {
    const auto icon = desktopEntryValue(path, "Icon");
    if (!icon || icon->empty()) return std::nullopt;
    const QString name = QString::fromStdString(*icon);
    if (QFileInfo(name).isAbsolute())
      image.load(name);
    else
      image = QIcon::fromTheme(name).pixmap(64, 64).toImage();
  } else {
    image.load(QString::fromStdString(path.string()));
  }
  if (image.isNull()) return std::nullopt;
  image = image.convertToFormat(QImage::Format_RGBA8888);
  platform::Image out;
  out.width = image.width();
  out.height = image.height();
  out.rgba.reserve(static_cast<size_t>(out.width) * static_cast<size_t>(out.height) * 4);
  for (int y = 0; y < image.height(); ++y) {
    const auto* row = image.constScanLine(y);
    out.rgba.insert(out.rgba.end(), row, row + static_cast<size_t>(out.width) * 4);
  }
  return out;
}

bool LiveWorkspace::openURL(const std::string& url) {
  const QUrl parsed(QString::fromStdString(url), QUrl::StrictMode);
  if (!parsed.isValid() || parsed.scheme().isEmpty()) return false;
  return QDesktopServices::openUrl(parsed);
}

LiveWorkspace::DesktopEntryLaunch LiveWorkspace::desktopEntryLaunch(const std::filesystem::path& entry) {
  DesktopEntryLaunch launch;
  const auto group = live_workspace::desktopEntryGroup(entry);
  auto value = [&](const char* key) { return live_workspace::desktopEntryField(*group, key); };
  if (!group || value("Type").value_or("Application") != "Application") {
    launch.error = "The application \"" + entry.filename().string() + "\" cannot be opened.";
    return launch;
  }
  const std::string name = value("Name").value_or(entry.stem().string());
  if (value("Terminal") == "true") {
    launch.error = "The application \"" + name + "\" runs in a terminal and cannot be opened from here.";
    return launch;
  }
  if (const auto tryExec = value("TryExec"); tryExec && !tryExec->empty() && !installedProgram(*tryExec)) {
    launch.error = "The application \"" + name + "\" is not installed: \"" + *tryExec + "\" cannot be found.";
    return launch;
  }
  const auto exec = value("Exec");
  if (!exec || exec->empty()) {
    launch.error = "The application \"" + name + "\" has no command to start.";
    return launch;
  }
  auto command = splitDesktopEntryExec(*exec);
  if (command.error) {
    launch.error = "The application \"" + name + "\" cannot be opened: " + *command.error;
    return launch;
  }
  const auto program = installedProgram(command.arguments.front());
  if (!program) {
    launch.error = "The application \"" + name + "\" cannot be opened: its program \"" + command.arguments.front() +
                   "\" cannot be found.";
    return launch;
  }
  if (const auto path = value("Path"); path && !path->empty()) {
    // The folder the entry asks to start in; starting elsewhere could make it misbehave.
    if (!QFileInfo(QString::fromStdString(*path)).isDir()) {
      launch.error = "The application \"" + name + "\" cannot be opened: its folder \"" + *path + "\" does not exist.";
      return launch;
    }
    launch.workingDirectory = *path;
  }
  launch.program = *program;
  launch.arguments.assign(command.arguments.begin() + 1, command.arguments.end());
  return launch;
}

void LiveWorkspace::openApplication(const std::filesystem::path& applicationURL, const platform::OpenConfiguration&,
                                    OpenCompletion completion) {
  // An application is its executable or a desktop entry's command; either way a new process,
  // started directly with its arguments and never through a shell.
  std::optional<std::string> error;
  QString program;
  QStringList arguments;
  QString workingDirectory;
  if (applicationURL.extension() == ".desktop") {
    const auto launch = desktopEntryLaunch(applicationURL);
    error = launch.error;
    program = QString::fromStdString(launch.program);
    for (const auto& argument : launch.arguments) arguments.push_back(QString::fromStdString(argument));
    if (launch.workingDirectory) workingDirectory = QString::fromStdString(*launch.workingDirectory);
  } else {
    const QFileInfo info(QString::fromStdString(applicationURL.string()));
    if (!info.isFile() || !info.isExecutable())
      error = "The application \"" + applicationURL.filename().string() + "\" cannot be opened.";
    program = info.absoluteFilePath();
  }
  if (!error) {
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    if (!workingDirectory.isEmpty()) process.setWorkingDirectory(workingDirectory);
    process.setStandardInputFile(QProcess::nullDevice());
    if (!process.startDetached()) error = process.errorString().toStdString();
  }
  if (completion) mainQueue_.async([completion = std::move(completion), error] { completion(error); });
}

bool LiveWorkspace::activateFileViewerSelecting(const std::vector<std::filesystem::path>& paths) {
  // File managers differ in how they select a file; opening its folder works everywhere.
  if (paths.empty()) return false;
  return QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(paths.front().parent_path().string())));
}

bool LiveWorkspace::accessibilityDisplayShouldReduceMotion() const { return false; }

Subscription LiveWorkspace::addObserver(std::optional<platform::WorkspaceNotification> name, Observer observer) {
  return applications_.addObserver(name, std::move(observer));
}

}  // namespace corvane::live
