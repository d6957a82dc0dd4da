#include "ui/panels/WindowRadialPanel.h"

#include <limits>

#include <QEvent>
#include <QFontMetricsF>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QTextLayout>
#include <QTextOption>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

#include "core/foundation/CubicBezier.h"
#include "core/foundation/Localization.h"
#include "ui/common/OverlayWindow.h"
#include "ui/panels/PanelPainting.h"

namespace corvane::ui {

namespace {

namespace G = panels::RadialFaceGeometry;
using Target = panels::RadialEntranceStep::Target;

constexpr double kRadialGlassStart = 0.038;
constexpr double kRadialGlassDuration = 0.136;
// The resolution icons are rendered at, per logical point (enough for a 3× wheel on 2× screens).
constexpr double kRadialIconScale = 6;

QPolygonF radialPolygon(const std::vector<Point>& points) {
  QPolygonF polygon;
  for (const Point& p : points) polygon << QPointF(p.x, p.y);
  return polygon;
}

QRectF radialRect(const Rect& r) { return QRectF(r.x, r.y, r.width, r.height); }

// The caption's width, and how it wraps.
constexpr double kCaptionWidth = 46;
QTextOption radialCaptionOption(panels::RadialCaptionWrap wrap) {
  QTextOption option(Qt::AlignHCenter);
  switch (wrap) {
    case panels::RadialCaptionWrap::words: option.setWrapMode(QTextOption::WordWrap); break;
    case panels::RadialCaptionWrap::wordsThenAnywhere:
      option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
      break;
    case panels::RadialCaptionWrap::anywhere: option.setWrapMode(QTextOption::WrapAnywhere); break;
  }
  return option;
}

// The height of a caption wrapped in the centre's 46 points; infinite when a word is wider than
// that and words are not broken (the drawing would cut it at both edges), so that the fitting
// takes the smaller size or breaks the word.
double radialWrappedHeight(const QFont& font, std::string_view text, panels::RadialCaptionWrap wrap) {
  QTextLayout layout(QString::fromUtf8(text.data(), static_cast<int>(text.size())), font);
  layout.setTextOption(radialCaptionOption(wrap));
  double height = 0;
  bool overflows = false;
  layout.beginLayout();
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(kCaptionWidth);
    line.setPosition(QPointF(0, height));
    if (line.naturalTextWidth() > kCaptionWidth + 0.01) overflows = true;
    height += line.height();
  }
  layout.endLayout();
  return overflows ? std::numeric_limits<double>::infinity() : height;
}

// A content view that draws the shadows under its wheels, outside each disc.
class RadialPanelContent : public QWidget {
 public:
  explicit RadialPanelContent(QWidget* parent) : QWidget(parent) {}
  std::vector<WindowRadialView*> wheels;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    for (WindowRadialView* wheel : wheels) {
      double scale = wheel->width() / G::side(wheel->face().compact());
      paintDiscShadow(painter, QRectF(wheel->geometry()), wheel->entranceOpacity(Target::shadow), 10 * scale);
    }
  }
};

// The rounded background behind a display's title row.
class RadialDisplayTitleSurface : public QWidget {
 public:
  RadialDisplayTitleSurface(double radius, QWidget* parent) : QWidget(parent), radius_(radius) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(appearance(*this).windowBackground);
    painter.drawRoundedRect(QRectF(rect()), radius_, radius_);
  }
  void changeEvent(QEvent* event) override {
    if (event->type() == QEvent::PaletteChange) update();
    QWidget::changeEvent(event);
  }

 private:
  double radius_;
};

void configureRadialPanelWindow(QWidget& panel) {
  configureOverlayWindow(panel, {OverlayWindowLevel::popUpMenu, true});
  panel.setAccessibleName(QString::fromStdString(localizedString("windowManagement.title")));
}

}  // namespace

