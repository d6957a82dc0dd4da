// The scenario parser and runner; the format is described in ScenarioRunner.h.
#include "tests/app/eventtap/ScenarioRunner.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>

#include "app/actions/ActionExecutor.h"
#include "app/eventtap/ExecutorActionPort.h"
#include "core/config/ModifierWheelPresets.h"
#include "core/input/MouseGestureSlots.h"
#include "tests/app/eventtap/EventTapFixture.h"

namespace corvane::eventtap_test {

// The fixture's engine, fakes and host, with what a script sets up and what it has seen.
class ScenarioRunner final : public EventTapFixture {
 public:
  explicit ScenarioRunner(const Scenario& scenario) : scenario(scenario) {
    devices["A"] = makeDevice("A");
    listenForFeedback();
  }
  ~ScenarioRunner() override { engine.reset(); }
  void TestBody() override {}

  using EventTapFixture::actions;
  using EventTapFixture::config;
  using EventTapFixture::count;
  using EventTapFixture::diagnostics;
  using EventTapFixture::engine;
  using EventTapFixture::host;
  using EventTapFixture::macro;
  using EventTapFixture::makeEvent;
  using EventTapFixture::start;
  using EventTapFixture::windows;

  void listenForFeedback() {
    engine->onMotionScrollFeedback = [this](const MotionScrollFeedbackEvent& f) { feedback.push_back(f.kind); };
  }

  DeviceIdentity& device(const std::string& serial) {
    auto it = devices.find(serial);
    if (it == devices.end()) it = devices.emplace(serial, makeDevice(serial)).first;
    return it->second;
  }
  std::vector<DeviceIdentity> identities(const std::vector<std::string>& serials) {
    std::vector<DeviceIdentity> out;
    for (const auto& s : serials) out.push_back(device(s));
    return out;
  }
  // Replaces {X} with device X's identifier.
  std::string expand(const std::string& pattern) {
    std::string out;
    for (size_t i = 0; i < pattern.size(); ++i) {
      const size_t close = pattern[i] == '{' ? pattern.find('}', i) : std::string::npos;
      if (close == std::string::npos) {
        out += pattern[i];
        continue;
      }
      out += device(pattern.substr(i + 1, close - i - 1)).id();
      i = close;
    }
    return out;
  }
  bool matches(const std::string& pattern, const std::string& actual) { return glob(expand(pattern), actual); }
  // `*` stands for any run of characters.
  static bool glob(std::string_view p, std::string_view s) {
    if (p.empty()) return s.empty();
    if (p[0] == '*') {
      for (size_t i = 0; i <= s.size(); ++i) {
        if (glob(p.substr(1), s.substr(i))) return true;
      }
      return false;
    }
    return !s.empty() && p[0] == s[0] && glob(p.substr(1), s.substr(1));
  }

  CorvaneConfiguration document() {
    CorvaneConfiguration c;
    c.version = CorvaneConfiguration::kCurrentVersion;
    Profile p = Profile::make(profileID, std::nullopt, std::nullopt, true, {});
    for (const auto& m : globals) {
      if (m.trigger.isDirectButtonRule()) {
        p.buttonRules.push_back(ButtonRule{m});
      } else {
        p.combinationRules.push_back(CombinationRule{m});
      }
    }
    if (smoothnessOff) {
      ScrollExperienceSettings off;
      off.smoothness = WheelSmoothness::off;
      p.scrollExperienceSettings = off;
    }
    c.profiles.push_back(std::move(p));
    for (const auto& [bundle, mappings] : applications) {
      c.profiles.push_back(Profile::make(applicationProfileIDs[bundle], bundle, bundle, true, mappings));
    }
    c.devices = identities(saved);
    c.backgroundWindowClickSettings.directLeftClick = directLeftClick;
    c.backgroundWindowClickSettings.directRightClick = directRightClick;
    return c;
  }

  void inject(Event e, std::optional<double> at, const ScenarioStep& step, const std::string& verdict) {
    if (at) host.dispatch().advanceTo(start + *at);
    lastOut = host.eventSystem().injectHardwareEvent(e);
    if (at) host.runDue();
    if (verdict.empty()) return;
    const std::string actual = !lastOut ? "swallow" : (*lastOut == e ? "same" : "pass");
    const bool ok = verdict == "swallow" ? !lastOut : verdict == "pass" ? lastOut.has_value() : actual == "same";
    if (!ok) mismatch(step, verdict, actual);
  }

  void mismatch(const ScenarioStep& step, const std::string& expected, const std::string& actual) {
    ADD_FAILURE() << "scenario " << scenario.name << ", " << step.file << ":" << step.line << ": " << step.text
                  << "\n  expected: " << expected << "\n  actual:   " << actual;
  }

  const Scenario& scenario;
  std::map<std::string, DeviceIdentity> devices;
  std::vector<std::string> connected{"A"};
  std::vector<std::string> saved;
  std::vector<MouseMapping> globals;
  std::vector<std::pair<std::string, std::vector<MouseMapping>>> applications;
  std::map<std::string, Uuid> applicationProfileIDs;
  Uuid profileID = Uuid::random();
  bool smoothnessOff = false;
  bool directLeftClick = false;
  bool directRightClick = false;
  std::optional<Event> lastOut;
  std::vector<std::string> hooked;
  std::vector<MotionScrollFeedbackEvent::Kind> feedback;
  std::vector<NormalizedInputEvent> shadows;
  std::unique_ptr<ActionExecutor> executor;
  std::unique_ptr<ExecutorActionPort> executorPort;
};

namespace scenario_parse {

using Words = std::vector<std::string>;
using Run = std::function<void(ScenarioRunner&, const ScenarioStep&)>;

struct Line {
  std::string file;
  int number = 0;
  Words words;

