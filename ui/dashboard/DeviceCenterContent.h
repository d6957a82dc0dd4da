#pragma once
// The device center's content, 528 points wide and as high as the model's estimate: the list
// card (every listed device, connected ones first) and the details card of the selected one.
// Decisions are `DeviceCenterModel`'s; this view lays out, draws and forwards. It rebuilds
// its cards after every change (queued to the next turn), keeping one rename field alive. A
// device's name offers the rename as an accessibility action too.

#include <functional>
#include <memory>
#include <vector>

#include "app/dashboard/DeviceCenterModel.h"

#include <QWidget>

class QFont;
class QLabel;
class QMenu;
class QMessageBox;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace corvane::ui {

class SequenceInlineMacroNameField;
struct Appearance;

class DeviceCenterContent final : public QWidget {
 public:
  // Builds the diagnostics tools shown under the details (none: the block shows its heading only).
  using DiagnosticsToolsFactory = std::function<QWidget*(QWidget* parent)>;

  explicit DeviceCenterContent(DeviceCenterPort& port, QWidget* parent = nullptr);
  ~DeviceCenterContent() override;

  DeviceCenterModel& model() { return model_; }
  void setDiagnosticsToolsFactory(DiagnosticsToolsFactory factory);
  // Builds the privacy information button beside the diagnostics heading (none: no button).
  void setDiagnosticsPrivacyButtonFactory(DiagnosticsToolsFactory factory);
  // Called with the content height each time the estimate changes (the panel sizes itself).
  std::function<void(double)> onContentHeightChange;

  void rebuild();
  // Widgets by role, for tests: the list row and the name label of a device in a place.
  QWidget* listRow(const std::string& deviceID) const;
  QLabel* nameLabel(const std::string& deviceID, DeviceNamePlace place) const;
  QWidget* nameField() const;
  QMenu* deviceMenu(const DeviceIdentity& device, DeviceNamePlace place);
  QMessageBox* removalAlert() const { return removalAlert_; }
  QPushButton* quitDriversButton() const { return quitDrivers_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void scheduleRebuild();
  QWidget* makeNameView(const DeviceIdentity& device, DeviceNamePlace place, QWidget* parent, const QFont& font);
  void buildListCard();
  void buildDetailsCard();
  void addNoDeviceDetails(QVBoxLayout* column, const Appearance& look);
  void addDeviceDetailRows(QVBoxLayout* column, const DeviceIdentity& device, const QFont& font,
                           const Appearance& look);
  void addDiagnosticsDetails(QVBoxLayout* column, const QFont& font);
  void addDriverConflicts(QVBoxLayout* column, const QFont& font);
  void showRemovalAlert();
  QRectF listCardRect() const;
  QRectF detailsCardRect() const;

  DeviceCenterModel model_;
  std::vector<Subscription> subscriptions_;
  SequenceInlineMacroNameField* field_ = nullptr;
  DiagnosticsToolsFactory diagnosticsTools_;
  DiagnosticsToolsFactory diagnosticsPrivacyButton_;
  QWidget* listCard_ = nullptr;
  QWidget* detailsCard_ = nullptr;
  QPushButton* quitDrivers_ = nullptr;
  QMessageBox* removalAlert_ = nullptr;
  std::vector<std::pair<std::string, QWidget*>> rows_;
  std::vector<std::pair<std::pair<std::string, DeviceNamePlace>, QLabel*>> names_;
  bool rebuildQueued_ = false;
  double reportedHeight_ = 0;
};

}  // namespace corvane::ui
