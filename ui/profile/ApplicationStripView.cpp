#include "ui/profile/ApplicationStripView.h"

#include "app/store/ConfigStore.h"
#include "core/foundation/Localization.h"
#include "ui/common/Appearance.h"
#include "ui/controls/ApplicationChooserDialog.h"
#include "ui/controls/InlineApplicationManagementControls.h"
#include "ui/profile/ProfileControls.h"
#include "ui/titles/SymbolImages.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QPixmap>
#include <QMessageBox>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QWheelEvent>

namespace corvane::ui {

namespace application_strip_view {

// One profile's icon: the globe or the application's picture, selection ring and badges.
class StripIcon final : public QWidget {
 public:
  StripIcon(Profile profile, std::optional<Uuid> selected, std::function<void()> select, QImage picture,
            QWidget* parent)
      : QWidget(parent),
        profile_(std::move(profile)),
        selected_(selected),
        select_(std::move(select)),
        picture_(std::move(picture)) {
    const auto look = application_strip::iconLook(profile_, selected_, false);
    side_ = look.size;
    setObjectName("profileStrip.icon");
    // The icon's square with room for its badges, which stand 2 points out past its right edge
    // and past its top or bottom.
    setFixedSize(int(side_) + kBadgeRoom, int(side_) + 2 * kBadgeRoom);
    setAttribute(Qt::WA_Hover);
    setToolTip(QString::fromStdString(application_strip::iconAccessibilityLabel(profile_)));
    setAccessibleName(toolTip());
    setAccessibleDescription(QString::fromStdString(application_strip::iconAccessibilityValue(profile_)));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(0, kBadgeRoom);
    const Appearance look = appearance(*this);
    const auto icon = application_strip::iconLook(profile_, selected_, underMouse());
    const double side = side_;
    // The ring's 1.5 points stay inside the square.
    const QRectF box = QRectF(0, 0, side, side).adjusted(0.75, 0.75, -0.75, -0.75);
    QPainterPath shape;
    shape.addRoundedRect(box, 6, 6);
    if (icon.backgroundOpacity > 0) {
      p.fillPath(shape, withAlpha(icon.backgroundIsAccent ? look.accent : look.label, icon.backgroundOpacity));
    }
    const bool global = !profile_.applicationBundleID;
    // The globe at 25 points, an application without its own icon "app.dashed" at 16.
    const QSize picture = global ? QSize(25, 25) : QSize(16, 16);
    QColor tint = global ? look.accent : look.secondaryLabel;
    if (icon.pictureSaturation == 0) tint = QColor::fromHsvF(0, 0, tint.valueF());
    tint = withAlpha(tint, icon.pictureOpacity * tint.alphaF());
    if (!global && !picture_.isNull()) {
      // The application's own icon, grey and faded while its mappings are paused.
      // Fitted into the icon's square.
      QImage shown = picture_.scaled(QSize(int(side), int(side)), Qt::KeepAspectRatio, Qt::SmoothTransformation)
                         .convertToFormat(QImage::Format_ARGB32);
      if (icon.pictureSaturation == 0) {
        for (int y = 0; y < shown.height(); ++y) {
          for (int x = 0; x < shown.width(); ++x) {
            QRgb c = shown.pixel(x, y);
            int g = qGray(c);
            shown.setPixel(x, y, qRgba(g, g, g, qAlpha(c)));
          }
        }
      }
      p.setOpacity(icon.pictureOpacity);
      p.drawImage(QPointF((side - shown.width()) / 2.0, (side - shown.height()) / 2.0), shown);
      p.setOpacity(1);
    } else if (auto image = tintedSymbolImage(global ? "globe" : "app.dashed", picture, tint)) {
      p.drawImage(QPointF((side - picture.width()) / 2.0, (side - picture.height()) / 2.0), *image);
    }
    if (icon.showsSelectionRing) {
      p.setPen(QPen(look.accent, 1.5));
      p.drawPath(shape);
    }
    // A badge: the symbol at 8 points in white on an accent circle of 14, ringed 1 point in the
    // strip's own colour; set on a corner and moved 2 points out past it.
    auto badge = [&](QPointF corner, const char* symbol, const QString& fallback) {
      const QRectF r(corner.x() - 7, corner.y() - 7, 14, 14);
      p.setPen(QPen(look.dark ? QColor(45, 47, 49) : Qt::white, 1));
      p.setBrush(look.accent);
      p.drawEllipse(r);
      if (auto image = tintedSymbolImage(symbol, QSize(16, 16), Qt::white)) {
        image->setDevicePixelRatio(2);
        p.drawImage(QRectF(r.center() - QPointF(4, 4), QSizeF(8, 8)), *image);
      } else {
        QFont f = font();
        f.setPixelSize(8);
        f.setBold(true);
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(r, Qt::AlignCenter, fallback);
      }
    };
    if (icon.showsCheckmark) {
      badge(QPointF(side - 7 + 2, side - 7 + 2), "checkmark", QStringLiteral("\u2713"));
    }
    if (icon.showsPauseBadge) badge(QPointF(side - 7 + 2, 7 - 2), "pause.fill", QStringLiteral("\u2016"));
  }
  void mouseReleaseEvent(QMouseEvent*) override {
    if (select_) select_();
  }

