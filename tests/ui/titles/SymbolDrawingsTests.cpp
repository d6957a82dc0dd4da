#include <gtest/gtest.h>

#include <QFile>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <filesystem>
#include <string>
#include <vector>

#include "core/titles/SymbolCatalog.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/SourceDir.h"
#include "tests/ui/titles/UiTestApplication.h"

namespace corvane {
namespace {

const std::filesystem::path kSymbolResources = std::filesystem::path(CORVANE_SOURCE_DIR) / "resources";
const std::filesystem::path kContactSheetGolden =
    std::filesystem::path(CORVANE_SOURCE_DIR) / "tests" / "ui" / "golden" / "symbols-contact-sheet.png";

// Every drawing: the catalogued symbols, then the settings pages' template icons.
struct SymbolDrawing {
  std::string name;
  std::filesystem::path file;
};

std::vector<SymbolDrawing> allSymbolDrawings() {
  std::vector<SymbolDrawing> drawings;
  for (auto name : SymbolCatalog::allNames()) {
    drawings.push_back({std::string(name), kSymbolResources / "symbols" / *SymbolCatalog::fileName(name)});
  }
  for (const char* icon : {"FigmaChordMore", "ThumbWheelRecalibrate", "SequenceShortcut", "SequenceClick", "SequenceListClear",
                           "ActionLoopListAdd", "ActionLoopListClear", "CanvasPanFist", "ActionSidebarClick",
                           "ActionSidebarScroll", "ActionSidebarShortcut", "ActionSidebarAppActions",
                           "ActionSidebarWindowManagement", "ActionSidebarSystemControl", "ActionSidebarOpen",
                           "ActionSidebarNoAction"}) {
    drawings.push_back({icon, kSymbolResources / *bundleTemplateIconFileName(icon)});
  }
  return drawings;
}

class SymbolDrawings : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ui_test::ensureGuiApplication(); }
};

TEST_F(SymbolDrawings, EveryFileParsesOnTheSharedGridAndStyle) {
  for (const auto& drawing : allSymbolDrawings()) {
    QString path = QString::fromStdString(drawing.file.string());
    QSvgRenderer renderer(path);
    ASSERT_TRUE(renderer.isValid()) << drawing.name;
    EXPECT_EQ(renderer.viewBoxF(), QRectF(0, 0, 24, 24)) << drawing.name;
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray text = file.readAll();
    for (const char* attribute : {"stroke=\"currentColor\"", "stroke-width=\"1.5\"", "stroke-linecap=\"round\"",
                                  "stroke-linejoin=\"round\"", "fill=\"none\""}) {
      EXPECT_TRUE(text.contains(attribute)) << drawing.name << " lacks " << attribute;
    }
    // One colour only, so the drawing can take the colour of its context.
    EXPECT_FALSE(text.contains("#")) << drawing.name;
    EXPECT_FALSE(text.contains("white")) << drawing.name;
    EXPECT_FALSE(text.contains("black")) << drawing.name;
  }
}

constexpr int kSheetColumns = 8;
constexpr int kCellWidth = 168;
constexpr int kCellHeight = 104;
constexpr int kIconSize = 48;

QRect contactSheetIconRect(int index) {
  int column = index % kSheetColumns;
  int row = index / kSheetColumns;
  return QRect(column * kCellWidth + (kCellWidth - kIconSize) / 2, row * kCellHeight + 12, kIconSize, kIconSize);
}

QImage renderContactSheet(const std::vector<SymbolDrawing>& drawings) {
  int rows = static_cast<int>((drawings.size() + kSheetColumns - 1) / kSheetColumns);
  QImage sheet(kSheetColumns * kCellWidth, rows * kCellHeight, QImage::Format_ARGB32);
  sheet.fill(Qt::white);
  QPainter painter(&sheet);
  painter.setRenderHint(QPainter::Antialiasing);
  QFont font = painter.font();
  font.setPixelSize(11);
  painter.setFont(font);
  for (size_t i = 0; i < drawings.size(); ++i) {
    QRect icon = contactSheetIconRect(static_cast<int>(i));
    painter.setPen(QColor(225, 225, 225));
    painter.drawRect(icon.adjusted(-1, -1, 0, 0));
    QSvgRenderer renderer(QString::fromStdString(drawings[i].file.string()));
    renderer.render(&painter, QRectF(icon));
    painter.setPen(Qt::black);
    QRect label(static_cast<int>(i % kSheetColumns) * kCellWidth + 2, icon.bottom() + 6, kCellWidth - 4, 30);
    painter.drawText(label, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWrapAnywhere,
                     QString::fromStdString(drawings[i].name));
  }
  painter.end();
  return sheet;
}

// Renders every drawing with its name under it. With CORVANE_UPDATE_GOLDEN set the committed
// sheet is rewritten; otherwise each icon (not the names, whose fonts differ between machines)
// is compared with it, and on a difference the new sheet is written beside the reviewed one.
TEST_F(SymbolDrawings, ContactSheetMatchesTheReviewedOne) {
  auto drawings = allSymbolDrawings();
  QImage sheet = renderContactSheet(drawings);
  if (!qEnvironmentVariableIsEmpty("CORVANE_UPDATE_GOLDEN")) {
    ASSERT_TRUE(sheet.save(QString::fromStdString(kContactSheetGolden.string())));
    return;
  }
  QImage golden(QString::fromStdString(kContactSheetGolden.string()));
  ASSERT_FALSE(golden.isNull()) << "no reviewed contact sheet; run with CORVANE_UPDATE_GOLDEN=1 and look at it";
  const std::filesystem::path out = test_support::actualImagePath(kContactSheetGolden);
  if (golden.size() != sheet.size()) sheet.save(QString::fromStdString(out.string()));
  ASSERT_EQ(golden.size(), sheet.size()) << "the set of drawings changed; regenerate and review the sheet";
  const test_support::GoldenTolerance tolerance;
  bool written = false;
  for (size_t i = 0; i < drawings.size(); ++i) {
    const QRect icon = contactSheetIconRect(static_cast<int>(i));
    const auto difference = test_support::goldenImageDifference(sheet.copy(icon), golden.copy(icon), tolerance);
    if (!difference.matches(tolerance) && !written) written = sheet.save(QString::fromStdString(out.string()));
    EXPECT_TRUE(difference.matches(tolerance))
        << drawings[i].name << " differs from the reviewed sheet: " << test_support::describe(difference, tolerance)
        << " in the window " << test_support::describeRect(difference.window.translated(icon.topLeft()))
        << " (new sheet: " << out.string() << ")";
  }
}

}  // namespace
}  // namespace corvane
