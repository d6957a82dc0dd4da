#pragma once
// The event tap engine's behaviour tests as data: scenario files under scenarios/ hold scripts
// of input events with times and the output they must produce, and one runner replays each on
// the simulated host's manual clock through the engine's public interface, with the fakes of
// EventTapFixture.h as its collaborators.
//
// The format, one step a line; `#` starts a comment; words are separated by blanks:
//
//   scenario <Name>          starts a scenario (letters and digits; unique in its file)
//
//  The document and the devices (take effect at the next `apply`):
//   map <control> <action> [<pressKind>] [chord=<control>] [mods=shift] [held=<HeldScrollMode>]
//                            a global mapping; <control> is a button number or wheel.up,
//                            wheel.down, wheel.left, wheel.right; actions are named in
//                            ScenarioRunner.cpp (shortcut is ⌘B)
//   appmap <bundle> <control> <action> [<pressKind>]   a mapping of an application's profile
//   preset drag <windowNavigation|panAndScroll> <button>   the preset's four drag mappings
//   preset scroll quick <button>                           the preset's two wheel chords
//   preset modifierWheel shift horizontal <legacy|modern>  the modifier wheel preset's mappings
//   unmap                    drops every mapping
//   smoothness off           the wheel output unanimated
//   setting directLeftClick|directRightClick             a background-click setting on
//   device <serial> [reversed] [fast] [thumbSwapped] [horizontalWheel]   a device's traits
//   connect <serial>...|none the connected devices (A unless said)
//   saved <serial>...        the devices stored in the document
//   apply [<bundle>]         applies the document, optionally with a frontmost application
//
//  Input, each with an optional time and an optional verdict:
//   [@<t>] <event> [-> pass|swallow|same]
//     @<t> advances the clock to <t> seconds after the origin, injects, then runs due work;
//     without it the event is injected at once and nothing else runs. `same`: passed unchanged.
//   down|up <button> [x,y]   press or release (at 100,100 unless given)
//   drag <button> x,y        motion with the button held
//   move x,y                 plain motion (no timestamp)
//   wheel <lines> [<lines2>] [shift] [continuous] [tilt] [points=v,h] [own]
//                            a notch of ten points a line; `tilt`: the horizontal points zero;
//                            `points`: the point deltas given instead;
//                            `own`: carries the program's own marker (also for down/up)
//   key down|up <keycode>    a key edge (no timestamp, no location)
//
//  The clock and the engine:
//   advance <s> | mark (the origin moves to now) | rundue
//   start | stop | cancelGestures | thumbCalibration <serial>|none
//   hidButton <serial> <button> down|up [<tag>]      a HID edge handled now (a serial longer
//                                                    than one letter is an id no device has)
//   buttonSource <serial> <button> down [+<s>]       a HID edge recorded, stamped now (+ s)
//   wheelSource <serial> <wheel direction> <age>     a wheel observation <age> seconds old
//
//  The host and the fakes:
//   natural on|off | creationFails on|off | warp x,y | swipeNatural on|off (system default)
//   activate <pid> <bundle>  launches and activates an application
//   macro on|off | animates on|off (the fake smooth scroller takes notches)
//   windowDrag on [<bundle>] | windowCancel (the window controller ends its session)
//   holdsEndInline           the fake executor ends each hold from inside the call
//   hooks                    installs the mapping dispatcher and the click forwarder
//   gestureObserver          installs a native gesture observer
//   shadowObserver           installs the shadow-input observer (see `expect shadows`)
//   executor                 the engine over the real action executor instead of the fake
//   executorReleaseHolds     the real executor ends every hold on its own
//   clear                    forgets every record so far
//
//  Expectations (`<p>` is a pattern: {A} stands for device A's id, * for any run of characters;
//  lists separate items with |):
//   expect calls <p> | <p>... | none | some   the fake executor's calls, exactly (or any)
//   expect calls.first|calls.last|calls.has|calls.lacks <p> | expect calls.count <n>
//   expect hooked <p> | ...               what the installed hooks received
//   expect windowCalls <p> | ... | none   the fake window controller's calls
//   expect codes <CODE>... | none         the diagnostic codes, exactly
//   expect code <CODE> <n>                how often one code was recorded
//   expect out <field><op><value>...      the last passed event; fields lines1 lines2 points1
//                                         points2 fixed1 user flags shift; ops = != < <= > >=;
//                                         value a number, `marker` (the program's own), yes, no
//   expect reposted <field><op><value>... | none   the one reposted wheel event
//   expect smoothed <p> | ... | none      notches taken by the fake smooth scroller, each as
//                                         <vertical points>,<horizontal points>,<mode>
//   expect scrollFrames some|none | expect pan none|some | expect pan <key>=<value>...
//                                         pan keys: sum, phase (first frame), origin, inverted
//   expect captures none | expect captures x,y [used|cancelled]   the one window capture
//   expect feedback <began|ended>...      motion-scroll feedback, in order
//   expect state <key>=<value>...         the engine's public state: holds, motionScroll,
//                                         canvasPan, directionalDrag, nativeWheelGesture,
//                                         wheelChordTap, motionObserved, motionTap,
//                                         consumer.<name>, executorHolds (yes/no or a number)
//   expect windowDrag on|off | expect cursor x,y
//   expect shadows <p> | ... | none        the shadow input events, each as
//                                         <control id> <value|-> <phase> aliases=<n,...|->
//   expect posted <type> <code> <flags> <fate> | ... | none   the program's posted events in
//                                         order (every one marked as the program's own); code
//                                         is the key code or button number, flags `-` or e.g.
//                                         command+shift, fate delivered|swallowed|pending
//
// A malformed line fails the file to load with "file:line: why"; a mismatch fails the scenario
// with its name, the step's file:line and text, the expected and the actual.

#include <functional>
#include <string>
#include <vector>

namespace corvane::eventtap_test {

class ScenarioRunner;

struct ScenarioStep {
  std::string file;
  int line = 0;
  std::string text;
  std::function<void(ScenarioRunner&, const ScenarioStep&)> run;
};

struct Scenario {
  std::string name;  // <file stem>_<scenario name>
  std::string file;
  int line = 0;
  std::vector<ScenarioStep> steps;
};

// Parses one file's text; throws std::runtime_error("file:line: why") on a malformed line.
std::vector<Scenario> parseScenarios(const std::string& text, const std::string& file);
// Every *.scenarios file of `folder`, in name order; a file that fails to parse yields one
// scenario that fails with the parser's message.
std::vector<Scenario> loadScenarios(const std::string& folder);

// Runs a scenario's steps in order, reporting each mismatch as a test failure.
void runScenario(const Scenario& scenario);

}  // namespace corvane::eventtap_test
