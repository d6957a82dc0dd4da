#include "ui/profile/ApplicationStripView.h"

#include "app/store/ConfigStore.h"
#include "core/foundation/Localization.h"
#include "ui/common/Appearance.h"
#include "ui/controls/ApplicationChooserDialog.h"
#include "ui/profile/ProfileControls.h"
#include "ui/titles/SymbolImages.h"

#include <QHBoxLayout>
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
    setFixedSize(int(look.size), int(look.size));
    setAttribute(Qt::WA_Hover);
    setToolTip(QString::fromStdString(application_strip::iconAccessibilityLabel(profile_)));
    setAccessibleName(toolTip());
    setAccessibleDescription(QString::fromStdString(application_strip::iconAccessibilityValue(profile_)));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const Appearance look = appearance(*this);
    const auto icon = application_strip::iconLook(profile_, selected_, underMouse());
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
    QPainterPath shape;
    shape.addRoundedRect(box, 6, 6);
    if (icon.backgroundOpacity > 0) {
      p.fillPath(shape, withAlpha(icon.backgroundIsAccent ? look.accent : look.label, icon.backgroundOpacity));
    }
    const bool global = !profile_.applicationBundleID;
    const QSize picture = global ? QSize(22, 22) : QSize(18, 18);
    QColor tint = global ? look.accent : look.secondaryLabel;
    if (icon.pictureSaturation == 0) tint = QColor::fromHsvF(0, 0, tint.valueF());
    tint = withAlpha(tint, icon.pictureOpacity * tint.alphaF());
    if (!global && !picture_.isNull()) {
      // The application's own icon, grey and faded while its mappings are paused.
      QImage shown = picture_.scaled(size() - QSize(4, 4), Qt::KeepAspectRatio, Qt::SmoothTransformation)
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
      p.drawImage(QPointF((width() - shown.width()) / 2.0, (height() - shown.height()) / 2.0), shown);
      p.setOpacity(1);
    } else if (auto image = tintedSymbolImage(global ? "globe" : "app.dashed", picture, tint)) {
      p.drawImage(QPointF((width() - picture.width()) / 2.0, (height() - picture.height()) / 2.0), *image);
    }
    if (icon.showsSelectionRing) {
      p.setPen(QPen(look.accent, 1.5));
      p.drawPath(shape);
    }
    auto badge = [&](QPointF centre, const QString& glyph) {
      QRectF r(centre.x() - 6, centre.y() - 6, 12, 12);
      p.setPen(QPen(look.dark ? QColor(45, 47, 49) : Qt::white, 1));
      p.setBrush(look.accent);
      p.drawEllipse(r);
      QFont f = font();
      f.setPixelSize(7);
      f.setBold(true);
      p.setFont(f);
      p.setPen(Qt::white);
      p.drawText(r, Qt::AlignCenter, glyph);
    };
    if (icon.showsCheckmark) badge(QPointF(width() - 6, height() - 6), QStringLiteral("\u2713"));
    if (icon.showsPauseBadge) badge(QPointF(width() - 6, 6), QStringLiteral("\u2016"));
  }
  void mouseReleaseEvent(QMouseEvent*) override {
    if (select_) select_();
  }

 private:
  Profile profile_;
  std::optional<Uuid> selected_;
  std::function<void()> select_;
  QImage picture_;
};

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
  strip_.onStateChange = [this] { QMetaObject::invokeMethod(this, [this] { rebuild(); }, Qt::QueuedConnection); };
  subscriptions_.push_back(store.publishedConfiguration().subscribe([this](const CorvaneConfiguration&) {
    QMetaObject::invokeMethod(this, [this] { rebuild(); }, Qt::QueuedConnection);
  }));
  rebuild();
}

ApplicationStripView::~ApplicationStripView() { subscriptions_.clear(); }

void ApplicationStripView::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::PaletteChange && content_) rebuild();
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
  // The icons show the model's selection: an application profile, else the global profile.
  const Uuid globalID = global->id;
  const std::optional<Uuid> modelSelection = strip_.selectedProfileID();
  auto* globalIcon = new StripIcon(*global, modelSelection,
                                   [this, globalID] {
                                     strip_.select(globalID);
                                     rebuild();
                                   },
                                   QImage(), content_);
  row->addWidget(globalIcon);
  const auto apps = strip_.applicationProfiles();
  if (!apps.empty()) {
    row->addSpacing(4);
    row->addWidget(buildIconList(apps, modelSelection));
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
  iconRow->setContentsMargins(0, 2, 4, 2);
  iconRow->setSpacing(4);
  for (const auto& p : apps) {
    const Uuid id = p.id;
    QImage picture = iconFor && p.applicationBundleID ? stripPicture(iconFor(*p.applicationBundleID)) : QImage();
    iconRow->addWidget(new StripIcon(p, modelSelection, [this, id] {
      strip_.select(id);
      rebuild();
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
  row->addSpacing(5);
  auto* separator = new QWidget(content_);
  separator->setFixedSize(1, 17);
  separator->setAutoFillBackground(true);
  QPalette sp = separator->palette();
  sp.setColor(QPalette::Window, withAlpha(appearance(*this).label, 0.5));
  separator->setPalette(sp);
  row->addWidget(separator);
  row->addSpacing(6);
  if (strip_.showsPauseButton()) {
    auto* pause = makeSymbolButton(strip_.pauseSymbol().c_str(), strip_.pauseSymbol() == "pause.circle" ? QStringLiteral("\u2016") : QStringLiteral("\u25B6"),
                              profileText(strip_.pauseHelpKey()), QSize(18, 28), content_);
    QObject::connect(pause, &QToolButton::clicked, this, [this] { strip_.togglePause(); });
    row->addWidget(pause);
    row->addSpacing(6);
  }
  auto* add = makeMenuButton(content_, QStringLiteral(">_"), [this] {
    std::vector<MenuEntry> entries;
    for (auto& item : strip_.runningApplicationItems(runningApplications ? runningApplications()
                                                                           : std::vector<RunningApplicationEntry>{})) {
      entries.push_back({QString::fromStdString(item.title), item.isEnabled, item.action});
    }
    return entries;
  });
  add->setFixedSize(18, 28);
  add->setToolTip(profileText("applicationControls.addRunningApplication"));
  row->addWidget(add);
  row->addSpacing(4);
  auto* manual = makeSymbolButton("plus.app", QStringLiteral("+"), profileText("applicationControls.addManually"), QSize(18, 28), content_);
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
  more->setFixedSize(18, 28);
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
