#pragma once
// The login item as an XDG autostart entry: "<XDG config home>/autostart/<identifier>.desktop".
// The file's name and contents come only from the program's own identifier, display name and
// executable path, never from outside input; it is written atomically. Status: enabled when the
// file is there, names this program and is not switched off ("Hidden" or
// "X-GNOME-Autostart-enabled=false", as a desktop's settings may leave it); requiresApproval
// when it is there but switched off; notFound when the program's executable is missing;
// otherwise notRegistered.

#include <filesystem>
#include <string>

#include "platform/LoginItems.h"

namespace corvane::live {

class LiveLoginItems final : public platform::LoginItemService {
 public:
  // `identifier` must be a reverse-DNS name of letters, digits, ".", "-" and "_".
  LiveLoginItems(std::filesystem::path configurationFolder, std::string identifier, std::string displayName,
                 std::filesystem::path executable);

  platform::LoginItemStatus status() const override;
  void registerService() override;
  void unregisterService() override;

  std::filesystem::path entryFile() const;
  // The entry's full text.
  std::string entryText() const;

  // One argument quoted for an Exec line (Desktop Entry rules: reserved characters inside
  // double quotes, '"', '`', '$' and '\' escaped there; then the string-value escapes; "%" as
  // "%%").
  static std::string quoteExecArgument(const std::string& argument);

 private:
  std::filesystem::path folder_;
  std::string identifier_;
  std::string displayName_;
  std::filesystem::path executable_;
};

}  // namespace corvane::live
