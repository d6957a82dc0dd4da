#include "platform/live/XdgPaths.h"

#include <pwd.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <vector>

namespace corvane::live {

namespace {

std::optional<std::filesystem::path> absoluteVariable(const Environment& env, const std::string& name) {
  auto value = env(name);
  if (!value || value->empty() || (*value)[0] != '/') return std::nullopt;
  return std::filesystem::path(*value);
}

std::filesystem::path passwordHome() {
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir)
    return found->pw_dir;
  return "/";
}

// XDG_DOWNLOAD_DIR="$HOME/Downloads" or an absolute path, as user-dirs.dirs writes it.
std::optional<std::filesystem::path> userDownloadsDir(const std::filesystem::path& configuration,
                                                      const std::filesystem::path& home) {
  std::ifstream in(configuration / "user-dirs.dirs");
  std::string line;
  const std::string key = "XDG_DOWNLOAD_DIR=";
  while (std::getline(in, line)) {
    if (line.rfind(key, 0) != 0) continue;
    std::string value = line.substr(key.size());
    if (value.size() < 2 || value.front() != '"' || value.back() != '"') return std::nullopt;
    value = value.substr(1, value.size() - 2);
    if (value.rfind("$HOME/", 0) == 0) return home / value.substr(6);
    if (value == "$HOME") return std::nullopt;  // "disabled" by the convention of the file
    if (!value.empty() && value[0] == '/') return std::filesystem::path(value);
    return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace

Environment processEnvironment() {
  return [](const std::string& name) -> std::optional<std::string> {
    const char* value = std::getenv(name.c_str());
    if (!value) return std::nullopt;
    return std::string(value);
  };
}

platform::Paths xdgPaths(const Environment& environment) {
  platform::Paths paths;
  paths.home = absoluteVariable(environment, "HOME").value_or(passwordHome());
  paths.applicationSupport = absoluteVariable(environment, "XDG_DATA_HOME").value_or(paths.home / ".local" / "share");
  paths.configuration = absoluteVariable(environment, "XDG_CONFIG_HOME").value_or(paths.home / ".config");
  paths.downloads = userDownloadsDir(paths.configuration, paths.home).value_or(paths.home / "Downloads");
  paths.temporary = absoluteVariable(environment, "TMPDIR").value_or("/tmp");
  return paths;
}

}  // namespace corvane::live