WindowRadialView::WindowRadialView(std::set<WindowPanelCommand> available, bool compact,
                                   const std::optional<std::vector<RadialSlotPresentation>>& items, QWidget* parent)
    : QWidget(parent), face_(std::move(available), compact, items) {
  double side = G::side(compact);
  setGeometry(0, 0, static_cast<int>(side), static_cast<int>(side));
  setAttribute(Qt::WA_TranslucentBackground);
  setAccessibleName(QString::fromStdString(localizedString("windowManagement.title")));
  setAccessibleDescription(QString::fromStdString(localizedString("trackpad.radial.hint")));
  accessibilityValue_ = QString::fromStdString(face_.accessibilityValue());
  rebuildAppearance();
}

WindowRadialView::~WindowRadialView() = default;

void WindowRadialView::rebuildAppearance() {
  Appearance look = appearance(*this);
  icons_.assign(face_.sectorCount(), std::nullopt);
  captions_.clear();
  QColor white(Qt::white);
  for (size_t i = 0; i < face_.sectorCount(); ++i) {
    const auto& item = face_.items()[i];
    double points = G::iconPointSize(static_cast<int>(i));
    auto normal = panelSymbolImage(item.symbol, points, kRadialIconScale, look.label);
    auto highlighted = panelSymbolImage(item.symbol, points, kRadialIconScale, white);
    if (normal && highlighted) {
      Rect frame = G::iconFrame(static_cast<int>(i), face_.compact(), {points, points});
      icons_[i] = CachedIcon{*normal, *highlighted, radialRect(frame)};
    }
    double c = G::centre(face_.compact());
    QImage probe(1, 1, QImage::Format_ARGB32_Premultiplied);
    auto measure = [&probe](std::string_view text, double size, panels::RadialCaptionWrap wrap) {
      return radialWrappedHeight(panelFont(probe, size, QFont::Normal), text, wrap);
    };
    captions_.push_back(panels::fitRadialCenterCaption(item.title, {c, c}, measure));
  }
  update();
}

void WindowRadialView::changeEvent(QEvent* event) {
  if (event->type() == QEvent::PaletteChange) rebuildAppearance();
  QWidget::changeEvent(event);
}

QRectF WindowRadialView::logicalToWidget(const QRectF& rect) const {
  double scale = width() / G::side(face_.compact());
  return QRectF(rect.x() * scale, rect.y() * scale, rect.width() * scale, rect.height() * scale);
}

double WindowRadialView::rimLineWidth() const { return panels::radialRimLineWidth(width(), G::side(face_.compact())); }

void WindowRadialView::setSelectedCell(std::optional<int> cell) {
  auto change = face_.setSelectedCell(cell);
  if (!change.changed) return;
  // Only the old and new sectors, captions and icons, each grown by 2 points.
  for (int index : change.redrawn) {
    QRectF sector = radialRect(G::boundsOf(G::sectorOutline(index, face_.compact())));
    update(logicalToWidget(sector.adjusted(-2, -2, 2, 2)).toAlignedRect());
    update(logicalToWidget(radialRect(captions_[static_cast<size_t>(index)].frame).adjusted(-2, -2, 2, 2)).toAlignedRect());
    if (const auto& icon = icons_[static_cast<size_t>(index)]) {
      update(logicalToWidget(icon->frame.adjusted(-2, -2, 2, 2)).toAlignedRect());
    }
  }
  accessibilityValue_ = QString::fromStdString(change.accessibilityValue);
}

void WindowRadialView::animateEntrance(bool reduceMotion) {
  entrance_ = panels::radialEntrancePlan(reduceMotion, face_.selectedCell().has_value());
  double total = 0;
  for (const auto& step : entrance_) total = std::max(total, step.delay + step.duration);
  if (!reduceMotion) total = std::max(total, kRadialGlassStart + kRadialGlassDuration);
  if (!entranceAnimation_) {
    entranceAnimation_ = new QVariantAnimation(this);
    connect(entranceAnimation_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { showEntranceAt(value.toDouble()); });
  }
  entranceAnimation_->stop();
  entranceAnimation_->setStartValue(0.0);
  entranceAnimation_->setEndValue(total);
  entranceAnimation_->setDuration(static_cast<int>(std::ceil(total * 1000)));
  showEntranceAt(0);
  entranceAnimation_->start();
}

