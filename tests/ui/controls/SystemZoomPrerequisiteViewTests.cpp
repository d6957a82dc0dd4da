#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QTextLayout>
#include <filesystem>

#include "core/foundation/Localization.h"
#include "platform/sim/ForwardingHost.h"
#include "platform/sim/SimulatedHost.h"
#include "ui/common/LocalizedText.h"
#include "ui/controls/SystemZoomPrerequisiteViews.h"
#include "tests/support/SourceDir.h"
#include "tests/ui/controls/ControlTestSupport.h"
#include "ui/controls/SystemSymbolText.h"

namespace corvane::ui {
namespace {

// A label's words, without the joiners that keep key combinations on one line.
QString shownWords(const QLabel& label) { return QString(label.text()).remove(QChar(0x2060)); }

struct PrerequisiteFixture : ::testing::Test {
  PrerequisiteFixture() { ui_controls_test::controlsApplication(); }
  ScopedLocalization localization{
      {[] { return std::optional<std::string>("en"); }, [] { return std::vector<std::string>{"en"}; },
       [] { return std::string("en_US"); }},
      std::filesystem::path(CORVANE_SOURCE_DIR) / "resources"};
  sim::SimulatedHost host;
  void seed(std::optional<int64_t> value) {
    platform::DefaultsValue::Dictionary d;
    if (value) d.emplace("closeViewHotkeysEnabled", platform::DefaultsValue(*value));
    host.defaultsStore().setDomain("com.apple.universalaccess", d);
  }
};

TEST_F(PrerequisiteFixture, StripFollowsTheSetting) {
  SystemZoomPrerequisiteView view(host);
  EXPECT_EQ(view.status(), SystemZoomKeyboardShortcutStatus::unknown);
  // Unknown: the drawn information symbol before the plain title (no font has U+24D8).
  EXPECT_EQ(shownWords(*view.titleLabel()), localizedQt("zoom.prerequisite.unknown.title"));
  EXPECT_FALSE(view.title()->symbolLabel()->isHidden());
  EXPECT_FALSE(view.title()->symbolLabel()->pixmap().isNull());
  EXPECT_FALSE(view.openSettingsButton()->isHidden());
  EXPECT_EQ(shownWords(*view.detailLabel()).toStdString(), localizedString("zoom.prerequisite.unknown.detail"));

  seed(1);
  view.show();  // re-read when shown
  EXPECT_EQ(view.status(), SystemZoomKeyboardShortcutStatus::enabled);
  EXPECT_EQ(shownWords(*view.titleLabel()).toStdString(), localizedString("zoom.prerequisite.enabled"));
  EXPECT_TRUE(view.openSettingsButton()->isHidden());
  EXPECT_TRUE(view.detailLabel()->isHidden());
  EXPECT_FALSE(view.symbolLabel()->isHidden());
  EXPECT_FALSE(view.symbolLabel()->pixmap().isNull()) << "the drawn check symbol";
  EXPECT_TRUE(view.title()->symbolLabel()->isHidden());

  seed(0);
  view.refresh();
  EXPECT_TRUE(shownWords(*view.titleLabel()).startsWith(QString::fromUtf8("\u26A0 ")));
  EXPECT_TRUE(view.title()->symbolLabel()->isHidden()) << "the warning sign is a character of the title";
  EXPECT_TRUE(view.symbolLabel()->isHidden());
  view.openSettingsButton()->click();
  ASSERT_EQ(host.workspace().requests().size(), 1u);
}

// Which symbols become part of a text, and how the text shows each.
TEST_F(PrerequisiteFixture, SymbolTextDecoratesWithTheInformationAndWarningSymbols) {
  struct Case {
    const char* name;
    std::optional<InlineSymbol> kind;
  };
  for (const auto& c : {Case{"info.circle", InlineSymbol::information}, Case{"info.circle.fill", InlineSymbol::information},
                        Case{"exclamationmark.triangle", InlineSymbol::warning},
                        Case{"exclamationmark.triangle.fill", InlineSymbol::warning},
                        Case{"checkmark.circle.fill", std::nullopt}, Case{"info", std::nullopt}}) {
    EXPECT_EQ(inlineSymbolKind(c.name), c.kind) << c.name;
  }
  SystemSymbolText text;
  text.setText("Zoom", InlineSymbol::information);
  EXPECT_EQ(text.textLabel()->text(), "Zoom");
  EXPECT_FALSE(text.symbolLabel()->isHidden());
  text.setText("Zoom", InlineSymbol::warning);
  EXPECT_EQ(text.textLabel()->text(), QString::fromUtf8("\u26A0 Zoom"));
  EXPECT_TRUE(text.symbolLabel()->isHidden());
  text.setText("Zoom", std::nullopt);
  EXPECT_EQ(text.textLabel()->text(), "Zoom");
  EXPECT_TRUE(text.symbolLabel()->isHidden());
}

// The desktop's own zoom setting where the host reads one (as on Linux): the strip and the save
// button follow it, an unknown state never reads as off, and only the desktop's own settings
// are opened, never the other system's addresses.
class FakeDesktopZoom final : public platform::DesktopZoomSettings {
 public:
  platform::DesktopZoomShortcutState state = platform::DesktopZoomShortcutState::unknown;
  bool canOpen = false;
  int opened = 0;
  platform::DesktopZoomShortcutState zoomShortcuts() override { return state; }
  bool canOpenZoomSettings() const override { return canOpen; }
  bool openZoomSettings() override {
    ++opened;
    return canOpen;
  }
};

// At any width the popover may give them, no line of the strip's texts ends inside a key
// combination: "Super+Alt+−" stays whole (the line breaker may otherwise end a line after "+").
TEST_F(PrerequisiteFixture, AKeyCombinationIsNeverBrokenAcrossLines) {
  for (const std::optional<int64_t> setting : {std::optional<int64_t>(), std::optional<int64_t>(1), std::optional<int64_t>(0)}) {
    seed(setting);
    SystemZoomPrerequisiteView view(host);
    view.setFixedWidth(440);  // as the editor's popover shows it
    view.show();
    QCoreApplication::processEvents();
    for (QLabel* label : {view.titleLabel(), view.detailLabel()}) {
      if (!label->isVisibleTo(&view) || label->text().isEmpty()) continue;
      const QString text = label->text();
      for (int width = 80; width <= label->width(); width += 3) {
        QTextLayout layout(text, label->font());
        QTextOption option;
        option.setWrapMode(QTextOption::WordWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) line.setLineWidth(width);
        layout.endLayout();
        for (int i = 0; i + 1 < layout.lineCount(); ++i) {
          const QTextLine line = layout.lineAt(i);
          const QString ending = text.mid(line.textStart(), line.textLength()).trimmed().remove(QChar(0x2060));
          EXPECT_FALSE(ending.endsWith(u'+')) << width << " px: a line ends \"" << ending.right(16).toStdString() << "\"";
        }
      }
    }
  }
}

class DesktopZoomHost final : public sim::ForwardingHost {
 public:
  DesktopZoomHost(platform::Host& inner, FakeDesktopZoom& zoom) : ForwardingHost(inner), zoom_(zoom) {}
  platform::DesktopZoomSettings* desktopZoomSettings() override { return &zoom_; }

