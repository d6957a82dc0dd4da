#pragma once
// Measuring the window-layout settings block's texts, for its width calculation.

#include <string_view>

#include <QFont>

namespace corvane::ui {

// The width of the key's localized text in `font`, rounded up to a whole point.
double windowLayoutSettingsLabelWidth(std::string_view key, const QFont& font);

}  // namespace corvane::ui
