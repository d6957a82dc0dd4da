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

// A view (a sheet, or a part of one) whose fixed texts can be read anew in the interface
// language now in force, keeping what the user typed or chose in it: what a sheet open over an
// editor does when the language changes, since it cannot be made anew under the user's hands.
class FollowsInterfaceLanguage {
 public:
  virtual ~FollowsInterfaceLanguage() = default;
  virtual void relocalize() = 0;
};
// Reads anew the texts of `root` and of every view in it that follows the language.
void relocalizeFollowers(QWidget& root);

}  // namespace corvane::ui
