#include "ui/trackpad/TrackpadGestureOptionsView.h"
#include "app/profile/ApplicationIcons.h"

#include "core/foundation/Localization.h"
#include "ui/common/Appearance.h"
#include "ui/common/LocalizedText.h"
#include "ui/controls/ChoiceControls.h"
#include "ui/controls/ControlStyle.h"
#include "ui/controls/ContentListDivider.h"
#include "ui/controls/WindowLayoutSettingsView.h"
#include "ui/titles/SymbolImages.h"

#include <algorithm>
#include <cmath>

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QStyleOptionToolButton>
#include <QStylePainter>
#include <QToolButton>
#include <QVBoxLayout>

namespace corvane::ui {

namespace trackpad_gesture_options_view {

// The ignored-applications menu's button: its title and a small chevron, both centred
// vertically (the style's own menu arrow sits at the bottom corner, on the text's baseline).
class MenuTitleButton final : public QToolButton {
 public:
  explicit MenuTitleButton(QWidget* parent) : QToolButton(parent) {
    setAutoRaise(true);
    setPopupMode(QToolButton::InstantPopup);
  }
  static constexpr int kPadding = 6;
  static constexpr int kChevron = 8;
  static constexpr int kGap = 4;

  QSize sizeHint() const override {
    const int label = int(std::ceil(QFontMetricsF(font()).horizontalAdvance(text())));
    return QSize(kPadding + label + kGap + kChevron + kPadding, std::max(QToolButton::sizeHint().height(), 22));
  }
  // The chevron's place, for tests.
  QRect chevronRect() const { return QRect(width() - kPadding - kChevron, (height() - kChevron) / 2, kChevron, kChevron); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QStylePainter painter(this);
    QStyleOptionToolButton option;
    initStyleOption(&option);
    // The bezel only (while hovered or pressed); the title and the chevron are drawn here.
    if (option.state & (QStyle::State_MouseOver | QStyle::State_Sunken)) {
      option.features &= ~QStyleOptionToolButton::HasMenu;
      painter.drawPrimitive(QStyle::PE_PanelButtonTool, option);
    }
    painter.setFont(font());
    painter.setPen(primaryColor(palette()));
    painter.drawText(QRect(kPadding, 0, std::max(0, width() - 2 * kPadding - kGap - kChevron), height()),
                     Qt::AlignLeft | Qt::AlignVCenter, text());
    // The chevron's own strokes at a weight that reads at this size (the symbol scaled down to
    // 8 points keeps a hairline of its drawing, all but lost on the dark surface).
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(chevronColor(palette()), kChevronStroke, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const QRectF box = QRectF(chevronRect()).adjusted(1, 2.5, -1, -2.5);
    painter.drawPolyline(QPolygonF({box.topLeft(), QPointF(box.center().x(), box.bottom()), box.topRight()}));
  }

 public:
  static constexpr double kChevronStroke = 1.5;
  // As the title, a little lighter.
  static QColor chevronColor(const QPalette& palette) { return primaryColor(palette, 0.75); }
};

}  // namespace trackpad_gesture_options_view

TrackpadGestureOptionsView::TrackpadGestureOptionsView(TrackpadGestureOptionsModel::Inputs inputs,
                                                       const platform::Workspace* workspace, QWidget* parent)
    : QWidget(parent), model_(std::move(inputs)), workspace_(workspace) {
  const QFontMetricsF metrics(controlFont(13));
  const double width = TrackpadGestureOptionsModel::contentWidth(
      [&](const std::string& t) { return double(metrics.horizontalAdvance(QString::fromStdString(t))); },
      WindowLayoutSettingsView::styleSegmentSize());
  setFixedWidth(int(std::ceil(width)));  // padding included
  setFont(controlFont(13));
  column_ = new QVBoxLayout(this);
  column_->setContentsMargins(16, 16, 16, 16);
  column_->setSpacing(8);

  auto* picker = new QWidget(this);
  picker->setObjectName("trackpad.options.pages");
  picker->setFixedHeight(24);
  auto* segments = new QHBoxLayout(picker);
  segments->setContentsMargins(10, 0, 10, 0);
  segments->setSpacing(0);
  for (size_t i = 0; i < segments_.size(); ++i) {
    auto* segment = new QPushButton(picker);
    segment->setCheckable(true);
    segment->setFont(controlFont(13));
    segment->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    QObject::connect(segment, &QPushButton::clicked, this, [this, i] {
      model_.selectSegment(int(i));
      QMetaObject::invokeMethod(this, [this] { rebuild(); }, Qt::QueuedConnection);
    });
    segments->addWidget(segment);
    segments_[i] = segment;
  }
  column_->addWidget(picker);

  notice_ = new QLabel(localizedQt("trackpad.options.conflict"), this);
  notice_->setWordWrap(true);
  notice_->setFont(captionFont());
  QPalette red = notice_->palette();
  red.setColor(QPalette::WindowText, QColor(255, 59, 48));
  notice_->setPalette(red);
  column_->addWidget(notice_);
  rebuild();
}

TrackpadGestureOptionsView::~TrackpadGestureOptionsView() = default;

QSize TrackpadGestureOptionsView::sizeHint() const {
  const int width = minimumWidth();
  return QSize(width, hasHeightForWidth() ? heightForWidth(width) : QWidget::sizeHint().height());
}

void TrackpadGestureOptionsView::update(TrackpadGestureOptionsModel::Inputs inputs) {
  model_.setInputs(std::move(inputs));
  rebuild();
}

std::vector<TrackpadIgnoreCandidate> TrackpadGestureOptionsView::menuCandidates() const {
  if (!workspace_) {
    // Without a workspace only the ignored and the current application are known.
    std::vector<TrackpadIgnoreCandidate> out;
    for (const auto& id : model_.inputs().ignoredApplications) out.push_back({id, id});
    return out;
  }
  return model_.applicationCandidates(*workspace_);
}

QIcon TrackpadGestureOptionsView::applicationMenuIcon(const std::string& bundleIdentifier) {
  std::optional<platform::Image> image = applicationIconForBundleIdentifier(bundleIdentifier);
  if (!image && workspace_) {
    for (const auto& app : workspace_->runningApplications()) {
      if (app.bundleIdentifier != bundleIdentifier || !app.bundleURL) continue;
      image = workspace_->iconForFile(*app.bundleURL);
      break;
    }
  }
  if (image && image->isValid()) {
    // A copy at 16 points, so that a shared image keeps its own size.
    const QImage picture =
        QImage(image->rgba.data(), image->width, image->height, image->width * 4, QImage::Format_RGBA8888)
            .scaled(32, 32, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return QIcon(QPixmap::fromImage(picture));
  }
  if (auto icon = symbolImage("app")) return *icon;
  return {};
}

QWidget* TrackpadGestureOptionsView::row(const std::string& labelKey) const {
  if (!rows_) return nullptr;
  return rows_->findChild<QWidget*>(QString::fromStdString(labelKey));
}

QWidget* TrackpadGestureOptionsView::makeControl(const TrackpadOptionRow& row, QWidget* parent) {
  const TrackpadOptionField field = row.field;
  switch (row.control) {
    case TrackpadOptionControl::toggle: {
      auto* control = new SwitchControl(parent);
      control->setChecked(row.isOn);
      control->setAccessibleName(localizedQt(row.labelKey));
      QObject::connect(control, &QAbstractButton::clicked, this, [this, field](bool on) {
        model_.commitOption(field, on ? 1 : 0);
        QMetaObject::invokeMethod(this, [this] { rebuild(); }, Qt::QueuedConnection);
      });
      return control;
    }
    case TrackpadOptionControl::valuePopUp:
    case TrackpadOptionControl::modifierPopUp: {
      auto picker = std::make_unique<RightAccessoryPicker<double>>(parent);
      using Option = settings::NativeRightAccessoryOption<double>;
      std::vector<Option> options;
      for (const auto& item : row.items) {
        Option option = Option::item(item.value, item.title);
        option.inlineImage = item.symbol;
        options.push_back(std::move(option));
      }
      // A stored value that is not offered selects nothing.
      const double shown = row.selectedItem ? row.items[*row.selectedItem].value : std::nan("");
      picker->update({{[shown] { return shown; },
                       [this, field](const double& value) {
                         model_.commitOption(field, value);
                         QMetaObject::invokeMethod(this, [this] { rebuild(); }, Qt::QueuedConnection);
                       }},
                      std::move(options),
                      localizedString(row.labelKey)});
      QWidget* widget = picker->widget();
      widget->setFixedHeight(24);
      pickers_.push_back(std::move(picker));
      return widget;
    }
    case TrackpadOptionControl::applicationsMenu: {
      auto* button = new trackpad_gesture_options_view::MenuTitleButton(parent);
      button->setObjectName("trackpad.options.ignoredApplications");
      button->setText(QString::fromStdString(row.menuTitle));
      auto* menu = new QMenu(button);
      QObject::connect(menu, &QMenu::aboutToShow, this, [this, menu] {
        menu->clear();
        const auto ignored = model_.inputs().ignoredApplications;
        for (const auto& candidate : menuCandidates()) {
          QAction* action = menu->addAction(QString::fromStdString(candidate.name));
          action->setCheckable(true);
          action->setChecked(ignored.count(candidate.id) > 0);
          action->setIcon(applicationMenuIcon(candidate.id));
          const std::string id = candidate.id;
          QObject::connect(action, &QAction::toggled, this, [this, id](bool on) { model_.setIgnored(id, on); });
        }
      });
      button->setMenu(menu);
      return button;
    }
  }
  return nullptr;
}

void TrackpadGestureOptionsView::rebuild() {
  namespace v = trackpad_gesture_options_view;
  for (size_t i = 0; i < segments_.size(); ++i) {
    const auto page = TrackpadGestureOptionsModel::kPages[i];
    segments_[i]->setText(QString::fromStdString(TrackpadGestureOptionsModel::pageLabel(page)));
    segments_[i]->setChecked(page == model_.page());
    applySegmentLook(*segments_[i], page == model_.page());
  }
  if (rows_) {
    rows_->hide();
    rows_->deleteLater();
  }
  // The old pickers' widgets go with their rows; their bindings stay alive until then.
  auto retired = std::make_shared<std::vector<std::unique_ptr<RightAccessoryPicker<double>>>>(std::move(pickers_));
  pickers_.clear();
  if (rows_) QObject::connect(rows_, &QObject::destroyed, [retired] {});

  rows_ = new QWidget(this);
  auto* list = new QVBoxLayout(rows_);
  list->setContentsMargins(0, 0, 0, 0);
  list->setSpacing(0);
  for (const TrackpadOptionRow& row : model_.rows()) {
    switch (row.kind) {
      case TrackpadOptionRow::Kind::divider: list->addWidget(new PaddedRuleDivider(rows_)); break;
      case TrackpadOptionRow::Kind::windowLayoutSettings: {
        auto* block = new WindowLayoutSettingsView(
            {[this] { return model_.windowLayoutSettings(); },
             [this](const WindowLayoutSettings& s) {
               model_.commitWindowLayout(s);
               QMetaObject::invokeMethod(this, [this] { rebuild(); }, Qt::QueuedConnection);
             }},
            model_.inputs().customizeRadial ? std::optional(model_.inputs().customizeRadial) : std::nullopt, rows_);
        list->addWidget(block);
        break;
      }
      case TrackpadOptionRow::Kind::option: {
        auto* line = new QWidget(rows_);
        line->setObjectName(QString::fromStdString(row.labelKey));
        line->setFixedHeight(int(TrackpadGestureOptionsModel::kRowHeight));
        if (row.helpKey) line->setToolTip(localizedQt(*row.helpKey));
        auto* h = new QHBoxLayout(line);
        h->setContentsMargins(10, 0, 10, 0);
        h->setSpacing(12);
        auto* label = new QLabel(localizedQt(row.labelKey), line);
        label->setFont(controlFont(13));
        h->addWidget(label, 1);
        h->addWidget(makeControl(row, line));
        list->addWidget(line);
        break;
      }
    }
  }
  column_->insertWidget(1, rows_);
  notice_->setVisible(model_.showsConflictNotice());
  adjustSize();
}

}  // namespace corvane::ui
