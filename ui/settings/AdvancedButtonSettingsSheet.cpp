#include "ui/settings/AdvancedButtonSettingsSheet.h"

#include "ui/settings/SettingsStyle.h"
#include "ui/controls/WindowSurfaces.h"

#include <QAbstractButton>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace corvane::ui {

namespace advanced_button_sheet {
constexpr int kTextWidth = 304;

int measuredHeight(const std::string& text) {
  const QFontMetrics metrics(controlFont(11));
  return metrics.boundingRect(QRect(0, 0, kTextWidth, 100000), Qt::TextWordWrap, qtText(text)).height();
}

QWidget* switchRow(QWidget* parent, const std::string& title, QAbstractButton*& toggle) {
  auto* row = new QWidget(parent);
  row->setFixedHeight(48);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(12);
  auto* label = new QLabel(qtText(title), row);
  label->setFont(controlFont(13));
  label->setWordWrap(true);
  layout->addWidget(label, 1);
  toggle = makeSettingsSwitch(row);
  toggle->setAccessibleName(label->text());
  layout->addWidget(toggle);
  return row;
}

// The sheet's content over the window surface: the rows and the explanation on a faint
// rounded card, a divider under each row.
class AdvancedButtonSettingsContent final : public QWidget {
 public:
  explicit AdvancedButtonSettingsContent(QWidget* parent) : QWidget(parent) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = palette().color(QPalette::WindowText);
    fill.setAlphaF(0.03f);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    const int cardHeight = height() - 52 - 64;
    painter.drawRoundedRect(QRectF(20, 52, width() - 40, cardHeight), 16, 16);
    QColor divider = palette().color(QPalette::WindowText);
    divider.setAlphaF(0.1f);
    painter.setPen(QPen(divider, 1));
    for (int row = 1; row <= 2; ++row) {
      const double y = 52 + 2 + 48 * row - 0.5;
      painter.drawLine(QPointF(32, y), QPointF(width() - 32, y));
    }
  }
};
}  // namespace advanced_button_sheet

AdvancedButtonSheetSize AdvancedButtonSettingsSheet::contentSize(const BackgroundWindowClickSettings& settings) {
  return advancedButtonSheetSize(settings, [](const std::string& text) {
    return static_cast<double>(advanced_button_sheet::measuredHeight(text));
  });
}

AdvancedButtonSettingsSheet::AdvancedButtonSettingsSheet(const BackgroundWindowClickSettings& settings, QWidget* parent)
    : QDialog(parent), settings_(settings) {
  using namespace advanced_button_sheet;
  setObjectName("advancedButtonSettings");
  setWindowModality(Qt::WindowModal);
  const auto texts = advancedButtonSheetTexts(settings);
  setWindowTitle(qtText(texts.title));
  // The window surface carries the content: the material behind it when dark, white when light.
  auto* surface = new SystemWindowSurfaceView(this);
  pinSubviewToEdges(surface, this);
  auto* content = new AdvancedButtonSettingsContent(surface);
  pinSubviewToEdges(content, surface);
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  auto* title = new QLabel(qtText(texts.title), content);
  title->setFont(controlFont(13, QFont::Medium));
  title->setAlignment(Qt::AlignCenter);
  title->setFixedHeight(52);
  column->addWidget(title);

  auto* card = new QWidget(content);
  card->setObjectName("advancedButtonSettings.card");
  auto* cardLayout = new QVBoxLayout(card);
  cardLayout->setContentsMargins(12 + 20, 2, 12 + 20, 2);
  cardLayout->setSpacing(0);
  cardLayout->addWidget(switchRow(card, texts.left, left_));
  cardLayout->addWidget(switchRow(card, texts.right, right_));
  auto* explanation = new QVBoxLayout();
  explanation->setContentsMargins(0, 6, 0, 6);
  explanation->setSpacing(0);
  description_ = new QLabel(card);
  description_->setWordWrap(true);
  description_->setFont(controlFont(11));
  description_->setForegroundRole(kSecondaryTextRole);
  warning_ = new QLabel(card);
  warning_->setWordWrap(true);
  warning_->setFont(controlFont(11));
  QPalette warningPalette = warning_->palette();
  warningPalette.setColor(QPalette::WindowText, statusBarWarningColour());
  warning_->setPalette(warningPalette);
  explanation->addWidget(description_);
  explanation->addWidget(warning_);
  cardLayout->addLayout(explanation);
  column->addWidget(card);

  auto* buttons = new QHBoxLayout();
  buttons->setContentsMargins(20, 0, 20, 0);
  buttons->setSpacing(8);
  buttons->addStretch(1);
  cancel_ = new QPushButton(qtText(texts.cancel), content);
  done_ = new QPushButton(qtText(texts.done), content);
  done_->setDefault(true);
  done_->setAutoDefault(true);
  buttons->addWidget(cancel_);
  buttons->addWidget(done_);
  auto* band = new QWidget(content);
  band->setFixedHeight(64);
  band->setLayout(buttons);
  column->addWidget(band);
  column->addStretch(1);

  connect(left_, &QAbstractButton::clicked, this, [this](bool on) {
    auto s = settings_;
    s.directLeftClick = on;
    update(s);
  });
  connect(right_, &QAbstractButton::clicked, this, [this](bool on) {
    auto s = settings_;
    s.directRightClick = on;
    update(s);
  });
  connect(done_, &QPushButton::clicked, this, [this] {
    if (onDone) onDone(settings_);
  });
  connect(cancel_, &QPushButton::clicked, this, [this] {
    if (onCancel) onCancel();
  });
  update(settings);
}

