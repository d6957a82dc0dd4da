#include "ui/dashboard/DeviceCenterContent.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QThread>
#include <QVBoxLayout>

#include <mutex>

#include "app/dashboard/DeviceCenterLayout.h"
#include "ui/common/Appearance.h"
#include "ui/controls/ControlStyle.h"
#include "ui/dashboard/DashboardStyle.h"
#include "ui/dashboard/DeviceBatteryIndicator.h"
#include "ui/controls/SequenceInlineMacroNameField.h"
#include "ui/titles/SymbolImages.h"

namespace corvane::ui {
namespace device_center_content {

namespace Layout = DeviceCenterLayout;

constexpr int kCardLeft = 12;
constexpr int kCardRight = 12;
constexpr int kCardTop = 3;
constexpr int kCardBottom = 10;
constexpr int kDetailRowHeight = 16;
constexpr int kNameFieldHeight = 22;

const char* const kDeviceProperty = "corvaneDeviceID";
const char* const kPlaceProperty = "corvaneNamePlace";

QLabel* makeLabel(const QString& text, QWidget* parent, const QFont& font, int height = 0) {
  auto* label = new QLabel(text, parent);
  label->setFont(font);
  if (height > 0) label->setFixedHeight(height);
  return label;
}

void setTextColor(QWidget& widget, DeviceCenterTextColor color, const Appearance& look) {
  // The label colour is the palette's own, so that it follows the appearance.
  if (color == DeviceCenterTextColor::label) return;
  QPalette palette = widget.palette();
  palette.setColor(QPalette::WindowText, deviceCenterTextColor(color, look));
  widget.setPalette(palette);
}

void setTextColor(QWidget& widget, const QColor& color) {
  QPalette palette = widget.palette();
  palette.setColor(QPalette::WindowText, color);
  widget.setPalette(palette);
}

QScrollArea* makeScrollArea(QWidget* parent, QWidget* content, bool showsIndicator) {
  auto* area = new QScrollArea(parent);
  area->setFrameShape(QFrame::NoFrame);
  // The card shows through.
  QPalette clear = area->palette();
  clear.setColor(QPalette::Window, Qt::transparent);
  clear.setColor(QPalette::Base, Qt::transparent);
  area->setPalette(clear);
  area->setBackgroundRole(QPalette::Window);
  area->setWidgetResizable(true);
  area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  area->setVerticalScrollBarPolicy(showsIndicator ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  area->viewport()->setAutoFillBackground(false);
  content->setAutoFillBackground(false);
  area->setWidget(content);
  return area;
}

// A device's name: a label that can start its rename (double click, menu or accessibility).
class DeviceNameLabel final : public QLabel {
 public:
  using QLabel::QLabel;
  std::function<void()> onRename;
};

// The name's accessible interface: static text whose one extra action, named by the
// "device.rename" text, starts the rename, as a double click does.
class DeviceNameAccessible final : public QAccessibleWidget {
 public:
  explicit DeviceNameAccessible(DeviceNameLabel* label) : QAccessibleWidget(label, QAccessible::StaticText) {}

  static QString renameAction() { return localizedQt("device.rename"); }

  QStringList actionNames() const override { return QAccessibleWidget::actionNames() << renameAction(); }
  QString localizedActionName(const QString& name) const override {
    return name == renameAction() ? name : QAccessibleWidget::localizedActionName(name);
  }
  QString localizedActionDescription(const QString& name) const override {
    return name == renameAction() ? name : QAccessibleWidget::localizedActionDescription(name);
  }
  QStringList keyBindingsForAction(const QString& name) const override {
    return name == renameAction() ? QStringList() : QAccessibleWidget::keyBindingsForAction(name);
  }
  void doAction(const QString& name) override {
    if (name != renameAction()) {
      QAccessibleWidget::doAction(name);
      return;
    }
    auto* label = static_cast<DeviceNameLabel*>(widget());
    if (label->onRename) label->onRename();
  }
};

QAccessibleInterface* deviceNameAccessibleFactory(const QString&, QObject* object) {
  if (auto* label = dynamic_cast<DeviceNameLabel*>(object)) return new DeviceNameAccessible(label);
  return nullptr;
}

void installDeviceNameAccessibility() {
  static std::once_flag installed;
  std::call_once(installed, [] { QAccessible::installFactory(deviceNameAccessibleFactory); });
}

// A widget may be asked for its interface while it is still being built (as a plain label);
// that one is dropped, so the next query makes the name's own.
void adoptDeviceNameAccessibility(DeviceNameLabel* label) {
  QAccessibleInterface* existing = QAccessible::queryAccessibleInterface(label);
  if (existing && !dynamic_cast<DeviceNameAccessible*>(existing)) {
    QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(existing));
  }
}

}  // namespace device_center_content

using namespace device_center_content;

DeviceCenterContent::DeviceCenterContent(DeviceCenterPort& port, QWidget* parent)
    : QWidget(parent), model_(port), field_(new SequenceInlineMacroNameField(this)) {
  installDeviceNameAccessibility();
  field_->hide();
  field_->setFixedHeight(kNameFieldHeight);
  field_->setCommitsOnWindowResignKey(true);
  field_->onEdited = [this](const QString& text) { model_.setDraft(text.toStdString()); };
  field_->onCommit = [this] {
    if (const auto& session = model_.renameSession()) model_.endRename(session->id, true);
  };
  field_->onCancel = [this] {
    if (const auto& session = model_.renameSession()) model_.endRename(session->id, false);
  };
  model_.onStateChange = [this] { scheduleRebuild(); };
  subscriptions_ = port.observe([this] { scheduleRebuild(); });
  rebuild();
}

DeviceCenterContent::~DeviceCenterContent() {
  model_.onStateChange = nullptr;
  subscriptions_.clear();
  // The field goes first, so that losing its focus cannot reach a half-destroyed view.
  field_->onCommit = nullptr;
  field_->onCancel = nullptr;
  field_->onEdited = nullptr;
  delete field_;
}

void DeviceCenterContent::setDiagnosticsToolsFactory(DiagnosticsToolsFactory factory) {
  diagnosticsTools_ = std::move(factory);
  rebuild();
}

void DeviceCenterContent::setDiagnosticsPrivacyButtonFactory(DiagnosticsToolsFactory factory) {
  diagnosticsPrivacyButton_ = std::move(factory);
  rebuild();
}

void DeviceCenterContent::scheduleRebuild() {
  // Published state may change on another thread: the flag is only touched on the view's own.
  if (QThread::currentThread() != thread()) {
    QMetaObject::invokeMethod(this, [this] { scheduleRebuild(); }, Qt::QueuedConnection);
    return;
  }
  if (rebuildQueued_) return;
  rebuildQueued_ = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        rebuildQueued_ = false;
        model_.refresh();
        rebuild();
      },
      Qt::QueuedConnection);
}

