// Every scenario of scenarios/*.scenarios replayed by the runner, and the parser's refusals.
#include <gtest/gtest.h>

#include <ostream>

#include "tests/app/eventtap/ScenarioRunner.h"
#include "tests/support/SourceDir.h"

namespace corvane::eventtap_test {

void PrintTo(const Scenario& s, std::ostream* out) { *out << s.file << ":" << s.line << " " << s.name; }

class EventTapScenario : public ::testing::TestWithParam<Scenario> {};

TEST_P(EventTapScenario, Replays) { runScenario(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Scenarios, EventTapScenario, ::testing::ValuesIn(loadScenarios(CORVANE_SOURCE_DIR + "/tests/app/eventtap/scenarios")),
                         [](const ::testing::TestParamInfo<Scenario>& info) { return info.param.name; });

TEST(EventTapScenarioParser, NamesTheFileAndLineOfAMalformedLine) {
  struct Case {
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {"down 3\n", "f.scenarios:1: a step before the first scenario"},
      {"scenario A\n  start\n  jump 3\n", "f.scenarios:3: unknown step: 'jump'"},
      {"scenario A\n  @x down 3\n", "f.scenarios:2: not a number: 'x'"},
      {"scenario A\n  down 3 -> maybe\n", "f.scenarios:2: unknown verdict: 'maybe'"},
      {"scenario A\n  map 3 teleport\n", "f.scenarios:2: unknown action: 'teleport'"},
      {"scenario A\n  map 3 shortcut sideways\n", "f.scenarios:2: unknown ButtonPressKind: 'sideways'"},
      {"scenario A\n  expect state holdz=1\n", "f.scenarios:2: unknown state: 'holdz'"},
      {"scenario A\n  expect out lines1~2\n", "f.scenarios:2: not a comparison"},
      {"scenario A\n  start\nscenario A\n  start\n", "f.scenarios:3: a second scenario named 'A'"},
      {"scenario A-B\n", "f.scenarios:1: a scenario name is letters and digits"},
      {"scenario A\nscenario B\n  start\n", "f.scenarios:1: an empty scenario"},
      {"scenario A\n  advance\n", "f.scenarios:2: 'advance' takes 1 argument"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      parseScenarios(c.text, "/somewhere/f.scenarios");
      ADD_FAILURE() << "accepted";
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
    }
  }
  const auto parsed =
      parseScenarios("# comment\nscenario Ok  # trailing\n  start\n\n  @0.5 down 3 -> swallow\n", "x/f.scenarios");
  ASSERT_EQ(parsed.size(), 1u);
  EXPECT_EQ(parsed[0].name, "f_Ok");
  ASSERT_EQ(parsed[0].steps.size(), 2u);
  EXPECT_EQ(parsed[0].steps[1].line, 5);
  EXPECT_EQ(parsed[0].steps[1].text, "@0.5 down 3 -> swallow");
}

}  // namespace corvane::eventtap_test
