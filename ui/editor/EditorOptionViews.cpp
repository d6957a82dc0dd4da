#include "ui/editor/EditorOptionViews.h"

#include "app/editor/EditorOptionRows.h"
#include "app/settingscontrols/NativeTrackingSlider.h"
#include "ui/common/Appearance.h"
#include "ui/controls/SettingsSliders.h"

#include <QPalette>
#include <QPointer>

namespace corvane::ui {

void configureMappingEditorWindow(QWidget& window, std::optional<QSize> fixedContentSize,
                                  settings::NativeSheetSizeSync* sizeSync) {
  if (!window.isWindow()) return;
  const bool dark = appearance(window.palette()).dark;
  std::optional<std::pair<int, int>> fixed;
  if (fixedContentSize) fixed = std::pair{fixedContentSize->width(), fixedContentSize->height()};
  const auto c = editor::editorWindowConfiguration(dark, fixed, {window.width(), window.height()});
  // Titled and closable, its content under the title bar; setting the same flags again changes
  // nothing.
  const Qt::WindowFlags wanted = window.windowFlags() | Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
  if (wanted != window.windowFlags()) window.setWindowFlags(wanted);
  window.setAttribute(Qt::WA_TranslucentBackground, c.clearBackground);
  window.setAutoFillBackground(c.opaque);
  if (c.opaque) {
    QPalette p = window.palette();
    p.setColor(QPalette::Window, Qt::white);
    window.setPalette(p);
  }
  if (c.fixedContentSize) {
    const QSize size(c.fixedContentSize->first, c.fixedContentSize->second);
    if (c.resizeNeeded && sizeSync) {
      // Qt resizes a window as soon as its limits change, so the limits wait with the size.
      auto pinned = sheetSizeSyncWindow(&window);
      pinned.setContentSize = [guarded = QPointer<QWidget>(&window)](double width, double height) {
        if (!guarded) return;
        const QSize fixed(static_cast<int>(width), static_cast<int>(height));
        guarded->setMinimumSize(fixed);
        guarded->setMaximumSize(fixed);
        guarded->resize(fixed);
      };
      sizeSync->setWindow(std::move(pinned));
      sizeSync->requestContentSize(size.width(), size.height());
    } else {
      window.setMinimumSize(size);
      window.setMaximumSize(size);
      if (c.resizeNeeded) window.resize(size);
    }
  }
}

}  // namespace corvane::ui
