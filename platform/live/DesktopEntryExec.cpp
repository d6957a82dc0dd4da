#include "platform/live/DesktopEntryExec.h"

namespace corvane::live {

namespace desktop_entry_exec {

// Characters a shell would read specially; the format allows them only inside quotes.
bool isReserved(char c) {
  switch (c) {
    case '\t': case '\n': case '"': case '\'': case '\\': case '>': case '<': case '~': case '|': case '&':
    case ';': case '$': case '*': case '?': case '#': case '(': case ')': case '`':
      return true;
    default:
      return false;
  }
}

std::string describe(char c) {
  if (c == '\t') return "a tab";
  if (c == '\n') return "a line break";
  return std::string("\"") + c + "\"";
}

bool isFieldCode(char c) {
  // Current codes, then the deprecated ones, which are dropped alike.
  static constexpr std::string_view codes = "fFuUick" "dDnNvm";
  return codes.find(c) != std::string_view::npos;
}

DesktopEntryCommand refused(std::string why) { return {{}, "The command line " + std::move(why)}; }

}  // namespace desktop_entry_exec

DesktopEntryCommand splitDesktopEntryExec(std::string_view exec) {
  using namespace desktop_entry_exec;
  std::vector<std::string> arguments;
  size_t i = 0;
  const size_t n = exec.size();
  while (i < n) {
    if (exec[i] == ' ') {
      ++i;
      continue;
    }
    std::string argument;
    if (exec[i] == '"') {
      ++i;
      bool closed = false;
      while (i < n) {
        const char c = exec[i];
        if (c == '"') {
          closed = true;
          ++i;
          break;
        }
        if (c == '\\') {
          const char next = i + 1 < n ? exec[i + 1] : '\0';
          if (next != '"' && next != '`' && next != '$' && next != '\\')
            return refused("has a backslash inside quotes that escapes nothing.");
          argument += next;
          i += 2;
          continue;
        }
        argument += c;
        ++i;
      }
      if (!closed) return refused("has a quote that is never closed.");
      if (i < n && exec[i] != ' ') return refused("has text right after a closing quote.");
    } else {
      for (; i < n && exec[i] != ' '; ++i) {
        if (isReserved(exec[i])) return refused("has " + describe(exec[i]) + " outside quotes.");
        argument += exec[i];
      }
    }

    // Field codes are read once the quoting is undone.
    std::string expanded;
    bool hadFieldCode = false;
    for (size_t k = 0; k < argument.size(); ++k) {
      if (argument[k] != '%') {
        expanded += argument[k];
        continue;
      }
      if (k + 1 >= argument.size()) return refused("ends an argument with a lone \"%\".");
      const char code = argument[++k];
      if (code == '%') {
        expanded += '%';
      } else if (isFieldCode(code)) {
        hadFieldCode = true;
      } else {
        return refused(std::string("has the unknown field code \"%") + code + "\".");
      }
    }
    if (hadFieldCode && expanded.empty()) continue;
    arguments.push_back(std::move(expanded));
  }
  if (arguments.empty() || arguments.front().empty()) return refused("names no program.");
  if (arguments.front().find('=') != std::string::npos) return refused("names a program with \"=\" in it.");
  return {std::move(arguments), std::nullopt};
}

}  // namespace corvane::live
