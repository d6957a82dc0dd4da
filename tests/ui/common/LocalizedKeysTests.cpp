// Every text the code looks up by a literal key has an English text: a missing one shows the raw
// key to the user. The sources are read as text, so a key added anywhere is checked without a
// list kept by hand.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>
#include <cctype>

#include "tests/support/SourceDir.h"

namespace corvane::localized_keys_test {
namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The literal first arguments of calls of `name` in `source`: `name("literal")` or
// `name("literal", ...)`, also qualified (`ns::name(...)`), never a member (`x.name(...)`).
std::vector<std::string> literalArguments(const std::string& source, const std::string& name) {
  std::vector<std::string> out;
  const std::string opening = name + "(\"";
  for (size_t at = source.find(opening); at != std::string::npos; at = source.find(opening, at + 1)) {
    if (at > 0) {
      const char before = source[at - 1];
      if (std::isalnum(static_cast<unsigned char>(before)) || before == '_' || before == '.' || before == '>') continue;
    }
    const size_t begin = at + opening.size();
    const size_t close = source.find('"', begin);
    if (close == std::string::npos) break;
    const std::string literal = source.substr(begin, close - begin);
    if (literal.find('\\') != std::string::npos) continue;
    size_t next = close + 1;
    while (next < source.size() && std::isspace(static_cast<unsigned char>(source[next]))) ++next;
    // "prefix." + name is a key built at run time: not checked here.
    if (next < source.size() && (source[next] == ',' || source[next] == ')')) out.push_back(literal);
  }
  return out;
}

// The lookups: the text lookup itself, its Qt form and the areas' one-line wrappers. A file
// whose own `text(...)` helper returns a looked-up text counts its calls too.
std::vector<std::string> lookupNames(const std::string& source) {
  std::vector<std::string> names = {"localizedString", "localizedPluralString", "localizedQt", "profileText", "mappingEditorText"};
  static const std::regex localTextHelper(R"(QString text\([^)]*\) *\{ *return [^;]*(localizedString|mappingEditorText))");
  if (std::regex_search(source, localTextHelper)) names.push_back("text");
  return names;
}

// Keys read as dotted names ("device.genericMouse"); a literal like "%lld" is its own text.
bool looksLikeKey(const std::string& literal) {
  static const std::regex key(R"([a-z][A-Za-z0-9_]*(\.[A-Za-z0-9_]+)+)");
  return std::regex_match(literal, key);
}

TEST(LocalizedKeysTest, EveryLiteralKeyTheCodeLooksUpHasAnEnglishText) {
  const fs::path root(CORVANE_SOURCE_DIR);
  const auto table = nlohmann::json::parse(readFile(root / "resources" / "en.lproj" / "Localizable.json"));
  ASSERT_TRUE(table.is_object());

  std::map<std::string, std::set<std::string>> missing;  // key → the files that use it
  size_t checked = 0;
  for (const char* area : {"core", "platform", "app", "ui"}) {
    for (const auto& entry : fs::recursive_directory_iterator(root / area)) {
      const auto extension = entry.path().extension();
      if (!entry.is_regular_file() || (extension != ".cpp" && extension != ".h")) continue;
      const std::string source = readFile(entry.path());
      for (const std::string& name : lookupNames(source)) {
        for (const std::string& key : literalArguments(source, name)) {
          if (!looksLikeKey(key)) continue;
          ++checked;
          const auto text = table.find(key);
          if (text == table.end() || !text->is_string() || text->get<std::string>() == key) {
            missing[key].insert(fs::relative(entry.path(), root).string());
          }
        }
      }
    }
  }
  EXPECT_GT(checked, 100u) << "the scan found almost no lookups: has the lookup been renamed?";
  for (const auto& [key, files] : missing) {
    std::string where;
    for (const auto& file : files) where += " " + file;
    ADD_FAILURE() << "no English text for \"" << key << "\", used in" << where;
  }
}

}  // namespace
}  // namespace corvane::localized_keys_test
