#pragma once
// Opens a new window of the application under the pointer by pressing its New Window menu
// item, found by its title in any of ten interface languages, never by a keyboard shortcut.
// Other applications' menus are walked through Accessibility, breadth first, within 0.75 s,
// 256 expanded elements and 64 children per element; the program's own through its main menu.

#include "app/pointertarget/OwnWindowPort.h"
#include "app/pointertarget/PointerTargetAX.h"

namespace corvane {

// Whether a menu title names New Window (case, diacritics, spaces, dots, ellipses and quotes
// aside).
bool isNewWindowMenuTitle(std::string_view title);

void pressNewWindowMenuItem(const PointerTargetAX& ax, OwnApplication& ownApplication, const TrackpadTarget& target,
                            const StalenessTest& isCurrent);

}  // namespace corvane