QRectF DeviceCenterContent::listCardRect() const {
  const double top = Layout::kTitlebarInset + Layout::kCardsTopInset;
  return QRectF(Layout::kHorizontalInset, top, Layout::kListCardWidth, height() - top - Layout::kBottomInset);
}

QRectF DeviceCenterContent::detailsCardRect() const {
  const QRectF list = listCardRect();
  return QRectF(list.right() + Layout::kCardSpacing, list.top(), Layout::kDetailsCardWidth, list.height());
}

void DeviceCenterContent::rebuild() {
  const double height = model_.contentHeight();
  setFixedSize(static_cast<int>(Layout::kPanelWidth), static_cast<int>(std::ceil(height)));
  // The rename field survives the rebuild; the cards are made afresh.
  QWidget* field = field_;
  if (field->parentWidget() != this) {
    field->hide();
    field->setParent(this);
  }
  delete listCard_;
  delete detailsCard_;
  rows_.clear();
  names_.clear();
  quitDrivers_ = nullptr;
  buildListCard();
  buildDetailsCard();
  showRemovalAlert();
  update();
  if (height != reportedHeight_) {
    reportedHeight_ = height;
    if (onContentHeightChange) onContentHeightChange(height);
  }
}

QWidget* DeviceCenterContent::makeNameView(const DeviceIdentity& device, DeviceNamePlace place, QWidget* parent,
                                           const QFont& font) {
  const std::string id = device.id();
  if (model_.isRenaming(id, place)) {
    const auto& session = *model_.renameSession();
    SequenceInlineMacroNameField* field = field_;
    field->setParent(parent);
    field->setFont(font);
    field->show();
    // Each rename session gets a fresh edit.
    const QVariant shownSession = field->property("corvaneSession");
    if (!shownSession.isValid() || shownSession.toULongLong() != session.id) {
      field->setProperty("corvaneSession", QVariant::fromValue<qulonglong>(session.id));
      field->setPlaceholderText(qtText(device.productName));
      field->setAccessibleName(localizedQt("device.displayName"));
      field->begin(qtText(model_.draft()));
    } else {
      field->setFocus(Qt::OtherFocusReason);
    }
    return field;
  }
  const double room = place == DeviceNamePlace::list
                          ? Layout::kListCardWidth - kCardLeft - kCardRight - 4
                          : Layout::kDetailsCardWidth - kCardLeft - kCardRight - Layout::kMaximumLabelWidth - 12;
  const QString name = qtText(DeviceCenterModel::displayName(device));
  auto* label = new DeviceNameLabel(QFontMetricsF(font).elidedText(name, Qt::ElideRight, room), parent);
  label->setFont(font);
  label->setAccessibleName(name);
  label->onRename = [this, device, place] { model_.startRename(device, place); };
  adoptDeviceNameAccessibility(label);
  label->setToolTip(qtText(device.productName));
  label->setProperty(kDeviceProperty, qtText(id));
  label->setProperty(kPlaceProperty, static_cast<int>(place));
  label->setMinimumWidth(1);
  label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  label->installEventFilter(this);
  names_.push_back({{id, place}, label});
  return label;
}