void WindowRadialView::showEntranceAt(double elapsed) {
  entranceElapsed_ = elapsed;
  update();
  if (parentWidget()) parentWidget()->update();
}

bool WindowRadialView::entranceRunning() const {
  return entranceAnimation_ && entranceAnimation_->state() == QAbstractAnimation::Running;
}

void WindowRadialView::finishIconEntrance() {
  entrance_.erase(std::remove_if(entrance_.begin(), entrance_.end(),
                                 [](const auto& step) { return step.target == Target::icons; }),
                  entrance_.end());
  update();
}

double WindowRadialView::entranceOpacity(Target target) const {
  for (const auto& step : entrance_) {
    if (step.target != target) continue;
    double t = step.duration > 0 ? (entranceElapsed_ - step.delay) / step.duration : 1;
    double p = panels::radialEntranceProgress(std::clamp(t, 0.0, 1.0));
    return step.fromOpacity + (1 - step.fromOpacity) * p;
  }
  return 1;
}

void WindowRadialView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  double scale = width() / G::side(face_.compact());
  painter.scale(scale, scale);
  paintWheel(painter);
}

void WindowRadialView::paintWheel(QPainter& painter) const {
  Appearance look = appearance(*this);
  bool compact = face_.compact();
  double side = G::side(compact);
  double c = G::centre(compact);
  QRectF disc(0, 0, side, side);
  painter.save();
  painter.setOpacity(painter.opacity() * entranceOpacity(Target::wheel));

  // Material: the translucent disc, revealed from the rim inward while the entrance runs.
  painter.save();
  QPainterPath material;
  material.addEllipse(disc);
  bool glassRunning = false;
  for (const auto& step : entrance_) glassRunning |= step.target == Target::glass;
  double glassT = (entranceElapsed_ - kRadialGlassStart) / kRadialGlassDuration;
  if (glassRunning && glassT < 1) {
    double p = cubicBezierTiming(std::clamp(glassT, 0.0, 1.0), 0.24, 0.48, 0.29, 1.0);
    double inset = (0.015 + (0.4995 - 0.015) * p) * side;
    QPainterPath ring;
    ring.addEllipse(disc);
    ring.addEllipse(disc.adjusted(inset, inset, -inset, -inset));
    ring.setFillRule(Qt::OddEvenFill);
    material = ring;
  }
  QColor surface = look.windowBackground;
  surface.setAlphaF(0.86f);
  painter.fillPath(material, surface);
  painter.restore();

  // Selection.
  if (auto selected = face_.highlightedCell()) {
    QPolygonF sector = radialPolygon(G::sectorOutline(*selected, compact));
    QPainterPath clip;
    clip.addPolygon(sector);
    painter.save();
    painter.setClipPath(clip);
    if (auto image = selectionBackgroundImage(look)) {
      painter.drawImage(sector.boundingRect(), *image);
    } else {
      painter.fillPath(clip, look.accent);
    }
    painter.restore();
  }

  // Dividers and ring circles.
  QColor divider = panels::radialDividerWhite(look.dark) > 0 ? QColor(255, 255, 255) : QColor(0, 0, 0);
  divider.setAlphaF(0.1f);
  painter.setPen(Qt::NoPen);
  painter.setBrush(divider);
  for (const auto& quad : G::dividers(compact)) {
    QPolygonF polygon;
    for (const Point& p : quad) polygon << QPointF(p.x, p.y);
    painter.drawPolygon(polygon);
  }
  painter.setBrush(Qt::NoBrush);
  for (const auto& ring : G::ringCircles(compact)) {
    painter.setPen(QPen(divider, ring.lineWidth));
    painter.drawEllipse(QPointF(c, c), ring.radius, ring.radius);
  }

  // Caption of the selected, available sector.
  if (auto selected = face_.highlightedCell()) {
    const auto& caption = captions_[static_cast<size_t>(*selected)];
    painter.setFont(panelFont(*painter.device(), caption.fontSize, QFont::Normal));
    painter.setPen(look.secondaryLabel);
    painter.drawText(radialRect(caption.frame), QString::fromStdString(caption.text),
                     radialCaptionOption(caption.wrap));
  }

  // Icons, with their swing while the entrance runs.
  painter.save();
  double iconOpacity = entranceOpacity(Target::icons);
  for (const auto& step : entrance_) {
    if (step.target != Target::icons || !step.swings) continue;
    double t = std::clamp((entranceElapsed_ - step.delay) / step.duration, 0.0, 1.0);
    double p = panels::radialEntranceProgress(t);
    painter.translate(c, c);
    painter.rotate(-22.5 * (1 - p));
    double s = 0.58 + 0.42 * p;
    painter.scale(s, s);
    painter.translate(-c, -c);
  }
  for (size_t i = 0; i < icons_.size(); ++i) {
    if (!icons_[i]) continue;
    bool highlighted = face_.highlightedCell() == static_cast<int>(i);
    painter.setOpacity(face_.iconOpacity(i) * iconOpacity * entranceOpacity(Target::wheel));
    painter.drawImage(icons_[i]->frame, highlighted ? icons_[i]->highlighted : icons_[i]->normal);
  }
  painter.restore();

  // The rim: a light gradient ring that stays 1.35 screen points wide.
  painter.save();
  painter.setOpacity(painter.opacity() * entranceOpacity(Target::rim));
  double lineWidth = rimLineWidth();
  QLinearGradient rim(QPointF(0.15 * side, 0.08 * side), QPointF(0.85 * side, 0.92 * side));
  for (const auto& stop : panels::radialRimStops(look.dark)) {
    QColor color = QColor::fromRgbF(static_cast<float>(stop.white), static_cast<float>(stop.white),
                                    static_cast<float>(stop.white), static_cast<float>(stop.alpha));
    rim.setColorAt(stop.location, color);
  }
  painter.setPen(QPen(QBrush(rim), lineWidth));
  painter.setBrush(Qt::NoBrush);
  painter.drawEllipse(disc.adjusted(lineWidth / 2, lineWidth / 2, -lineWidth / 2, -lineWidth / 2));
  painter.restore();
  painter.restore();
}

