#include "ui/shell/PermissionDragGuide.h"

#include <algorithm>
#include <cmath>

#include <QApplication>
#include <QDrag>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include "core/foundation/Localization.h"
#include "ui/common/Appearance.h"
#include "ui/common/OverlayWindow.h"
#include "ui/controls/ControlStyle.h"
#include "ui/titles/SymbolImages.h"

namespace corvane::ui {

namespace permission_drag_guide {

QString text(const char* key) { return QString::fromStdString(localizedString(key)); }

// The settings palette's text colours.
QColor primaryTextColor(const QPalette& palette) {
  return appearance(palette).dark ? QColor(0xF5, 0xF5, 0xF5) : QColor(0x1A, 0x1A, 0x1A);
}
QColor secondaryTextColor(const QPalette& palette) {
  return appearance(palette).dark ? QColor(0xA8, 0xAA, 0xAC) : QColor(0x72, 0x72, 0x72);
}

QLabel* textLabel(const QString& content, const QFont& font, const QColor& colour, QWidget* parent) {
  auto* label = new QLabel(content, parent);
  label->setFont(font);
  QPalette p = label->palette();
  p.setColor(QPalette::WindowText, colour);
  label->setPalette(p);
  return label;
}

// A symbol drawn in one colour, `points` high, in a frame `width` wide.
QLabel* symbolLabel(const char* name, int points, int width, const QColor& colour, QWidget* parent) {
  auto* label = new QLabel(parent);
  if (auto image = tintedSymbolImage(name, QSize(points * 2, points * 2), colour)) {
    QPixmap pixmap = QPixmap::fromImage(*image);
    pixmap.setDevicePixelRatio(2);
    label->setPixmap(pixmap);
  }
  label->setFixedSize(width, points);
  label->setAlignment(Qt::AlignCenter);
  return label;
}

// One line that shrinks its font down to three quarters of its size before it is cut short.
class ShrinkingLine final : public QWidget {
 public:
  ShrinkingLine(QString content, QFont font, QColor colour, QWidget* parent)
      : QWidget(parent), text_(std::move(content)), font_(std::move(font)), colour_(std::move(colour)) {
    setAccessibleName(text_);
    setFixedHeight(QFontMetrics(font_).height());
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    const QFont font = PermissionDragGuide::fittedLineFont(font_, text_, width());
    painter.setFont(font);
    painter.setPen(colour_);
    const QString shown = QFontMetrics(font).elidedText(text_, Qt::ElideRight, width());
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, shown);
  }

 private:
  QString text_;
  QFont font_;
  QColor colour_;
};

// The program's icon, else the desktop's icon for its file.
QIcon applicationIcon() {
  const QIcon own = QGuiApplication::windowIcon();
  if (!own.isNull()) return own;
  return QFileIconProvider().icon(QFileInfo(QCoreApplication::applicationFilePath()));
}

// Dragging the tile hands over the program's own file, which the privacy list accepts.
class ApplicationTile final : public QWidget {
 public:
  explicit ApplicationTile(QWidget* parent) : QWidget(parent) {
    setObjectName("permissionGuide.applicationTile");
    const QPalette& palette = parent->palette();
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 0, 10, 0);
    row->setSpacing(7);
    auto* icon = new QLabel(this);
    icon->setFixedSize(24, 24);
    const QIcon own = applicationIcon();
    if (!own.isNull()) icon->setPixmap(own.pixmap(QSize(24, 24)));
    row->addWidget(icon);
    const QString name = PermissionDragGuide::applicationName();
    row->addWidget(textLabel(name, controlFont(12, QFont::DemiBold), primaryTextColor(palette), this));
    row->addStretch(1);
    row->addWidget(textLabel(text("permission.dragGuide.dragHere"), controlFont(10.5, QFont::Medium),
                             secondaryTextColor(palette), this));
    row->addWidget(symbolLabel("hand.draw", 12, 12, secondaryTextColor(palette), this));
    setFixedHeight(36);
    setToolTip(text("permission.dragGuide.dragApp"));
    setAccessibleName(name);
    setAccessibleDescription(text("permission.dragGuide.dragApp"));
    setCursor(Qt::OpenHandCursor);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Appearance look = appearance(palette());
    const QRectF shape = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(withAlpha(look.separator, look.separator.alphaF() * 0.8), 1));
    painter.setBrush(look.controlBackground);
    painter.drawRoundedRect(shape, 10, 10);
  }
  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() != Qt::LeftButton) return;
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 10, 10);
    if (!shape.contains(event->position())) return;
    auto* drag = new QDrag(this);
    auto* data = new QMimeData;
    data->setUrls({QUrl::fromLocalFile(QCoreApplication::applicationFilePath())});
    drag->setMimeData(data);
    drag->exec(Qt::CopyAction);
  }
};