void DeviceCenterContent::buildListCard() {
  const Appearance look = appearance(*this);
  listCard_ = new QWidget(this);
  listCard_->setGeometry(listCardRect().toRect());
  auto* column = new QVBoxLayout(listCard_);
  column->setContentsMargins(kCardLeft, kCardTop, kCardRight, kCardBottom);
  column->setSpacing(0);
  column->addWidget(makeLabel(localizedQt("device.myDevices"), listCard_, controlFont(13, QFont::Medium),
                              static_cast<int>(Layout::kListHeadingHeight)));
  const auto devices = model_.listedDevices();
  const int count = static_cast<int>(devices.size());
  if (count > 0) {
    auto* list = new QWidget();
    auto* rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, Layout::listScrolls(count) ? 4 : 0, 0);
    rows->setSpacing(static_cast<int>(Layout::kDeviceRowSpacing));
    for (const auto& device : devices) {
      const std::string id = device.id();
      const bool connected = model_.isConnected(id);
      auto* row = new QWidget(list);
      row->setFixedHeight(static_cast<int>(Layout::kDeviceRowHeight));
      row->setProperty(kDeviceProperty, qtText(id));
      row->setAccessibleName(qtText(DeviceCenterModel::displayName(device)));
      row->installEventFilter(this);
      row->setContextMenuPolicy(Qt::CustomContextMenu);
      connect(row, &QWidget::customContextMenuRequested, this, [this, row, device](const QPoint& at) {
        deviceMenu(device, DeviceNamePlace::list)->popup(row->mapToGlobal(at));
      });
      auto* lines = new QVBoxLayout(row);
      lines->setContentsMargins(0, 0, 0, 0);
      lines->setSpacing(0);
      QWidget* name = makeNameView(device, DeviceNamePlace::list, row, controlFont(13, QFont::Medium));
      auto* nameBox = new QWidget(row);
      nameBox->setFixedHeight(24);
      auto* nameLine = new QHBoxLayout(nameBox);
      nameLine->setContentsMargins(0, 0, 0, 0);
      name->setParent(nameBox);
      nameLine->addWidget(name);
      lines->addWidget(nameBox);
      auto* status = new QWidget(row);
      status->setFixedHeight(24);
      auto* statusLine = new QHBoxLayout(status);
      statusLine->setContentsMargins(0, 0, 0, 0);
      statusLine->setSpacing(6);
      // The status line is set a point smaller than the name so that the word and the battery fit
      // the narrow card; the word gives way (elided) before the battery does.
      const QFont statusFont = controlFont(12, QFont::Medium);
      auto* mark = makeLabel(qtText(DeviceCenterModel::connectionMark(connected)), status, statusFont);
      mark->setFixedWidth(12);
      statusLine->addWidget(mark);
      DeviceBatteryIndicator* battery = nullptr;
      if (connected) {
        battery = new DeviceBatteryIndicator(model_.batteryState(id), DeviceBatteryIndicatorStyle::compact, status);
      }
      const double room = Layout::kListCardWidth - kCardLeft - kCardRight - 12 - 6 -
                          (battery ? battery->sizeHint().width() + 6 : 0) - (Layout::listScrolls(count) ? 16 : 0);
      const QString word = qtText(model_.connectionText(id));
      auto* wordLabel = makeLabel(QFontMetricsF(statusFont).elidedText(word, Qt::ElideRight, room), status, statusFont);
      wordLabel->setToolTip(word);
      statusLine->addWidget(wordLabel);
      if (battery) statusLine->addWidget(battery);
      statusLine->addStretch(1);
      lines->addWidget(status);
      rows->addWidget(row);
      rows_.push_back({id, row});
    }
    rows->addStretch(1);
    auto* area = makeScrollArea(listCard_, list, Layout::listScrolls(count));
    column->addWidget(area, 1);
  } else {
    column->addStretch(1);
  }
  (void)look;
  listCard_->show();
}

