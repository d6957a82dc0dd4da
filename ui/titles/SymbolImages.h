#pragma once
// Symbol images for the settings pages and panels: a catalogued symbol drawing as a template
// image (a mask that takes the colour of its context) at 13 points. The pickers name their
// entries' images (an action's image, quick actions, presets, "not set") and draw them through
// these functions; besides the catalogued symbols, a navigation picture's name
// (core/titles/WindowActionImage.h) draws that picture. Call on the main thread with a
// QGuiApplication running.

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QSize>

#include <optional>
#include <string_view>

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
// The same as an icon of `points` square, drawn at twice the resolution (template images are
// black masks: anything shown on a dark surface is tinted with the surface's text colour).
std::optional<QIcon> tintedSymbolIcon(std::string_view symbolName, int points, const QColor& tint);
// A template icon kept as an SVG file at the top of the resources ("FigmaChordMore",
// "ThumbWheelRecalibrate"); none for any other name or a file that cannot be read.
std::optional<QIcon> profileBundleTemplateImage(std::string_view resourceName);

}  // namespace corvane
