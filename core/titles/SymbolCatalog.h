#pragma once
// The catalogue of symbol drawings: every symbol name the program may show, each with its own
// SVG file in the "symbols" folder of the resources. A name from outside input (a catalogue of
// application actions, a configuration file) is looked up here and never used as a path.

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace corvane {

namespace SymbolCatalog {
// Every known name, sorted.
std::span<const std::string_view> allNames();
// The catalogue's own copy of a known name; none for any other text.
std::optional<std::string_view> canonicalName(std::string_view name);
bool contains(std::string_view name);
// The file name inside the "symbols" resource folder ("<name>.svg"); none for an unknown name.
std::optional<std::string> fileName(std::string_view name);
}  // namespace SymbolCatalog

// Template icons kept as SVG files at the top of the resources, by resource name:
// "FigmaChordMore" (the chord table's "more" menu), "ThumbWheelRecalibrate" (the wheel page's
// recalibration button), "AdvancedButtonSettings" (the profile page's advanced button
// settings), "FigmaProfileListSeparator" (the separator of the profile list's toolbar),
// "SequenceShortcut" and "SequenceClick" (the mapping editor's key and click step icons),
// "SequenceListClear" (the sequence toolbar's clear button), "ActionLoopListAdd" and
// "ActionLoopListClear" (the action loop's add and clear buttons), "CanvasPanFist" (the
// canvas-pan picture of the editor's summary) and the pictures of the editor's sidebar
// ("ActionSidebarClick", "ActionSidebarScroll", "ActionSidebarShortcut", "ActionSidebarAppActions",
// "ActionSidebarWindowManagement", "ActionSidebarSystemControl", "ActionSidebarOpen",
// "ActionSidebarNoAction"). Any other name has none.
std::optional<std::string> bundleTemplateIconFileName(std::string_view resourceName);

}  // namespace corvane
