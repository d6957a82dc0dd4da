#pragma once
// Reports a widget's size to a receiver through `SettingsContentSizeDelivery`: each change of
// its size (a resize, or a new layout of what it holds) is reported, coalesced to one delivery
// per turn of the main queue; hiding the widget forgets the last delivered size, so that showing
// it again delivers once more. The observer is a child of the widget it watches and goes with
// it. Only the receiver sizes anything.

#include <functional>
#include <memory>
#include <optional>

#include "app/dashboard/SettingsContentSizeDelivery.h"

#include <QObject>
#include <QSize>

class QWidget;

namespace corvane::ui {

class SettingsContentSizeObserver final : public QObject {
 public:
  // How the content is measured: by default the size the widget has. A window fixed to its
  // content measures what the content asks for. None: nothing to measure now.
  using Measure = std::function<std::optional<QSize>(const QWidget& content)>;

  // The size a content asks for, as a layout would give it: its size hint held within its
  // minimum and maximum sizes (a fixed width is the width, whatever its layout hints) and, for a
  // content whose height follows its width, the height it needs at that width. A widget with no
  // hint of its own asks for the size it has.
  static QSize fittingSize(const QWidget& content);

  SettingsContentSizeObserver(QWidget& content, platform::DispatchQueue& mainQueue,
                              SettingsContentSizeDelivery::Receiver reportSize, Measure measure = {});

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void report(const QWidget& content);

  std::shared_ptr<SettingsContentSizeDelivery> delivery_;
  SettingsContentSizeDelivery::Receiver reportSize_;
  Measure measure_;
};

}  // namespace corvane::ui