  [[noreturn]] void fail(const std::string& why) const {
    throw std::runtime_error(file + ":" + std::to_string(number) + ": " + why);
  }
  void arity(size_t low, size_t high) const {
    if (words.size() < low || words.size() > high) {
      fail("'" + words[0] + "' takes " + std::to_string(low - 1) +
           (high > low ? " to " + std::to_string(high - 1) : "") + (high == 2 ? " argument" : " arguments"));
    }
  }
};

double number(const Line& l, const std::string& w) {
  try {
    size_t used = 0;
    const double v = std::stod(w, &used);
    if (used == w.size()) return v;
  } catch (const std::exception&) {
  }
  l.fail("not a number: '" + w + "'");
}
int integer(const Line& l, const std::string& w) {
  const double v = number(l, w);
  if (v != std::floor(v)) l.fail("not a whole number: '" + w + "'");
  return static_cast<int>(v);
}
Point point(const Line& l, const std::string& w) {
  const size_t comma = w.find(',');
  if (comma == std::string::npos) l.fail("not a point x,y: '" + w + "'");
  return {number(l, w.substr(0, comma)), number(l, w.substr(comma + 1))};
}
bool onOff(const Line& l, const std::string& w) {
  if (w == "on" || w == "yes") return true;
  if (w == "off" || w == "no") return false;
  l.fail("expected on or off: '" + w + "'");
}
template <typename E>
E enumerated(const Line& l, const std::string& w) {
  auto v = enumFromRaw<E>(w);
  if (!v) l.fail("unknown " + std::string(EnumTraits<E>::typeName) + ": '" + w + "'");
  return *v;
}

std::optional<WheelInputDirection> wheelDirection(const std::string& w) {
  static const std::map<std::string, WheelInputDirection> names = {
      {"wheel.up", WheelInputDirection::verticalUp},
      {"wheel.down", WheelInputDirection::verticalDown},
      {"wheel.left", WheelInputDirection::horizontalLeft},
      {"wheel.right", WheelInputDirection::horizontalRight}};
  auto it = names.find(w);
  return it == names.end() ? std::nullopt : std::optional(it->second);
}
int64_t control(const Line& l, const std::string& w) {
  if (auto d = wheelDirection(w)) return controlID(*d);
  return integer(l, w);
}

MappingAction action(const Line& l, const std::string& w) {
  static const std::map<std::string, std::function<MappingAction()>> table = {
      {"shortcut", [] { return shortcutAction(); }},
      {"missionControl", [] { return MappingAction::system(SystemAction::missionControl); }},
      {"leftClick", [] { return MappingAction::mouse(MouseOutputAction::leftClick); }},
      {"canvasPan", [] { return MappingAction::canvasPan(); }},
      {"motionScroll",
       [] { return MappingAction::configuredScroll(ScrollSpec::withDirection(ScrollDirection::autoDirection)); }},
      {"halfLinearScrollDown",
       [] {
         return MappingAction::configuredScroll(ScrollSpec::make(ScrollDirection::down, ScrollMode::linear, {}, 0, -1,
                                                                 ScrollBehavior::verticalAndHorizontal,
                                                                 ScrollInputMode::mouse, 1, false));
       }},
      {"scrollDown", [] { return MappingAction::scroll(ScrollDirection::down); }},
      {"scrollLeft", [] { return MappingAction::scroll(ScrollDirection::left); }},
      {"pinchZoomIn", [] { return MappingAction::zoom(ZoomAction::pinchZoomIn); }},
      {"pinchZoomOut", [] { return MappingAction::zoom(ZoomAction::pinchZoomOut); }},
      {"nextApplication",
       [] { return MappingAction::applicationSwitcher(ApplicationSwitcherAction::nextApplication); }},
      {"previousApplication",
       [] { return MappingAction::applicationSwitcher(ApplicationSwitcherAction::previousApplication); }},
      {"musicNext", [] { return MappingAction::musicControl(MusicControlAction::next); }},
      {"musicPrevious", [] { return MappingAction::musicControl(MusicControlAction::previous); }},
      {"windowManagement", [] { return MappingAction::windowManagement(); }},
      {"nextApplicationWindow",
       [] { return MappingAction::systemControl(SystemControlAction::nextApplicationWindow); }},
      {"previousApplicationWindow",
       [] { return MappingAction::systemControl(SystemControlAction::previousApplicationWindow); }},
      {"moveLeftSpace", [] { return MappingAction::missionControl(MissionControlAction::moveLeftSpace); }},
      {"moveRightSpace", [] { return MappingAction::missionControl(MissionControlAction::moveRightSpace); }},
  };
  auto it = table.find(w);
  if (it == table.end()) l.fail("unknown action: '" + w + "'");
  return it->second();
}

// `map` and `appmap`: the mapping's words from `from` on.
std::function<MouseMapping()> mappingOf(const Line& l, size_t from) {
  if (l.words.size() < from + 2) l.fail("a mapping needs a control and an action");
  const int64_t source = control(l, l.words[from]);
  const MappingAction act = action(l, l.words[from + 1]);
  ButtonPressKind kind = ButtonPressKind::single;
  std::optional<int64_t> chord;
  ModifierSet modifiers;
  std::optional<HeldScrollMode> held;
  for (size_t i = from + 2; i < l.words.size(); ++i) {
    const std::string& w = l.words[i];
    if (w.rfind("chord=", 0) == 0) {
      chord = control(l, w.substr(6));
    } else if (w == "mods=shift") {
      modifiers = ModifierSet::shift;
    } else if (w.rfind("held=", 0) == 0) {
      held = enumerated<HeldScrollMode>(l, w.substr(5));
    } else {
      kind = enumerated<ButtonPressKind>(l, w);
    }
  }
  return [=] {
    MouseMapping m = mapping(source, act, kind, chord, modifiers);
    if (held) m.heldScrollMode = *held;
    return m;
  };
}

// The words after "->", if any, as the verdict; removed from `words`.
std::string verdictOf(const Line& l, Words& words) {
  auto arrow = std::find(words.begin(), words.end(), "->");
  if (arrow == words.end()) return "";
  if (arrow + 2 != words.end()) l.fail("'->' takes one verdict: pass, swallow or same");
  const std::string v = *(arrow + 1);
  if (v != "pass" && v != "swallow" && v != "same") l.fail("unknown verdict: '" + v + "'");
  words.erase(arrow, words.end());
  return v;
}

Run input(const Line& line) {
  Words w = line.words;
  const std::string verdict = verdictOf(line, w);
  std::optional<double> at;
  if (w[0][0] == '@') {
    at = number(line, w[0].substr(1));
    w.erase(w.begin());
  }
  if (w.empty()) line.fail("a time needs an event");
  const std::string verb = w[0];
  std::set<std::string> options;
  Words args;
  for (size_t i = 1; i < w.size(); ++i) {
    if (w[i] == "own" || w[i] == "shift" || w[i] == "continuous" || w[i] == "tilt" || w[i].rfind("points=", 0) == 0) {
      options.insert(w[i]);
    } else {
      args.push_back(w[i]);
    }
  }
  const bool own = options.contains("own");
  std::function<Event(ScenarioRunner&)> make;
  if (verb == "down" || verb == "up" || verb == "drag") {
    if (args.empty() || args.size() > 2 || (verb == "drag" && args.size() != 2)) {
      line.fail("'" + verb + "' takes a button and " + (verb == "drag" ? "a point" : "an optional point"));
    }
    const int b = integer(line, args[0]);
    const Point p = args.size() == 2 ? point(line, args[1]) : Point{100, 100};
    const Input in = verb == "down" ? down(0, b, p) : verb == "up" ? up(0, b, p) : dragged(0, b, p);
    make = [in](ScenarioRunner& r) { return r.makeEvent(in); };
  } else if (verb == "wheel") {
    if (args.empty() || args.size() > 2) line.fail("'wheel' takes one or two line deltas");
    const Input in = wheel(0, integer(line, args[0]), args.size() == 2 ? integer(line, args[1]) : 0);
    const bool continuous = options.contains("continuous");
    const bool tilt = options.contains("tilt");
    const bool shift = options.contains("shift");
    std::optional<Point> points;
    for (const auto& o : options) {
      if (o.rfind("points=", 0) == 0) points = point(line, o.substr(7));
    }
    make = [=](ScenarioRunner& r) {
      Event e = r.makeEvent(in);
      if (points) {
        e.setIntegerField(EventField::scrollWheelEventPointDeltaAxis1, static_cast<int64_t>(points->x));
        e.setIntegerField(EventField::scrollWheelEventPointDeltaAxis2, static_cast<int64_t>(points->y));
      }
      if (continuous) e.setIntegerField(EventField::scrollWheelEventIsContinuous, 1);
      if (tilt) e.setIntegerField(EventField::scrollWheelEventPointDeltaAxis2, 0);
      if (shift) e.setFlags(platform::EventFlag::shift);
      return e;
    };
  } else if (verb == "move") {
    if (args.size() != 1) line.fail("'move' takes a point");
    const Point p = point(line, args[0]);
    make = [p](ScenarioRunner&) {
      Event e(EventType::mouseMoved);
      e.setLocation(p);
      return e;
    };
  } else if (verb == "key") {
    if (args.size() != 2 || (args[0] != "down" && args[0] != "up")) line.fail("'key' takes down or up and a key code");
    const EventType type = args[0] == "down" ? EventType::keyDown : EventType::keyUp;
    const int code = integer(line, args[1]);
    make = [type, code](ScenarioRunner&) {
      Event e(type);
      e.setIntegerField(EventField::keyboardEventKeycode, code);
      return e;
    };
  } else {
    line.fail("unknown step: '" + verb + "'");
  }
  return [=](ScenarioRunner& r, const ScenarioStep& step) {
    Event e = make(r);
    if (own) e.setIntegerField(EventField::eventSourceUserData, CursorEventSource::syntheticMarker);
    r.inject(std::move(e), at, step, verdict);
  };
}

// The items of a `|`-separated list from word `from` on; "none" is the empty list.
std::vector<std::string> items(const Line& l, size_t from) {
  std::vector<std::string> out;
  std::string current;
  for (size_t i = from; i < l.words.size(); ++i) {
    if (l.words[i] == "|") {
      out.push_back(current);
      current.clear();
    } else {
      current += (current.empty() ? "" : " ") + l.words[i];
    }
  }
  out.push_back(current);
  if (out == std::vector<std::string>{"none"}) return {};
  for (const auto& i : out) {
    if (i.empty()) l.fail("an empty item in a list");
  }
  return out;
}
std::string pointText(Point p) {
  return std::to_string(static_cast<int>(p.x)) + "," + std::to_string(static_cast<int>(p.y));
}
std::string numberText(double v) {
  if (v == std::floor(v) && std::abs(v) < 1e15) return std::to_string(static_cast<int64_t>(v));
  std::ostringstream out;
  out << v;
  return out.str();
}
std::string joined(const std::vector<std::string>& v) {
  if (v.empty()) return "none";
  std::string out;
  for (const auto& s : v) out += (out.empty() ? "" : " | ") + s;
  return out;
}

// One comparison `<name><op><value>`; the value is a number, "marker", yes or no.
struct Comparison {
  std::string name, op;
  double value = 0;
  std::string text;