WindowRadialMaterialPanel::WindowRadialMaterialPanel(std::function<bool()> reduceMotion)
    : QWidget(nullptr), reduceMotion_(std::move(reduceMotion)) {
  configureRadialPanelWindow(*this);
}

void WindowRadialMaterialPanel::present(const std::vector<WindowRadialView*>& views, bool animated) {
  if (animated) {
    bool reduce = reduceMotion_ && reduceMotion_();
    for (WindowRadialView* view : views) view->animateEntrance(reduce);
  }
  if (!isVisible()) show();
  raise();
}

void WindowRadialMaterialPanel::dismiss() {
  if (isVisible() && !(reduceMotion_ && reduceMotion_())) {
    auto* fade = new QPropertyAnimation(this, "windowOpacity", this);
    fade->setDuration(static_cast<int>(panels::kRadialDismissDuration * 1000));
    fade->setStartValue(windowOpacity());
    fade->setEndValue(0.0);
    fade->setEasingCurve(QEasingCurve::OutQuad);
    connect(fade, &QPropertyAnimation::finished, this, [this] { hide(); });
    fade->start(QAbstractAnimation::DeleteWhenStopped);
    return;
  }
  hide();
}

WindowRadialPanel::WindowRadialPanel(std::set<WindowPanelCommand> available,
                                     const std::optional<std::vector<RadialSlotPresentation>>& items, double diameter,
                                     std::function<bool()> reduceMotion)
    : WindowRadialMaterialPanel(std::move(reduceMotion)), metrics_(panels::radialPanelMetrics(diameter)) {
  double d = metrics_.diameter;
  double m = metrics_.margin;
  int side = static_cast<int>(std::ceil(d + 2 * m));
  resize(side, side);
  auto* content = new RadialPanelContent(this);
  content->setGeometry(0, 0, side, side);
  radialView_ = new WindowRadialView(std::move(available), false, items, content);
  radialView_->setGeometry(QRectF(m, m, d, d).toAlignedRect());
  content->wheels = {radialView_};
}

