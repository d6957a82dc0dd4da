#pragma once
// A desktop entry's "Exec" command line as an argument vector, by the entry format's quoting
// rules: arguments separated by spaces, quoted in whole with double quotes (inside, a backslash
// escapes '"', '`', '$' and '\' only), reserved characters allowed only inside quotes. Field
// codes are dropped, since nothing is opened with the application ("%%" is a literal "%"); an
// argument that held only field codes goes with them. The text is the key's value after the
// string escapes (\s, \n, \t, \r, \\) were undone. Nothing here runs anything or uses a shell.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvane::live {

struct DesktopEntryCommand {
  std::vector<std::string> arguments;  // the program first; empty when refused
  std::optional<std::string> error;    // why the command line was refused

  bool operator==(const DesktopEntryCommand&) const = default;
};

DesktopEntryCommand splitDesktopEntryExec(std::string_view exec);

}  // namespace corvane::live
