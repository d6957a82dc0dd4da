#pragma once
// Texts for Qt views: a looked-up text, or a plain one, as a QString.

#include <string>
#include <string_view>

#include <QString>

namespace corvane::ui {

QString localizedQt(std::string_view key);
inline QString qtText(const std::string& text) { return QString::fromStdString(text); }

}  // namespace corvane::ui