void AdvancedButtonSettingsSheet::update(const BackgroundWindowClickSettings& settings) {
  settings_ = settings;
  const auto texts = advancedButtonSheetTexts(settings);
  {
    const QSignalBlocker leftBlocker(left_);
    const QSignalBlocker rightBlocker(right_);
    left_->setChecked(settings.directLeftClick);
    right_->setChecked(settings.directRightClick);
  }
  auto fit = [](QLabel* label, const std::string& text) {
    label->setText(qtText(text));
    label->setFixedHeight(std::max(16, advanced_button_sheet::measuredHeight(text)));
  };
  fit(description_, texts.description);
  warning_->setVisible(texts.warning.has_value());
  if (texts.warning) fit(warning_, *texts.warning);
  const auto size = contentSize(settings);
  setFixedSize(size.width, size.height);
}

AdvancedButtonSettingsSheetWindowPresenter::AdvancedButtonSettingsSheetWindowPresenter(ConfigStore& store,
                                                                                       Uuid presenterID,
                                                                                       QWidget* anchor)
    : anchor_(anchor) {
  const auto window = reinterpret_cast<SheetWindowKey>(anchor ? anchor->window() : nullptr);
  model_ = AdvancedButtonSettingsSheetModel::make(store, presenterID, *this, window);
}

AdvancedButtonSettingsSheetWindowPresenter::~AdvancedButtonSettingsSheetWindowPresenter() {
  model_->tearDown();
  delete sheet_.data();
}

void AdvancedButtonSettingsSheetWindowPresenter::showSheet(const BackgroundWindowClickSettings& settings) {
  delete sheet_.data();
  sheet_ = new AdvancedButtonSettingsSheet(settings, anchor_ ? anchor_->window() : nullptr);
  std::weak_ptr<AdvancedButtonSettingsSheetModel> weak = model_;
  sheet_->onDone = [weak](const BackgroundWindowClickSettings& s) {
    if (auto model = weak.lock()) model->finishWithDone(s);
  };
  sheet_->onCancel = [weak] {
    if (auto model = weak.lock()) model->finishWithCancel();
  };
  // Every end (buttons, Escape, the close box) reaches the model once.
  QObject::connect(sheet_, &QDialog::finished, sheet_, [weak] {
    if (auto model = weak.lock()) {
      model->finishWithCancel();
      model->sheetDidEnd();
    }
  });
  sheet_->open();
}

void AdvancedButtonSettingsSheetWindowPresenter::closeSheet() {
  if (sheet_ && sheet_->isVisible()) sheet_->done(QDialog::Accepted);
}

}  // namespace corvane::ui
