#pragma once
// Reports a widget's size to a receiver through `SettingsContentSizeDelivery`: every resize is
// reported (coalesced to one delivery per turn of the main queue), and hiding the widget forgets
// the last delivered size so that showing it again delivers once more. The observer is a child
// of the widget it watches and goes with it.

#include <memory>

#include "app/dashboard/SettingsContentSizeDelivery.h"

#include <QObject>

class QWidget;

namespace corvane::ui {

class SettingsContentSizeObserver final : public QObject {
 public:
  SettingsContentSizeObserver(QWidget& content, platform::DispatchQueue& mainQueue,
                              SettingsContentSizeDelivery::Receiver reportSize);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::shared_ptr<SettingsContentSizeDelivery> delivery_;
  SettingsContentSizeDelivery::Receiver reportSize_;
};

}  // namespace corvane::ui
