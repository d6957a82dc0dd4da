#include "ui/profile/ProfileConfigurationPanel.h"

#include <optional>

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "ui/common/Appearance.h"
#include "ui/common/TintedImage.h"
#include "ui/controls/ContentListDivider.h"
#include "ui/profile/ProfileControls.h"
#include "ui/titles/SymbolImages.h"

namespace corvane::ui {

namespace profile_configuration_panel {

constexpr double kFillOpacity = 0.03;
constexpr double kSeparatorOpacity = 0.16;

// The rounded outline of the list panel (radius 8) in `panel`'s coordinates.
QPainterPath panelShape(const QWidget& panel) {
  QPainterPath path;
  path.addRoundedRect(QRectF(panel.rect()), 8, 8);
  return path;
}

// The faint fill of the list panel and of its toolbar, kept inside the panel's rounded corners.
class FaintFill final : public QWidget {
 public:
  // `panel` is the widget whose outline bounds the fill: the panel itself or its ancestor.
  FaintFill(QWidget* panel, QWidget* parent) : QWidget(parent), panel_(panel ? panel : this) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath area;
    area.addRect(QRectF(rect()));
    area = area.intersected(panelShape(*panel_).translated(-QPointF(mapTo(panel_, QPoint(0, 0)))));
    p.fillPath(area, withAlpha(appearance(*this).label, kFillOpacity));
  }

 private:
  QWidget* panel_;
};

// The list's own separator drawing, else the three-line symbol; looked for once per process.
const std::optional<QIcon>& separatorImage() {
  static const std::optional<QIcon> image = [] {
    if (auto own = profileBundleTemplateImage("FigmaProfileListSeparator")) return own;
    return symbolImage("line.horizontal.3");
  }();
  return image;
}

// The upright hairline between the two buttons: the image laid out 11 × 1, turned a quarter
// turn about its centre, in a 5 × 22 frame, in the label colour at 16 %.
class ToolbarSeparator final : public QWidget {
 public:
  explicit ToolbarSeparator(QWidget* parent) : QWidget(parent) { setFixedSize(5, 22); }

 protected:
  void paintEvent(QPaintEvent*) override {
    const auto& image = separatorImage();
    if (!image) return;
    // The template is a mask: it takes the colour off screen, then goes on upright.
    const QImage mask = image->pixmap(QSize(22, 22)).toImage();
    QImage tinted(mask.size(), QImage::Format_ARGB32_Premultiplied);
    tinted.fill(Qt::transparent);
    {
      QPainter t(&tinted);
      drawTintedImage(t, mask, false, appearance(*this).label, QSizeF(tinted.size()), QRectF(tinted.rect()));
    }
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setOpacity(kSeparatorOpacity);
    p.translate(width() / 2.0, height() / 2.0);
    p.rotate(90);
    p.drawImage(QRectF(-5.5, -0.5, 11, 1), tinted);
  }
};

// The plus and minus symbols in the label colour, 13 points.
void tintToolbarButton(QToolButton* button, const char* symbol, const QColor& label) {
  if (auto icon = tintedSymbolIcon(symbol, 13, label)) {
    button->setIcon(*icon);
    button->setIconSize(QSize(13, 13));
  }
}

}  // namespace profile_configuration_panel

ProfileConfigurationSwitch::ProfileConfigurationSwitch(QWidget* parent) : SwitchControl(parent) {
  // The state is the binding's: a flip is written, and the next update shows what it holds.
  connect(this, &QAbstractButton::clicked, this, [this](bool on) {
    isOn_.write(on);
    setChecked(isOn_.value());
  });
}

void ProfileConfigurationSwitch::update(settings::SettingBinding<bool> isOn) {
  isOn_ = std::move(isOn);
  setChecked(isOn_.value());
}

ProfileConfigurationPanelLayout::ProfileConfigurationPanelLayout(const std::string& addLabelKey,
                                                                 const std::string& removeLabelKey, QWidget* parent)
    : QWidget(parent) {
  using namespace profile_configuration_panel;
  setFixedSize(kWidth, kHeight);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 14, 0, 0);
  column->setSpacing(0);
  panel_ = new FaintFill(nullptr, this);
  panel_->setFixedSize(348, 256);
  auto* inside = new QVBoxLayout(panel_);
  inside->setContentsMargins(0, 2, 0, 0);
  inside->setSpacing(0);
  scroll_ = new QScrollArea(panel_);
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setWidgetResizable(true);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  scroll_->viewport()->setAutoFillBackground(false);
  auto* list = new QWidget;
  rows_ = new QVBoxLayout(list);
  rows_->setContentsMargins(0, 0, 0, 0);
  rows_->setSpacing(0);
  rows_->addStretch(1);
  scroll_->setWidget(list);
  list->setAutoFillBackground(false);  // the panel's fill shows through
  inside->addWidget(scroll_, 1);

  toolbar_ = new FaintFill(panel_, panel_);
  toolbar_->setFixedHeight(22);
  auto* tools = new QHBoxLayout(toolbar_);
  tools->setContentsMargins(8, 0, 16, 0);
  tools->setSpacing(4);
  add_ = makeSymbolButton("plus", QStringLiteral("+"), profileText(addLabelKey), QSize(14, 22), toolbar_);
  remove_ = makeSymbolButton("minus", QStringLiteral("\u2212"), profileText(removeLabelKey), QSize(14, 22), toolbar_);
  tintToolbarButton(add_, "plus", appearance(*this).label);
  tintToolbarButton(remove_, "minus", appearance(*this).label);
  separator_ = new ToolbarSeparator(toolbar_);
  tools->addWidget(add_);
  tools->addWidget(separator_);
  tools->addWidget(remove_);
  tools->addStretch(1);
  // The hairline over the toolbar's top edge.
  auto* divider = new ContentListDivider(1, toolbar_);
  divider->setGeometry(0, 0, 348, 1);
  inside->addWidget(toolbar_);
  column->addWidget(panel_, 0, Qt::AlignHCenter | Qt::AlignTop);

  auto* bottom = new QHBoxLayout;
  bottom->setContentsMargins(20, 20, 20, 20);
  bottom->setSpacing(0);
  bottom->addStretch(1);
  done_ = new QPushButton(profileText("common.done"), this);
  done_->setFixedSize(58, 24);
  done_->setDefault(true);
  bottom->addWidget(done_);
  column->addLayout(bottom);
  column->addStretch(1);

  connect(add_, &QToolButton::clicked, this, [this] {
    if (onAdd) onAdd();
  });
  connect(remove_, &QToolButton::clicked, this, [this] {
    if (onRemove) onRemove();
  });
  connect(done_, &QPushButton::clicked, this, [this] {
    if (close) close();
  });
}

void ProfileConfigurationPanelLayout::setCanRemove(bool canRemove) { remove_->setEnabled(canRemove); }

void ProfileConfigurationPanelLayout::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::PaletteChange) {
    // The panel hears of the change before its children: its own palette decides.
    profile_configuration_panel::tintToolbarButton(add_, "plus", appearance(*this).label);
    profile_configuration_panel::tintToolbarButton(remove_, "minus", appearance(*this).label);
  }
}

void ProfileConfigurationPanelLayout::paintEvent(QPaintEvent*) {
  // The panel background of the settings palette.
  QPainter p(this);
  p.fillRect(rect(), appearance(*this).dark ? QColor(0x2D, 0x2F, 0x31) : QColor(Qt::white));
}

}  // namespace corvane::ui
