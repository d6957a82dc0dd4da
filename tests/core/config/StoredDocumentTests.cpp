// Configuration files as the store wrote them must read back and write out byte for byte: a
// change of any stored type, its name, order or number format shows here. The fixtures were
// written by the store's own encoder; add one whenever a stored type is added.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "core/config/CorvaneConfiguration.h"
#include "core/foundation/Json.h"
#include "tests/support/SourceDir.h"

namespace corvane {
namespace {

std::vector<std::filesystem::path> fixtureFiles() {
  const std::filesystem::path folder = std::filesystem::path(CORVANE_SOURCE_DIR) / "tests/core/config/fixtures";
  std::vector<std::filesystem::path> files;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    if (entry.path().extension() == ".json") files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

std::string contents(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The first line where two texts differ, both ways, or empty when they are equal.
std::string firstDifference(const std::string& expected, const std::string& actual) {
  if (expected == actual) return "";
  const auto at = std::mismatch(expected.begin(), expected.end(), actual.begin(), actual.end());
  const auto lineOf = [](const std::string& text, size_t offset) {
    const size_t start = text.rfind('\n', offset == 0 ? 0 : offset - 1);
    const size_t begin = start == std::string::npos ? 0 : start + 1;
    return text.substr(begin, text.find('\n', offset) - begin);
  };
  const size_t offset = static_cast<size_t>(at.first - expected.begin());
  return "at byte " + std::to_string(offset) + ": stored \"" + lineOf(expected, offset) + "\", written \"" +
         lineOf(actual, offset) + "\"";
}

TEST(StoredDocumentTest, EveryFixtureReadsBackAndWritesTheSameBytes) {
  const auto files = fixtureFiles();
  // The whole document with every stored type, the same with learned controls, a new user's.
  ASSERT_GE(files.size(), 3u) << "configuration fixtures missing under " << CORVANE_SOURCE_DIR;
  for (const auto& file : files) {
    SCOPED_TRACE(file.filename().string());
    const std::string stored = contents(file);
    ASSERT_FALSE(stored.empty());
    std::optional<CorvaneConfiguration> decoded;
    try {
      decoded = decodeJson<CorvaneConfiguration>(parseJson(stored));
    } catch (const DecodingError& e) {
      ADD_FAILURE() << "does not decode: " << e.description() << " at " << e.codingPath();
      continue;
    }
    const std::string written = dumpFile(decoded->toJson());
    EXPECT_EQ(firstDifference(stored, written), "");
    EXPECT_EQ(decodeJson<CorvaneConfiguration>(parseJson(written)), *decoded);
  }
}

}  // namespace
}  // namespace corvane
