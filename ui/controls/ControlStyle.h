#pragma once
// Fonts and colours of the settings window and its controls: the application's font at a size
// in points (pixels at device pixel ratio 1) and weight, the fixed light and dark palettes, and
// the primary colour of an appearance.

#include <QColor>
#include <QFont>
#include <QPalette>

#include "app/settingscontrols/NativeRightAccessoryPicker.h"

namespace corvane::ui {

QFont controlFont(double pointSize, QFont::Weight weight = QFont::Normal);
QFont controlFont(double pointSize, settings::NativeRightAccessoryMetrics::Weight weight);
// The caption font: the application's font at 10 points, regular.
inline constexpr double kCaptionFontPoints = 10;
QFont captionFont();
// Black in a light appearance, white in a dark one, at `opacity`.
QColor primaryColor(const QPalette& palette, double opacity = 1);
// The settings palette's primary text colour of the palette's appearance (#1A1A1A light,
// #F5F5F5 dark), at `opacity`.
QColor settingsPrimaryTextColor(const QPalette& palette, double opacity = 1);
QColor disabledTextColor(const QPalette& palette);
// The fixed light or dark palette with the roles buttons, fields, sliders, menus and tooltips
// draw with, for views that must look alike on every desktop (the settings window, golden
// images). Its PlaceholderText role is the secondary text colour that secondary labels use.
QPalette controlPalette(bool dark);
// A segment of a segmented control: the accent fills a selected one.
void applySegmentLook(QWidget& segment, bool selected);
// A delete button armed for its confirming second click: red on a faint red rounded fill. Its
// symbol is drawn in `armedDeleteColor`.
void applyArmedDeleteLook(QWidget& button);
QColor armedDeleteColor();
QColor rightAccessoryColor(const QPalette& palette, settings::RightAccessoryColor color);

}  // namespace corvane::ui