 private:
  static constexpr int kBadgeRoom = 2;
  double side_ = 32;
  Profile profile_;
  std::optional<Uuid> selected_;
  std::function<void()> select_;
  QImage picture_;
};

// The strip's separator: 0.5 × 17 points.
class StripSeparator final : public QWidget {
 public:
  StripSeparator(QColor colour, QWidget* parent) : QWidget(parent), colour_(colour) {
    setObjectName("profileStrip.separator");
    setFixedSize(1, 17);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(QRectF(0, 0, 0.5, height()), colour_);
  }

 private:
  QColor colour_;
};

// A menu button's label: its symbol at 16 points in `tint`, with no text.
void setMenuSymbol(QToolButton& button, const char* symbol, const QColor& tint) {
  if (auto image = tintedSymbolImage(symbol, QSize(32, 32), tint)) {
    QPixmap pixmap = QPixmap::fromImage(*image);
    pixmap.setDevicePixelRatio(2);
    button.setIcon(QIcon(pixmap));
    button.setIconSize(QSize(16, 16));
    button.setText(QString());
  }
}

QImage stripPicture(const std::optional<platform::Image>& image) {
  if (!image || !image->isValid()) return {};
  QImage out(image->rgba.data(), image->width, image->height, image->width * 4, QImage::Format_RGBA8888);
  return out.copy();
}

// The icon list: wheel input, vertical or sideways, scrolls it sideways.
class IconScroll final : public QScrollArea {
 public:
  using QScrollArea::QScrollArea;

 protected:
  void wheelEvent(QWheelEvent* event) override {
    QScrollBar* bar = horizontalScrollBar();
    const double content = widget() ? widget()->width() : 0;
    const bool precise = !event->pixelDelta().isNull();
    const QPointF delta = precise ? QPointF(event->pixelDelta()) : QPointF(event->angleDelta()) / 120.0;
    auto next = application_strip::scrolledOffset(bar->value(), content, viewport()->width(), delta.x(), delta.y(), precise);
    if (!next) {
      QScrollArea::wheelEvent(event);
      return;
    }
    bar->setValue(int(std::lround(*next)));
    event->accept();
  }
};

}  // namespace application_strip_view

ApplicationStripView::ApplicationStripView(ConfigStore& store, ProfilePageModelPort& model, QWidget* parent)
    : QWidget(parent), strip_(store, model) {
  strip_.onStateChange = [this] { rebuildLater(); };
  subscriptions_.push_back(store.publishedConfiguration().subscribe([this](const CorvaneConfiguration&) { rebuildLater(); }));
  rebuild();
}

ApplicationStripView::~ApplicationStripView() { subscriptions_.clear(); }

void ApplicationStripView::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::PaletteChange && content_) rebuild();
}

void ApplicationStripView::rebuildLater() {
  QMetaObject::invokeMethod(this, [this] { rebuild(); }, Qt::QueuedConnection);
}

