#pragma once
// The folders the program uses. The live host derives them from the XDG rules
// (live/XdgPaths.h); tests set them freely.

#include <filesystem>

namespace corvane::platform {

struct Paths {
  std::filesystem::path home;
  // Where the program keeps its data (Application Support on other systems): XDG data home.
  std::filesystem::path applicationSupport;
  // XDG config home; the user defaults live in its "Corvane" folder.
  std::filesystem::path configuration;
  std::filesystem::path downloads;
  std::filesystem::path temporary;

  // The folder of the user defaults files.
  std::filesystem::path userDefaults() const { return configuration / "Corvane"; }

  bool operator==(const Paths&) const = default;
};

}  // namespace corvane::platform
