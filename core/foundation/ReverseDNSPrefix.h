#pragma once
// The application's reverse-DNS prefix: its identifier without the last component
// ("app.corvane.Corvane" gives "app.corvane"). Queue labels and some loggers' subsystems begin
// with it.

#include <string>
#include <string_view>

namespace corvane {

inline std::string reverseDNSPrefix(std::string_view applicationIdentifier) {
  const auto dot = applicationIdentifier.rfind('.');
  return std::string(dot == std::string_view::npos ? applicationIdentifier : applicationIdentifier.substr(0, dot));
}

}  // namespace corvane
