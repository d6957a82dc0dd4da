#pragma once
// The one folder the program loads its own resources from ("Corvane_Corvane.bundle"): the
// strings tables of every interface language, pictures and icons, and bundled data files.

#include <filesystem>

namespace corvane::ui {

inline constexpr const char* kResourceBundleName = "Corvane_Corvane.bundle";
// The device rule that grants the program the input devices (read the mice, write uinput).
inline constexpr const char* kInputDeviceRuleName = "70-corvane-input.rules";

// The bundle inside the application's resources folder when it is there, else the one beside
// the executable; empty when neither exists (an incomplete installation).
std::filesystem::path resolveResourceBundle(const std::filesystem::path& resourcesFolder,
                                            const std::filesystem::path& applicationFolder);

// Resolved once, on first use, from the running application's folder (its "../Resources" and
// the folder itself); safe to call from any thread once the application object exists.
const std::filesystem::path& resourceBundle();

// The device rule in the bundle; its bare name when there is no bundle to find it in.
std::filesystem::path inputDeviceRuleFile();

}  // namespace corvane::ui
