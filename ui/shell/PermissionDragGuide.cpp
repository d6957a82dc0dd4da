#include "ui/shell/PermissionDragGuide.h"

#include <QApplication>
#include <QDrag>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QUrl>
#include <QVBoxLayout>

#include "core/foundation/Localization.h"
#include "ui/common/OverlayWindow.h"

namespace corvane::ui {

namespace permission_drag_guide {

QString text(const char* key) { return QString::fromStdString(localizedString(key)); }

// Dragging the tile hands over the program's own file, which the privacy list accepts.
class ApplicationTile final : public QWidget {
 public:
  explicit ApplicationTile(QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 0, 10, 0);
    row->setSpacing(7);
    auto* name = new QLabel(QStringLiteral("Corvane"), this);
    QFont bold = name->font();
    bold.setBold(true);
    name->setFont(bold);
    row->addWidget(name);
    row->addStretch(1);
    row->addWidget(new QLabel(text("permission.dragGuide.dragHere"), this));
    setFixedHeight(36);
    setToolTip(text("permission.dragGuide.dragApp"));
    setAccessibleName(QStringLiteral("Corvane"));
    setCursor(Qt::OpenHandCursor);
  }

 protected:
  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() != Qt::LeftButton) return;
    auto* drag = new QDrag(this);
    auto* data = new QMimeData;
    data->setUrls({QUrl::fromLocalFile(QCoreApplication::applicationFilePath())});
    drag->setMimeData(data);
    drag->exec(Qt::CopyAction);
  }
};

}  // namespace permission_drag_guide

PermissionDragGuide::PermissionDragGuide() = default;

PermissionDragGuide::~PermissionDragGuide() { delete panel_.data(); }

QRect PermissionDragGuide::placement(std::optional<Rect> anchor, const QRect& available) {
  QRect frame(0, 0, kWidth, kHeight);
  if (anchor) {
    frame.moveTopLeft(QPoint(static_cast<int>(anchor->maxX()) + 12,
                             static_cast<int>(anchor->maxY()) - kHeight));
  } else {
    frame.moveBottomRight(available.bottomRight() - QPoint(20, 20));
  }
  // Kept inside the screen.
  if (frame.right() > available.right()) frame.moveRight(available.right());
  if (frame.bottom() > available.bottom()) frame.moveBottom(available.bottom());
  if (frame.left() < available.left()) frame.moveLeft(available.left());
  if (frame.top() < available.top()) frame.moveTop(available.top());
  return frame;
}

void PermissionDragGuide::build(PermissionKind permission) {
  delete panel_.data();
  panel_ = new QWidget(nullptr);
  panel_->setObjectName("CorvanePermissionGuide");
  configureOverlayWindow(*panel_, OverlayWindowOptions{OverlayWindowLevel::floating, false});
  panel_->setAttribute(Qt::WA_TranslucentBackground, false);
  auto* column = new QVBoxLayout(panel_);
  column->setContentsMargins(14, 12, 14, 12);
  column->setSpacing(8);
  auto* header = new QHBoxLayout;
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  auto* title = new QLabel(permission_drag_guide::text(permission == PermissionKind::accessibility
                                                           ? "permission.accessibility"
                                                           : "permission.inputMonitoring"),
                           panel_);
  QFont bold = title->font();
  bold.setBold(true);
  title->setFont(bold);
  texts->addWidget(title);
  texts->addWidget(new QLabel(permission_drag_guide::text("permission.dragGuide.removeOld"), panel_));
  texts->addWidget(new QLabel(permission_drag_guide::text("permission.dragGuide.dragApp"), panel_));
  header->addLayout(texts, 1);
  auto* close = new QPushButton(QStringLiteral("×"), panel_);
  close->setFlat(true);
  close->setFixedSize(18, 18);
  close->setAccessibleName(permission_drag_guide::text("cursor.diagnostic.close"));
  QObject::connect(close, &QPushButton::clicked, panel_, [this] { hide(); });
  header->addWidget(close, 0, Qt::AlignTop);
  column->addLayout(header);
  column->addWidget(new permission_drag_guide::ApplicationTile(panel_));
}

void PermissionDragGuide::show(PermissionKind permission, std::optional<Rect> anchor) {
  build(permission);
  visible_ = permission;
  QRect available(0, 0, 1440, 900);
  if (QScreen* screen = QGuiApplication::primaryScreen()) available = screen->availableGeometry();
  showOverlayWindow(*panel_, placement(anchor, available));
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
