#pragma once
// The one folder the program loads its own resources from ("Corvane_Corvane.bundle"): the
// strings tables of every interface language, pictures and icons, and bundled data files.

#include <filesystem>

namespace corvane::ui {

inline constexpr const char* kResourceBundleName = "Corvane_Corvane.bundle";

// The bundle inside the application's resources folder when it is there, else the one beside
// the executable; empty when neither exists (an incomplete installation).
std::filesystem::path resolveResourceBundle(const std::filesystem::path& resourcesFolder,
                                            const std::filesystem::path& applicationFolder);

// Resolved once, on first use, from the running application's folder (its "../Resources" and
// the folder itself); safe to call from any thread once the application object exists.
const std::filesystem::path& resourceBundle();

}  // namespace corvane::ui
