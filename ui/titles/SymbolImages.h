#pragma once
// Symbol images for the settings pages and panels: a catalogued symbol drawing as a template
// image (a mask that takes the colour of its context) at 13 points. The pickers name their
// entries' images (an action's image, quick actions, presets, "not set") and take them from
// these functions and tables; besides the catalogued symbols, a navigation picture's name
// (core/titles/WindowActionImage.h) draws that picture. Call on the main thread with a
// QGuiApplication running.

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

// The template image of a catalogued symbol or a navigation picture; none for any other name or
// a drawing that is missing or unreadable.
std::optional<QIcon> symbolImage(std::string_view symbolName);
// A catalogued drawing or a navigation picture rendered at `pixelSize` in its own colours; none
// for any other name or an unreadable drawing.
std::optional<QImage> symbolDrawing(std::string_view symbolName, QSize pixelSize);
// A catalogued drawing or a navigation picture rendered at `pixelSize` in one colour; none for
// any other name or an unreadable drawing.
std::optional<QImage> tintedSymbolImage(std::string_view symbolName, QSize pixelSize, const QColor& tint);
// A drawing's shape in one colour, at the drawing's size.
QImage tintedDrawing(const QImage& drawing, const QColor& tint);
// The same as an icon of `points` square, drawn at twice the resolution (template images are
// black masks: anything shown on a dark surface is tinted with the surface's text colour).
std::optional<QIcon> tintedSymbolIcon(std::string_view symbolName, int points, const QColor& tint);
// The images of actions, quick actions, presets and the "not set" choice below are template
// images like symbolImage's, drawn afresh at whatever size they are shown (as a symbol scales).
//
// The template image of an action: its navigation picture, a layout's or arrangement's window
// symbol, else its symbol (core/titles/ActionSymbols.h names which); none when it has no drawing.
std::optional<QIcon> systemSymbolImage(const MappingAction& action);
// A quick-action item's image; none for an item without one.
std::optional<QIcon> quickActionImage(MouseQuickActions::Item item);
// Every item of every group, in group and item order, leaving out items without an image.
std::vector<std::pair<MouseQuickActions::Item, QIcon>> quickActionImageEntries();
// The process-wide tables, each made once on first use (also when two threads ask at once) and
// never changed; a value whose symbol has no image has no entry.
const std::map<MouseQuickActions::Item, QIcon>& quickActionImages();
const std::map<MouseDragPreset, QIcon>& dragPresetImages();
const std::map<MouseScrollPreset, QIcon>& scrollPresetImages();
// The image of the "not set" choice ("common.notSet").
const std::optional<QIcon>& notSetActionImage();
// A template icon kept as an SVG file at the top of the resources ("FigmaChordMore",
// "ThumbWheelRecalibrate"); none for any other name or a file that cannot be read.
std::optional<QIcon> profileBundleTemplateImage(std::string_view resourceName);
// The same file as a template image drawn afresh at whatever size it is shown, as a symbol
// scales ("SequenceShortcut", "SequenceClick", "SequenceListClear", "ActionLoopListAdd",
// "ActionLoopListClear", "CanvasPanFist"); none for any other name or a file that cannot be read.
std::optional<QIcon> scalableBundleTemplateImage(std::string_view resourceName);
// That image of a resource, loaded once per process on first use and kept (a missing file is
// looked for once); main thread only.
const std::optional<QIcon>& loadedBundleTemplateImage(std::string_view resourceName);
// What the image name of a pop-up's option stands for, rendered at `pixelSize` in its own
// colours: a template icon of the resources (as loadedBundleTemplateImage keeps it), else a
// catalogued drawing or a navigation picture; none for any other name or an unreadable drawing.
std::optional<QImage> optionImageDrawing(std::string_view name, QSize pixelSize);

}  // namespace corvane