void ApplicationStripView::rebuild() {
  using namespace application_strip_view;
  showClearSaveFailureIfNeeded();
  delete content_;
  content_ = nullptr;
  iconList_ = nullptr;
  runningButton_ = nullptr;
  addButton_ = nullptr;
  auto global = strip_.globalProfile();
  if (!global) {
    setFixedSize(0, 36);
    return;
  }
  setFixedSize(int(std::ceil(strip_.stripWidth())), 36);
  content_ = new QWidget(this);
  content_->setGeometry(rect());
  QPalette colours = palette();
  colours.setColor(QPalette::ButtonText, colours.color(QPalette::WindowText));
  content_->setPalette(colours);
  auto* row = new QHBoxLayout(content_);
  row->setContentsMargins(2, 0, 8, 0);
  row->setSpacing(0);
  // The icons show the model's selection: an application profile, else the global profile. A
  // click selects on the spot and draws the strip again on the next turn: the icon clicked is
  // part of what is drawn again, and its click is still running.
  const Uuid globalID = global->id;
  const std::optional<Uuid> modelSelection = strip_.selectedProfileID();
  auto* globalIcon = new StripIcon(*global, modelSelection,
                                   [this, globalID] {
                                     strip_.select(globalID);
                                     rebuildLater();
                                   },
                                   QImage(), content_);
  row->addWidget(globalIcon);
  // Each icon widget is 2 points wider than its square (its badges' room), which the gap after
  // it gives back.
  const auto apps = strip_.applicationProfiles();
  if (!apps.empty()) {
    row->addSpacing(4 - 2);
    row->addWidget(buildIconList(apps, modelSelection));
    row->addSpacing(5);
  } else {
    row->addSpacing(5 - 2);
  }
  addStripControls(row);
  row->addStretch(1);
  content_->show();
  update();
}

// The application profiles' icons, scrolled to show the selected one.
QScrollArea* ApplicationStripView::buildIconList(const std::vector<Profile>& apps,
                                                 const std::optional<Uuid>& modelSelection) {
  using namespace application_strip_view;
  iconList_ = new IconScroll(content_);
  iconList_->setFrameShape(QFrame::NoFrame);
  iconList_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  iconList_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  iconList_->viewport()->setAutoFillBackground(false);
  iconList_->setFixedSize(int(strip_.iconListWidth()), 36);
  auto* icons = new QWidget;
  icons->setFixedSize(int(application_strip::iconListContentWidth(apps.size())), 36);
  auto* iconRow = new QHBoxLayout(icons);
  iconRow->setContentsMargins(0, 0, 4 - 2, 0);
  iconRow->setSpacing(4 - 2);
  for (const auto& p : apps) {
    const Uuid id = p.id;
    QImage picture = iconFor && p.applicationBundleID ? stripPicture(iconFor(*p.applicationBundleID)) : QImage();
    iconRow->addWidget(new StripIcon(p, modelSelection, [this, id] {
      strip_.select(id);
      rebuildLater();
    }, picture, icons));
  }
  iconList_->setWidget(icons);
  // The list sits on the strip's own background (setWidget turns filling on).
  icons->setAutoFillBackground(false);
  if (auto r = application_strip::selectedIconRect(apps, modelSelection)) {
    // Moves only as far as needed to show the selected icon (and the 4 points after the last).
    QScrollBar* bar = iconList_->horizontalScrollBar();
    const double visible = strip_.iconListWidth();
    double offset = bar->value();
    if (r->x < offset) offset = r->x;
    if (r->x + r->width > offset + visible) offset = r->x + r->width - visible;
    bar->setRange(0, std::max(0, icons->width() - int(visible)));
    bar->setValue(int(offset));
  }
  return iconList_;
}

