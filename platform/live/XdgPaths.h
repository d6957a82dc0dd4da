#pragma once
// The folders of the live host by the XDG base-directory rules.
//   home                $HOME, else the password database's home
//   applicationSupport  $XDG_DATA_HOME, else ~/.local/share
//   configuration       $XDG_CONFIG_HOME, else ~/.config
//   downloads           XDG_DOWNLOAD_DIR of <configuration>/user-dirs.dirs, else ~/Downloads
//   temporary           $TMPDIR, else /tmp
// Variables that are empty or hold a relative path are ignored, as the rules say.

#include <functional>
#include <optional>
#include <string>

#include "platform/Paths.h"

namespace corvane::live {

using Environment = std::function<std::optional<std::string>(const std::string& name)>;

// The process environment.
Environment processEnvironment();

platform::Paths xdgPaths(const Environment& environment);

}  // namespace corvane::live
