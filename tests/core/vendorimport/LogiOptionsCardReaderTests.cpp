#include <gtest/gtest.h>

#include "core/vendorimport/LogiOptionsCardReader.h"

namespace corvane {
namespace {

using namespace LogiOptionsImport;
using Reason = LogiOptionsImportIssue::Reason;

const char* kMediaMute = R"({"attribute":"MACRO_PLAYBACK","macro":{"type":"MEDIA","media":{"usage":"MUTE"}}})";

Json keystrokeCard(int code) {
  return Json{{"macro", {{"type", "KEYSTROKE"}, {"keystroke", {{"code", code}}}}}};
}

Json gestureCard(const std::vector<std::string>& directions, Json gestureInfo = nullptr) {
  Json card{{"attribute", "ADAPTER_4WAYS"}, {"nestedCards", Json::object()}};
  int code = 4;
  for (const auto& d : directions) card["nestedCards"][d] = keystrokeCard(code++);
  if (!gestureInfo.is_null()) card["gestureInfo"] = gestureInfo;
  return card;
}

Json oneOfChain(int levels, Json leaf) {
  Json card = std::move(leaf);
  for (int i = 0; i < levels; ++i) {
    card = Json{{"attribute", "ONE_OF"}, {"selectedNestedCard", "n"}, {"nestedCards", {{"n", card}}}};
  }
  return card;
}

std::vector<ButtonPressKind> kinds(const std::vector<MouseMapping>& mappings) {
  std::vector<ButtonPressKind> result;
  for (const auto& m : mappings) result.push_back(m.trigger.pressKind);
  return result;
}

TEST(LogiOptionsCardReaderTest, OneOfChainsAreFollowedUpToDepthEight) {
  DecodingState state;
  std::vector<MouseMapping> mappings;
  readButtonCard(oneOfChain(2, Json::parse(kMediaMute)), 3, "dev|p", "dev_c82", 0, mappings, state);
  ASSERT_EQ(mappings.size(), 1u);
  EXPECT_EQ(mappings[0].trigger, MouseTrigger(3, {}));
  EXPECT_TRUE(mappings[0].isEnabled);
  EXPECT_EQ(mappings[0].action, MappingAction::musicControl(MusicControlAction::mute));
  EXPECT_EQ(state.cardCount, 3);

  DecodingState eight;
  mappings.clear();
  readButtonCard(oneOfChain(8, Json::parse(kMediaMute)), 3, "dev|p", "dev_c82", 0, mappings, eight);
  EXPECT_EQ(mappings.size(), 1u);

  DecodingState nine;
  mappings.clear();
  try {
    readButtonCard(oneOfChain(9, Json::parse(kMediaMute)), 3, "dev|p", "dev_c82", 0, mappings, nine);
    FAIL() << "expected tooLarge";
  } catch (const LogiOptionsImportException& e) {
    EXPECT_EQ(e.error(), LogiOptionsImportError::tooLarge);
  }

  DecodingState broken;
  readButtonCard(Json{{"attribute", "ONE_OF"}, {"selectedNestedCard", "x"}, {"nestedCards", {{"n", 1}}}}, 3, "dev|p",
                 "dev_c82", 0, mappings, broken);
  ASSERT_EQ(broken.issues.size(), 1u);
  EXPECT_EQ(broken.issues[0].detail, "ONE_OF");
}

TEST(LogiOptionsCardReaderTest, GestureCardsGiveOneMappingPerDirection) {
  DecodingState state;
  std::vector<MouseMapping> mappings;
  readButtonCard(gestureCard({"click", "left", "right", "up", "down"}), 4, "dev|p", "dev_c83", 0, mappings, state);
  EXPECT_EQ(kinds(mappings), (std::vector<ButtonPressKind>{ButtonPressKind::single, ButtonPressKind::dragLeft,
                                                           ButtonPressKind::dragRight, ButtonPressKind::dragUp,
                                                           ButtonPressKind::dragDown}));
  EXPECT_TRUE(state.issues.empty());
  EXPECT_EQ(state.cardCount, 6);

  DecodingState missing;
  mappings.clear();
  readButtonCard(gestureCard({"click", "left", "right", "up"}, Json{{"implementation", "CUSTOM_PAN"}, {"speed", 3}}),
                 4, "dev|p", "dev_c83", 0, mappings, missing);
  EXPECT_EQ(mappings.size(), 4u);
  ASSERT_EQ(missing.issues.size(), 2u);
  EXPECT_EQ(missing.issues[0].reason, Reason::unsupportedTuning);
  EXPECT_EQ(missing.issues[0].detail, "GESTURE_INFO");
  EXPECT_EQ(missing.issues[1].reason, Reason::invalidParameters);
  EXPECT_EQ(missing.issues[1].detail, "GESTURE_DIRECTION");
}

TEST(LogiOptionsCardReaderTest, CustomGesturePresetsApplyToCardsWithoutMacro) {
  Json card{{"attribute", "ADAPTER_4WAYS"},
            {"gestureInfo", {{"implementation", "CUSTOM_ZOOM_ROTATE"}}},
            {"nestedCards",
             {{"click", {{"id", "inner_card_zr_smart_zoom"}}},
              {"left", {{"id", "inner_card_zr_rotate_left"}}},
              {"right", keystrokeCard(5)},
              {"up", {{"id", "inner_card_zr_zoom_out"}}},
              {"down", {{"id", "inner_card_zr_zoom_out"}}}}}};
  DecodingState state;
  std::vector<MouseMapping> mappings;
  readButtonCard(card, 4, "dev|p", "dev_c83", 0, mappings, state);
  ASSERT_EQ(mappings.size(), 4u);
  EXPECT_EQ(mappings[0].action, MappingAction::zoom(ZoomAction::smartZoom));
  EXPECT_EQ(mappings[1].action, MappingAction::systemControl(SystemControlAction::rotateLeft));
  EXPECT_EQ(mappings[2].action.caseName(), "keyboardShortcut");
  EXPECT_EQ(mappings[3].trigger.pressKind, ButtonPressKind::dragDown);
  // "up" holds the preset of "down": not taken over, and the translation finds no macro.
  ASSERT_EQ(state.issues.size(), 1u);
  EXPECT_EQ(state.issues[0].reason, Reason::unsupportedAction);

  DecodingState wrong;
  mappings.clear();
  readButtonCard(gestureCard({"click"}, Json{{"implementation", "CUSTOM_HORIZONTAL_SCROLL"}}), 4, "dev|p", "dev_c83", 0,
                 mappings, wrong);
  ASSERT_EQ(wrong.issues.size(), 1u);
  EXPECT_EQ(wrong.issues[0].detail, "CUSTOM_HORIZONTAL_SCROLL");
  EXPECT_TRUE(mappings.empty());
}

TEST(LogiOptionsCardReaderTest, ThumbWheelCards) {
  DecodingState builtIn;
  std::vector<MouseMapping> mappings;
  readThumbWheelCard(Json{{"attribute", "ADAPTER_2WAYS"}, {"gestureInfo", {{"implementation", "CUSTOM_HORIZONTAL_SCROLL"}}}},
                     "dev|p", "dev_thumb_wheel_adapter", mappings, builtIn);
  ASSERT_EQ(mappings.size(), 2u);
  EXPECT_EQ(mappings[0].trigger, MouseTrigger(31, {}));
  EXPECT_EQ(mappings[0].action, MappingAction::scroll(ScrollDirection::left));
  EXPECT_EQ(mappings[1].trigger, MouseTrigger(32, {}));
  EXPECT_EQ(mappings[1].action, MappingAction::scroll(ScrollDirection::right));
  EXPECT_TRUE(builtIn.issues.empty());

  DecodingState leftOnly;
  mappings.clear();
  readThumbWheelCard(Json{{"attribute", "ADAPTER_2WAYS"},
                          {"gestureInfo", {{"implementation", "CUSTOM_HORIZONTAL_SCROLL"}}},
                          {"nestedCards", {{"left", keystrokeCard(4)}}}},
                     "dev|p", "dev_thumb_wheel_adapter", mappings, leftOnly);
  ASSERT_EQ(mappings.size(), 1u);
  EXPECT_EQ(mappings[0].trigger.sourceButton, 31);
  ASSERT_EQ(leftOnly.issues.size(), 1u);
  EXPECT_EQ(leftOnly.issues[0].detail, "ADAPTER_2WAYS");

  DecodingState other;
  readThumbWheelCard(Json{{"attribute", "ADAPTER_CROWN"}}, "dev|p", "dev_thumb_wheel_adapter", mappings, other);
  ASSERT_EQ(other.issues.size(), 1u);
  EXPECT_EQ(other.issues[0].detail, "ADAPTER_CROWN");

  DecodingState noImplementation;
  mappings.clear();
  readThumbWheelCard(Json{{"attribute", "ADAPTER_2WAYS"}}, "dev|p", "dev_thumb_wheel_adapter", mappings,
                     noImplementation);
  EXPECT_TRUE(mappings.empty());
  EXPECT_EQ(noImplementation.issues.size(), 2u);
}

TEST(LogiOptionsCardReaderTest, CollidingAndUnsafeTriggersAreReported) {
  DecodingState state;
  std::vector<MouseMapping> mappings;
  readButtonCard(Json::parse(kMediaMute), 17, "dev|p", "dev_c195", 0, mappings, state);
  readButtonCard(Json::parse(kMediaMute), 17, "dev|p", "dev_c208", 0, mappings, state);
  ASSERT_EQ(mappings.size(), 1u);
  ASSERT_EQ(state.issues.size(), 1u);
  EXPECT_EQ(state.issues[0].reason, Reason::duplicateTrigger);
  EXPECT_EQ(state.issues[0].input, "dev_c208");
  EXPECT_EQ(state.issues[0].detail, std::nullopt);

  readButtonCard(gestureCard({"click", "left", "right", "up", "down"}), 17, "dev|p", "dev_c208", 0, mappings, state);
  EXPECT_EQ(mappings.size(), 5u);  // the press collides, the four drags are added
  EXPECT_EQ(state.issues.size(), 2u);

  DecodingState adder;
  std::vector<MouseMapping> list;
  addMapping(MappingAction::noAction(), MouseTrigger(5, {}, std::nullopt, ButtonPressKind::dragAny), "p", "x", list, adder);
  addMapping(MappingAction::noAction(), MouseTrigger(5, {}, std::nullopt, ButtonPressKind::dragLeft), "p", "x", list, adder);
  addMapping(MappingAction::noAction(), MouseTrigger(6, {}, std::nullopt, ButtonPressKind::dragLeft), "p", "x", list, adder);
  addMapping(MappingAction::noAction(), MouseTrigger(6, {}, std::nullopt, ButtonPressKind::dragRight), "p", "x", list, adder);
  addMapping(MappingAction::noAction(), MouseTrigger(1, {}), "p", "x", list, adder);
  EXPECT_EQ(list.size(), 3u);
  ASSERT_EQ(adder.issues.size(), 2u);
  EXPECT_EQ(adder.issues[0].reason, Reason::duplicateTrigger);
  EXPECT_EQ(adder.issues[1].reason, Reason::unsupportedInput);
  EXPECT_EQ(adder.issues[1].detail, "PRIMARY_BUTTON");
}

TEST(LogiOptionsCardReaderTest, CardCountIsSharedAcrossTheDecoding) {
  DecodingState state;
  state.cardCount = kMaxCards - 1;
  std::vector<MouseMapping> mappings;
  readButtonCard(Json::parse(kMediaMute), 3, "dev|p", "dev_c82", 0, mappings, state);
  EXPECT_THROW(readThumbWheelCard(Json{{"attribute", "ADAPTER_2WAYS"}}, "other|q", "x", mappings, state),
               LogiOptionsImportException);
}

TEST(LogiOptionsCardReaderTest, UnknownAttributesAreReported) {
  DecodingState state;
  std::vector<MouseMapping> mappings;
  readButtonCard(Json{{"attribute", "ADAPTER_CROWN"}}, 3, "dev|p", "dev_c82", 0, mappings, state);
  readButtonCard(Json{{"macro", Json::object()}}, 3, "dev|p", "dev_c82", 0, mappings, state);
  ASSERT_EQ(state.issues.size(), 2u);
  EXPECT_EQ(state.issues[0].detail, "ADAPTER_CROWN");
  EXPECT_EQ(state.issues[1].reason, Reason::unsupportedAction);
  EXPECT_EQ(state.issues[1].detail, std::nullopt);
}

}  // namespace
}  // namespace corvane