MultiDisplayWindowRadialPanel::MultiDisplayWindowRadialPanel(
    WindowRadialDisplayLayout layout, const std::set<WindowPanelCommand>& available,
    const std::optional<std::vector<RadialSlotPresentation>>& currentItems,
    const std::optional<std::vector<RadialSlotPresentation>>& otherItems, std::function<bool()> reduceMotion)
    : WindowRadialMaterialPanel(std::move(reduceMotion)), layout_(std::move(layout)) {
  double s = layout_.scale();
  double m = panels::radialPanelMargin(s);
  resize(static_cast<int>(std::ceil(layout_.size().width + 2 * m)), static_cast<int>(std::ceil(layout_.size().height + 2 * m)));
  auto* content = new RadialPanelContent(this);
  content->setGeometry(0, 0, width(), height());
  Appearance look = appearance(*this);
  const auto& wheels = layout_.wheels();
  for (size_t k = 0; k < wheels.size(); ++k) {
    const auto& wheel = wheels[k];
    auto* view = new WindowRadialView(available, !wheel.isCurrent, wheel.isCurrent ? currentItems : otherItems, content);
    view->setGeometry(QRectF(wheel.rect.x + m, wheel.rect.y + m, wheel.rect.width, wheel.rect.height).toAlignedRect());
    radialViews_.push_back(view);

    QString title = QString::fromStdString(panels::panelDisplayTitle(wheel.name, k));
    titles_.push_back(title);
    QRectF titleRect(wheel.titleRect.x + m, wheel.titleRect.y + m, wheel.titleRect.width, wheel.titleRect.height);
    auto* label = new QLabel(title, content);
    label->setFont(panelFont(*label, 11 * s, QFont::Medium));
    double rowWidth = std::min(label->sizeHint().width() + 33 * s, titleRect.width());
    auto* surface = new RadialDisplayTitleSurface(5 * s, content);
    surface->setGeometry(QRectF(titleRect.x(), titleRect.y(), rowWidth, titleRect.height()).toAlignedRect());
    QColor tint = wheel.isCurrent ? look.accent : look.secondaryLabel;
    auto* icon = new QLabel(content);
    icon->setGeometry(QRectF(titleRect.x() + 6 * s, titleRect.y() + 3 * s, 14 * s, 14 * s).toAlignedRect());
    if (auto image = panelSymbolImage(wheel.isCurrent ? "display" : "display.2", 14 * s, 2, tint)) {
      icon->setPixmap(QPixmap::fromImage(image->scaled(icon->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    }
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, tint);
    label->setPalette(palette);
    double h = std::min<double>(label->sizeHint().height(), titleRect.height());
    QRectF labelRect(titleRect.x() + 23 * s, titleRect.center().y() - h / 2, rowWidth - 29 * s, h);
    label->setGeometry(labelRect.toAlignedRect());
    label->setText(label->fontMetrics().elidedText(title, Qt::ElideRight, label->width()));
    view->setAccessibleName(title + QString::fromUtf8(" · ") +
                            QString::fromStdString(localizedString("windowManagement.title")));
  }
  // Children stack in creation order: each title row above its own wheel, a later wheel above
  // an earlier row.
  content->wheels = radialViews_;
}

void MultiDisplayWindowRadialPanel::setSelectedCell(std::optional<size_t> cell) {
  if (cell == selected_ || layout_.wheels().empty()) {
    selected_ = cell;
    return;
  }
  selected_ = cell;
  auto locals = panels::radialWheelLocalSelections(layout_, cell);
  for (size_t k = 0; k < radialViews_.size(); ++k) {
    if (locals[k] == radialViews_[k]->face().selectedCell()) continue;
    radialViews_[k]->setSelectedCell(locals[k]);
    if (locals[k]) radialViews_[k]->finishIconEntrance();
  }
}

}  // namespace corvane::ui
