#pragma once
// Private to the engine: the coordinator state, the context the units ask of the engine, and the
// units over them, wired to each other through the interfaces of EventTapUnitInterfaces.h. The
// engine holds them behind one pointer, so that its public header names none of them (a change
// of a unit or of the state rebuilds this folder only).

#include <array>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/eventtap/EventTapButtons.h"
#include "app/eventtap/EventTapChords.h"
#include "app/eventtap/EventTapClicks.h"
#include "app/eventtap/EventTapCoordinator.h"
#include "app/eventtap/EventTapDrags.h"
#include "app/eventtap/EventTapEngine.h"
#include "app/eventtap/EventTapExecution.h"
#include "app/eventtap/EventTapKeys.h"
#include "app/eventtap/EventTapSessions.h"
#include "app/eventtap/EventTapUnitContext.h"
#include "app/eventtap/EventTapWheel.h"
#include "app/eventtap/EventTapWheelOutput.h"

namespace corvane {

struct EventTapEngine::Units {
  Units(platform::Host& host, const EventTapCollaborators& ports, const eventtap::EngineHooks& hooks)
      : context(host, ports, hooks, shared),
        buttons(context, shared, buttonsSiblings),
        clicks(context, shared, clicksSiblings),
        chords(context, shared, chordsSiblings),
        drags(context, shared, dragsSiblings),
        wheel(context, shared, wheelSiblings),
        wheelOutput(context, shared),
        keys(context, shared, keysSiblings),
        sessions(context, shared),
        execution(context, executionSiblings),
        buttonsSiblings{clicks, chords, drags, wheelOutput, keys, sessions, execution},
        clicksSiblings{chords, drags, sessions, execution},
        chordsSiblings{buttons, clicks, drags, sessions, execution},
        dragsSiblings{chords, wheelOutput, sessions, execution},
        wheelSiblings{clicks, chords, drags, wheelOutput, sessions, execution},
        keysSiblings{chords, drags, wheelOutput, sessions},
        executionSiblings{sessions} {}
  eventtap::CoordinatorState shared;
  eventtap::UnitContext context;
  eventtap::EventTapButtons buttons;
  eventtap::EventTapClicks clicks;
  eventtap::EventTapChords chords;
  eventtap::EventTapDrags drags;
  eventtap::EventTapWheel wheel;
  eventtap::EventTapWheelOutput wheelOutput;
  eventtap::EventTapKeys keys;
  eventtap::EventTapSessions sessions;
  eventtap::EventTapExecution execution;
  // Built once every unit is: each unit binds its struct at construction and reads it only later.
  const eventtap::ButtonsSiblings buttonsSiblings;
  const eventtap::ClicksSiblings clicksSiblings;
  const eventtap::ChordsSiblings chordsSiblings;
  const eventtap::DragsSiblings dragsSiblings;
  const eventtap::WheelSiblings wheelSiblings;
  const eventtap::KeysSiblings keysSiblings;
  const eventtap::ExecutionSiblings executionSiblings;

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
  std::optional<eventtap::ActiveCanvasPan> endedPan;
  ScrollExperienceSettings previousExperience;
  ScrollExperienceSettings newExperience;
  std::set<std::string> connected;
  std::vector<MouseMapping> previousMappings;
};

}  // namespace corvane
