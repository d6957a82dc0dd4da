#pragma once
// The application's appearance as the program sets it from the stored mode ("dark" or
// "light"), for drawing reviewed images the way users see them: a widget given a palette of its
// own draws some children (those with style sheets, popups) from the application's palette, so
// only the application palette shows what the program shows. The previous palette comes back
// at the end of the scope.

#include <QApplication>
#include <QPalette>

#include "ui/settings/SettingsStyle.h"

namespace corvane::test_ui {

class ScopedAppearance {
 public:
  explicit ScopedAppearance(bool dark) : previous_(QApplication::palette()) {
    ui::applyAppearanceMode(dark ? "dark" : "light");
  }
  ~ScopedAppearance() { QApplication::setPalette(previous_); }
  ScopedAppearance(const ScopedAppearance&) = delete;
  ScopedAppearance& operator=(const ScopedAppearance&) = delete;

 private:
  QPalette previous_;
};

}  // namespace corvane::test_ui
