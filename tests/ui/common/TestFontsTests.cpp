#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QFontInfo>
#include <QStringList>

#include "tests/support/UiTestApplication.h"

namespace corvane::test_ui {
namespace {

// Reviewed images hold on a machine with more font packages than tools/bootstrap installs (a
// screenshot tool brings some) only while the tests see the DejaVu fonts alone: any other family
// here would draw a glyph DejaVu lacks, or stand in for a generic family.
TEST(TestFonts, OnlyTheDejaVuFontsAreVisible) {
  uiTestApplication("tests_ui_common", false);
  const QStringList families = QFontDatabase::families();
  ASSERT_FALSE(families.isEmpty()) << "no font at all: is fonts-dejavu-core installed?";
  QStringList others;
  for (const QString& family : families) {
    if (!family.startsWith(QStringLiteral("DejaVu"))) others << family;
  }
  EXPECT_TRUE(others.isEmpty()) << "fonts the tests must not see: " << others.join(", ").toStdString();

  // The generic families resolve inside DejaVu too.
  for (const auto& [generic, expected] : {std::pair{"sans-serif", "DejaVu Sans"}, std::pair{"serif", "DejaVu Serif"},
                                          std::pair{"monospace", "DejaVu Sans Mono"}}) {
    EXPECT_EQ(QFontInfo(QFont(QString::fromLatin1(generic))).family().toStdString(), expected) << generic;
  }
}

}  // namespace
}  // namespace corvane::test_ui