  bool holds(double actual) const {
    if (op == "=") return actual == value;
    if (op == "!=") return actual != value;
    if (op == "<") return actual < value;
    if (op == "<=") return actual <= value;
    if (op == ">") return actual > value;
    return actual >= value;
  }
};
Comparison comparison(const Line& l, const std::string& w) {
  const size_t at = w.find_first_of("=!<>");
  if (at == std::string::npos || at == 0) l.fail("not a comparison name=value: '" + w + "'");
  size_t end = at + 1;
  if (end < w.size() && w[end] == '=') ++end;
  Comparison c{w.substr(0, at), w.substr(at, end - at), 0, w};
  if (c.op != "=" && c.op != "!=" && c.op != "<" && c.op != "<=" && c.op != ">" && c.op != ">=") {
    l.fail("unknown comparison: '" + c.op + "'");
  }
  const std::string v = w.substr(end);
  c.value = v == "marker" ? static_cast<double>(CursorEventSource::syntheticMarker)
            : v == "yes"  ? 1
            : v == "no"   ? 0
                          : number(l, v);
  return c;
}

std::optional<double> eventField(const Event& e, const std::string& name) {
  if (name == "lines1") return static_cast<double>(e.integerField(EventField::scrollWheelEventDeltaAxis1));
  if (name == "lines2") return static_cast<double>(e.integerField(EventField::scrollWheelEventDeltaAxis2));
  if (name == "points1") return static_cast<double>(e.integerField(EventField::scrollWheelEventPointDeltaAxis1));
  if (name == "points2") return static_cast<double>(e.integerField(EventField::scrollWheelEventPointDeltaAxis2));
  if (name == "fixed1") return e.doubleField(EventField::scrollWheelEventFixedPtDeltaAxis1);
  if (name == "user") return static_cast<double>(e.integerField(EventField::eventSourceUserData));
  if (name == "flags") return static_cast<double>(e.flags());
  if (name == "shift") return (e.flags() & platform::EventFlag::shift) != 0 ? 1 : 0;
  return std::nullopt;
}
std::vector<Comparison> eventComparisons(const Line& l, size_t from) {
  std::vector<Comparison> out;
  for (size_t i = from; i < l.words.size(); ++i) {
    out.push_back(comparison(l, l.words[i]));
    if (!eventField(Event(EventType::scrollWheel), out.back().name)) l.fail("unknown field: '" + out.back().name + "'");
  }
  if (out.empty()) l.fail("which fields?");
  return out;
}
void checkEvent(ScenarioRunner& r, const ScenarioStep& step, const Event& e, const std::vector<Comparison>& cs) {
  for (const auto& c : cs) {
    const double actual = *eventField(e, c.name);
    if (!c.holds(actual)) r.mismatch(step, c.text, c.name + "=" + numberText(actual));
  }
}

std::optional<double> engineState(ScenarioRunner& r, const std::string& name) {
  using Consumer = PointerMotionObservationDemand::Consumer;
  static const std::map<std::string, Consumer> consumers = {{"consumer.mappedMouseHold", Consumer::mappedMouseHold},
                                                            {"consumer.canvasPan", Consumer::canvasPan},
                                                            {"consumer.motionScroll", Consumer::motionScroll},
                                                            {"consumer.windowManagement", Consumer::windowManagement},
                                                            {"consumer.windowResize", Consumer::windowResize},
                                                            {"consumer.windowDrag", Consumer::windowDrag},
                                                            {"consumer.windowDirection", Consumer::windowDirection}};
  auto& e = *r.engine;
  if (name == "holds") return static_cast<double>(e.activeMouseHoldCount());
  if (name == "motionScroll") return e.hasMotionScroll();
  if (name == "canvasPan") return e.hasCanvasPan();
  if (name == "directionalDrag") return e.hasDirectionalDrag();
  if (name == "nativeWheelGesture") return e.hasNativeWheelGesture();
  if (name == "wheelChordTap") return e.isWheelChordTapInstalled();
  if (name == "motionObserved") return e.isPointerMotionObserved();
  if (name == "motionTap") return e.isPointerMotionTapInstalled();
  if (name == "executorHolds") {
    return r.executor ? std::optional<double>(static_cast<double>(r.executor->activeMouseHolds().size()))
                      : std::nullopt;
  }
  if (auto it = consumers.find(name); it != consumers.end()) return e.pointerMotionConsumers().contains(it->second);
  return std::nullopt;
}
bool isEngineState(const std::string& name) {
  return name == "holds" || name == "motionScroll" || name == "canvasPan" || name == "directionalDrag" ||
         name == "nativeWheelGesture" || name == "wheelChordTap" || name == "motionObserved" || name == "motionTap" ||
         name == "executorHolds" || name.rfind("consumer.", 0) == 0;
}

std::string postedText(const sim::EventSystem::PostedEvent& p) {
  static const std::map<EventType, std::string> types = {{EventType::leftMouseDown, "leftMouseDown"},
                                                         {EventType::leftMouseUp, "leftMouseUp"},
                                                         {EventType::rightMouseDown, "rightMouseDown"},
                                                         {EventType::rightMouseUp, "rightMouseUp"},
                                                         {EventType::otherMouseDown, "otherMouseDown"},
                                                         {EventType::otherMouseUp, "otherMouseUp"},
                                                         {EventType::keyDown, "keyDown"},
                                                         {EventType::keyUp, "keyUp"},
                                                         {EventType::scrollWheel, "scrollWheel"},
                                                         {EventType::mouseMoved, "mouseMoved"}};
  const Event& e = p.event;
  auto type = types.find(e.type());
  const bool key = e.type() == EventType::keyDown || e.type() == EventType::keyUp;
  std::string flags;
  for (const auto& [bit, name] :
       std::vector<std::pair<platform::EventFlags, std::string>>{{platform::EventFlag::shift, "shift"},
                                                                 {platform::EventFlag::control, "control"},
                                                                 {platform::EventFlag::option, "option"},
                                                                 {platform::EventFlag::command, "command"},
                                                                 {platform::EventFlag::secondaryFn, "fn"}}) {
    if ((e.flags() & bit) != 0) flags += (flags.empty() ? "" : "+") + name;
  }
  const char* fate = p.fate == sim::EventSystem::Fate::delivered   ? "delivered"
                     : p.fate == sim::EventSystem::Fate::swallowed ? "swallowed"
                                                                   : "pending";
  return (type == types.end() ? std::to_string(platform::rawValue(e.type())) : type->second) + " " +
         std::to_string(e.integerField(key ? EventField::keyboardEventKeycode : EventField::mouseEventButtonNumber)) +
         " " + (flags.empty() ? "-" : flags) + " " + fate;
}

Run expectation(const Line& l) {
  if (l.words.size() < 2) l.fail("expect what?");
  const std::string what = l.words[1];
  const auto& w = l.words;
  if (what == "calls" || what == "hooked" || what == "windowCalls") {
    const std::vector<std::string> expected = items(l, 2);
    return [what, expected](ScenarioRunner& r, const ScenarioStep& step) {
      const auto& actual = what == "calls" ? r.actions.calls : what == "hooked" ? r.hooked : r.windows.calls;
      if (expected == std::vector<std::string>{"some"}) {
        if (actual.empty()) r.mismatch(step, "some", "none");
        return;
      }
      bool ok = actual.size() == expected.size();
      for (size_t i = 0; ok && i < actual.size(); ++i) ok = r.matches(expected[i], actual[i]);
      if (!ok) {
        std::vector<std::string> shown;
        for (const auto& e : expected) shown.push_back(r.expand(e));
        r.mismatch(step, joined(shown), joined(actual));
      }
    };
  }
  if (what == "calls.first" || what == "calls.last" || what == "calls.has" || what == "calls.lacks") {
    const std::vector<std::string> list = items(l, 2);
    if (list.size() != 1) l.fail("'" + what + "' takes one call");
    const std::string pattern = list[0];
    return [what, pattern](ScenarioRunner& r, const ScenarioStep& step) {
      const auto& calls = r.actions.calls;
      bool ok = false;
      if (what == "calls.first" || what == "calls.last") {
        ok = !calls.empty() && r.matches(pattern, what == "calls.first" ? calls.front() : calls.back());
      } else {
        const bool has = std::any_of(calls.begin(), calls.end(), [&](const auto& c) { return r.matches(pattern, c); });
        ok = has == (what == "calls.has");
      }
      if (!ok) r.mismatch(step, what + " " + r.expand(pattern), joined(calls));
    };
  }
  if (what == "calls.count") {
    l.arity(3, 3);
    const size_t n = static_cast<size_t>(integer(l, w[2]));
    return [n](ScenarioRunner& r, const ScenarioStep& step) {
      if (r.actions.calls.size() != n) r.mismatch(step, std::to_string(n) + " calls", joined(r.actions.calls));
    };
  }
  if (what == "codes") {
    std::vector<std::string> expected(w.begin() + 2, w.end());
    if (expected == std::vector<std::string>{"none"}) expected.clear();
    return [expected](ScenarioRunner& r, const ScenarioStep& step) {
      if (r.diagnostics.codes != expected) r.mismatch(step, joined(expected), joined(r.diagnostics.codes));
    };
  }
  if (what == "code") {
    l.arity(4, 4);
    const std::string code = w[2];
    const size_t n = static_cast<size_t>(integer(l, w[3]));
    return [code, n](ScenarioRunner& r, const ScenarioStep& step) {
      if (r.count(code) != n) r.mismatch(step, code + " x" + std::to_string(n), joined(r.diagnostics.codes));
    };
  }
  if (what == "out") {
    const auto cs = eventComparisons(l, 2);
    return [cs](ScenarioRunner& r, const ScenarioStep& step) {
      if (!r.lastOut) return r.mismatch(step, "a passed event", "the last event was swallowed");
      checkEvent(r, step, *r.lastOut, cs);
    };
  }
  if (what == "reposted") {
    const bool none = w.size() == 3 && w[2] == "none";
    const auto cs = none ? std::vector<Comparison>{} : eventComparisons(l, 2);
    return [none, cs](ScenarioRunner& r, const ScenarioStep& step) {
      const size_t expected = none ? 0 : 1;
      if (r.actions.reposted.size() != expected) {
        return r.mismatch(step, std::to_string(expected) + " reposted", std::to_string(r.actions.reposted.size()));
      }
      if (!none) checkEvent(r, step, r.actions.reposted[0], cs);
    };
  }
  if (what == "smoothed") {
    const std::vector<std::string> expected = items(l, 2);
    return [expected](ScenarioRunner& r, const ScenarioStep& step) {
      std::vector<std::string> actual;
      for (const auto& s : r.actions.smoothed) {
        actual.push_back(std::to_string(s.vertical) + "," + std::to_string(s.horizontal) + "," +
                         std::string(rawValue(s.mode)));
      }
      bool ok = actual.size() == expected.size();
      for (size_t i = 0; ok && i < actual.size(); ++i) ok = ScenarioRunner::glob(expected[i], actual[i]);
      if (!ok) r.mismatch(step, joined(expected), joined(actual));
    };
  }
  if (what == "scrollFrames") {
    l.arity(3, 3);
    if (w[2] != "some" && w[2] != "none") l.fail("'scrollFrames' takes some or none");
    const bool some = w[2] == "some";
    return [some](ScenarioRunner& r, const ScenarioStep& step) {
      if (r.actions.scrollFrames.empty() == some) {
        r.mismatch(step, some ? "some" : "none", std::to_string(r.actions.scrollFrames.size()) + " frames");
      }
    };
  }
  if (what == "pan") {
    if (w.size() < 3) l.fail("'pan' takes some, none or keys");
    if (w[2] == "some" || w[2] == "none") {
      const bool some = w[2] == "some";
      return [some](ScenarioRunner& r, const ScenarioStep& step) {
        if (r.actions.panFrames.empty() == some) {
          r.mismatch(step, some ? "some" : "none", std::to_string(r.actions.panFrames.size()) + " frames");
        }
      };
    }
    std::vector<std::pair<std::string, std::string>> keys;
    for (size_t i = 2; i < w.size(); ++i) {
      const size_t eq = w[i].find('=');
      const std::string key = w[i].substr(0, eq);
      if (eq == std::string::npos || (key != "sum" && key != "phase" && key != "origin" && key != "inverted")) {
        l.fail("'pan' keys: sum, phase, origin, inverted");
      }
      keys.emplace_back(key, w[i].substr(eq + 1));
    }
    return [keys](ScenarioRunner& r, const ScenarioStep& step) {
      const auto& frames = r.actions.panFrames;
      if (frames.empty()) return r.mismatch(step, "pan frames", "none");
      for (const auto& [key, expected] : keys) {
        std::string actual;
        if (key == "sum") {
          int64_t sum = 0;
          for (const auto& f : frames) sum += f.vertical;
          actual = std::to_string(sum);
        } else if (key == "phase") {
          actual = std::to_string(frames.front().phase);
        } else if (key == "origin") {
          actual = r.actions.panOrigin ? pointText(*r.actions.panOrigin) : "none";
        } else {
          actual = r.actions.panInverted ? (*r.actions.panInverted ? "yes" : "no") : "none";
        }
        if (actual != expected) r.mismatch(step, key + "=" + expected, key + "=" + actual);
      }
    };
  }
  if (what == "captures") {
    l.arity(3, 4);
    const bool none = w[2] == "none";
    if (none && w.size() == 4) l.fail("'captures none' takes nothing more");
    const Point at = none ? Point{} : point(l, w[2]);
    if (w.size() == 4 && w[3] != "used" && w[3] != "cancelled") l.fail("a capture is used or cancelled");
    // Without used or cancelled only the point is checked.
    const std::optional<bool> cancelled = w.size() == 4 ? std::optional(w[3] == "cancelled") : std::nullopt;
    return [none, at, cancelled](ScenarioRunner& r, const ScenarioStep& step) {
      const auto& caps = r.actions.windowCaptures;
      if (caps.size() != (none ? 0u : 1u)) {
        return r.mismatch(step, none ? "no capture" : "one capture", std::to_string(caps.size()) + " captures");
      }
      if (none) return;
      auto text = [](Point p, bool c) { return "at " + pointText(p) + (c ? " cancelled" : " used"); };
      if (!(caps[0]->point == at) || (cancelled && caps[0]->isCancelled() != *cancelled)) {
        r.mismatch(step, text(at, cancelled.value_or(caps[0]->isCancelled())),
                   text(caps[0]->point, caps[0]->isCancelled()));
      }
    };
  }
  if (what == "feedback") {
    std::vector<MotionScrollFeedbackEvent::Kind> expected;
    for (size_t i = 2; i < w.size(); ++i) {
      if (w[i] != "began" && w[i] != "ended") l.fail("feedback is began or ended");
      expected.push_back(w[i] == "began" ? MotionScrollFeedbackEvent::Kind::began
                                         : MotionScrollFeedbackEvent::Kind::ended);
    }
    return [expected](ScenarioRunner& r, const ScenarioStep& step) {
      auto text = [](const std::vector<MotionScrollFeedbackEvent::Kind>& v) {
        std::vector<std::string> out;
        for (auto k : v) out.push_back(k == MotionScrollFeedbackEvent::Kind::began ? "began" : "ended");
        return joined(out);
      };
      if (r.feedback != expected) r.mismatch(step, text(expected), text(r.feedback));
    };
  }
  if (what == "state") {
    std::vector<Comparison> cs;
    for (size_t i = 2; i < w.size(); ++i) {
      cs.push_back(comparison(l, w[i]));
      if (!isEngineState(cs.back().name)) l.fail("unknown state: '" + cs.back().name + "'");
    }
    if (cs.empty()) l.fail("which state?");
    return [cs](ScenarioRunner& r, const ScenarioStep& step) {
      for (const auto& c : cs) {
        const auto actual = engineState(r, c.name);
        if (!actual) return r.mismatch(step, c.text, c.name + " has no value here");
        if (!c.holds(*actual)) r.mismatch(step, c.text, c.name + "=" + numberText(*actual));
      }
    };
  }
  if (what == "windowDrag") {
    l.arity(3, 3);
    const bool on = onOff(l, w[2]);
    return [on](ScenarioRunner& r, const ScenarioStep& step) {
      if (r.windows.dragSession != on) r.mismatch(step, on ? "on" : "off", r.windows.dragSession ? "on" : "off");
    };
  }
  if (what == "cursor") {
    l.arity(3, 3);
    const Point p = point(l, w[2]);
    return [p](ScenarioRunner& r, const ScenarioStep& step) {
      const Point c = r.host.eventSystem().cursorPosition();
      if (!(c == p)) r.mismatch(step, pointText(p), pointText(c));
    };
  }
  if (what == "shadows") {
    const std::vector<std::string> expected = items(l, 2);
    return [expected](ScenarioRunner& r, const ScenarioStep& step) {
      std::vector<std::string> actual;
      for (const auto& e : r.shadows) {
        std::string aliases;
        for (const auto& a : e.control.legacyAliases)
          aliases += (aliases.empty() ? "" : ",") + std::to_string(a.buttonNumber);
        actual.push_back(e.control.id.id() + " " + (e.value ? std::to_string(*e.value) : "-") + " " +
                         std::string(rawValue(e.phase)) + " aliases=" + (aliases.empty() ? "-" : aliases));
      }
      bool ok = actual.size() == expected.size();
      for (size_t i = 0; ok && i < actual.size(); ++i) ok = ScenarioRunner::glob(expected[i], actual[i]);
      if (!ok) r.mismatch(step, joined(expected), joined(actual));
    };
  }
  if (what == "posted") {
    const std::vector<std::string> expected = items(l, 2);
    return [expected](ScenarioRunner& r, const ScenarioStep& step) {
      std::vector<std::string> actual;
      for (const auto& p : r.host.eventSystem().posted()) {
        actual.push_back(postedText(p));
        if (p.event.integerField(EventField::eventSourceUserData) != CursorEventSource::syntheticMarker) {
          r.mismatch(step, "every posted event marked as the program's own", postedText(p) + " unmarked");
        }
      }
      if (actual != expected) r.mismatch(step, joined(expected), joined(actual));
    };
  }
  l.fail("unknown expectation: '" + what + "'");
}

// A step that changes the document, the engine, the host or the fakes.
Run command(const Line& l) {
  const auto& w = l.words;
  const std::string& verb = w[0];
  if (verb == "map") {
    auto make = mappingOf(l, 1);
    return [make](ScenarioRunner& r, const ScenarioStep&) { r.globals.push_back(make()); };
  }
  if (verb == "appmap") {
    if (w.size() < 2) l.fail("'appmap' takes a bundle and a mapping");
    const std::string bundle = w[1];
    auto make = mappingOf(l, 2);
    return [bundle, make](ScenarioRunner& r, const ScenarioStep&) {
      auto it =
          std::find_if(r.applications.begin(), r.applications.end(), [&](const auto& a) { return a.first == bundle; });
      if (it == r.applications.end()) {
        r.applicationProfileIDs[bundle] = Uuid::random();
        it = r.applications.insert(r.applications.end(), {bundle, {}});
      }
      it->second.push_back(make());
    };
  }
  if (verb == "preset") {
    if (w.size() < 2) l.fail("which preset?");
    std::function<std::vector<MouseMapping>()> make;
    if (w[1] == "drag") {
      l.arity(4, 4);
      const auto preset = enumerated<MouseDragPreset>(l, w[2]);
      const int button = integer(l, w[3]);
      make = [preset, button] {
        const auto a = mouse_drag_preset::actions(preset);
        if (a.size() < 5) return std::vector<MouseMapping>{};
        return std::vector<MouseMapping>{
            mapping(button, a[1], ButtonPressKind::dragLeft), mapping(button, a[2], ButtonPressKind::dragRight),
            mapping(button, a[3], ButtonPressKind::dragUp), mapping(button, a[4], ButtonPressKind::dragDown)};
      };
    } else if (w[1] == "scroll") {
      l.arity(4, 4);
      const auto preset = enumerated<MouseScrollPreset>(l, w[2]);
      const int button = integer(l, w[3]);
      make = [preset, button] {
        const auto a = mouse_scroll_preset::actions(preset);
        if (a.size() != 2) return std::vector<MouseMapping>{};
        return std::vector<MouseMapping>{
            mapping(button, a[0], ButtonPressKind::single, controlID(WheelInputDirection::verticalUp)),
            mapping(button, a[1], ButtonPressKind::single, controlID(WheelInputDirection::verticalDown))};
      };
    } else if (w[1] == "modifierWheel") {
      l.arity(5, 5);
      if (w[2] != "shift" || w[3] != "horizontal" || (w[4] != "legacy" && w[4] != "modern")) {
        l.fail("'preset modifierWheel' takes shift horizontal legacy|modern");
      }
      const bool modern = w[4] == "modern";
      make = [modern] {
        auto state = ModifierWheelPresetState::make(ModifierWheelPresetTrigger::modifier(ModifierSet::shift), 1.0,
                                                    false, VariableWheelSpeedMode::accelerated);
        return ModifierWheelPresetRules::makeMappings(ModifierWheelPresetKind::horizontal, state.trigger, state,
                                                      modern);
      };
    } else {
      l.fail("unknown preset: '" + w[1] + "'");
    }
    return [make](ScenarioRunner& r, const ScenarioStep& step) {
      auto mappings = make();
      if (mappings.empty()) r.mismatch(step, "the preset's mappings", "none");
      for (auto& m : mappings) r.globals.push_back(std::move(m));
    };
  }
  if (verb == "unmap") {
    l.arity(1, 1);
    return [](ScenarioRunner& r, const ScenarioStep&) { r.globals.clear(); };
  }
  if (verb == "smoothness") {
    l.arity(2, 2);
    if (w[1] != "off") l.fail("'smoothness' takes off");
    return [](ScenarioRunner& r, const ScenarioStep&) { r.smoothnessOff = true; };
  }
  if (verb == "setting") {
    l.arity(2, 2);
    if (w[1] != "directLeftClick" && w[1] != "directRightClick") l.fail("unknown setting: '" + w[1] + "'");
    const bool left = w[1] == "directLeftClick";
    return [left](ScenarioRunner& r, const ScenarioStep&) { (left ? r.directLeftClick : r.directRightClick) = true; };
  }
  if (verb == "device") {
    l.arity(2, 6);
    const std::string serial = w[1];
    const std::set<std::string> traits(w.begin() + 2, w.end());
    for (const auto& t : traits) {
      if (t != "reversed" && t != "fast" && t != "thumbSwapped" && t != "horizontalWheel") {
        l.fail("unknown device trait: '" + t + "'");
      }
    }
    return [serial, traits](ScenarioRunner& r, const ScenarioStep&) {
      DeviceIdentity& d = r.device(serial);
      if (traits.contains("reversed") || traits.contains("fast")) {
        PhysicalWheelSettings wheel = d.physicalWheelSettings.value_or(PhysicalWheelSettings{});
        if (traits.contains("reversed")) wheel.vertical.isReversed = true;
        if (traits.contains("fast")) wheel.unifiedSpeed = WheelScrollSpeed::fast;
        d.physicalWheelSettings = wheel;
      }
      if (traits.contains("thumbSwapped")) {
        d.thumbWheelDirectionCalibration = ThumbWheelDirectionCalibration::rawRightIsPhysicalLeft;
      }
      if (traits.contains("horizontalWheel")) d.hasHorizontalWheel = true;
    };
  }
  if (verb == "connect" || verb == "saved") {
    l.arity(2, 9);
    std::vector<std::string> serials(w.begin() + 1, w.end());
    if (serials == std::vector<std::string>{"none"}) serials.clear();
    const bool connect = verb == "connect";
    return [connect, serials](ScenarioRunner& r, const ScenarioStep&) { (connect ? r.connected : r.saved) = serials; };
  }
  if (verb == "apply") {
    l.arity(1, 2);
    const std::optional<std::string> bundle = w.size() == 2 ? std::optional(w[1]) : std::nullopt;
    return [bundle](ScenarioRunner& r, const ScenarioStep&) {
      r.config = r.document();
      r.engine->applyConfiguration(r.config, r.identities(r.connected), bundle);
    };
  }
  if (verb == "advance") {
    l.arity(2, 2);
    const double s = number(l, w[1]);
    return [s](ScenarioRunner& r, const ScenarioStep&) { r.host.advance(s); };
  }
  if (verb == "mark") {
    l.arity(1, 1);
    return [](ScenarioRunner& r, const ScenarioStep&) { r.start = r.host.clock().uptime(); };
  }
  if (verb == "rundue") {
    l.arity(1, 1);
    return [](ScenarioRunner& r, const ScenarioStep&) { r.host.runDue(); };
  }
  if (verb == "start" || verb == "stop" || verb == "cancelGestures") {
    l.arity(1, 1);
    return [verb](ScenarioRunner& r, const ScenarioStep&) {
      if (verb == "start") {
        r.engine->start();
        r.host.runDue();
      } else if (verb == "stop") {
        r.engine->stop();
      } else {
        r.engine->cancelActiveGestures();
      }
    };
  }
  if (verb == "thumbCalibration") {
    l.arity(2, 2);
    const std::string serial = w[1];
    return [serial](ScenarioRunner& r, const ScenarioStep&) {
      r.engine->setThumbWheelCalibrationDeviceID(serial == "none" ? std::nullopt
                                                                  : std::optional(r.device(serial).id()));
    };
  }
  if (verb == "hidButton" || verb == "buttonSource") {
    l.arity(4, 5);
    const std::string serial = w[1];
    const int button = integer(l, w[2]);
    if (w[3] != "down" && w[3] != "up") l.fail("a HID edge is down or up");
    const bool isDown = w[3] == "down";
    std::optional<std::string> tag;
    double later = 0;
    if (w.size() == 5) {
      if (verb == "buttonSource") {
        if (w[4][0] != '+') l.fail("'buttonSource' takes +<seconds>");
        later = number(l, w[4].substr(1));
      } else {
        tag = w[4];
      }
    }
    const bool handle = verb == "hidButton";
    return [=](ScenarioRunner& r, const ScenarioStep&) {
      // A one-letter serial names a device; a longer word is an identifier no device has.
      const std::string id = serial.size() == 1 ? r.device(serial).id() : serial;
      const EventTapEngine::HIDButtonEvent e{id, button, isDown, r.host.clock().uptime() + later, tag};
      if (handle) {
        r.engine->handleHIDButtonEvent(e);
      } else {
        r.engine->recordButtonSource(e);
      }
    };
  }
  if (verb == "wheelSource") {
    l.arity(4, 4);
    const std::string serial = w[1];
    const auto direction = wheelDirection(w[2]);
    if (!direction) l.fail("not a wheel direction: '" + w[2] + "'");
    const double age = number(l, w[3]);
    const WheelInputDirection d = *direction;
    return [serial, d, age](ScenarioRunner& r, const ScenarioStep&) {
      r.engine->recordWheelSource(r.device(serial).id(), d, r.host.clock().uptime() - age);
    };
  }
  if (verb == "natural" || verb == "creationFails" || verb == "swipeNatural" || verb == "macro" || verb == "animates") {
    l.arity(2, 2);
    const bool on = onOff(l, w[1]);
    return [verb, on](ScenarioRunner& r, const ScenarioStep&) {
      if (verb == "natural") r.host.eventSystem().setNaturalScrolling(on);
      if (verb == "creationFails") r.host.eventSystem().setEventCreationFails(on);
      if (verb == "swipeNatural") r.host.defaults().standard().set("com.apple.swipescrolldirection", on);
      if (verb == "macro") r.macro.capturing = on;
      if (verb == "animates") r.actions.animates = on;
    };
  }
  if (verb == "warp") {
    l.arity(2, 2);
    const Point p = point(l, w[1]);
    return [p](ScenarioRunner& r, const ScenarioStep&) { r.host.eventSystem().warpCursor(p); };
  }
  if (verb == "activate") {
    l.arity(3, 3);
    const int pid = integer(l, w[1]);
    const std::string bundle = w[2];
    return [pid, bundle](ScenarioRunner& r, const ScenarioStep&) {
      platform::RunningApplication app;
      app.processIdentifier = pid;
      app.bundleIdentifier = bundle;
      r.host.workspace().launch(app);
      r.host.workspace().activate(pid);
      r.host.runDue();
    };
  }
  if (verb == "windowDrag") {
    l.arity(2, 3);
    const bool on = onOff(l, w[1]);
    const std::optional<std::string> bundle = w.size() == 3 ? std::optional(w[2]) : std::nullopt;
    return [on, bundle](ScenarioRunner& r, const ScenarioStep&) {
      r.windows.dragSession = on;
      r.windows.dragBundle = bundle;
    };
  }
  if (verb == "windowCancel") {
    l.arity(1, 1);
    return [](ScenarioRunner& r, const ScenarioStep&) {
      r.windows.cancelSession();
      r.host.runDue();
    };
  }
  if (verb == "holdsEndInline") {
    l.arity(1, 1);
    return [](ScenarioRunner& r, const ScenarioStep&) {
      r.actions.duringCall = [&r] {
        if (r.actions.holdEnded) r.actions.holdEnded(r.actions.lastHold);
      };
    };
  }
  if (verb == "hooks") {
    l.arity(1, 1);
    return [](ScenarioRunner& r, const ScenarioStep&) {
      r.engine->mappingDispatcher = [&r](const MouseMapping& m, const std::optional<std::string>&) {
        r.hooked.push_back("dispatch " + std::string(m.action.caseName()));
      };
      r.engine->originalClickForwarder = [&r](int button, Point, int count) {
        r.hooked.push_back("forward " + std::to_string(button) + " x" + std::to_string(count));
      };
    };
  }
  if (verb == "shadowObserver") {
    l.arity(1, 1);
    return [](ScenarioRunner& r, const ScenarioStep&) {
      r.engine->onShadowInput = [&r](const NormalizedInputEvent& e) { r.shadows.push_back(e); };
    };
  }
  if (verb == "gestureObserver") {
    l.arity(1, 1);
    return [](ScenarioRunner& r, const ScenarioStep&) {
      r.engine->nativeGestureObserver = [](const MappingAction&, double, double, int64_t) {};
    };
  }
  if (verb == "executor") {
    l.arity(1, 1);
    return [](ScenarioRunner& r, const ScenarioStep&) {
      r.engine.reset();
      r.executorPort.reset();
      r.executor = std::make_unique<ActionExecutor>(r.host);
      r.executorPort = std::make_unique<ExecutorActionPort>(*r.executor);
      r.engine = std::make_unique<EventTapEngine>(
          r.host, EventTapCollaborators{r.executorPort.get(), nullptr, nullptr, nullptr, nullptr});
      r.listenForFeedback();
    };
  }
  if (verb == "executorReleaseHolds") {
    l.arity(1, 1);
    return [](ScenarioRunner& r, const ScenarioStep& step) {
      if (!r.executor) return r.mismatch(step, "the real executor", "the fake one (no 'executor' step)");
      r.executor->releaseAllMouseHolds();
      r.host.runDue();
    };
  }
  if (verb == "clear") {
    l.arity(1, 1);
    return [](ScenarioRunner& r, const ScenarioStep&) {
      r.actions.calls.clear();
      r.actions.scrollFrames.clear();
      r.actions.panFrames.clear();
      r.actions.reposted.clear();
      r.actions.smoothed.clear();
      r.actions.windowCaptures.clear();
      r.actions.panOrigin.reset();
      r.actions.panInverted.reset();
      r.windows.calls.clear();
      r.diagnostics.codes.clear();
      r.diagnostics.details.clear();
      r.hooked.clear();
      r.feedback.clear();
      r.shadows.clear();
      r.host.eventSystem().clearRecords();
    };
  }
  static const std::set<std::string> inputs = {"down", "up", "drag", "move", "wheel", "key"};
  if (verb[0] == '@' || inputs.contains(verb)) return input(l);
  l.fail("unknown step: '" + verb + "'");
}

Words words(const std::string& text) {
  Words out;
  std::istringstream in(text.substr(0, text.find('#')));
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

}  // namespace scenario_parse

std::vector<Scenario> parseScenarios(const std::string& text, const std::string& file) {
  using namespace scenario_parse;
  const std::string stem = std::filesystem::path(file).stem().string();
  std::vector<Scenario> out;
  std::set<std::string> names;
  std::istringstream in(text);
  std::string raw;
  for (int number = 1; std::getline(in, raw); ++number) {
    const Line line{std::filesystem::path(file).filename().string(), number, words(raw)};
    if (line.words.empty()) continue;
    if (line.words[0] == "scenario") {
      line.arity(2, 2);
      const std::string& name = line.words[1];
      if (!std::all_of(name.begin(), name.end(), [](unsigned char c) { return std::isalnum(c) != 0; })) {
        line.fail("a scenario name is letters and digits: '" + name + "'");
      }
      if (!names.insert(name).second) line.fail("a second scenario named '" + name + "'");
      out.push_back({stem + "_" + name, line.file, number, {}});
      continue;
    }
    if (out.empty()) line.fail("a step before the first scenario");
    std::string trimmed = raw.substr(0, raw.find('#'));
    trimmed.erase(0, trimmed.find_first_not_of(" \t"));
    trimmed.erase(trimmed.find_last_not_of(" \t\r") + 1);
    Run run = line.words[0] == "expect" ? expectation(line) : command(line);
    out.back().steps.push_back({line.file, number, trimmed, std::move(run)});
  }
  for (const auto& s : out) {
    if (s.steps.empty()) throw std::runtime_error(s.file + ":" + std::to_string(s.line) + ": an empty scenario");
  }
  return out;
}

std::vector<Scenario> loadScenarios(const std::string& folder) {
  std::vector<std::filesystem::path> files;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    if (entry.path().extension() == ".scenarios") files.push_back(entry.path());
  }
  std::vector<Scenario> out;
  auto failing = [&](const std::string& name, const std::string& why) {
    Scenario s{name, folder, 0, {}};
    s.steps.push_back({folder, 0, "load", [why](ScenarioRunner&, const ScenarioStep&) { ADD_FAILURE() << why; }});
    out.push_back(std::move(s));
  };
  if (error || files.empty()) failing("NoScenarioFiles", "no scenario files in " + folder);
  std::sort(files.begin(), files.end());
  for (const auto& f : files) {
    std::ifstream in(f);
    std::stringstream text;
    text << in.rdbuf();
    try {
      for (auto& s : parseScenarios(text.str(), f.string())) out.push_back(std::move(s));
    } catch (const std::exception& e) {
      failing(f.stem().string() + "_Malformed", e.what());
    }
  }
  return out;
}

void runScenario(const Scenario& scenario) {
  ScenarioRunner runner(scenario);
  for (const auto& step : scenario.steps) step.run(runner, step);
}

}  // namespace corvane::eventtap_test
