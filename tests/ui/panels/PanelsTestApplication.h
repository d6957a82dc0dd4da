#pragma once
// The one Qt application of the panel tests: offscreen, with the pinned font so that golden
// images match from one machine to the next.

#include "tests/support/UiTestApplication.h"

namespace corvane::ui {

inline QApplication& panelsApplication() { return test_ui::uiTestApplication("tests_ui_panels", false); }

}  // namespace corvane::ui
