#pragma once
// The settings lists' shared hairline, and the overlay a form lays over itself to draw it
// between its rows: each row is published with its section, and a divider goes between each two
// consecutive rows of one section (app/settings/ContentListDividers decides where).

#include <string>
#include <vector>

#include <QPointer>
#include <QWidget>

class QLayout;

namespace corvane::ui {

// The settings lists' divider colour (opaque) in the palette's appearance, for what draws the
// same hairline itself.
QColor contentListDividerColor(const QPalette& palette);

// A full-width line of `thickness` points in the divider colour of the appearance in force.
class ContentListDivider final : public QWidget {
 public:
  ContentListDivider(double thickness, QWidget* parent);

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  double thickness_;
};

// The rule between groups of option rows (the trackpad options, the window-layout settings): one
// point in the primary colour at 10 % opacity, padded 10 at the sides and 8 above and below.
class PaddedRuleDivider final : public QWidget {
 public:
  explicit PaddedRuleDivider(QWidget* parent);

 protected:
  void paintEvent(QPaintEvent*) override;
};

// Covers its parent (the form), takes no clicks and draws the dividers of the rows published.
class ContentListDividerOverlay final : public QWidget {
 public:
  explicit ContentListDividerOverlay(QWidget* form);
  // Rows in view order: a layout of the form's or one of its widgets.
  void publishRow(const std::string& section, QLayout* row);
  void publishRow(const std::string& section, QWidget* row);
  // The dividers as drawn now, in the form's coordinates.
  std::vector<QRectF> dividerRects() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent*) override;

 private:
  struct Row {
    std::string section;
    QPointer<QLayout> layout;
    QPointer<QWidget> widget;
  };
  std::vector<Row> rows_;
};

}  // namespace corvane::ui
