#pragma once
// The styled pop-up picker over values of any comparable type: an appearance-aware pop-up
// button whose menu is rebuilt only when its options or the appearance changed
// (editor::StyledPopupPickerState), with separators and symbols before the titles (the button
// tints them for the appearance and again when it changes). The bound value is shown; a chosen
// entry with a value is written back.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/editor/StyledPopupPicker.h"
#include "ui/common/Appearance.h"
#include "ui/controls/AppearanceAwarePopUpButton.h"
#include "ui/titles/SymbolImages.h"

#include <QSignalBlocker>

namespace corvane::ui {

template <class V>
class StyledPopupPicker : public AppearanceAwarePopUpButton {
 public:
  StyledPopupPicker(typename editor::StyledPopupPickerState<V>::Describe describe, const QString& accessibilityLabel,
                    QWidget* parent = nullptr)
      : AppearanceAwarePopUpButton(parent), state_(std::move(describe)) {
    setAccessibleName(accessibilityLabel);
    QFont f = font();
    f.setPixelSize(13);
    f.setWeight(QFont::Medium);
    setFont(f);
    QObject::connect(this, &QComboBox::activated, this, [this](int index) {
      if (auto value = state_.chosenValue(index); value && set_) set_(*value);
    });
  }

  // Every re-render: the options, the bound value and where a choice goes.
  void update(const std::vector<editor::StyledPopupOption<V>>& options, const V& bound, std::function<void(const V&)> set) {
    set_ = std::move(set);
    const bool dark = appearance(palette()).dark;
    const QSignalBlocker blocker(this);
    if (state_.update(options, dark ? "darkAqua" : "aqua")) {
      removeAllItems();
      for (const auto& option : options) {
        if (!option.title) {
          insertSeparator(count());
          continue;
        }
        const QString title = QString::fromStdString(*option.title);
        // The symbol's shape; the button gives it the appearance's tint.
        std::optional<QImage> image;
        if (option.inlineSymbol) image = tintedSymbolImage(*option.inlineSymbol, QSize(28, 28), Qt::black);
        if (image) {
          addIconItem(*image, title);
        } else {
          addPlainItem(title);
        }
      }
      ++rebuilds_;
    }
    if (auto index = state_.selectedIndex(bound)) setCurrentIndex(*index);
  }

  // How often the menu was built, for the checks that it is not rebuilt needlessly.
  int rebuildCount() const { return rebuilds_; }

 private:
  editor::StyledPopupPickerState<V> state_;
  std::function<void(const V&)> set_;
  int rebuilds_ = 0;
};

}  // namespace corvane::ui
