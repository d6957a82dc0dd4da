#pragma once
// Private to the engine and its units: the shared state and the units over it, which the
// engine holds behind one pointer so that its public header names neither (a change of a unit
// or of the state rebuilds this folder only).

#include <array>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/eventtap/EventTapButtons.h"
#include "app/eventtap/EventTapChords.h"
#include "app/eventtap/EventTapClicks.h"
#include "app/eventtap/EventTapDrags.h"
#include "app/eventtap/EventTapEngine.h"
#include "app/eventtap/EventTapExecution.h"
#include "app/eventtap/EventTapKeys.h"
#include "app/eventtap/EventTapSessions.h"
#include "app/eventtap/EventTapState.h"
#include "app/eventtap/EventTapWheel.h"
#include "app/eventtap/EventTapWheelOutput.h"

namespace corvane {

struct EventTapEngine::Units {
  explicit Units(EventTapEngine& engine)
      : buttons(engine, state),
        clicks(engine, state),
        chords(engine, state),
        drags(engine, state),
        wheel(engine, state),
        wheelOutput(engine, state),
        keys(engine, state),
        sessions(engine, state),
        execution(engine, state) {}
  eventtap::EventTapState state;
  eventtap::EventTapButtons buttons;
  eventtap::EventTapClicks clicks;
  eventtap::EventTapChords chords;
  eventtap::EventTapDrags drags;
  eventtap::EventTapWheel wheel;
  eventtap::EventTapWheelOutput wheelOutput;
  eventtap::EventTapKeys keys;
  eventtap::EventTapSessions sessions;
  eventtap::EventTapExecution execution;

  // The order in which ending every gesture visits the units: window and pointer sessions
  // first, then the pointer and wheel gestures, the chord and click state, and last the
  // executor's sequences those may have started.
  std::array<eventtap::GestureUnit*, 9> inEndingOrder() {
    return {&sessions, &drags, &chords, &clicks, &wheel, &wheelOutput, &keys, &buttons, &execution};
  }
};

struct EventTapEngine::ConfigurationChange {
  bool configurationUnchanged = false;
  bool sameApplication = false;
  bool noDeviceRemoved = false;
  bool motionScrollEnded = false;
  std::optional<ActiveCanvasPan> endedPan;
  ScrollExperienceSettings previousExperience;
  ScrollExperienceSettings newExperience;
  std::set<std::string> connected;
  std::vector<MouseMapping> previousMappings;
};

}  // namespace corvane
