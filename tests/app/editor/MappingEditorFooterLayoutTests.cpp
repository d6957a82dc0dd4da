#include <gtest/gtest.h>

#include "app/editor/MappingEditorFooterLayout.h"

namespace corvane::editor {
namespace {

// The long row while restore, Cancel, the library button and Done fit with 8 points between
// each and the flexible space; otherwise the compact one, the trailing buttons always flush right.
TEST(MappingEditorFooterLayout, TheFirstRowThatFitsIsShown) {
  struct Case {
    const char* name;
    MappingEditorFooterWidths widths;
    int width;
    MappingEditorFooterRow expected;
  };
  const std::vector<Case> cases = {
      {"long title fits", {120, 70, 88, std::nullopt, 88}, 408, {false, 0, 120, 224, std::nullopt, 320, 128, 88}},
      {"exactly fits", {208, 70, 88, std::nullopt, 88}, 408, {false, 0, 208, 224, std::nullopt, 320, 216, 0}},
      {"one point too wide", {209, 70, 88, std::nullopt, 88}, 408, {true, 0, 70, 224, std::nullopt, 320, 78, 138}},
      {"with the library button", {120, 70, 88, 112, 88}, 408, {true, 0, 70, 104, 200, 320, 78, 18}},
      {"nothing fits", {120, 100, 88, 112, 88}, 300, {true, 0, 100, -4, 92, 212, 108, 0}},
  };
  for (const auto& c : cases) EXPECT_EQ(mappingEditorFooterRow(c.widths, c.width), c.expected) << c.name;
}

}  // namespace
}  // namespace corvane::editor