void DeviceCenterContent::buildDetailsCard() {
  const Appearance look = appearance(*this);
  detailsCard_ = new QWidget(this);
  detailsCard_->setGeometry(detailsCardRect().toRect());
  auto* column = new QVBoxLayout(detailsCard_);
  column->setContentsMargins(kCardLeft, kCardTop, kCardRight, kCardBottom);
  column->setSpacing(0);
  const auto device = model_.selectedDevice();
  if (!device) {
    addNoDeviceDetails(column, look);
  } else {
    const QFont font = controlFont(13, QFont::Medium);
    addDeviceDetailRows(column, *device, font, look);
    addDiagnosticsDetails(column, font);
    addDriverConflicts(column, font);
  }
  column->addStretch(1);
  detailsCard_->show();
}

// What the card shows with no device.
void DeviceCenterContent::addNoDeviceDetails(QVBoxLayout* column, const Appearance& look) {
  column->addSpacing(12);
  auto* icon = new QLabel(detailsCard_);
  if (auto image = tintedSymbolImage("computermouse", QSize(28, 28), look.secondaryLabel)) {
    icon->setPixmap(QPixmap::fromImage(*image));
  }
  column->addWidget(icon);
  column->addSpacing(8);
  column->addWidget(makeLabel(localizedQt("device.none"), detailsCard_, controlFont(15, QFont::DemiBold)));
  auto* hint = makeLabel(localizedQt("device.connectHint"), detailsCard_, controlFont(12, QFont::Normal));
  hint->setWordWrap(true);
  setTextColor(*hint, look.secondaryLabel);
  column->addWidget(hint);
}

// The device's name, transport, last connection, buttons, mapping state, battery and last button.
void DeviceCenterContent::addDeviceDetailRows(QVBoxLayout* column, const DeviceIdentity& device, const QFont& font,
                                              const Appearance& look) {
  column->addWidget(makeLabel(localizedQt("device.current"), detailsCard_, controlFont(13, QFont::DemiBold), 32));
  std::vector<double> widths;
  const QFontMetricsF metrics(font);
  for (const char* key : DeviceCenterModel::detailLabelKeys()) widths.push_back(metrics.horizontalAdvance(localizedQt(key)));
  const int labelWidth = static_cast<int>(Layout::detailLabelWidth(widths));
  const std::string id = device.id();
  for (size_t i = 0; i < DeviceCenterModel::detailLabelKeys().size(); ++i) {
    auto* row = new QWidget(detailsCard_);
    row->setFixedHeight(i == 0 && model_.isRenaming(id, DeviceNamePlace::details) ? kNameFieldHeight : kDetailRowHeight);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(12);
    auto* label = makeLabel(localizedQt(DeviceCenterModel::detailLabelKeys()[i]), row, font);
    label->setFixedWidth(labelWidth);
    line->addWidget(label);
    QWidget* value = nullptr;
    switch (i) {
      case 0:
        value = makeNameView(device, DeviceNamePlace::details, row, font);
        if (value != field_) {
          value->setContextMenuPolicy(Qt::CustomContextMenu);
          connect(value, &QWidget::customContextMenuRequested, this, [this, value, device](const QPoint& at) {
            deviceMenu(device, DeviceNamePlace::details)->popup(value->mapToGlobal(at));
          });
        }
        break;
      case 1:
        value = makeLabel(qtText(model_.transportText(device)), row, font);
        break;
      case 2:
        value = makeLabel(qtText(model_.lastConnectedText(device)), row, font);
        break;
      case 3:
        value = makeLabel(qtText(model_.buttonsText(device)), row, font);
        break;
      case 4: {
        const auto status = model_.mappingStatus();
        value = makeLabel(qtText(status.text), row, font);
        setTextColor(*value, status.color, look);
        break;
      }
      case 5:
        value = new DeviceBatteryIndicator(model_.batteryState(id), DeviceBatteryIndicatorStyle::compact, row);
        break;
      default: {
        const auto button = model_.lastButton(device);
        value = makeLabel(qtText(button.text), row, font);
        setTextColor(*value, button.color, look);
        break;
      }
    }
    line->addWidget(value, 1, Qt::AlignLeft | Qt::AlignVCenter);
    column->addWidget(row);
    if (i + 1 < DeviceCenterModel::detailLabelKeys().size()) column->addSpacing(6);
  }
}

