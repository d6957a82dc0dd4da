#pragma once
// Texts for Qt views: a looked-up text, or a plain one, as a QString.

#include <optional>
#include <string>
#include <string_view>

#include <QString>

class QWidget;

namespace corvane::ui {

QString localizedQt(std::string_view key);
inline QString qtText(const std::string& text) { return QString::fromStdString(text); }
// Gives a view the locale of that identifier; none: the system's, following its changes.
void applyLocaleIdentifier(QWidget& view, const std::optional<std::string>& identifier);

}  // namespace corvane::ui
