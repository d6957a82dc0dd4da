#pragma once
// Something a mapping opens: an application, a file (by bookmark) or a URL.

#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "core/foundation/Json.h"

namespace corvane {

struct OpenTarget {
  struct Application {
    std::string bundleIdentifier;
    std::optional<std::string> path;
    std::string name;
    bool operator==(const Application&) const = default;
  };
  struct File {
    Data bookmark;
    std::string displayName;
    bool operator==(const File&) const = default;
  };
  struct Url {
    std::string url;
    bool operator==(const Url&) const = default;
  };
  std::variant<Application, File, Url> value;

  static constexpr std::array<std::string_view, 3> kCaseNames{"application", "file", "url"};

  // The name the settings list the target by.
  std::string displayName() const;

  static OpenTarget fromJson(const JsonIn& in);
  Json toJson() const;
  bool operator==(const OpenTarget&) const = default;
};

}  // namespace corvane
