#include <gtest/gtest.h>

#include "app/settingscontrols/TriggerModifierPicker.h"
#include "core/foundation/Localization.h"
#include "tests/ui/controls/ControlTestSupport.h"
#include "ui/controls/TriggerDialogWidgets.h"

#include <QLabel>

namespace corvane::ui {
namespace {

using ui_controls_test::Stored;

struct TriggerWidgets : ::testing::Test {
  void SetUp() override { ui_controls_test::controlsApplication(); }
  titles_test::ResourceLocalization localization;
};

TEST_F(TriggerWidgets, ModifierPickerMirrorsAndWritesTheSelection) {
  Stored<ModifierSet> selection(ModifierSet{ModifierSet::command, ModifierSet::option});
  TriggerModifierPickerView picker;
  picker.update(selection.binding(), ModifierSet::function, true);
  EXPECT_TRUE(picker.segment(0)->isChecked());
  EXPECT_TRUE(picker.segment(2)->isChecked());
  EXPECT_FALSE(picker.segment(4)->isEnabled());
  EXPECT_EQ(picker.segment(0)->width(), 48);
  picker.segment(1)->click();
  EXPECT_EQ(selection.value(), (ModifierSet{ModifierSet::command, ModifierSet::shift, ModifierSet::option}));
  EXPECT_EQ(picker.accessibleName().toStdString(), localizedString("chords.modifiers.short"));

  selection.value() = ModifierSet::function;
  picker.update(selection.binding(), ModifierSet::function, true);
  EXPECT_TRUE(picker.segment(4)->isEnabled()) << "selected stays enabled";
  picker.segment(4)->click();
  EXPECT_EQ(selection.value(), ModifierSet());
  EXPECT_FALSE(picker.segment(4)->isEnabled()) << "deselected, it is disabled again";

  picker.update(selection.binding(), ModifierSet(), false);
  int writes = *selection.writes;
  picker.segment(0)->click();
  EXPECT_EQ(*selection.writes, writes) << "a disabled picker changes nothing";
}

TEST_F(TriggerWidgets, RowsAndNotices) {
  TriggerDialogRow row("chords.modifiers.short", true, new QLabel("x"));
  EXPECT_EQ(row.height(), 38);
  EXPECT_EQ(row.title()->text().toStdString(), localizedString("chords.modifiers.short"));
  TriggerDialogNotice empty("", Qt::red, 300);
  EXPECT_EQ(empty.height(), 0);
  TriggerDialogNotice one("Short notice", Qt::red, 300);
  EXPECT_EQ(one.height(), 38);
  TriggerDialogNotice many(QString("A notice that wraps onto several lines because it is long. ").repeated(4), Qt::red,
                           200);
  EXPECT_GT(many.height(), 38);
}

}  // namespace
}  // namespace corvane::ui
