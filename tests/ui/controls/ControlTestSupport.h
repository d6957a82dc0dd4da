#pragma once
// The Qt application of the control tests (offscreen, Fusion, DejaVu Sans), the English
// tables, and the checks every rendered control must pass.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/settingscontrols/SettingBinding.h"
#include "tests/core/titles/TitlesTestSupport.h"
#include "tests/support/UiTestApplication.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QStyleFactory>
#include <QWidget>

namespace corvane::ui_controls_test {

inline QApplication& controlsApplication() { return test_ui::uiTestApplication("tests_ui_controls", true); }

template <class T>
struct Stored {
  std::shared_ptr<T> storage;
  std::shared_ptr<int> writes = std::make_shared<int>(0);
  explicit Stored(T initial) : storage(std::make_shared<T>(std::move(initial))) {}
  corvane::settings::SettingBinding<T> binding() const {
    auto s = storage;
    auto w = writes;
    return {[s] { return *s; }, [s, w](const T& v) {
              *s = v;
              ++*w;
            }};
  }
  T& value() const { return *storage; }
};

inline void expectNoRawKey(const QString& text, const QWidget* where) {
  EXPECT_FALSE(titles_test::looksLikeRawKey(text.toStdString()))
      << "a lookup key is shown: " << text.toStdString() << " in " << where->metaObject()->className() << " "
      << where->objectName().toStdString();
}

// Every visible text is looked up (no key shows), every visible child lies inside its parent,
// and one-line labels that are not elided fit their width.
inline void checkWidgetTree(const QWidget& root) {
  for (const QWidget* w : root.findChildren<QWidget*>()) {
    if (!w->isVisibleTo(&root)) continue;
    if (const auto* label = qobject_cast<const QLabel*>(w)) {
      expectNoRawKey(label->text(), w);
      if (!label->wordWrap() && !label->text().isEmpty() && label->pixmap().isNull()) {
        EXPECT_LE(QFontMetrics(label->font()).horizontalAdvance(label->text()), label->width() + 1)
            << label->text().toStdString() << " does not fit";
      }
    }
    if (const auto* button = qobject_cast<const QAbstractButton*>(w)) expectNoRawKey(button->text(), w);
    if (const auto* field = qobject_cast<const QLineEdit*>(w)) expectNoRawKey(field->text(), w);
    if (const auto* menu = qobject_cast<const QMenu*>(w)) {
      for (const QAction* action : menu->actions()) expectNoRawKey(action->text(), w);
    }
    expectNoRawKey(w->toolTip(), w);
    expectNoRawKey(w->accessibleName(), w);
    if (w->parentWidget() && !w->isWindow()) {
      EXPECT_TRUE(w->parentWidget()->rect().contains(w->geometry()))
          << w->metaObject()->className() << " " << w->objectName().toStdString() << " lies outside its parent "
          << w->parentWidget()->metaObject()->className() << " " << w->parentWidget()->objectName().toStdString();
    }
  }
}

}  // namespace corvane::ui_controls_test
