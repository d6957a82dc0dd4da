#pragma once
// The window-layout settings block as a settings control: the width it asks its owner for,
// computed from the widths of its looked-up texts. Its rows and their write-back are
// app/panels' WindowLayoutSettingsContent.

#include <functional>
#include <string_view>

namespace corvane::settings::WindowLayoutSettingsView {

// `labelWidth(key)` is the width of the key's looked-up text in the 13-point system font,
// rounded up to a whole point.
double styleSegmentSize(const std::function<double(std::string_view key)>& labelWidth);

}  // namespace corvane::settings::WindowLayoutSettingsView