void DeviceCenterContent::addDiagnosticsDetails(QVBoxLayout* column, const QFont& font) {
  column->addSpacing(18);
  // The diagnostics heading with the privacy information button beside it, 16 points high.
  auto* diagnosticsHeader = new QWidget(detailsCard_);
  diagnosticsHeader->setObjectName("deviceCenter.diagnosticsHeader");
  diagnosticsHeader->setFixedHeight(kDetailRowHeight);
  auto* diagnosticsLine = new QHBoxLayout(diagnosticsHeader);
  diagnosticsLine->setContentsMargins(0, 0, 0, 0);
  diagnosticsLine->setSpacing(6);
  diagnosticsLine->addWidget(makeLabel(localizedQt("diagnostics.tools"), diagnosticsHeader, font, kDetailRowHeight), 0,
                             Qt::AlignVCenter);
  if (diagnosticsPrivacyButton_) {
    if (QWidget* info = diagnosticsPrivacyButton_(diagnosticsHeader)) diagnosticsLine->addWidget(info, 0, Qt::AlignVCenter);
  }
  diagnosticsLine->addStretch(1);
  column->addWidget(diagnosticsHeader);
  column->addSpacing(8);
  if (diagnosticsTools_) {
    if (QWidget* tools = diagnosticsTools_(detailsCard_)) column->addWidget(tools);
  }
}

// The other mouse utilities running, with the button that quits them all.
void DeviceCenterContent::addDriverConflicts(QVBoxLayout* column, const QFont& font) {
  const auto conflicts = model_.conflictNames();
  if (conflicts.empty()) return;
  column->addSpacing(18);
  auto* header = new QWidget(detailsCard_);
  header->setFixedHeight(24);
  auto* headerLine = new QHBoxLayout(header);
  headerLine->setContentsMargins(0, 0, 0, 0);
  headerLine->setSpacing(10);
  headerLine->addWidget(makeLabel(localizedQt("diagnostics.conflicts.title"), header, font));
  headerLine->addStretch(1);
  quitDrivers_ = new QPushButton(localizedQt("conflict.quitAll"), header);
  quitDrivers_->setFont(controlFont(11, QFont::Medium));
  quitDrivers_->setDefault(true);
  connect(quitDrivers_, &QPushButton::clicked, this, [this] { model_.quitConflictingDrivers(); });
  headerLine->addWidget(quitDrivers_);
  column->addWidget(header);
  column->addSpacing(6);
  auto* grid = new QWidget();
  auto* cells = new QGridLayout(grid);
  cells->setContentsMargins(0, 0, 0, 0);
  cells->setHorizontalSpacing(12);
  cells->setVerticalSpacing(8);
  const QColor orange = QColor::fromRgbF(1.0f, 0.58f, 0.15f);
  const double cellWidth = (Layout::kDetailsCardWidth - kCardLeft - kCardRight - 12) / 2;
  for (size_t i = 0; i < conflicts.size(); ++i) {
    const QString name = qtText(conflicts[i]);
    auto* cell = makeLabel(QFontMetricsF(font).elidedText(name, Qt::ElideRight, cellWidth - 2), grid, font,
                           kDetailRowHeight);
    cell->setToolTip(name);
    setTextColor(*cell, orange);
    cells->addWidget(cell, static_cast<int>(i / 2), static_cast<int>(i % 2));
  }
  const int count = static_cast<int>(conflicts.size());
  auto* area = makeScrollArea(detailsCard_, grid, Layout::conflictGridScrolls(count));
  area->setFixedHeight(static_cast<int>(Layout::driverConflictGridHeight(count)));
  column->addWidget(area);
}

