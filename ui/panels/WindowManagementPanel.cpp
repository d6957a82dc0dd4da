#include "ui/panels/WindowManagementPanel.h"

#include <algorithm>
#include <cmath>

#include "app/panels/WindowRadialFaceModel.h"
#include "core/foundation/Localization.h"
#include "ui/common/OverlayWindow.h"
#include "ui/common/TintedImage.h"
#include "ui/panels/PanelPainting.h"

#include <QFontMetricsF>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>

namespace corvane::ui {

namespace {

namespace L = panels::WindowManagementGridLayout;
constexpr double kGridSymbolScale = 4;

QRectF gridRect(const Rect& r) { return QRectF(r.x, r.y, r.width, r.height); }

// One tile as its own widget: it redraws alone when its highlight changes and carries the
// tile's accessibility title, help and identifier.
class WindowManagementTileView : public QWidget {
 public:
  WindowManagementTileView(panels::WindowManagementTileModel& tile, double scale, QWidget* parent)
      : QWidget(parent), tile_(tile), scale_(scale) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    QString title = QString::fromStdString(tile.title());
    setAccessibleName(title);
    setToolTip(title);
    setObjectName(QString::fromStdString(tile.accessibilityIdentifier()));
    tile_.onHighlightChanged = [this] { update(); };
  }
  ~WindowManagementTileView() override { tile_.onHighlightChanged = nullptr; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The tile is laid out at its natural size and drawn scaled about its centre.
    Size natural = tile_.size();
    painter.translate(width() / 2.0, height() / 2.0);
    painter.scale(scale_, scale_);
    paintWindowManagementTile(painter, tile_, appearance(*this),
                              QRectF(-natural.width / 2, -natural.height / 2, natural.width, natural.height));
  }

 private:
  panels::WindowManagementTileModel& tile_;
  double scale_;
};

void configureGridPanelWindow(QWidget& panel) {
  configureOverlayWindow(panel, {OverlayWindowLevel::popUpMenu, true});
  panel.setAccessibleName(QString::fromStdString(localizedString("windowManagement.title")));
}

}  // namespace

void paintWindowManagementGlyph(QPainter& painter, const WindowPanelCommand& command,
                                const std::optional<std::string>& symbol, const QRectF& box, const QColor& color) {
  std::string name = L::glyphSymbolName(command, symbol);
  Size frame = L::glyphSymbolFrame(command);
  QRectF target(box.center().x() - frame.width / 2, box.center().y() - frame.height / 2, frame.width, frame.height);
  auto drawSymbol = [&painter, &color](const std::string& symbolName, const QRectF& area) {
    double side = std::min(area.width(), area.height());
    auto image = panelSymbolImage(symbolName, side, kGridSymbolScale, color);
    if (!image) return;
    painter.drawImage(fittedImageRect(image->size(), area.size()).translated(area.topLeft()), *image);
  };
  drawSymbol(name, target);
  if (command.is<WindowPanelCommand::Cancel>()) {
    double dot = L::kCancelDotSide;
    drawSymbol("circle.fill", QRectF(box.center().x() - dot / 2, box.center().y() - dot / 2, dot, dot));
  }
}

WindowManagementTileCaption windowManagementTileCaption(const QString& title, double availableWidth, double drawScale,
                                                        const QPaintDevice& device) {
  WindowManagementTileCaption caption;
  caption.fontSize = L::kLabelFontSize;
  const double width = QFontMetricsF(panelFont(device, caption.fontSize, QFont::Medium)).horizontalAdvance(title);
  if (width > availableWidth && width > 0) {
    caption.fontSize *= std::max(availableWidth / width, L::kLabelMinimumScale);
  }
  if (drawScale > 0) caption.fontSize = std::max(caption.fontSize, kMinimumLegibleCaptionPixels / drawScale);
  const QFontMetricsF metrics(panelFont(device, caption.fontSize, QFont::Medium));
  caption.text = metrics.horizontalAdvance(title) > availableWidth
                     ? metrics.elidedText(title, Qt::ElideRight, availableWidth)
                     : title;
  caption.elided = caption.text != title;
  return caption;
}

