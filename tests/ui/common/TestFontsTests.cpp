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
  // Fontconfig's generic names ("Sans Serif", "Monospace") are listed as families of their own:
  // they count as what they draw with.
  QStringList others;
  for (const QString& family : families) {
    const QString drawnWith = QFontInfo(QFont(family)).family();
    if (!family.startsWith(QStringLiteral("DejaVu")) && !drawnWith.startsWith(QStringLiteral("DejaVu"))) {
      others << family + QStringLiteral(" (drawn with ") + drawnWith + QStringLiteral(")");
    }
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
