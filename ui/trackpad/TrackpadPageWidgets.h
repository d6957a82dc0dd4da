#pragma once
// The small views of the trackpad tab: the master switch with its status indicator, the card
// laid over the table while the features are paused or cannot run, and one mapping row. They
// decide nothing: each shows what the page hands it and reports clicks through closures.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "app/trackpadpages/TrackpadMappingRow.h"
#include "ui/common/LocalizedText.h"

#include <QColor>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QWidget>

namespace corvane::ui {

class SwitchControl;

// A borderless 20-point button with a catalogued symbol in `tint`, by default in the text colour
// of its surroundings (again whenever the palette changes), its help text also its
// accessibility label.
QToolButton* makeTrackpadSymbolButton(std::string_view symbol, const QString& help, QWidget* parent,
                                      std::optional<QColor> tint = std::nullopt);
// Gives `button` the symbol at `points` in `tint`, by default in the button text colour of the
// button's parent (a style sheet on the button itself would hide the appearance's colours); no
// icon for a name outside the catalogue.
void setTrackpadSymbolIcon(QAbstractButton& button, std::string_view symbol, int points,
                           std::optional<QColor> tint = std::nullopt);

// A rounded panel of the tab: the label colour at `fillOpacity` inside, and a hairline of it at
// `strokeOpacity` round the edge (none at 0).
class TrackpadRoundedPanel final : public QWidget {
 public:
  TrackpadRoundedPanel(double radius, double fillOpacity, double strokeOpacity, QWidget* parent = nullptr)
      : QWidget(parent), radius_(radius), fillOpacity_(fillOpacity), strokeOpacity_(strokeOpacity) {}

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  double radius_;
  double fillOpacity_;
  double strokeOpacity_;
};

class TrackpadFeatureControls final : public QWidget {
  Q_OBJECT

 public:
  explicit TrackpadFeatureControls(QWidget* parent = nullptr);
  // `write` hears the switch's new state; the next update shows the state in force.
  void update(bool enabled, const std::optional<std::string>& statusKey, std::function<void(bool)> write);
  QLabel* statusIndicator() const { return status_; }
  SwitchControl* masterSwitch() const { return switch_; }

 private:
  QLabel* status_;
  SwitchControl* switch_;
  std::function<void(bool)> write_;
};

class TrackpadStatusOverlay final : public QWidget {
  Q_OBJECT

 public:
  explicit TrackpadStatusOverlay(QWidget* parent = nullptr);
  // No `enable`: the card shows only the message.
  void update(const std::string& messageKey, std::function<void()> enable);
  QLabel* message() const { return message_; }
  QPushButton* resumeButton() const { return resume_; }
  // The card's size for the space the page gives it.
  static constexpr int kMaximumContentWidth = 420;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void layoutContent();
  QWidget* content_;
  QLabel* message_;
  QPushButton* resume_;
  std::function<void()> enable_;
};

class TrackpadMappingRowView final : public QWidget {
  Q_OBJECT

 public:
  struct Actions {
    std::function<void()> select;
    std::function<void()> editTrigger;
    std::function<void()> editAction;
    std::function<void()> toggleEnabled;
    std::function<void()> remove;  // the delete button's click (the owner arms and confirms)
    std::function<void(bool)> hovered;
  };
  TrackpadMappingRowView(const TrackpadMapping& rule, const TrackpadMappingRowLook& look, bool deleteArmed,
                         Actions actions, QWidget* parent = nullptr);
  // A new fill and reveal for the same mapping (hover): the buttons fade in or out.
  void setLook(const TrackpadMappingRowLook& look);
  QWidget* buttons() const { return buttons_; }
  QToolButton* button(TrackpadRowButton which) const { return buttonList_[static_cast<size_t>(which)]; }
  QLabel* gestureLabel() const { return gesture_; }
  QWidget* actionCell() const { return action_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void reveal(bool shown, bool animated);

  TrackpadMapping rule_;
  TrackpadMappingRowLook look_;
  Actions actions_;
  QLabel* icon_ = nullptr;  // the action's picture, drawn in the palette's colours
  QLabel* gesture_ = nullptr;
  QWidget* action_ = nullptr;
  QWidget* buttons_ = nullptr;
  std::array<QToolButton*, 4> buttonList_{};
};

}  // namespace corvane::ui
