#pragma once
// Symbol images for the settings pages and panels: a catalogued symbol drawing as a template
// image (a mask that takes the colour of its context) at 13 points, and the process-wide tables
// of the quick actions, drag presets and scroll presets, each built once on first use.
// Call on the main thread with a QGuiApplication running.

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QSize>

#include <map>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "core/config/MappingAction.h"
#include "core/input/MouseGestureSlots.h"
#include "core/input/MouseQuickActions.h"

namespace corvane {

// The template image of a catalogued symbol; none for a name outside the catalogue or a
// drawing that is missing or unreadable.
std::optional<QIcon> symbolImage(std::string_view symbolName);
// A catalogued drawing rendered at `pixelSize` in one colour; none for a name outside the
// catalogue or an unreadable drawing.
std::optional<QImage> tintedSymbolImage(std::string_view symbolName, QSize pixelSize, const QColor& tint);
// The same as an icon of `points` square, drawn at twice the resolution (template images are
// black masks: anything shown on a dark surface is tinted with the surface's text colour).
std::optional<QIcon> tintedSymbolIcon(std::string_view symbolName, int points, const QColor& tint);
// The symbol image of the action's symbol name.
std::optional<QIcon> systemSymbolImage(const MappingAction& action);
std::optional<QIcon> quickActionImage(MouseQuickActions::Item item);
// Every item of every group, in group and item order, leaving out items without an image.
std::vector<std::pair<MouseQuickActions::Item, QIcon>> quickActionImageEntries();
const std::map<MouseQuickActions::Item, QIcon>& quickActionImages();
const std::map<MouseDragPreset, QIcon>& dragPresetImages();
const std::map<MouseScrollPreset, QIcon>& scrollPresetImages();
// The image of the "not set" choice.
const std::optional<QIcon>& notSetActionImage();
// A template icon kept as an SVG file at the top of the resources ("FigmaChordMore",
// "ThumbWheelRecalibrate"); none for any other name or a file that cannot be read.
std::optional<QIcon> profileBundleTemplateImage(std::string_view resourceName);

}  // namespace corvane
