#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <set>
#include <tuple>

#include "app/editor/MappingEditorModel.h"
#include "app/editor/SystemOperationCatalogue.h"
#include "platform/sim/TemporaryFolder.h"
#include "tests/core/titles/TitlesTestSupport.h"

namespace corvane::editor {
namespace {

using Sel = SystemOperationSelection;
using Cat = SystemOperationCategory;

constexpr std::array<Cat, 5> kSystemOperationCatalogueTestCategories{Cat::system, Cat::window, Cat::zoom, Cat::media,
                                                                     Cat::power};

std::vector<SystemOperationMenuOption> allOfferedEntries() {
  std::vector<SystemOperationMenuOption> out;
  for (Cat c : kSystemOperationCatalogueTestCategories) {
    for (auto& row : buildSystemOperationMenuOptions(c, true, true)) {
      if (!row.isSeparator() && !row.value->is<Sel::None>()) out.push_back(row);
    }
  }
  return out;
}

TEST(SystemOperationCatalogue, ListSizesFollowTheFlags) {
  struct Case {
    Cat category;
    bool smartZoom, dpi;
    size_t entries, separators;
  };
  for (const auto& c : std::vector<Case>{{Cat::system, false, false, 22, 5},
                                         {Cat::system, false, true, 24, 6},
                                         {Cat::window, true, true, 48, 8},
                                         {Cat::zoom, false, true, 10, 3},
                                         {Cat::zoom, true, false, 11, 3},
                                         {Cat::media, true, true, 8, 1},
                                         {Cat::power, true, true, 8, 1}}) {
    const auto rows = buildSystemOperationMenuOptions(c.category, c.smartZoom, c.dpi);
    const auto separators = static_cast<size_t>(std::count_if(rows.begin(), rows.end(), [](const auto& r) {
      return r.isSeparator();
    }));
    EXPECT_EQ(rows.size() - separators, c.entries) << static_cast<int>(c.category);
    EXPECT_EQ(separators, c.separators) << static_cast<int>(c.category);
    EXPECT_EQ(rows.front().value, Sel{Sel::None{}});
    EXPECT_EQ(rows.front().symbolName, "minus.circle");
  }
  const auto zoom = buildSystemOperationMenuOptions(Cat::zoom, true, false);
  EXPECT_EQ(zoom[11].value, Sel{Sel::Zoom{ZoomAction::smartZoom}});
}

// Every entry belongs to the category whose list offers it, stands for an action of the
// configuration model, and no action is offered twice.
TEST(SystemOperationCatalogue, EntriesMapToDistinctActionsOfTheirCategory) {
  std::set<std::string> seen;
  for (Cat c : kSystemOperationCatalogueTestCategories) {
    for (const auto& row : buildSystemOperationMenuOptions(c, true, true)) {
      if (row.isSeparator() || row.value->is<Sel::None>()) continue;
      EXPECT_EQ(systemOperationCategory(*row.value), c) << row.title;
      if (row.value->is<Sel::KeyboardShortcut>()) continue;
      const auto action = systemOperationAction(*row.value);
      ASSERT_TRUE(action) << row.title;
      EXPECT_TRUE(seen.insert(action->toJson().dump()).second) << "offered twice: " << row.title;
    }
  }
}

// Each system control is either offered once or deliberately left out; eject never is.
TEST(SystemOperationCatalogue, SystemControlsOfferedOrLeftOut) {
  using S = SystemControlAction;
  const std::set<S> leftOut{S::stageManager,  S::power,           S::eject,          S::maximizeWindow,
                            S::leftHalfWindow, S::rightHalfWindow, S::centerWindow,   S::minimizeApplication,
                            S::toggleMenuBar};
  std::map<S, int> offered;
  for (const auto& row : allOfferedEntries()) {
    if (auto action = systemOperationAction(*row.value)) {
      if (const auto* sc = action->getIf<MappingAction::SystemControl>()) ++offered[sc->value];
      EXPECT_NE(*action, MappingAction::musicControl(MusicControlAction::eject));
    }
  }
  for (int raw = 0; raw <= static_cast<int>(S::shutDown); ++raw) {
    const auto s = static_cast<S>(raw);
    SCOPED_TRACE(std::string(rawValue(s)));
    EXPECT_EQ(offered[s], leftOut.contains(s) ? 0 : 1);
  }
}

TEST(SystemOperationCatalogue, MembershipTitlesAndSubmenus) {
  titles_test::ResourceLocalization english;
  EXPECT_EQ(systemOperationCategory(Sel::System{SystemControlAction::rotateLeft}), Cat::zoom);
  EXPECT_EQ(systemOperationCategory(Sel::Power{SystemControlAction::missionControl}), Cat::power);
  EXPECT_FALSE(systemOperationCategory(Sel::None{}));
  EXPECT_EQ(systemOperationAction(Sel::ApplicationWindows{}),
            MappingAction::missionControl(MissionControlAction::applicationWindows));
  EXPECT_EQ(systemOperationTitle(Sel::Window{SystemControlAction::minimizeApplication}),
            systemOperationTitle(Sel::Window{SystemControlAction::minimizeWindow}));
  EXPECT_EQ(systemOperationSymbolName(Sel::None{}), "");

  const auto third = systemOperationOption(Sel::WindowTiling{WindowLayout::leftThird});
  EXPECT_FALSE(third.submenuTitle.empty());
  EXPECT_EQ(third.selectionTitle, third.title);
  const auto half = systemOperationOption(Sel::WindowTiling{WindowLayout::leftHalf});
  EXPECT_TRUE(half.submenuTitle.empty());
  EXPECT_TRUE(half.selectionTitle.empty());

  for (size_t i = 0; i < kSystemOperationCategoryRows.size(); ++i) {
    EXPECT_EQ(kSystemOperationCategoryRows[i].category, kSystemOperationCatalogueTestCategories[i]);
    const std::string key(kSystemOperationCategoryRows[i].titleKey);
    EXPECT_NE(localizedString(key), key);
  }
  for (Cat c : kSystemOperationCatalogueTestCategories) {
    for (const auto& row : buildSystemOperationMenuOptions(c, true, true)) {
      if (row.isSeparator()) continue;
      EXPECT_FALSE(titles_test::looksLikeRawKey(row.title)) << "raw key: " << row.title;
      EXPECT_FALSE(row.symbolName.empty()) << row.title;
      EXPECT_FALSE(titles_test::looksLikeRawKey(row.submenuTitle)) << "raw key: " << row.submenuTitle;
    }
  }
}

TEST(SystemOperationMenus, CategoryRowsAndOptionControls) {
  MappingEditorInputs in;
  MappingEditorModel model(in, {});
  model.edit([](auto& d) { d.kind = ActionKind::systemControl; });
  model.selectSystemOperation(Sel::Media{MusicControlAction::mute}, Cat::media);
  EXPECT_EQ(model.categorySystemOperationSelection(Cat::media), Sel{Sel::Media{MusicControlAction::mute}});
  EXPECT_EQ(model.categorySystemOperationSelection(Cat::zoom), Sel{Sel::None{}});
  model.selectSystemOperation(Sel::None{}, Cat::zoom);  // another row's not-set entry
  EXPECT_EQ(model.draft().systemOperationSelection, Sel{Sel::Media{MusicControlAction::mute}});
  model.selectSystemOperation(Sel::None{}, Cat::media);
  EXPECT_EQ(model.draft().systemOperationSelection, Sel{Sel::None{}});
  model.selectSystemOperation(Sel::System{SystemControlAction::rotateLeft}, Cat::zoom);
  EXPECT_EQ(model.categorySystemOperationSelection(Cat::zoom), Sel{Sel::System{SystemControlAction::rotateLeft}});
  EXPECT_EQ(model.categorySystemOperationSelection(Cat::system), Sel{Sel::None{}});

  // One focus request per arrival at the shortcut operation.
  model.selectSystemOperation(Sel::KeyboardShortcut{}, Cat::system);
  const auto request = model.draft().systemShortcutAutofocusRequestID;
  ASSERT_TRUE(request);
  model.selectSystemOperation(Sel::KeyboardShortcut{}, Cat::system);
  EXPECT_EQ(model.draft().systemShortcutAutofocusRequestID, request);
  model.selectSystemOperation(Sel::Media{MusicControlAction::play}, Cat::media);
  model.selectSystemOperation(Sel::KeyboardShortcut{}, Cat::system);
  EXPECT_NE(model.draft().systemShortcutAutofocusRequestID, request);

  struct Case {
    Sel selection;
    ActionOptionControl control;
  };
  for (const auto& c : std::vector<Case>{
           {Sel::Zoom{ZoomAction::screenZoomIn}, ActionOptionControl::restorePolicy},
           {Sel::Zoom{ZoomAction::screenZoomOut}, ActionOptionControl::none},
           {Sel::System{SystemControlAction::keyboardBacklightDown}, ActionOptionControl::brightnessTarget},
           {Sel::Power{SystemControlAction::keyboardBacklightDown}, ActionOptionControl::none},
           {Sel::Device{DeviceControlAction::increaseDPI}, ActionOptionControl::dpiStep},
           {Sel::Device{DeviceControlAction::switchWheelMode}, ActionOptionControl::none},
           {Sel::WindowTiling{WindowLayout::leftHalf}, ActionOptionControl::windowTransition}}) {
    model.selectSystemOperation(c.selection, *systemOperationCategory(c.selection));
    EXPECT_EQ(model.actionOptionControl(), c.control);
  }
  model.beginAddingLoopAction();
  model.selectSystemOperation(Sel::WindowTiling{WindowLayout::leftHalf}, Cat::window);
  EXPECT_EQ(model.actionOptionControl(), ActionOptionControl::none);
}

bool offers(const std::vector<SystemOperationMenuOption>& rows, const Sel& value) {
  return std::any_of(rows.begin(), rows.end(), [&](const auto& r) { return r.value == value; });
}

void expectSeparatorsOnlyBetweenEntries(const std::vector<SystemOperationMenuOption>& rows) {
  ASSERT_FALSE(rows.empty());
  EXPECT_FALSE(rows.front().isSeparator());
  EXPECT_FALSE(rows.back().isSeparator());
  for (size_t i = 1; i < rows.size(); ++i) EXPECT_FALSE(rows[i].isSeparator() && rows[i - 1].isSeparator()) << i;
}

// Held-input operations need an input that can be held and is no wheel direction.
TEST(SystemOperationMenus, HeldOperationsOnlyForHeldButtons) {
  struct Case {
    const char* name;
    MappingEditorContext context;
    bool heldInput;
    int64_t source;
    std::optional<int64_t> chord;
    bool offered;
  };
  for (const auto& c : std::vector<Case>{{"button", MappingEditorContext::button, true, 4, std::nullopt, true},
                                         {"wheel page", MappingEditorContext::wheel, true, 101, std::nullopt, false},
                                         {"not held", MappingEditorContext::button, false, 4, std::nullopt, false},
                                         {"wheel source", MappingEditorContext::button, true, 31, std::nullopt, false},
                                         {"wheel chord", MappingEditorContext::button, true, 4, 102, false}}) {
    SCOPED_TRACE(c.name);
    MappingEditorInputs in;
    in.editorContext = c.context;
    in.supportsHeldInput = c.heldInput;
    MappingEditorModel model(in, {});
    model.edit([&](auto& d) {
      d.sourceButton = c.source;
      d.chordEnabled = c.chord.has_value();
      d.chordButton = c.chord.value_or(2);
      d.kind = ActionKind::systemControl;
      d.systemOperationSelection = Sel::WindowDrag{};
    });
    const auto rows = model.systemOperationMenuOptions(Cat::window);
    for (const Sel& held : {Sel{Sel::WindowManagement{}}, Sel{Sel::WindowDrag{}}, Sel{Sel::WindowResize{}}}) {
      EXPECT_EQ(offers(rows, held), c.offered);
    }
    expectSeparatorsOnlyBetweenEntries(rows);
    EXPECT_EQ(model.validationError(),
              c.offered ? std::nullopt : std::optional<std::string>("mapping.extensionUnsupported"));
  }
}

TEST(SystemOperationMenus, FlagsLegacyChoicesAndFilter) {
  MappingEditorInputs wheel;
  wheel.editorContext = MappingEditorContext::wheel;
  MappingEditorModel model(wheel, {});
  EXPECT_FALSE(offers(model.systemOperationMenuOptions(Cat::zoom), Sel::Zoom{ZoomAction::smartZoom}));
  model.edit([](auto& d) { d.systemOperationSelection = Sel::Zoom{ZoomAction::smartZoom}; });
  EXPECT_TRUE(offers(model.systemOperationMenuOptions(Cat::zoom), Sel::Zoom{ZoomAction::smartZoom}));
  EXPECT_FALSE(offers(model.systemOperationMenuOptions(Cat::system), Sel::Device{DeviceControlAction::increaseDPI}));

  MappingEditorInputs dpi;
  dpi.supportsHardwareDPIActions = true;
  EXPECT_TRUE(offers(MappingEditorModel(dpi, {}).systemOperationMenuOptions(Cat::system),
                     Sel::Device{DeviceControlAction::decreaseDPI}));
  dpi.isActionSupported = [](const MappingAction& a) { return !a.is<MappingAction::DeviceControl>(); };
  EXPECT_FALSE(offers(MappingEditorModel(dpi, {}).systemOperationMenuOptions(Cat::system),
                      Sel::Device{DeviceControlAction::increaseDPI}));

  // A stored left-half window operation is carried by the left-half layout's entry.
  MouseMapping leftHalf;
  leftHalf.trigger = MouseTrigger(4, {});
  leftHalf.action = MappingAction::systemControl(SystemControlAction::leftHalfWindow);
  MappingEditorInputs legacyInputs;
  legacyInputs.original = leftHalf;
  MappingEditorModel legacy(legacyInputs, {});
  const auto rows = legacy.systemOperationMenuOptions(Cat::window);
  EXPECT_TRUE(offers(rows, Sel::Window{SystemControlAction::leftHalfWindow}));
  EXPECT_FALSE(offers(rows, Sel::WindowTiling{WindowLayout::leftHalf}));

  // Canvas pan is offered only to keep it as the current choice.
  MappingEditorInputs held;
  held.supportsHeldInput = true;
  MappingEditorModel pan(held, {});
  EXPECT_FALSE(offers(pan.systemOperationMenuOptions(Cat::window), Sel::CanvasPan{}));
  pan.edit([](auto& d) { d.systemOperationSelection = Sel::CanvasPan{}; });
  const auto panRows = pan.systemOperationMenuOptions(Cat::window);
  EXPECT_EQ(panRows.front().value, Sel{Sel::CanvasPan{}});
  expectSeparatorsOnlyBetweenEntries(panRows);

  // Filtering out a whole submenu leaves no stray separator inside it.
  MappingEditorInputs noThirds;
  noThirds.isActionSupported = [](const MappingAction& a) {
    const auto* tiling = a.getIf<MappingAction::WindowTiling>();
    return !(tiling && isFractional(tiling->value));
  };
  const auto filtered = MappingEditorModel(noThirds, {}).systemOperationMenuOptions(Cat::window);
  expectSeparatorsOnlyBetweenEntries(filtered);
  for (const auto& r : filtered) {
    if (r.isSeparator()) {
      EXPECT_NE(r.submenuTitle, localizedString("windowLayout.thirdsTitle"));
    }
  }
}

// Each category's list is built once per interface-language setting and pair of flags: a
// second ask is served from what was built, and another setting or flag builds every list anew.
TEST(SystemOperationMenus, CategoryListsAreKeptPerLanguageSettingAndFlags) {
  sim::TemporaryFolder tables;
  for (const auto& [code, lock, zoomIn] : {std::tuple{"en", "Lock Screen", "Zoom In"},
                                           std::tuple{"fr", "Verrouiller", "Agrandir"}}) {
    std::filesystem::create_directories(tables.path() / (std::string(code) + ".lproj"));
    std::ofstream(tables.path() / (std::string(code) + ".lproj") / "Localizable.json")
        << R"({"systemControl.lockScreen": ")" << lock << R"(", "zoom.screenZoomIn": ")" << zoomIn << R"("})";
  }
  std::optional<std::string> stored;  // the "settings.language" value; none: the system's
  std::vector<std::string> preferred{"en-US"};
  ScopedLocalization localization(
      {[&] { return stored; }, [&] { return preferred; }, [] { return std::string("en_US"); }}, tables.path());
  MappingEditorInputs wheel;
  wheel.editorContext = MappingEditorContext::wheel;
  MappingEditorModel model(wheel, {});
  auto title = [&](Cat category, const Sel& value) -> std::string {
    for (const auto& row : model.systemOperationMenuOptions(category)) {
      if (row.value == value) return row.title;
    }
    return "(not offered)";
  };
  const Sel lock = Sel::Power{SystemControlAction::lockScreen};
  const Sel zoomIn = Sel::Zoom{ZoomAction::screenZoomIn};
  struct Step {
    std::string what;
    std::function<void()> change;
    std::string lockTitle, zoomInTitle;
  };
  const std::vector<Step> steps{
      {"first ask", [] {}, "Lock Screen", "Zoom In"},
      // The system's language changes under the same setting: the built lists still serve.
      {"second ask", [&] { preferred = {"fr-FR"}; }, "Lock Screen", "Zoom In"},
      // A wheel editor offers smart zoom only to keep it: the flag changes, every list is rebuilt.
      {"a flag changes",
       [&] { model.edit([](MappingEditorDraft& d) { d.systemOperationSelection = Sel::Zoom{ZoomAction::smartZoom}; }); },
       "Verrouiller", "Agrandir"},
      {"a language is chosen", [&] { stored = "en"; }, "Lock Screen", "Zoom In"},
      {"the setting goes back to the system's", [&] { stored.reset(); }, "Verrouiller", "Agrandir"},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    step.change();
    EXPECT_EQ(title(Cat::power, lock), step.lockTitle);
    EXPECT_EQ(title(Cat::zoom, zoomIn), step.zoomInTitle);
  }
}

}  // namespace
}  // namespace corvane::editor