// After a separator: pause, add a running application, add one by hand, and the More menu.
void ApplicationStripView::addStripControls(QHBoxLayout* row) {
  // A half-point separator in the label colour at 50 %; the plain buttons' symbols at 16 points
  // in that colour, the two menu buttons' in the secondary label colour.
  const Appearance look = appearance(*this);
  const QColor plainTint = withAlpha(look.label, 0.5);
  row->addWidget(new application_strip_view::StripSeparator(plainTint, content_));
  row->addSpacing(6);
  if (strip_.showsPauseButton()) {
    auto* pause = makeSymbolButton(strip_.pauseSymbol().c_str(), strip_.pauseSymbol() == "pause.circle" ? QStringLiteral("\u2016") : QStringLiteral("\u25B6"),
                              profileText(strip_.pauseHelpKey()), QSize(18, 28), content_, plainTint);
    pause->setObjectName("profileStrip.pause");
    QObject::connect(pause, &QToolButton::clicked, this, [this] { strip_.togglePause(); });
    row->addWidget(pause);
    row->addSpacing(6);
  }
  auto* add = makeMenuButton(content_, QStringLiteral(">_"), [this] {
    std::vector<MenuEntry> entries;
    for (auto& item : strip_.runningApplicationItems(runningApplications ? runningApplications()
                                                                           : std::vector<RunningApplicationEntry>{},
                                                         iconFor)) {
      entries.push_back({QString::fromStdString(item.title), item.isEnabled, item.action, applicationMenuIcon(item.image)});
    }
    return entries;
  });
  add->setObjectName("profileStrip.addRunning");
  add->setFixedSize(18, 28);
  application_strip_view::setMenuSymbol(*add, "terminal", look.secondaryLabel);
  add->setToolTip(profileText("applicationControls.addRunningApplication"));
  add->setAccessibleName(profileText("applicationControls.addRunningApplication"));
  row->addWidget(add);
  row->addSpacing(4);
  auto* manual = makeSymbolButton("plus.app", QStringLiteral("+"), profileText("applicationControls.addManually"),
                                  QSize(18, 28), content_, plainTint);
  manual->setObjectName("profileStrip.addManually");
  QObject::connect(manual, &QToolButton::clicked, this, [this] {
    if (!installedApplications || chooser_) return;  // one chooser at a time
    auto addChosen = [self = QPointer<ApplicationStripView>(this)](const platform::InstalledApplication& chosen) {
      if (self) self->strip_.addApplications({{chosen.bundleIdentifier, chosen.name, chosen.path}});
    };
    chooser_ = ApplicationChooserDialog::present(*installedApplications, addChosen, this);
  });
  runningButton_ = add;
  addButton_ = manual;
  row->addWidget(manual);
  row->addSpacing(6);
  auto* more = makeMenuButton(content_, QStringLiteral("\u2026"), [this] {
    std::vector<MenuEntry> entries;
    for (auto& item : strip_.moreMenuItems()) {
      auto action = item.action;
      entries.push_back({QString::fromStdString(item.title), item.isEnabled, [this, action] {
                           action();
                           if (strip_.showingClearListConfirmation()) {
                             confirm(profileText("profile.clearList.confirmTitle"), profileText("profile.clearList.confirmMessage"),
                                     profileText("profile.clearList"), [this] { strip_.confirmClearList(); });
                           } else if (strip_.showingClearConfigurationConfirmation()) {
                             confirm(QString::fromStdString(strip_.clearConfigurationTitle()),
                                     QString::fromStdString(strip_.clearConfigurationMessage()),
                                     profileText("profile.clearConfiguration"), [this] { strip_.confirmClearConfiguration(); });
                           }
                         }});
    }
    return entries;
  });
  more->setObjectName("profileStrip.more");
  more->setFixedSize(18, 28);
  application_strip_view::setMenuSymbol(*more, "ellipsis", look.secondaryLabel);
  more->setAccessibleName(profileText("applicationControls.more"));
  row->addWidget(more);
}

void ApplicationStripView::confirm(const QString& title, const QString& message, const QString& destructive,
                                   std::function<void()> onConfirm) {
  auto* box = new QMessageBox(QMessageBox::Warning, title, message, QMessageBox::Cancel, this);
  box->button(QMessageBox::Cancel)->setText(profileText("common.cancel"));
  QPushButton* confirmButton = box->addButton(destructive, QMessageBox::DestructiveRole);
  box->setAttribute(Qt::WA_DeleteOnClose);
  QObject::connect(box, &QMessageBox::finished, this, [this, box, confirmButton, onConfirm] {
    if (box->clickedButton() == confirmButton) {
      onConfirm();
    } else {
      strip_.dismissConfirmations();
    }
  });
  box->open();
}

void ApplicationStripView::showClearSaveFailureIfNeeded() {
  if (!strip_.showingClearSaveFailure() || failureAlert_) return;
  // The title is the message's first line too: a window-modal alert may show no title bar.
  const QString title = QString::fromStdString(strip_.clearSaveFailureTitle());
  auto* box = new QMessageBox(QMessageBox::Warning, title, title, QMessageBox::Ok, this);
  box->setObjectName("profile.clearSaveFailure");
  box->setInformativeText(QString::fromStdString(strip_.clearSaveFailureMessage()));
  box->button(QMessageBox::Ok)->setText(profileText("common.ok"));
  box->setAttribute(Qt::WA_DeleteOnClose);
  QObject::connect(box, &QMessageBox::finished, this, [this] { strip_.dismissClearSaveFailure(); });
  failureAlert_ = box;
  box->open();
}

void ApplicationStripView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const Appearance look = appearance(*this);
  QPainterPath shape;
  shape.addRoundedRect(QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25), 8, 8);
  p.fillPath(shape, look.dark ? withAlpha(look.label, 0.03) : QColor(Qt::white));
  p.setPen(QPen(look.dark ? QColor(80, 85, 90) : QColor(230, 230, 230), 0.5));
  p.drawPath(shape);
}

}  // namespace corvane::ui