void paintWindowManagementTile(QPainter& painter, const panels::WindowManagementTileModel& tile,
                               const Appearance& look, const QRectF& rect) {
  painter.save();
  QPainterPath shape;
  shape.addRoundedRect(rect, L::kTileCornerRadius, L::kTileCornerRadius);
  if (tile.highlighted()) {
    painter.fillPath(shape, accentGradient(look.accent, rect));
  } else {
    QColor idle = look.label;
    idle.setAlphaF(look.dark ? 0.1f : 0.05f);
    painter.fillPath(shape, idle);
  }
  bool cancel = tile.command().is<WindowPanelCommand::Cancel>();
  QColor foreground = cancel ? look.label : (tile.highlighted() ? QColor(Qt::white) : look.label);
  if (!cancel) painter.setOpacity(tile.enabled() ? 1.0 : L::kDisabledOpacity);
  auto drawGlyphAt = [&](QPointF centre) {
    painter.save();
    painter.translate(centre);
    painter.scale(L::kGlyphScale, L::kGlyphScale);
    QRectF box(-L::kGlyphBox.width / 2, -L::kGlyphBox.height / 2, L::kGlyphBox.width, L::kGlyphBox.height);
    paintWindowManagementGlyph(painter, tile.command(), cancel ? std::nullopt : tile.glyphSymbol(), box, foreground);
    painter.restore();
  };
  if (!cancel && tile.showsLabels()) {
    const double available = rect.width() - 2 * L::kLabelInset;
    // The scale the tile is drawn at: the slot editor shows the grid smaller than its natural size.
    const QTransform& world = painter.worldTransform();
    const double drawScale = std::sqrt(std::abs(world.m11() * world.m22() - world.m12() * world.m21()));
    const auto caption = windowManagementTileCaption(QString::fromStdString(tile.title()), available, drawScale,
                                                     *painter.device());
    const QFont font = panelFont(*painter.device(), caption.fontSize, QFont::Medium);
    QFontMetricsF metrics(font);
    double textHeight = metrics.height();
    double total = L::kLabelGlyphHeight + L::kLabelSpacing + textHeight;
    double top = rect.center().y() - total / 2;
    drawGlyphAt(QPointF(rect.center().x(), top + L::kLabelGlyphHeight / 2));
    painter.setFont(font);
    painter.setPen(foreground);
    QRectF textRect(rect.x() + L::kLabelInset, top + L::kLabelGlyphHeight + L::kLabelSpacing, available, textHeight);
    painter.drawText(textRect, Qt::AlignHCenter | Qt::AlignVCenter, caption.text);
  } else {
    drawGlyphAt(rect.center());
  }
  painter.restore();
}

WindowManagementPanelContent::WindowManagementPanelContent(panels::WindowManagementTileSelection& model,
                                                           bool showsBackground, QWidget* parent)
    : QWidget(parent), model_(model), showsBackground_(showsBackground) {
  setAttribute(Qt::WA_TranslucentBackground);
  setDrawnWidth(L::kNaturalWidth);
}

void WindowManagementPanelContent::setDrawnWidth(double width) {
  scale_ = width / L::kNaturalWidth;
  Size natural = L::contentSize(model_.tiles().size());
  resize(static_cast<int>(std::ceil(width)), static_cast<int>(std::ceil(natural.height * scale_)));
  for (QWidget* view : tileViews_) delete view;
  tileViews_.clear();
  size_t shown = static_cast<size_t>(L::rowCount(model_.tiles().size())) * 3;
  for (size_t i = 0; i < shown; ++i) {
    Rect frame = L::tileFrame(i);
    auto* view = new WindowManagementTileView(*model_.tiles()[i], scale_, this);
    view->setGeometry(QRectF(frame.x * scale_, frame.y * scale_, frame.width * scale_, frame.height * scale_).toAlignedRect());
    tileViews_.push_back(view);
  }
}

QString WindowManagementPanelContent::tileTitleAt(const QPoint& point) const {
  for (const QWidget* view : tileViews_) {
    if (view->geometry().contains(point)) return view->toolTip();
  }
  return {};
}

void WindowManagementPanelContent::paintEvent(QPaintEvent*) {
  if (!showsBackground_) return;
  QPainter painter(this);
  QColor background = appearance(*this).textBackground;
  background.setAlphaF(0.85f);
  painter.fillRect(rect(), background);
}