// The guide's content: the arrow, the permission and the two steps, the close button, the tile.
class GuideContent final : public QWidget {
 public:
  GuideContent(PermissionKind permission, std::function<void()> dismiss, QWidget* parent) : QWidget(parent) {
    setObjectName("permissionGuide.content");
    const QPalette& palette = parent->palette();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 10, 14, 10);
    column->setSpacing(5);
    column->setAlignment(Qt::AlignTop);

    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    header->setAlignment(Qt::AlignTop);
    QLabel* arrow = symbolLabel("arrow.up", 19, 22, secondaryTextColor(palette), this);
    arrow->setObjectName("permissionGuide.arrow");
    header->addWidget(arrow, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(textLabel(text(permission == PermissionKind::accessibility ? "permission.accessibility"
                                                                                : "permission.inputMonitoring"),
                               controlFont(13, QFont::Bold), primaryTextColor(palette), this));
    for (const char* key : {"permission.dragGuide.removeOld", "permission.dragGuide.dragApp"}) {
      texts->addWidget(new ShrinkingLine(text(key), controlFont(10.5, QFont::Medium), secondaryTextColor(palette), this));
    }
    header->addLayout(texts, 1);
    auto* close = new QToolButton(this);
    close->setObjectName("permissionGuide.close");
    close->setAutoRaise(true);
    close->setFixedSize(18, 18);
    close->setFocusPolicy(Qt::NoFocus);
    if (auto icon = tintedSymbolIcon("xmark", 10, secondaryTextColor(palette))) {
      close->setIcon(*icon);
      close->setIconSize(QSize(10, 10));
    }
    close->setAccessibleName(text("cursor.diagnostic.close"));
    QObject::connect(close, &QToolButton::clicked, this, [dismiss = std::move(dismiss)] { dismiss(); });
    header->addWidget(close, 0, Qt::AlignTop);
    column->addLayout(header);
    column->addWidget(new ApplicationTile(this));
  }
};

// The panel: a rounded surface of the window background with a faint separator edge.
class GuidePanel final : public QWidget {
 public:
  GuidePanel() : QWidget(nullptr) {
    setObjectName("CorvanePermissionGuide");
    configureOverlayWindow(*this, OverlayWindowOptions{OverlayWindowLevel::floating, false});
    setFixedSize(PermissionDragGuide::kWidth, PermissionDragGuide::kHeight);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(rect(), Qt::transparent);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setRenderHint(QPainter::Antialiasing);
    const Appearance look = appearance(palette());
    const QRectF shape = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(withAlpha(look.separator, look.separator.alphaF() * 0.75), 1));
    painter.setBrush(look.windowBackground);
    painter.drawRoundedRect(shape, 15, 15);
  }
};

QScreen* screenFor(const std::optional<Rect>& anchor) {
  if (anchor) {
    const QPoint centre(static_cast<int>(std::lround(anchor->midX())), static_cast<int>(std::lround(anchor->midY())));
    if (QScreen* screen = QGuiApplication::screenAt(centre)) return screen;
  }
  if (QScreen* screen = QGuiApplication::primaryScreen()) return screen;
  const auto screens = QGuiApplication::screens();
  return screens.isEmpty() ? nullptr : screens.front();
}

}  // namespace permission_drag_guide

PermissionDragGuide::PermissionDragGuide() = default;

PermissionDragGuide::~PermissionDragGuide() { delete panel_.data(); }

QFont PermissionDragGuide::fittedLineFont(const QFont& font, const QString& text, double width) {
  // The guide's fonts are set in pixels (a font set so has no point size).
  const bool pixels = font.pointSizeF() <= 0;
  const double size = pixels ? font.pixelSize() : font.pointSizeF();
  QFont fitted = font;
  for (int step = 0; step <= 5; ++step) {
    const double shrunk = size * (1 - 0.05 * step);
    if (pixels) {
      fitted.setPixelSize(std::max(1, static_cast<int>(std::lround(shrunk))));
    } else {
      fitted.setPointSizeF(shrunk);
    }
    if (QFontMetricsF(fitted).horizontalAdvance(text) <= width) break;
  }
  return fitted;
}

QString PermissionDragGuide::applicationName() {
  const QString display = QGuiApplication::applicationDisplayName();
  return display.isEmpty() ? QStringLiteral("Corvane") : display;
}

QPoint PermissionDragGuide::clampedOrigin(QPoint origin, QSize size, const QRect& visible) {
  const int maxX = visible.x() + visible.width();
  const int maxY = visible.y() + visible.height();
  return QPoint(std::min(std::max(origin.x(), visible.x() + kScreenMargin), maxX - size.width() - kScreenMargin),
                std::min(std::max(origin.y(), visible.y() + kScreenMargin), maxY - size.height() - kScreenMargin));
}

QRect PermissionDragGuide::placement(std::optional<Rect> anchor, const QRect& visible) {
  const QSize size(kWidth, kHeight);
  QPoint origin;
  if (anchor) {
    origin = QPoint(static_cast<int>(std::lround(anchor->maxX())) - kWidth - kAnchorInset,
                    static_cast<int>(std::lround(anchor->maxY())) - kHeight - kAnchorInset);
  } else {
    origin = QPoint(visible.x() + visible.width() - kWidth - kVisibleFrameRightInset,
                    visible.y() + visible.height() - kHeight - kVisibleFrameBottomInset);
  }
  return QRect(clampedOrigin(origin, size, visible), size);
}

void PermissionDragGuide::build(PermissionKind permission) {
  if (!panel_) panel_ = new permission_drag_guide::GuidePanel;
  delete content_.data();
  content_ = new permission_drag_guide::GuideContent(permission, [this] { hide(); }, panel_);
  content_->setGeometry(0, 0, kWidth, kHeight);
  content_->show();
}

void PermissionDragGuide::show(PermissionKind permission, std::optional<Rect> anchor) {
  build(permission);
  visible_ = permission;
  QRect frame = panel_->geometry();
  if (QScreen* screen = permission_drag_guide::screenFor(anchor)) frame = placement(anchor, screen->availableGeometry());
  showOverlayWindow(*panel_, frame);
}

void PermissionDragGuide::hide() {
  if (panel_) panel_->hide();
  visible_.reset();
}

std::optional<Rect> PermissionDragGuide::keyWindowFrame() const {
  QWidget* key = QApplication::activeWindow();
  if (!key) return std::nullopt;
  const QRect g = key->frameGeometry();
  return Rect{static_cast<double>(g.x()), static_cast<double>(g.y()), static_cast<double>(g.width()),
              static_cast<double>(g.height())};
}

}  // namespace corvane::ui
