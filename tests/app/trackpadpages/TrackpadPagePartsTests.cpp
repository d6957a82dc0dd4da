#include "tests/app/trackpadpages/TrackpadPagesTestSupport.h"

#include "app/trackpadpages/TrackpadGestureOptionsModel.h"
#include "app/trackpadpages/TrackpadMappingRow.h"
#include "app/trackpadpages/TrackpadOptionsPopover.h"
#include "app/trackpadpages/TrackpadTriggerSheet.h"
#include "app/trackpad/TrackpadFeedbackBadge.h"
#include "core/titles/SymbolCatalog.h"

namespace corvane::trackpadpages_test {
namespace {

using G = TrackpadGesture;
using R = TrackpadRegion;

// ----- row -----

TEST_F(TrackpadPagesTest, ARowShowsItsMappingAndRevealsItsButtons) {
  const auto look = TrackpadMappingRow::look(rule(1, G::swipeUp, R::tab, ModifierSet::command, false), 0, false, false);
  EXPECT_EQ(look.indexText, "1");
  EXPECT_EQ(look.gestureTitle, "Swipe Up");
  EXPECT_EQ(look.regionTitle, "Tab");
  EXPECT_DOUBLE_EQ(look.opacity, 0.45);
  EXPECT_FALSE(look.revealsButtons);
  EXPECT_EQ(look.fill, TrackpadRowFill::clear);
  EXPECT_EQ(look.buttons[2].symbol, "play.circle");
  EXPECT_EQ(look.buttons[2].titleKey, "trackpad.enable");
  EXPECT_EQ(look.buttons[3].accessibilityIdentifier, "trackpad.row.delete");

  const auto hovered = TrackpadMappingRow::look(rule(1, G::swipeUp, R::tab), 11, false, true);
  EXPECT_EQ(hovered.indexText, "12");
  EXPECT_TRUE(hovered.revealsButtons);
  EXPECT_EQ(hovered.fill, TrackpadRowFill::hovered);
  EXPECT_EQ(hovered.buttons[2].symbol, "pause.circle");
  EXPECT_DOUBLE_EQ(hovered.opacity, 1);
  const auto selected = TrackpadMappingRow::look(rule(1, G::swipeUp, R::tab), 0, true, false);
  EXPECT_TRUE(selected.revealsButtons);
  EXPECT_EQ(selected.fill, TrackpadRowFill::selected);
}

TEST_F(TrackpadPagesTest, ARowsIconColourAndPictureFollowTheAction) {
  using C = TrackpadRowIconColor;
  using S = SystemControlAction;
  const std::pair<MappingAction, C> cases[] = {
      {MappingAction::noAction(), C::secondary},
      {MappingAction::systemControl(S::closeWindow), C::red},
      {MappingAction::systemControl(S::quitApplication), C::red},
      {MappingAction::systemControl(S::closeTab), C::red},
      {MappingAction::systemControl(S::minimizeWindow), C::orange},
      {MappingAction::systemControl(S::hideApplication), C::orange},
      {MappingAction::systemControl(S::minimizeApplication), C::orange},
      {MappingAction::systemControl(S::maximizeWindow), C::accent},
      {MappingAction::windowTiling(WindowLayout::leftHalf), C::accent},
  };
  for (const auto& [action, color] : cases) EXPECT_EQ(TrackpadMappingRow::iconColor(action), color) << action.caseName();
  EXPECT_EQ(TrackpadMappingRow::layoutCommand(MappingAction::windowTiling(WindowLayout::leftHalf)),
            WindowPanelCommand::layout(WindowLayout::leftHalf));
  EXPECT_FALSE(TrackpadMappingRow::layoutCommand(MappingAction::noAction()));
}

// Every symbol the pages name is drawn: the row buttons in both states, the action icons of
// every kind of trackpad action, and the modifier pop-ups' items.
TEST_F(TrackpadPagesTest, EverySymbolThePagesNameIsCatalogued) {
  std::vector<std::string> names;
  for (bool enabled : {true, false}) {
    for (const auto& button : TrackpadMappingRow::look(rule(1, G::swipeUp, R::tab, ModifierSet::command, enabled), 0,
                                                       false, false).buttons) {
      if (!button.symbol.empty()) names.push_back(button.symbol);
    }
  }
  std::vector<MappingAction> actions{MappingAction::noAction(), MappingAction::openApplication("x", std::nullopt),
                                     MappingAction::openURL("x")};
  for (auto v : allCases<SystemControlAction>()) actions.push_back(MappingAction::systemControl(v));
  for (auto v : allCases<WindowLayout>()) actions.push_back(MappingAction::windowTiling(v));
  for (auto v : allCases<WindowArrangement>()) actions.push_back(MappingAction::windowArrangement(v));
  for (const auto& action : actions) names.push_back(trackpadActionSymbolName(action));
  TrackpadGestureOptionsModel model(TrackpadGestureOptionsModel::Inputs{});
  for (auto page : TrackpadGestureOptionsModel::kPages) {
    for (const auto& row : model.rows(page)) {
      for (const auto& item : row.items) {
        if (item.symbol) names.push_back(*item.symbol);
      }
    }
  }
  for (const auto& name : names) EXPECT_TRUE(SymbolCatalog::contains(name)) << name;
  // The names the widgets use on their own: the delete button, the status mark, the header
  // buttons and the options button's chevrons.
  for (auto name : {"trash", "trash.fill", "info.circle", "plus", "ellipsis", "slider.horizontal.3", "chevron.down",
                    "chevron.right"}) {
    EXPECT_TRUE(SymbolCatalog::contains(name)) << name;
  }
}

// ----- trigger sheet -----

TEST_F(TrackpadPagesTest, TheTriggerSheetKeepsAGestureTheEditorNoLongerOffers) {
  TrackpadTriggerSheet sheet(rule(1, G::holdSwipeUp, R::titlebar), {}, nullptr);
  auto choices = sheet.gestureChoices();
  EXPECT_EQ(choices.back(), G::holdSwipeUp);
  sheet.setGesture(G::swipeLeft);
  choices = sheet.gestureChoices();
  EXPECT_EQ(std::count(choices.begin(), choices.end(), G::holdSwipeUp), 0);
}

TEST_F(TrackpadPagesTest, AnywhereNeedsAModifier) {
  TrackpadTriggerSheet sheet(rule(1, G::swipeUp, R::titlebar), {}, nullptr);
  EXPECT_FALSE(sheet.noticeMessage());
  sheet.setRegion(R::anywhere);
  EXPECT_EQ(sheet.trigger().modifiers, ModifierSet::function);
  ASSERT_TRUE(sheet.noticeMessage());
  EXPECT_EQ(sheet.noticeMessage()->message, localizedString("trackpad.anywhereHint"));
  EXPECT_EQ(sheet.noticeMessage()->tone, TrackpadTriggerNoticeTone::secondary);
  EXPECT_TRUE(sheet.canSave());
  sheet.setModifiers({});
  EXPECT_FALSE(sheet.canSave());

  // Opened at anywhere with no modifier: nothing is added until the region changes.
  TrackpadTriggerSheet stored(rule(2, G::swipeUp, R::anywhere), {}, nullptr);
  EXPECT_FALSE(stored.canSave());
  EXPECT_TRUE(stored.noticeMessage());
  stored.setRegion(R::anywhere);
  EXPECT_EQ(stored.trigger().modifiers, ModifierSet{});
  stored.setRegion(R::dock);
  stored.setRegion(R::anywhere);
  EXPECT_EQ(stored.trigger().modifiers, ModifierSet::function);
  stored.setModifiers(ModifierSet(0x40));
  EXPECT_FALSE(stored.canSave());
}

TEST_F(TrackpadPagesTest, TheTriggerSheetShowsConflictsAsTheyArise) {
  const std::vector<TrackpadMapping> existing{rule(2, G::swipeUp, R::titlebar, {}, false),
                                              rule(3, G::swipeDown, R::anywhere, ModifierSet::command)};
  struct Case {
    TrackpadTrigger trigger;
    bool enabled;
    std::optional<std::string> key;
  };
  const Case cases[] = {
      {{G::swipeUp, R::titlebar, {}}, true, "mapping.conflict"},   // identical, though disabled
      {{G::swipeUp, R::tab, {}}, true, std::nullopt},              // other region, no overlap
      {{G::swipeDown, R::titlebar, ModifierSet::command}, true, "trackpad.trigger.regionConflict"},
      {{G::swipeDown, R::titlebar, ModifierSet::command}, false, std::nullopt},  // overlap needs both on
      {{G::swipeDown, R::anywhere, ModifierSet::command}, false, "mapping.conflict"},
  };
  for (const auto& c : cases) {
    TrackpadMapping m = rule(1, G::pinchIn, R::dock, {}, c.enabled);
    m.trigger = c.trigger;
    TrackpadTriggerSheet sheet(m, existing, nullptr);
    const auto notice = sheet.noticeMessage();
    if (!c.key) {
      EXPECT_FALSE(notice) << notice->message;
      EXPECT_TRUE(sheet.canSave());
      continue;
    }
    ASSERT_TRUE(notice) << *c.key;
    EXPECT_EQ(notice->message, "\u26A0 " + localizedString(*c.key));
    EXPECT_EQ(notice->tone, TrackpadTriggerNoticeTone::warning);
    EXPECT_FALSE(sheet.canSave());
  }
}

TEST_F(TrackpadPagesTest, ARefusedSaveStaysOpenWithTheRefusalForTheSheetsLife) {
  int saves = 0;
  EditResult answer = EditResult::refused(EditRefusal::conflict);
  TrackpadTriggerSheet sheet(rule(1, G::swipeUp, R::titlebar), {}, [&](const TrackpadMapping& m) {
    ++saves;
    EXPECT_EQ(m.id, Uuid::fromCounter(1));
    return answer;
  });
  EXPECT_FALSE(sheet.save());
  EXPECT_TRUE(sheet.hasError());
  EXPECT_EQ(sheet.noticeMessage()->message, "\u26A0 " + localizedString("mapping.conflict"));
  sheet.setGesture(G::pinchOut);
  EXPECT_EQ(sheet.noticeMessage()->message, "\u26A0 " + localizedString("mapping.conflict"));
  EXPECT_TRUE(sheet.canSave());

  // A refusal for another reason is titled by it.
  TrackpadTriggerSheet unsafe(rule(1, G::swipeUp, R::titlebar), {},
                              [](const TrackpadMapping&) { return EditResult::refused(EditRefusal::unsafe); });
  EXPECT_FALSE(unsafe.save());
  EXPECT_EQ(unsafe.noticeMessage()->message, "\u26A0 " + localizedString("mapping.unsafe"));

  answer = EditResult::written(true);
  EXPECT_TRUE(sheet.save());
  EXPECT_EQ(saves, 2);
}

TEST_F(TrackpadPagesTest, TheTriggerSheetWidensOnlyForLongTitles) {
  TrackpadTriggerSheet sheet(rule(1, G::swipeUp, R::titlebar), {}, nullptr);
  EXPECT_DOUBLE_EQ(sheet.sheetWidth([](const std::string& t) { return t.size() * 2.0; }), 398);
  EXPECT_DOUBLE_EQ(sheet.sheetWidth([](const std::string& t) { return t == "Hold and Swipe Right" ? 300.5 : 10.0; }),
                   64 + 10 + 12 + 301 + 48);
}

// ----- options -----

TrackpadGestureOptionsModel::Inputs optionInputs(TrackpadGestureOptions options, std::vector<TrackpadGestureOptions>* saved,
                                                 bool accept = true) {
  TrackpadGestureOptionsModel::Inputs inputs;
  inputs.options = options;
  inputs.save = [saved, accept](const TrackpadGestureOptions& o) {
    if (saved) saved->push_back(o);
    return accept && o.isValid();
  };
  return inputs;
}

std::vector<std::string> labels(const std::vector<TrackpadOptionRow>& rows) {
  std::vector<std::string> out;
  for (const auto& r : rows) {
    out.push_back(r.kind == TrackpadOptionRow::Kind::divider                ? "-"
                  : r.kind == TrackpadOptionRow::Kind::windowLayoutSettings ? "[layout]"
                                                                            : r.labelKey);
  }
  return out;
}

TEST_F(TrackpadPagesTest, EachOptionsPageListsItsRows) {
  TrackpadGestureOptions options;
  TrackpadGestureOptionsModel model(optionInputs(options, nullptr));
  EXPECT_EQ(labels(model.rows(TrackpadOptionsPage::gestures)),
            (std::vector<std::string>{"trackpad.options.windowWide", "trackpad.options.displays",
                                      "trackpad.options.spaces", "trackpad.options.layouts", "-",
                                      "trackpad.options.sensitivity", "trackpad.options.cancelTimeout",
                                      "trackpad.options.ignoreApplications"}));
  EXPECT_EQ(labels(model.rows(TrackpadOptionsPage::layout)),
            (std::vector<std::string>{"windowManagement.title", "[layout]"}));
  const std::vector<std::string> radial{"trackpad.options.restoreOnDrag", "trackpad.options.followCursor",
                                        "trackpad.options.chainAfterDisplayMove", "-",
                                        "trackpad.options.radialEntranceAnimation", "trackpad.options.haptics",
                                        "trackpad.options.radialHaptics", "trackpad.options.feedbackSize"};
  EXPECT_EQ(labels(model.rows(TrackpadOptionsPage::feedback)), radial);
  options.layoutPanelStyle = WindowLayoutPanelStyle::grid;
  model.setInputs(optionInputs(options, nullptr));
  auto grid = radial;
  grid.erase(grid.begin() + 4);
  EXPECT_EQ(labels(model.rows(TrackpadOptionsPage::feedback)), grid);

  const auto gestures = model.rows(TrackpadOptionsPage::gestures);
  ASSERT_EQ(gestures[0].items.size(), 6u);
  EXPECT_EQ(gestures[0].items[1].symbol, "globe");
  EXPECT_EQ(gestures[0].selectedItem, 1u);  // function
  EXPECT_EQ(gestures[7].menuTitle, "0 ignored");
  EXPECT_EQ(gestures[7].helpKey, "trackpad.options.ignoreApplications.help");
}

TEST_F(TrackpadPagesTest, TheCancelTimeoutOffersSixValues) {
  TrackpadGestureOptions options;
  options.cancelTimeout = 2;
  TrackpadGestureOptionsModel model(optionInputs(options, nullptr));
  auto row = model.rows(TrackpadOptionsPage::gestures)[6];
  ASSERT_EQ(row.items.size(), 6u);
  EXPECT_EQ(row.items[3].title, "10 s");
  EXPECT_FALSE(row.selectedItem);
  options.cancelTimeout = 20;
  model.setInputs(optionInputs(options, nullptr));
  EXPECT_EQ(model.rows(TrackpadOptionsPage::gestures)[6].selectedItem, 4u);
}

TEST_F(TrackpadPagesTest, ARefusedOptionShowsTheNoticeUntilACommitIsAccepted) {
  std::vector<TrackpadGestureOptions> saved;
  TrackpadGestureOptions options;
  options.windowWide = TrackpadExtensionModifier::command;
  options.moveBetweenDisplays = TrackpadExtensionModifier::option;
  TrackpadGestureOptionsModel model(optionInputs(options, &saved));
  EXPECT_FALSE(model.commitOption(TrackpadOptionField::moveBetweenDisplays,
                            static_cast<double>(TrackpadExtensionModifier::command)));
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_EQ(saved[0].windowWide, TrackpadExtensionModifier::command);
  EXPECT_EQ(saved[0].moveBetweenDisplays, TrackpadExtensionModifier::command);
  EXPECT_TRUE(model.showsConflictNotice());
  // The pop-up still shows the stored value; another page keeps the notice.
  EXPECT_EQ(model.rows(TrackpadOptionsPage::gestures)[1].selectedItem, 3u);
  model.selectSegment(2);
  EXPECT_EQ(model.page(), TrackpadOptionsPage::feedback);
  EXPECT_TRUE(model.showsConflictNotice());
  EXPECT_TRUE(model.commitOption(TrackpadOptionField::hapticFeedback, 0));
  EXPECT_FALSE(saved.back().hapticFeedback);
  EXPECT_EQ(saved.back().windowWide, TrackpadExtensionModifier::command);
  EXPECT_FALSE(model.showsConflictNotice());

  // A window-layout edit replaces only its fields.
  WindowLayoutSettings layout = model.windowLayoutSettings();
  layout.windowGap = 12;
  EXPECT_TRUE(model.commitWindowLayout(layout));
  EXPECT_DOUBLE_EQ(saved.back().windowGap, 12);
  EXPECT_EQ(saved.back().moveBetweenDisplays, TrackpadExtensionModifier::option);

  // Known conflicts show the notice on every page, whatever the commits answer.
  auto inputs = optionInputs(options, &saved);
  inputs.existingConflicts = true;
  model.setInputs(inputs);
  EXPECT_TRUE(model.commitOption(TrackpadOptionField::followCursor, 0));
  EXPECT_TRUE(model.showsConflictNotice());

  // Segments outside the pages change nothing.
  model.selectSegment(-1);
  model.selectSegment(3);
  EXPECT_EQ(model.page(), TrackpadOptionsPage::feedback);
  EXPECT_EQ(TrackpadGestureOptionsModel::pageLabel(TrackpadOptionsPage::feedback), "Feedback");
  // The pages' raw values read back; any other text makes no page.
  for (auto page : TrackpadGestureOptionsModel::kPages) {
    EXPECT_EQ(TrackpadGestureOptionsModel::pageFromRawValue(TrackpadGestureOptionsModel::rawValue(page)), page);
  }
  EXPECT_FALSE(TrackpadGestureOptionsModel::pageFromRawValue("Layout"));
  EXPECT_FALSE(TrackpadGestureOptionsModel::pageFromRawValue(""));
}

TEST_F(TrackpadPagesTest, TheIgnoreMenuOffersRegularIgnoredAndCurrentApplications) {
  auto& ws = host_.workspace();
  auto app = [](int32_t pid, std::optional<std::string> id, std::optional<std::string> name,
                platform::ActivationPolicy policy = platform::ActivationPolicy::regular) {
    platform::RunningApplication a;
    a.processIdentifier = pid;
    a.bundleIdentifier = std::move(id);
    a.localizedName = std::move(name);
    a.activationPolicy = policy;
    return a;
  };
  ws.launch(app(101, "com.example.zeta", "Zeta"));
  ws.launch(app(102, "com.example.alpha", "alpha"));
  ws.launch(app(103, "com.example.beta", "Beta"));
  ws.launch(app(104, "com.example.beta", "Beta"));
  ws.launch(app(105, "com.example.helper", "Helper", platform::ActivationPolicy::accessory));
  ws.launch(app(106, "com.example.agent", "Agent", platform::ActivationPolicy::accessory));
  ws.launch(app(107, "com.example.unnamed", std::nullopt));
  ws.launch(app(108, std::nullopt, "No Bundle"));
  ws.launch(app(109, "com.example.emile", "Émile"));
  ws.install("com.example.editor10", "/Applications/Editor 10.app");
  ws.install("com.example.editor2", "/Applications/Editor 2.app");

  TrackpadGestureOptionsModel::Inputs inputs;
  inputs.ignoredApplications = {"com.example.agent", "com.example.editor10", "com.example.editor2",
                                "org.gone.app"};
  inputs.currentApplicationID = "com.example.notes";
  inputs.currentApplicationName = "Notes";
  TrackpadGestureOptionsModel model(inputs);
  std::vector<std::string> names;
  for (const auto& c : model.applicationCandidates(ws)) names.push_back(c.name + "=" + c.id);
  EXPECT_EQ(names, (std::vector<std::string>{
                       "alpha=com.example.alpha", "Beta=com.example.beta",
                       // an ignored accessory application is offered, under its identifier when
                       // no installed application has it
                       "com.example.agent=com.example.agent", "com.example.unnamed=com.example.unnamed", "Editor 2=com.example.editor2",
                       "Editor 10=com.example.editor10",
                       // an accented letter beside its base letter, not after "z" as its bytes are
                       "Émile=com.example.emile", "Notes=com.example.notes", "org.gone.app=org.gone.app",
                       "Zeta=com.example.zeta"}));
  EXPECT_EQ(model.ignoredCountTitle(), "4 ignored");

  std::vector<std::pair<std::string, bool>> calls;
  model.setIgnored("com.example.zeta", true);  // no closure: nothing happens
  inputs.setIgnored = [&](const std::string& id, bool on) { calls.emplace_back(id, on); };
  model.setInputs(inputs);
  model.setIgnored("com.example.zeta", true);
  EXPECT_EQ(calls, (std::vector<std::pair<std::string, bool>>{{"com.example.zeta", true}}));
}

TEST_F(TrackpadPagesTest, LongTranslationsWidenTheOptionsPanel) {
  // Short texts: the value column's 146-point floor.
  const auto fixed = [](double width) { return [width](const std::string&) { return width; }; };
  EXPECT_DOUBLE_EQ(TrackpadGestureOptionsModel::contentWidth(fixed(10), 0), 10 + 146 + 100);
  EXPECT_DOUBLE_EQ(TrackpadGestureOptionsModel::contentWidth(fixed(10), 500), 500);
  // One long label.
  const std::string longLabel = localizedString("trackpad.options.chainAfterDisplayMove");
  EXPECT_DOUBLE_EQ(TrackpadGestureOptionsModel::contentWidth(
                       [&](const std::string& t) { return t == longLabel ? 300.2 : 10.0; }, 0),
                   301 + 146 + 100);
  // Long section titles.
  EXPECT_DOUBLE_EQ(TrackpadGestureOptionsModel::contentWidth(
                       [](const std::string& t) { return t == "Gestures" || t == "Layout" || t == "Feedback" ? 200.0 : 10.0; },
                       0),
                   600 + 110);
}

// ----- popover -----

TEST_F(TrackpadPagesTest, ThePopoverStaysInsideTheWindowAndTheScreen) {
  const Rect window(100, 100, 800, 600);  // y up: 100...700
  const Rect visible(0, 0, 1440, 875);
  struct Case {
    const char* what;
    Size content;
    Rect anchor;
    std::optional<Rect> visibleFrame;
    Rect expected;
  };
  const Case cases[] = {
      {"fits below, centred on the button", {300, 200}, Rect(480, 600, 20, 24), visible, Rect(340, 400, 300, 200)},
      {"pushed in from the window's edge", {300, 200}, Rect(820, 600, 20, 24), visible, Rect(592, 400, 300, 200)},
      {"too tall for the window: the screen's area", {300, 560}, Rect(480, 600, 20, 24), visible,
       Rect(340, 40, 300, 560)},
      {"more room above near the bottom", {300, 400}, Rect(480, 120, 20, 24), visible, Rect(340, 144, 300, 400)},
      {"cut to the screen's area", {2000, 2000}, Rect(480, 600, 20, 24), visible, Rect(8, 8, 1424, 859)},
      {"no screen: the window's area", {300, 560}, Rect(480, 600, 20, 24), std::nullopt, Rect(340, 108, 300, 560)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TrackpadOptionsPopover::popoverFrame(c.content, c.anchor, window, c.visibleFrame), c.expected) << c.what;
  }
}

TEST_F(TrackpadPagesTest, ThePopoverSizeIsCappedAndIgnoresUnusableSizes) {
  const Rect bounds(0, 0, 1440, 875);
  EXPECT_EQ(TrackpadOptionsPopover::viewportSize(300.2, 410.7, bounds), (Size{301, 411}));
  EXPECT_EQ(TrackpadOptionsPopover::viewportSize(300, 5000, bounds), (Size{300, 833}));
  EXPECT_EQ(TrackpadOptionsPopover::viewportSize(300, 400, Rect(0, 0, 30, 30)), (Size{1, 1}));
  EXPECT_FALSE(TrackpadOptionsPopover::viewportSize(0, 400, bounds));
  EXPECT_FALSE(TrackpadOptionsPopover::viewportSize(300, std::numeric_limits<double>::infinity(), bounds));
  EXPECT_FALSE(TrackpadOptionsPopover::viewportSize(std::nan(""), 400, bounds));
}

}  // namespace
}  // namespace corvane::trackpadpages_test