 private:
  FakeDesktopZoom& zoom_;
};

TEST_F(PrerequisiteFixture, TheDesktopsOwnSettingDecidesAndNoOtherSystemsAddressOpens) {
  seed(1);  // the other system's setting says on: it is not this desktop's
  FakeDesktopZoom zoom;
  DesktopZoomHost desktop(host, zoom);
  SystemZoomPrerequisiteView view(desktop);
  EXPECT_EQ(view.status(), SystemZoomKeyboardShortcutStatus::unknown);
  // Unknown: the unknown texts, which never say the keys are off; no settings to open here.
  EXPECT_EQ(shownWords(*view.titleLabel()), localizedQt("zoom.prerequisite.unknown.title"));
  EXPECT_FALSE(view.title()->symbolLabel()->isHidden());
  EXPECT_EQ(shownWords(*view.detailLabel()), localizedQt("zoom.prerequisite.unknown.detail"));
  EXPECT_TRUE(view.openSettingsButton()->isHidden());
  for (const char* key : {"zoom.prerequisite.unknown.title", "zoom.prerequisite.unknown.detail",
                          "zoom.prerequisite.alert.unknownMessage"}) {
    const std::string text = localizedString(key);
    EXPECT_EQ(text.find(" off"), std::string::npos) << text;
    EXPECT_EQ(text.find("does not zoom"), std::string::npos) << text;
    EXPECT_EQ(text.find("System"), std::string::npos) << text;
  }
  int saves = 0;
  SystemZoomAwareSave save(desktop, true, [&] { ++saves; });
  save.press();
  EXPECT_TRUE(save.showsPrerequisiteAlert());
  EXPECT_EQ(save.alertMessageKey(), "zoom.prerequisite.alert.unknownMessage");
  EXPECT_FALSE(save.alertOffersSettings());
  save.choose(SystemZoomAwareSave::AlertChoice::openSettings);  // nothing to open: nothing opens
  EXPECT_EQ(saves, 0);

  // Off, on a desktop with zoom settings: the desktop's own page opens.
  zoom.state = platform::DesktopZoomShortcutState::off;
  zoom.canOpen = true;
  view.refresh();
  EXPECT_EQ(view.status(), SystemZoomKeyboardShortcutStatus::disabled);
  EXPECT_FALSE(view.openSettingsButton()->isHidden());
  view.openSettingsButton()->click();
  EXPECT_EQ(zoom.opened, 1);
  save.press();
  EXPECT_EQ(save.alertMessageKey(), "zoom.prerequisite.alert.disabledMessage");
  EXPECT_TRUE(save.alertOffersSettings());
  save.choose(SystemZoomAwareSave::AlertChoice::openSettings);
  EXPECT_EQ(zoom.opened, 2);
  EXPECT_TRUE(host.workspace().requests().empty()) << "an address of the other system was opened";

  // On: saved at once.
  zoom.state = platform::DesktopZoomShortcutState::on;
  save.press();
  EXPECT_EQ(saves, 1);
  EXPECT_FALSE(save.showsPrerequisiteAlert());
}

TEST_F(PrerequisiteFixture, SaveButtonAsksWhileTheShortcutIsOff) {
  int saves = 0;
  std::vector<std::string> messages;
  SystemZoomAwareSaveButton button(host, "Save", true, [&] { ++saves; });
  auto answer = SystemZoomAwareSave::AlertChoice::cancel;
  button.setAlertPresenter([&](const QString&, const QString& message) {
    messages.push_back(message.toStdString());
    return answer;
  });
  seed(0);
  button.click();
  EXPECT_EQ(saves, 0);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], localizedString("zoom.prerequisite.alert.disabledMessage"));
  answer = SystemZoomAwareSave::AlertChoice::saveAnyway;
  button.click();
  EXPECT_EQ(saves, 1);
  seed(1);
  button.click();
  EXPECT_EQ(saves, 2);
  EXPECT_EQ(messages.size(), 2u);
}

}  // namespace
}  // namespace corvane::ui