WindowManagementPanel::WindowManagementPanel(const std::set<WindowPanelCommand>& available,
                                             const std::optional<std::vector<RadialSlotPresentation>>& items,
                                             double width, bool showsLabels)
    : QWidget(nullptr), model_(available, items, showsLabels) {
  configureGridPanelWindow(*this);
  Size size = L::panelSize(width);
  resize(static_cast<int>(std::ceil(size.width)), static_cast<int>(std::ceil(size.height)));
  content_ = new WindowManagementPanelContent(model_, true, this);
  content_->setDrawnWidth(width);
  content_->move(0, std::max(0, (height() - content_->height()) / 2));
}

// The tile views watch the model's tiles: they go before the model does.
WindowManagementPanel::~WindowManagementPanel() { qDeleteAll(findChildren<QWidget*>(Qt::FindDirectChildrenOnly)); }

double WindowManagementPanel::cornerRadius() const { return L::panelCornerRadius(width()); }

void WindowManagementPanel::paintEvent(QPaintEvent*) {
  // The blurred material behind the content, clipped by the rounded corners.
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath shape;
  shape.addRoundedRect(QRectF(rect()), cornerRadius(), cornerRadius());
  QColor material = appearance(*this).windowBackground;
  material.setAlphaF(0.9f);
  painter.fillPath(shape, material);
}

MultiDisplayWindowManagementPanel::MultiDisplayWindowManagementPanel(
    WindowDisplayPanelLayout layout, const std::set<WindowPanelCommand>& available,
    const std::optional<std::vector<RadialSlotPresentation>>& currentItems,
    const std::optional<std::vector<RadialSlotPresentation>>& otherItems, bool showsLabels)
    : QWidget(nullptr),
      layout_(std::move(layout)),
      model_(layout_, available, currentItems, otherItems, showsLabels) {
  configureGridPanelWindow(*this);
  resize(static_cast<int>(std::ceil(layout_.size().width)), static_cast<int>(std::ceil(layout_.size().height)));
  double s = layout_.scale();
  const auto& cells = layout_.cells();
  // Every tile lies above every card: the cards are drawn by this widget, the tiles are children.
  for (size_t i = 0; i < cells.size(); ++i) {
    auto* view = new WindowManagementTileView(*model_.tiles()[i], s, this);
    view->setGeometry(gridRect(cells[i].rect).toAlignedRect());
  }
}

MultiDisplayWindowManagementPanel::~MultiDisplayWindowManagementPanel() {
  qDeleteAll(findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
}

std::vector<QString> MultiDisplayWindowManagementPanel::cardTitles() const {
  std::vector<QString> titles;
  for (size_t k = 0; k < layout_.cards().size(); ++k) {
    titles.push_back(QString::fromStdString(panels::panelDisplayTitle(layout_.cards()[k].name, k)));
  }
  return titles;
}

void MultiDisplayWindowManagementPanel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  Appearance look = appearance(*this);
  double s = layout_.scale();
  auto titles = cardTitles();
  for (size_t k = 0; k < layout_.cards().size(); ++k) {
    const auto& card = layout_.cards()[k];
    QRectF rect = gridRect(card.rect);
    double radius = panels::MultiDisplayGridCard::cornerRadius(s);
    QPainterPath shape;
    shape.addRoundedRect(rect, radius, radius);
    QColor material = look.windowBackground;
    material.setAlphaF(0.9f);
    painter.fillPath(shape, material);
    QColor fill = look.textBackground;
    fill.setAlphaF(0.85f);
    painter.fillPath(shape, fill);

    QRectF row = gridRect(panels::MultiDisplayGridCard::titleRow(card.rect, s));
    QColor tint = card.isCurrent ? look.accent : look.secondaryLabel;
    QFont font = panelFont(*this, panels::MultiDisplayGridCard::titleFontSize(s), QFont::Medium);
    QFontMetricsF metrics(font);
    double symbolSide = metrics.height();
    if (auto image = panelSymbolImage(panels::MultiDisplayGridCard::displaySymbol(card.isCurrent), symbolSide, 3, tint)) {
      painter.drawImage(QRectF(row.x(), row.center().y() - symbolSide / 2, symbolSide, symbolSide), *image);
    }
    double textX = row.x() + symbolSide + panels::MultiDisplayGridCard::titleSpacing(s);
    painter.setFont(font);
    painter.setPen(tint);
    painter.drawText(QRectF(textX, row.y(), std::max(0.0, row.right() - textX), row.height()),
                     Qt::AlignLeft | Qt::AlignVCenter,
                     metrics.elidedText(titles[k], Qt::ElideRight, std::max(0.0, row.right() - textX)));
  }
}

}  // namespace corvane::ui