QWidget* DeviceCenterContent::listRow(const std::string& deviceID) const {
  for (const auto& [id, row] : rows_) {
    if (id == deviceID) return row;
  }
  return nullptr;
}

QLabel* DeviceCenterContent::nameLabel(const std::string& deviceID, DeviceNamePlace place) const {
  for (const auto& [key, label] : names_) {
    if (key.first == deviceID && key.second == place) return label;
  }
  return nullptr;
}

QWidget* DeviceCenterContent::nameField() const {
  return model_.renameSession() ? field_ : nullptr;
}

QMenu* DeviceCenterContent::deviceMenu(const DeviceIdentity& device, DeviceNamePlace place) {
  auto* menu = new QMenu(this);
  menu->setAttribute(Qt::WA_DeleteOnClose);
  connect(menu->addAction(localizedQt("device.rename")), &QAction::triggered, this,
          [this, device, place] { model_.startRename(device, place); });
  QAction* remove = menu->addAction(localizedQt("device.remove"));
  remove->setEnabled(model_.canRemove(device.id()));
  connect(remove, &QAction::triggered, this, [this, device] { model_.requestRemoval(device); });
  return menu;
}

void DeviceCenterContent::showRemovalAlert() {
  const auto alert = model_.removalAlert();
  if (!alert || removalAlert_) return;
  auto* box = new QMessageBox(QMessageBox::Warning, qtText(alert->title), qtText(alert->message),
                              QMessageBox::NoButton, this);
  box->setTextFormat(Qt::PlainText);
  box->addButton(localizedQt("common.cancel"), QMessageBox::RejectRole);
  QPushButton* confirm = box->addButton(localizedQt("device.remove.confirm"), QMessageBox::DestructiveRole);
  confirm->setEnabled(alert->confirmEnabled);
  removalAlert_ = box;
  connect(box, &QMessageBox::buttonClicked, this, [this, confirm](QAbstractButton* button) {
    if (button == confirm) model_.confirmRemoval();
  });
  connect(box, &QDialog::finished, this, [this, box] {
    // Any other way out of the alert cancels.
    model_.cancelRemoval();
    if (removalAlert_ == box) removalAlert_ = nullptr;
    box->deleteLater();
  });
  box->open();
}

bool DeviceCenterContent::eventFilter(QObject* watched, QEvent* event) {
  const QVariant id = watched->property(kDeviceProperty);
  if (id.isValid() && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)) {
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() == Qt::LeftButton) {
      const std::string deviceID = id.toString().toStdString();
      const QVariant place = watched->property(kPlaceProperty);
      if (event->type() == QEvent::MouseButtonDblClick && place.isValid()) {
        for (const auto& device : model_.listedDevices()) {
          if (device.id() == deviceID) model_.startRename(device, static_cast<DeviceNamePlace>(place.toInt()));
        }
        return true;
      }
      // A click on a list row (or on its name) selects the device.
      if (!place.isValid() || static_cast<DeviceNamePlace>(place.toInt()) == DeviceNamePlace::list) {
        model_.select(deviceID);
      }
    }
  }
  return QWidget::eventFilter(watched, event);
}

void DeviceCenterContent::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // Colours chosen while building follow a new appearance.
  if (event->type() == QEvent::PaletteChange) scheduleRebuild();
}

void DeviceCenterContent::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  model_.contentShown();
}

void DeviceCenterContent::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  model_.contentRemoved();
}

void DeviceCenterContent::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const Appearance look = appearance(*this);
  painter.fillRect(rect(), look.windowBackground);
  painter.setPen(look.label);
  painter.setFont(controlFont(15, QFont::Medium));
  // In the panel the window's own title bar shows the title; the content draws it only where no
  // title bar stands above it (drawn on its own, as in pictures of it).
  const QWidget* frame = window();
  if (frame == this || frame->windowFlags().testFlag(Qt::FramelessWindowHint)) {
    painter.drawText(QRectF(0, 0, width(), Layout::kTitlebarInset), Qt::AlignCenter, localizedQt("device.details"));
  }
  drawDashboardCard(painter, listCardRect(), look, 16, 0.035, 0.1, 0.5);
  drawDashboardCard(painter, detailsCardRect(), look, 16, 0.035, 0.1, 0.5);
}

}  // namespace corvane::ui
