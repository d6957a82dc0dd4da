#include "ui/profile/ProfilePageView.h"
#include "ui/controls/MappingBulkActionsMenu.h"

#include <algorithm>
#include <cmath>

#include "app/store/ConfigStore.h"
#include "core/foundation/Localization.h"
#include "core/titles/ActionSymbols.h"
#include "core/titles/ActionTitles.h"
#include "platform/UserDefaults.h"
#include "ui/common/Appearance.h"
#include "ui/common/LocalizedText.h"
#include "ui/controls/AppearanceAwarePopUpButton.h"
#include "ui/controls/ApplicationProfileScopeDecoration.h"
#include "ui/controls/ContentListDivider.h"
#include "ui/controls/ControlStyle.h"
#include "ui/controls/HoverFade.h"
#include "ui/panels/MappingEditorPageFactory.h"
#include "ui/panels/WindowGlyphImages.h"
#include "ui/profile/AssignmentCardView.h"
#include "ui/profile/ChordPickerDialog.h"
#include "ui/profile/MousePictureView.h"
#include "ui/profile/ProfileControls.h"
#include "ui/profile/ProfileTabPageFactory.h"
#include "ui/titles/SymbolImages.h"
#include "core/vocabulary/StoredSettingKeys.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QGraphicsBlurEffect>
#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QHelpEvent>
#include <QToolButton>
#include <QToolTip>
#include <QVariantAnimation>
#include <QVBoxLayout>
#include <QWindow>

namespace corvane::ui {

namespace profile_page_view {

// The outline of a panel of the page, laid over its content: the hairline, and the square
// top-trailing corner's glow and border of an application profile's panel. Clicks pass through.
class PanelOutline final : public QWidget {
 public:
  PanelOutline(bool flatTopTrailing, QWidget* panel) : QWidget(panel), flat_(flatTopTrailing) {
    setObjectName("profile.panelOutline");
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25);
    const QPainterPath outline =
        applicationProfileScopePath(bounds, ApplicationProfileScopePanelShape{flat_, false, 0});
    // The square corner marks an application profile's panel: its glow and border go with it.
    const Appearance look = appearance(*this);
    if (flat_) paintApplicationProfileScope(p, bounds, outline, look);
    p.setPen(QPen(profileHairline(look.dark), 0.5));
    p.drawPath(outline);
  }

 private:
  bool flat_;
};

// A panel of the page: its content, with its outline over it.
class PanelFrame final : public QWidget {
 public:
  PanelFrame(bool flatTopTrailing, QWidget* parent)
      : QWidget(parent), outline_(new PanelOutline(flatTopTrailing, this)) {}
  // Once the content is in place: the outline goes on top.
  void raiseOutline() { outline_->raise(); }

 protected:
  void resizeEvent(QResizeEvent*) override { outline_->setGeometry(rect()); }

 private:
  PanelOutline* outline_;
};

// The table's divider: the lists' half-point line, as wide as the table less 18 points at each
// side.
class MappingTableDivider final : public QWidget {
 public:
  explicit MappingTableDivider(QWidget* parent) : QWidget(parent) {
    setObjectName("mappingTable.divider");
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedHeight(1);
    auto* line = new QHBoxLayout(this);
    line->setContentsMargins(kInset, 0, kInset, 0);
    auto* hairline = new ContentListDivider(0.5, this);
    hairline->setObjectName("mappingTable.divider.line");
    line->addWidget(hairline);
  }
  static constexpr int kInset = 18;
};

// The chord action's icon in its 21 × 15 frame: the action's navigation picture, else its
// layout's or arrangement's symbol, fitted into the frame; else its symbol at the cell's 12
// points. A mask tinted in `tint`, at twice the resolution.
std::optional<QImage> chordActionIcon(const MappingAction& action, const QColor& tint) {
  constexpr double kWidth = 21, kHeight = 15, kScale = 2;
  std::optional<QImage> mask = WindowNavigationGlyph::image(action, kWidth, kHeight, kScale);
  if (!mask) {
    std::optional<WindowPanelCommand> command;
    if (const auto* tiling = action.getIf<MappingAction::WindowTiling>()) command = WindowPanelCommand::layout(tiling->value);
    if (const auto* arrangement = action.getIf<MappingAction::WindowArrangementAction>()) {
      command = WindowPanelCommand::arrange(arrangement->value);
    }
    if (command) mask = WindowLayoutGlyph::symbolImage(*command, kWidth, kHeight, kScale);
  }
  QImage image;
  if (mask) {
    image = tintedDrawing(*mask, tint);
  } else if (auto symbol = tintedSymbolImage(mappingActionSymbolName(action), QSize(int(12 * kScale), int(12 * kScale)), tint)) {
    image = *symbol;
  } else {
    return std::nullopt;
  }
  image.setDevicePixelRatio(kScale);
  return image;
}

QLabel* label(const QString& text, int pixelSize, QFont::Weight weight, QWidget* parent) {
  auto* l = new QLabel(text, parent);
  QFont f = l->font();
  f.setPixelSize(pixelSize);
  f.setWeight(weight);
  l->setFont(f);
  return l;
}

// One chord row: number, trigger, modifiers, function, and the actions shown while the row is
// hovered or selected. A press selects; a double click edits the trigger or the action.
class ChordRowView final : public QWidget {
 public:
  static constexpr double kInset = 18;
  static constexpr double kModifiersLeft = kInset + 30 + 8 + 208 + 8;
  static constexpr double kFunctionLeft = kInset + 322 + 8;

  ChordRowView(const ChordRow& row, QWidget* parent) : QWidget(parent), row_(row) {
    setFixedHeight(32);
    setAttribute(Qt::WA_Hover);
    hover_ = new HoverFade(this);
    divider_ = new ContentListDivider(0.5, this);
    divider_->setObjectName("chords.row.divider");
  }
  std::function<void()> select, editTrigger, editAction, hoverChanged;
  // The row's context menu: edit the action (selecting the row) or delete the chord.
  std::function<void()> editActionFromMenu, deleteFromMenu;
  std::function<void(bool)> setHovered;
  QWidget* actions = nullptr;
  HoverFade* hoverFade() const { return hover_; }
  // A row drawn again under the pointer starts hovered, with nothing to fade from.
  void showHovered() {
    hover_->setHovered(true);
    hover_->animation()->setCurrentTime(hover_->animation()->duration());
  }

 protected:
  void resizeEvent(QResizeEvent*) override {
    // The table's divider over the row's bottom edge.
    divider_->setGeometry(int(kInset), height() - 1, std::max(0, width() - 2 * int(kInset)), 1);
  }
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    const Appearance look = appearance(*this);
    const QColor text = profileTextColor(look.dark);
    if (row_.isSelected) {
      p.fillRect(rect(), withAlpha(look.label, 0.08));
    } else if (hover_->value() > 0) {
      p.fillRect(rect(), withAlpha(text, 0.045 * hover_->value()));
    }
    QFont f = font();
    f.setPixelSize(12);
    p.setFont(f);
    QFontMetricsF m(f);
    p.setPen(text);
    p.drawText(QRectF(kInset, 0, 30, height()), Qt::AlignCenter, QString::fromStdString(row_.indexText));
    {
      // The trigger title whole where a smaller size fits it in its room.
      const double room = mappingTableTriggerTextWidth(row_.mapping.trigger.modifiers);
      QFont trigger = f;
      trigger.setPixelSize(int(mappingTableTriggerFontSize(
          row_.triggerTitle, row_.mapping.trigger.modifiers, [this](const std::string& text, double size) {
            QFont measured = font();
            measured.setPixelSize(int(size));
            return QFontMetricsF(measured).horizontalAdvance(QString::fromStdString(text));
          })));
      p.setFont(trigger);
      const QString title = QString::fromStdString(row_.triggerTitle);
      const QString drawn = QFontMetricsF(trigger).elidedText(title, Qt::ElideRight, room);
      p.drawText(QRectF(kInset + 38, 0, room, height()), Qt::AlignLeft | Qt::AlignVCenter, drawn);
      // A title that runs on over the empty modifier column makes that column the trigger's.
      triggerHelpWidth_ = QFontMetricsF(trigger).horizontalAdvance(drawn) > 208 ? room : 208;
      p.setFont(f);
    }
    const ModifierLabelLayout modifiers =
        modifierLabelLayout(row_.mapping.trigger.modifiers, [this](const std::string& text, double size) {
          QFont measured = font();
          measured.setPixelSize(int(size));
          return QFontMetricsF(measured).horizontalAdvance(QString::fromStdString(text));
        });
    {
      // At most three lines, a point closer together once there are three.
      QFont small = f;
      small.setPixelSize(int(modifiers.fontSize));
      p.setFont(small);
      const QStringList lines = QString::fromStdString(modifiers.text).split('\n').mid(0, 3);
      const QFontMetricsF sm(small);
      const double spacing = lines.size() >= 3 ? -1 : 0;
      const double lineHeight = sm.height() + spacing;
      double y = (height() - (lines.size() * sm.height() + (lines.size() - 1) * spacing)) / 2.0;
      for (const QString& line : lines) {
        p.drawText(QRectF(kModifiersLeft, y, 68, sm.height()), Qt::AlignLeft | Qt::AlignVCenter, line);
        y += lineHeight;
      }
      p.setFont(f);
    }
    const double functionWidth = width() - kFunctionLeft - kInset - 86 - 8;
    // Action icon, then the title (or the shortcut), the disabled note and the warning.
    const QRectF icon(kFunctionLeft, (height() - 15) / 2.0, 21, 15);
    if (auto image = chordActionIcon(row_.mapping.action, look.accent)) {
      const QSizeF shown = image->deviceIndependentSize();
      p.drawImage(QRectF(icon.center() - QPointF(shown.width() / 2, shown.height() / 2), shown), *image);
    }
    QString function = QString::fromStdString(row_.shortcut ? row_.shortcutTitle : row_.functionTitle);
    double x = icon.right() + 7;
    double room = std::max(0.0, kFunctionLeft + functionWidth - x);
    QString notes;
    if (!row_.mapping.isEnabled) notes = profileText("mapping.disabled");
    double notesWidth = notes.isEmpty() ? 0 : m.horizontalAdvance(notes) + 7;
    double warningWidth = row_.isAvailable ? 0 : 18;
    const double textRoom = std::max(0.0, room - notesWidth - warningWidth);
    // A shortcut whose keys' names do not fit shows its glyphs; the tip (the function title) names them.
    if (row_.shortcut && !row_.shortcutGlyphTitle.empty()) {
      function = QString::fromStdString(
          fittedModifierText(row_.shortcutTitle, row_.shortcutGlyphTitle, [&](const std::string& t) {
            return m.horizontalAdvance(QString::fromStdString(t)) <= textRoom;
          }).text);
    }
    QString shown = m.elidedText(function, Qt::ElideRight, textRoom);
    p.drawText(QRectF(x, 0, room, height()), Qt::AlignLeft | Qt::AlignVCenter, shown);
    x += m.horizontalAdvance(shown) + 7;
    if (!notes.isEmpty()) {
      p.setPen(look.secondaryLabel);
      p.drawText(QRectF(x, 0, notesWidth, height()), Qt::AlignLeft | Qt::AlignVCenter, notes);
      x += notesWidth;
    }
    warningRect_ = QRectF();
    if (!row_.isAvailable) {
      warningRect_ = QRectF(x, (height() - 14) / 2.0, 14, 14);
      if (auto image = tintedSymbolImage("exclamationmark.triangle.fill", QSize(14, 14), QColor(255, 149, 0))) {
        p.drawImage(warningRect_.topLeft(), *image);
      } else {
        p.setPen(QColor(255, 149, 0));
        p.drawText(QRectF(x, 0, 16, height()), Qt::AlignCenter, QStringLiteral("!"));
      }
    }
  }
  bool event(QEvent* event) override {
    // Over the trigger its whole title (it may be cut), over the modifiers their names, over the
    // warning why, elsewhere the function's title.
    if (event->type() == QEvent::ToolTip) {
      auto* help = static_cast<QHelpEvent*>(event);
      QToolTip::showText(help->globalPos(), helpAt(help->pos()), this);
      return true;
    }
    return QWidget::event(event);
  }
  void mousePressEvent(QMouseEvent*) override {
    if (select) select();
  }
  void mouseDoubleClickEvent(QMouseEvent* event) override {
    const bool onTrigger = event->position().x() < kFunctionLeft;
    if (onTrigger && editTrigger) editTrigger();
    if (!onTrigger && editAction) editAction();
  }
  void contextMenuEvent(QContextMenuEvent* event) override {
    // A window of its own: choosing an item may rebuild the list, and this row with it.
    auto* menu = new QMenu();
    menu->setObjectName("chords.rowMenu");
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (const auto& entry : {std::pair{"mapping.editAction", editActionFromMenu},
                              std::pair{"mapping.deleteChord", deleteFromMenu}}) {
      QAction* item = menu->addAction(profileText(entry.first));
      QObject::connect(item, &QAction::triggered, menu, [call = entry.second] {
        if (call) call();
      });
    }
    menu->popup(event->globalPos());
  }
  void enterEvent(QEnterEvent*) override {
    hover_->setHovered(true);
    if (setHovered) setHovered(true);
  }
  void leaveEvent(QEvent*) override {
    hover_->setHovered(false);
    if (setHovered) setHovered(false);
  }

 private:
  QString helpAt(QPointF at) const {
    const double x = at.x();
    if (x >= kInset + 38 && x < kInset + 38 + triggerHelpWidth_) {
      return QString::fromStdString(row_.triggerTitle);
    }
    if (x >= kModifiersLeft && x < kModifiersLeft + 68) {
      const std::vector<std::string> names = compactModifierNames(row_.mapping.trigger.modifiers);
      if (names.empty()) return profileText("common.none");
      QStringList joined;
      for (const auto& name : names) joined << QString::fromStdString(name);
      return joined.join(QStringLiteral(" + "));
    }
    if (warningRect_.contains(at)) return profileText("mapping.unavailableOnDevice");
    return QString::fromStdString(row_.functionTitle);
  }

  ChordRow row_;
  HoverFade* hover_ = nullptr;
  ContentListDivider* divider_ = nullptr;
  // Where the trigger's title and the warning were drawn, for their help.
  double triggerHelpWidth_ = 208;
  QRectF warningRect_;
};

// The veil over a paused application profile's content: the content below is drawn at 0.72
// (the settings background over it at 0.28), then a 16-point rounded panel of white at 0.14,
// outlined in white at 0.72 except in the dark appearance. It takes every click meant for the
// content below.
class PausedCoverBackdrop final : public QWidget {
 public:
  explicit PausedCoverBackdrop(QWidget* parent) : QWidget(parent) {
    setObjectName("profile.pausedCover.backdrop");
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), withAlpha(settingsWindowBackgroundColor(palette()), 0.28));
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
    p.fillPath(shape, withAlpha(QColor(Qt::white), 0.14));
    if (!appearance(*this).dark) {
      p.setPen(QPen(withAlpha(QColor(Qt::white), 0.72), 1));
      p.drawPath(shape);
    }
  }
  void mousePressEvent(QMouseEvent* event) override { event->accept(); }
};

}  // namespace profile_page_view


ProfilePageView::ProfilePageView(platform::Host& host, ConfigStore& store, ProfilePageModelPort& model, Profile profile,
                                 DeviceIdentity device, ProfilePageTab tab, MappingEditorPageFactory& editors,
                                 QWidget* parent, ProfileTabPageFactory* tabPages)
    : QWidget(parent),
      host_(host),
      store_(store),
      page_(store, model, std::move(profile), std::move(device), tab, host.symbolicHotKeys()),
      editors_(editors),
      tabPages_(tabPages ? *tabPages : PlaceholderProfileTabPageFactory::shared()),
      newChordSession_(std::make_unique<ChordPickerSheetSession>()),
      triggerSession_(std::make_unique<ChordPickerSheetSession>()),
      self_(std::make_shared<ProfilePageView*>(this)) {
  setFixedSize(kWidth, kHeight);
  page_.onStateChange = [this] {
    syncSheets();
    // Rebuilt on the next turn: the widget that asked may still be running its handler.
    QMetaObject::invokeMethod(this, [this] { rebuild(); }, Qt::QueuedConnection);
  };
  page_.presentChordPicker = [this](ChordPickerKind kind, const std::optional<MouseMapping>& mapping) {
    presentChordPicker(kind, mapping);
  };
  // The content speaks the interface language's locale; "system" follows the system's.
  auto applyLocale = [this] {
    applyLocaleIdentifier(*this, ProfilePage::contentLocaleIdentifier(host_.defaults().standard().string(StoredSettingKeys::kLanguage)));
  };
  applyLocale();
  subscriptions_.push_back(host_.defaults().standard().observe(
      StoredSettingKeys::kLanguage, [this, applyLocale](const std::optional<platform::DefaultsValue>&) {
        QMetaObject::invokeMethod(this, applyLocale, Qt::QueuedConnection);
      }));
  subscriptions_.push_back(store_.publishedConfiguration().subscribe([this](const CorvaneConfiguration&) {
    QMetaObject::invokeMethod(this, [this] { rebuild(); }, Qt::QueuedConnection);
  }));
  rebuild();
}

ProfilePageView::~ProfilePageView() {
  qApp->removeEventFilter(this);
  liveFeedback_.reset();
  subscriptions_.clear();
  *self_ = nullptr;
  // An open clear confirmation (a sheet of the window) goes with the page, as its other sheets do.
  if (chordsMore_) {
    if (QMessageBox* box = chordsMore_->confirmation()) {
      box->disconnect();
      delete box;
    }
  }
  sheets_.windowClosed();
}

void ProfilePageView::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::PaletteChange && content_) rebuild();
}

void ProfilePageView::setTab(ProfilePageTab tab) {
  page_.setTab(tab);
  rebuild();
}

void ProfilePageView::setProfile(const Profile& profile) {
  const bool covered = page_.showsPausedCover();
  page_.setProfile(profile);
  if (page_.showsPausedCover() != covered) rebuild();
}

void ProfilePageView::setActiveControl(std::optional<int64_t> control) {
  if (control == activeControl_) return;
  activeControl_ = control;
  redrawCards();
}

void ProfilePageView::modelChanged() {
  if (!content_ || shownContentEnabled_ != page_.isContentEnabled()) {
    rebuild();
    return;
  }
  redrawCards();
}

void ProfilePageView::redrawCards() {
  // Only the buttons tab shows the cards. They and the picture follow in place: a press of the
  // page's own mouse must not rebuild the list it is pressing in (the diagnostics tools, the
  // scroll position and an open popover stay as they are).
  if (page_.tab() != ProfilePageTab::buttons) return;
  QWidget* column = cardGrid_ ? cardGrid_->parentWidget() : nullptr;
  if (!column || !column->layout() || !picture_) {
    rebuild();
    return;
  }
  picture_->setActiveButton(activeControl_);
  // The same controls keep their cards, so that each fades to its new look; other controls
  // get a new grid.
  std::vector<AssignmentCard> cards = page_.assignmentCards(activeControl_);
  const bool sameControls = std::ranges::equal(cards, cardViews_, [](const AssignmentCard& card, const auto& view) {
    if (!view || card.button != view->card().button || card.control.has_value() != view->card().control.has_value()) {
      return false;
    }
    return !card.control || card.control->id() == view->card().control->id();
  });
  if (sameControls) {
    for (size_t i = 0; i < cards.size(); ++i) {
      connectCard(*cardViews_[i], cards[i]);
      cardViews_[i]->setCard(std::move(cards[i]));
    }
    return;
  }
  // Cards that came in or went may change whether the list scrolls.
  if (buttonsList_) fitListScrolling(*buttonsList_);
  QWidget* grid = buildCardGrid(column, cardGridTrailingMargin_);
  delete column->layout()->replaceWidget(cardGrid_, grid);
  delete cardGrid_.data();
  cardGrid_ = grid;
  grid->show();
}

void ProfilePageView::setDiagnosticsTools(std::function<QWidget*(QWidget* parent)> make) {
  makeDiagnostics_ = std::move(make);
  delete diagnostics_.data();
  rebuild();
}

void ProfilePageView::setShowsLiveInputFeedback(bool shows) {
  if (shows == showsLiveInputFeedback_) return;
  showsLiveInputFeedback_ = shows;
  rebuild();
}

void ProfilePageView::disarmDeleteButtons() {
  qApp->removeEventFilter(this);
  bool any = false;
  for (auto& [id, button] : deleteButtons_) {
    any |= button.isArmed();
    button.disarm();
  }
  if (any) QMetaObject::invokeMethod(this, [this] { rebuild(); }, Qt::QueuedConnection);
}

bool ProfilePageView::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress: {
      auto* key = static_cast<QKeyEvent*>(event);
      if (key->isAutoRepeat()) return false;
      const bool confirming = key->key() == Qt::Key_Return || key->key() == Qt::Key_Space || key->key() == Qt::Key_Enter;
      if (confirming && armedButton_ && armedButton_->hasFocus()) return false;
      disarmDeleteButtons();
      return key->key() == Qt::Key_Escape;  // swallowed, so a sheet around the table does not close
    }
    case QEvent::MouseButtonPress: {
      // A press reaches this filter several times, first as the window's native window and then
      // as each widget on its way: judge it by where it lands, not by which object receives it.
      const auto* mouse = static_cast<QMouseEvent*>(event);
      const QPoint at = mouse->globalPosition().toPoint();
      QWidget* buttonWindow = armedButton_ ? armedButton_->window() : nullptr;
      auto* widget = qobject_cast<QWidget*>(watched);
      const bool inButtonWindow =
          buttonWindow && (widget ? widget->window() == buttonWindow
                                  : watched == buttonWindow->windowHandle());
      const bool onButton = inButtonWindow && armedButton_->isVisible() &&
                            armedButton_->rect().contains(armedButton_->mapFromGlobal(at));
      // Only a left click on the button itself keeps it armed (and may confirm).
      if (!onButton || mouse->button() != Qt::LeftButton) disarmDeleteButtons();
      return false;
    }
    case QEvent::Leave:
      // The pointer leaves the armed button.
      if (armedButton_ && watched == armedButton_.data()) disarmDeleteButtons();
      return false;
    case QEvent::Wheel:
    case QEvent::ApplicationDeactivate:
    case QEvent::WindowDeactivate:
      disarmDeleteButtons();
      return false;
    case QEvent::Close:
    case QEvent::Hide:
      // The button's window closes or hides, or the button leaves it.
      if (armedButton_ && (watched == armedButton_->window() || watched == armedButton_.data())) disarmDeleteButtons();
      return false;
    case QEvent::WindowStateChange:
      if (armedButton_ && watched == armedButton_->window() && armedButton_->window()->isMinimized()) {
        disarmDeleteButtons();
      }
      return false;
    default: return false;
  }
}

void ProfilePageView::rebuild() {
  armedButton_ = nullptr;
  // Arming redraws the rows: a delete button that had the keyboard focus keeps it, so that Space
  // or Return confirms.
  std::optional<Uuid> focusedDelete;
  for (const auto& [id, button] : deleteButtonViews_) {
    if (button && button->hasFocus()) focusedDelete = id;
  }
  deleteButtonViews_.clear();
  // The tab's own page and the diagnostics tools outlive the content they sit in.
  if (tabPage_) {
    tabPage_->hide();
    tabPage_->setParent(this);
  }
  if (diagnostics_) {
    diagnostics_->hide();
    diagnostics_->setParent(this);
  }
  if (chordsMore_) {
    chordsMore_->hide();
    chordsMore_->setParent(this);
  }
  // The buttons list keeps its place when it is drawn again.
  const int listPosition = buttonsList_ ? buttonsList_->verticalScrollBar()->value() : 0;
  const bool wasButtons = buttonsList_ != nullptr;
  buttonsList_ = nullptr;
  cardGrid_ = nullptr;
  cardViews_.clear();
  picture_ = nullptr;
  delete content_;
  content_ = new QWidget(this);
  content_->setGeometry(0, 0, kWidth, kHeight);
  // Buttons take the page's text and background colours in either appearance.
  QPalette colours = palette();
  colours.setColor(QPalette::ButtonText, colours.color(QPalette::WindowText));
  colours.setColor(QPalette::Button, colours.color(QPalette::Window));
  content_->setPalette(colours);
  auto* inner = new QWidget(content_);
  inner->setGeometry(content_->rect());
  switch (page_.tab()) {
    case ProfilePageTab::buttons: buildButtonsTab(inner); break;
    case ProfilePageTab::chords: buildChordsTab(inner); break;
    case ProfilePageTab::wheel:
    case ProfilePageTab::cursor:
    case ProfilePageTab::trackpad: {
      if (!tabPage_ || tabPageTab_ != page_.tab()) {
        delete tabPage_.data();
        tabPage_ = tabPages_.makeTabPage(
            ProfileTabPageContext{host_, store_, page_.model(), page_.profile(), page_.device(), page_.tab()}, inner);
        tabPageTab_ = page_.tab();
      }
      tabPage_->setParent(inner);
      tabPage_->setGeometry(inner->rect());
      tabPage_->show();
      break;
    }
  }
  if (tabPage_ && tabPage_->parent() == this) {
    delete tabPage_.data();
    tabPageTab_.reset();
  }
  if (page_.showsPausedCover()) {
    auto* blur = new QGraphicsBlurEffect(inner);
    blur->setBlurRadius(4.4);
    inner->setGraphicsEffect(blur);
    inner->setEnabled(false);
    buildCover();
  }
  shownContentEnabled_ = page_.isContentEnabled();
  content_->setEnabled(shownContentEnabled_);
  if (page_.contentOpacity() < 1) {
    auto* dim = new QGraphicsOpacityEffect(content_);
    dim->setOpacity(page_.contentOpacity());
    content_->setGraphicsEffect(dim);
  }
  content_->show();
  if (buttonsList_ && wasButtons && listPosition > 0) {
    buttonsList_->widget()->layout()->activate();
    buttonsList_->verticalScrollBar()->setValue(listPosition);
  }
  if (focusedDelete) {
    if (QWidget* button = deleteButtonViews_[*focusedDelete]; button && button->isVisible()) {
      button->setFocus(Qt::OtherFocusReason);
    }
  }
}

void ProfilePageView::buildCover() {
  auto* cover = new profile_page_view::PausedCoverBackdrop(content_);
  cover->setGeometry(content_->rect());
  auto* layout = new QVBoxLayout(cover);
  layout->setContentsMargins(24, 24, 24, 24);
  layout->setSpacing(7);
  layout->addStretch(1);
  // The message is at most 420 points wide (less when the cover is narrower) and wraps only
  // past that; each label is sized to its wrapped lines, since a centred label in a layout
  // would otherwise get Qt's narrow guess for wrapped text and lose its second line.
  const int room = std::min(420, cover->width() - 48);
  auto fitted = [room](QLabel* l) {
    l->setAlignment(Qt::AlignCenter);
    l->setWordWrap(true);
    const int width = std::max(1, std::min(room, l->fontMetrics().horizontalAdvance(l->text()) + 1));
    l->setFixedSize(width, l->heightForWidth(width));
    return l;
  };
  auto* title = fitted(profile_page_view::label(QString::fromStdString(page_.pausedCoverTitle().value_or("")), 20,
                                                QFont::DemiBold, cover));
  auto* text = fitted(profile_page_view::label(profileText("profile.applicationMappingsPaused.usingGlobalFormat"), 13,
                                               QFont::Normal, cover));
  // The title in the label colour, the explanation in the secondary label colour.
  text->setObjectName("profile.pausedCover.explanation");
  QPalette explanation = text->palette();
  explanation.setColor(QPalette::WindowText, appearance(*this).secondaryLabel);
  text->setPalette(explanation);
  auto* resume = new QPushButton(profileText("profile.applicationMappingsPaused.resume"), cover);
  resume->setDefault(true);
  QObject::connect(resume, &QPushButton::clicked, this, [this] { page_.resumeApplicationMappings(); });
  layout->addWidget(title, 0, Qt::AlignHCenter);
  layout->addWidget(text, 0, Qt::AlignHCenter);
  layout->addWidget(resume, 0, Qt::AlignHCenter);
  layout->addStretch(1);
  cover_ = cover;
}

void ProfilePageView::buildButtonsTab(QWidget* into) {
  auto* row = new QHBoxLayout(into);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(8);
  auto* panel = new profile_page_view::PanelFrame(false, into);
  panel->setFixedSize(498, kHeight);
  auto* scroll = new QScrollArea(panel);
  scroll->setObjectName("profile.buttonsList");
  scroll->setGeometry(panel->rect());
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->viewport()->setAutoFillBackground(false);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  fitListScrolling(*scroll);
  auto* column = new QWidget;
  column->setAutoFillBackground(false);
  auto* columnLayout = new QVBoxLayout(column);
  columnLayout->setContentsMargins(0, 0, 0, 0);
  columnLayout->setSpacing(0);
  cardGrid_ = buildCardGrid(column, cardGridTrailingMargin_);
  columnLayout->addWidget(cardGrid_);
  if (makeDiagnostics_) columnLayout->addWidget(buildDiagnosticsSection(column, cardGridTrailingMargin_));
  columnLayout->addStretch(1);
  scroll->setWidget(column);
  column->setAutoFillBackground(false);  // setWidget turns filling on; the panel shows through
  buttonsList_ = scroll;
  auto* background = new QToolButton(panel);
  background->setAutoRaise(true);
  background->setGeometry(498 - 18 - 28, 0, 28, 28);
  background->setToolTip(profileText("backgroundWindowClick.open"));
  background->setAccessibleName(profileText("backgroundWindowClick.open"));
  // The settings' template image, 16 points in the palette's icon colour (a clear square without it).
  background->setObjectName("profile.backgroundWindowClick");
  background->setIconSize(QSize(16, 16));
  if (auto image = tintedBundleIcon("AdvancedButtonSettings", 16, profileIconColor(appearance(*this).dark))) {
    background->setIcon(*image);
  }
  QObject::connect(background, &QToolButton::clicked, this, [this] {
    if (openBackgroundWindowClickSettings) openBackgroundWindowClickSettings();
  });
  panel->raiseOutline();
  row->addWidget(panel);
  auto* picture = new MousePictureView(into);
  picture->setDevice(page_.device());
  picture->setActiveButton(activeControl_);
  picture->setShowsLiveInputFeedback(showsLiveInputFeedback_);
  picture->setFlatTopTrailingCorner(page_.applicationProfileName().has_value());
  picture_ = picture;
  row->addWidget(picture);
  row->addStretch(1);
}

void ProfilePageView::fitListScrolling(QScrollArea& list) {
  // The diagnostics section lies below the cards, so with it the list always scrolls.
  const bool scrolls = page_.gridMetrics().needsScrolling || makeDiagnostics_;
  list.setVerticalScrollBarPolicy(scrolls ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
  // The scroll bar takes its width from the trailing margin, so two columns of cards still fit.
  const int bar = scrolls ? list.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &list) : 0;
  cardGridTrailingMargin_ = std::max(2, 18 - bar);
}

// The assignment cards in one flexible column or two of 221 points.
QWidget* ProfilePageView::buildCardGrid(QWidget* parent, int trailingMargin) {
  const AssignmentGridMetrics metrics = page_.gridMetrics();
  auto* grid = new QWidget(parent);
  grid->setAutoFillBackground(false);
  auto* gridLayout = new QGridLayout(grid);
  gridLayout->setContentsMargins(18, 28, trailingMargin, 28);
  gridLayout->setHorizontalSpacing(18);
  gridLayout->setVerticalSpacing(int(metrics.rowSpacing));
  int index = 0;
  cardViews_.clear();
  for (const AssignmentCard& card : page_.assignmentCards(activeControl_)) {
    auto* view = new AssignmentCardView(card, grid);
    if (metrics.columns == 2) view->setFixedWidth(221);
    connectCard(*view, card);
    cardViews_.emplace_back(view);
    gridLayout->addWidget(view, index / metrics.columns, index % metrics.columns);
    ++index;
  }
  return grid;
}

void ProfilePageView::connectCard(AssignmentCardView& view, const AssignmentCard& card) {
  // The card's menu may outlive the card and the page: its restore then does nothing.
  std::weak_ptr<ProfilePageView*> weak = self_;
  if (card.button) {
    const int64_t b = *card.button;
    view.edit = [this, b] { page_.editButtonMapping(b); };
    view.restoreDefault = [weak, b] {
      if (auto self = weak.lock(); self && *self) (*self)->page_.restoreButtonDefault(b);
    };
  } else if (card.control) {
    const RegisteredPhysicalControl control = *card.control;
    view.edit = [this, control] { page_.editExtendedControl(control); };
    view.restoreDefault = [weak, control] {
      if (auto self = weak.lock(); self && *self) (*self)->page_.restoreExtendedControlDefault(control);
    };
  }
}

// The "Diagnostics" heading and the tools, made on first use and moved into each new list.
QWidget* ProfilePageView::buildDiagnosticsSection(QWidget* parent, int trailingMargin) {
  auto* section = new QWidget(parent);
  section->setObjectName("profile.diagnostics");
  auto* layout = new QVBoxLayout(section);
  layout->setContentsMargins(18, 0, trailingMargin, 28);
  layout->setSpacing(8);
  layout->addWidget(profile_page_view::label(profileText("diagnostics.tools"), 13, QFont::Medium, section));
  if (!diagnostics_) diagnostics_ = makeDiagnostics_(section);
  if (diagnostics_) {
    diagnostics_->setParent(section);
    layout->addWidget(diagnostics_);
    diagnostics_->show();
  }
  return section;
}

void ProfilePageView::buildChordsTab(QWidget* into) {
  auto* panel = new profile_page_view::PanelFrame(page_.applicationProfileName().has_value(), into);
  panel->setGeometry(into->rect());
  auto* column = new QVBoxLayout(panel);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  const auto rows = page_.chordRows();
  column->addWidget(buildChordsHeader(panel, rows));

  column->addWidget(new profile_page_view::MappingTableDivider(panel));

  auto* scroll = new QScrollArea(panel);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  // The table scrolls without indicators.
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->viewport()->setAutoFillBackground(false);
  auto* list = new QWidget;
  auto* listLayout = new QVBoxLayout(list);
  listLayout->setContentsMargins(0, 0, 0, 0);
  listLayout->setSpacing(0);
  for (const ChordRow& r : rows) listLayout->addWidget(makeChordRow(r, list));
  if (rows.empty()) {
    // The plus symbol at 18 points over the hint at 13, 8 apart, both in the secondary label
    // colour, centred in the list's width and at least 180 points high.
    auto* hint = new QPushButton(list);
    hint->setObjectName("chords.addHint");
    hint->setFlat(true);
    hint->setMinimumHeight(180);
    hint->setAccessibleName(profileText("chords.addHint"));
    const QColor secondary = appearance(*this).secondaryLabel;
    auto* stack = new QVBoxLayout(hint);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(8);
    stack->addStretch(1);
    auto* plus = new QLabel(hint);
    plus->setObjectName("chords.addHint.symbol");
    plus->setAttribute(Qt::WA_TransparentForMouseEvents);
    if (auto image = tintedSymbolImage("plus", QSize(36, 36), secondary)) {
      QPixmap pixmap = QPixmap::fromImage(*image);
      pixmap.setDevicePixelRatio(2);
      plus->setPixmap(pixmap);
    } else {
      plus->setText(QStringLiteral("+"));
    }
    plus->setFixedSize(18, 18);
    stack->addWidget(plus, 0, Qt::AlignHCenter);
    auto* text = profile_page_view::label(profileText("chords.addHint"), 13, QFont::Medium, hint);
    text->setObjectName("chords.addHint.text");
    text->setAttribute(Qt::WA_TransparentForMouseEvents);
    QPalette colours = text->palette();
    colours.setColor(QPalette::WindowText, secondary);
    text->setPalette(colours);
    // Inside the button a label would draw in the button's text colour.
    text->setForegroundRole(QPalette::WindowText);
    stack->addWidget(text, 0, Qt::AlignHCenter);
    stack->addStretch(1);
    QObject::connect(hint, &QPushButton::clicked, this, [this] { page_.openNewChordPicker(); });
    listLayout->addWidget(hint);
  }
  listLayout->addStretch(1);
  scroll->setWidget(list);
  list->setAutoFillBackground(false);  // setWidget turns filling on; the panel shows through
  column->addWidget(scroll, 1);
  panel->raiseOutline();
  // Right-clicking the chords area outside a row (the rows have menus of their own) offers to
  // add a chord.
  panel->setContextMenuPolicy(Qt::CustomContextMenu);
  QObject::connect(panel, &QWidget::customContextMenuRequested, this, [this, panel](const QPoint& at) {
    // A window of its own: choosing the entry rebuilds the page, and the panel with it.
    auto* menu = new QMenu();
    menu->setObjectName("chords.areaMenu");
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(menu->addAction(profileText("chords.addShort")), &QAction::triggered, this,
                     [this] { page_.openNewChordPicker(); });
    menu->popup(panel->mapToGlobal(at));
  });
}

// The table's header: the column titles, the presets menu, and the add button and the More
// menu in their 86-point toolbar.
QWidget* ProfilePageView::buildChordsHeader(QWidget* panel, const std::vector<ChordRow>& rows) {
  auto* header = new QWidget(panel);
  header->setObjectName("chords.header");
  header->setFixedHeight(38);
  const QColor text = profileTextColor(appearance(*this).dark);
  auto* h = new QHBoxLayout(header);
  h->setContentsMargins(18, 0, 18, 0);
  h->setSpacing(8);
  auto addColumn = [&](const char* key, int width, Qt::Alignment alignment) {
    auto* l = profile_page_view::label(profileText(key), 13, QFont::Medium, header);
    l->setAlignment(alignment | Qt::AlignVCenter);
    QPalette colours = l->palette();
    colours.setColor(QPalette::WindowText, text);
    l->setPalette(colours);
    if (width > 0) l->setFixedWidth(width);
    h->addWidget(l, width > 0 ? 0 : 1);
  };
  addColumn("chords.columnIndex", 30, Qt::AlignHCenter);
  addColumn("mapping.trigger", 208, Qt::AlignLeft);
  addColumn("mapping.modifiers", 68, Qt::AlignLeft);
  addColumn("chords.columnFunction", 0, Qt::AlignLeft);
  auto* presets = makeMenuButton(header, QString(), [this] {
    std::vector<MenuEntry> entries;
    for (const auto& item : page_.chordPresetItems()) {
      const ChordPreset preset = item.preset;
      entries.push_back({QString::fromStdString(item.title), item.isEnabled, [this, preset] { page_.applyChordPreset(preset); }});
    }
    return entries;
  });
  presets->setObjectName("chords.presets");
  presets->setFixedSize(68, 24);
  presets->setAccessibleName(profileText("chords.presets"));
  {
    // Its label: the title, then the down chevron 5 points after it, centred in the frame.
    auto* label = new QHBoxLayout(presets);
    label->setContentsMargins(0, 0, 0, 0);
    label->setSpacing(5);
    label->addStretch(1);
    auto* title = profile_page_view::label(profileText("chords.presets"), 13, QFont::Medium, presets);
    QPalette colours = title->palette();
    colours.setColor(QPalette::WindowText, text);
    title->setPalette(colours);
    title->setAttribute(Qt::WA_TransparentForMouseEvents);
    label->addWidget(title);
    auto* chevron = new QLabel(presets);
    chevron->setObjectName("chords.presets.chevron");
    chevron->setAttribute(Qt::WA_TransparentForMouseEvents);
    if (auto image = tintedSymbolImage("chevron.down", QSize(18, 18), text)) {
      QPixmap pixmap = QPixmap::fromImage(*image);
      pixmap.setDevicePixelRatio(2);
      chevron->setPixmap(pixmap);
    }
    chevron->setFixedSize(9, 9);
    label->addWidget(chevron);
    label->addStretch(1);
  }
  h->addWidget(presets);
  auto* toolbar = new QWidget(header);
  toolbar->setObjectName("chords.toolbar");
  toolbar->setFixedSize(86, 20);
  auto* tools = new QHBoxLayout(toolbar);
  tools->setContentsMargins(0, 0, 0, 0);
  tools->setSpacing(2);
  tools->addStretch(1);
  auto* add = makeSymbolButton("plus", QStringLiteral("+"), profileText("chords.add"), QSize(20, 20), toolbar);
  add->setObjectName("chords.add");
  QObject::connect(add, &QToolButton::clicked, this, [this] { page_.openNewChordPicker(); });
  tools->addWidget(add);
  if (!chordsMore_) {
    chordsMore_ = new MappingBulkActionsMenu(MappingBulkActions::Scope::chords, this);
    chordsMore_->setFixedSize(20, 20);
    // One sheet at a time: the confirmation and the failure alert wait their turn.
    chordsMore_->queuePresentation = [this](std::function<void()> present) {
      sheets_.request("clearChords", [this, present] {
        const QDialog* before = shownSheet_.data();
        present();
        if (shownSheet_.data() == before) sheets_.sheetEnded();  // withdrawn while it waited
      });
    };
    chordsMore_->presentDialog = [this](QDialog* dialog) { showDialog(dialog); };
  }
  // Its label: the program's "FigmaChordMore" drawing 20 points square in the palette's icon
  // colour (drawn again in each appearance), else the "ellipsis" symbol.
  chordsMore_->setLabel([dark = appearance(*this).dark](QToolButton& button) {
    const QColor tint = profileIconColor(dark);
    std::optional<QIcon> image = tintedBundleIcon("FigmaChordMore", 20, tint);
    if (!image) {
      if (auto symbol = tintedSymbolImage("ellipsis", QSize(40, 40), tint)) {
        QPixmap pixmap = QPixmap::fromImage(*symbol);
        pixmap.setDevicePixelRatio(2);
        image = QIcon(pixmap);
      }
    }
    button.setIconSize(QSize(20, 20));
    button.setIcon(image.value_or(QIcon()));
    button.setText(image ? QString() : QStringLiteral("\u2026"));
  });
  auto* more = chordsMore_.data();
  std::set<Uuid> listed;
  for (const auto& r : rows) listed.insert(r.mapping.id);
  more->actions().count = int64_t(listed.size());
  more->actions().clear = [this, listed] { return page_.deleteChord(listed); };
  more->setToolTip(profileText("chords.more"));
  more->setAccessibleName(profileText("chords.more"));
  more->setParent(toolbar);
  more->show();
  tools->addWidget(more);
  h->addWidget(toolbar);
  return header;
}

// One chord's row, with the edit and delete buttons it shows while selected or hovered.
QWidget* ProfilePageView::makeChordRow(const ChordRow& r, QWidget* list) {
  auto* view = new profile_page_view::ChordRowView(r, list);
  const MouseMapping m = r.mapping;
  view->select = [this, m] { page_.selectChord(m.id); };
  view->editTrigger = [this, m] { page_.openChordPicker(m); };
  view->editAction = [this, m] { page_.editChordAction(m); };
  // The row's menu is a window of its own that may outlive the page: it reaches the page only
  // while the page lives.
  std::weak_ptr<ProfilePageView*> page = self_;
  view->editActionFromMenu = [page, m] {
    if (auto self = page.lock(); self && *self) (*self)->page_.editChordActionFromMenu(m);
  };
  view->deleteFromMenu = [page, m] {
    if (auto self = page.lock(); self && *self) (*self)->page_.deleteMapping(m);
  };
  view->setObjectName("chords.row");
  auto* actions = new QWidget(view);
  auto* a = new QHBoxLayout(actions);
  a->setContentsMargins(0, 0, 0, 0);
  a->setSpacing(2);
  // The row's symbol buttons at 13 points: the two edit buttons in the palette's text colour, the
  // delete button in the label colour (red while armed).
  const Appearance look = appearance(*this);
  auto rowButton = [actions](const char* symbol, const QString& fallback, const QString& help, const QColor& tint) {
    auto* button = makeSymbolButton(symbol, fallback, help, QSize(20, 20), actions, tint);
    if (auto image = tintedSymbolImage(symbol, QSize(26, 26), tint)) {
      QPixmap pixmap = QPixmap::fromImage(*image);
      pixmap.setDevicePixelRatio(2);
      button->setIcon(QIcon(pixmap));
      button->setIconSize(QSize(13, 13));
    }
    return button;
  };
  auto* trigger = rowButton("keyboard", QStringLiteral("\u2328"), profileText("chords.editTrigger"), profileTextColor(look.dark));
  auto* action = rowButton("square.and.pencil", QStringLiteral("\u270E"), profileText("chords.editAction"), profileTextColor(look.dark));
  InlineDeleteArming& arming = deleteButtons_[m.id];
  arming.configure(m.id, hoveredChord_ == m.id, r.isSelected, true);
  arming.expire(host_.clock().uptime());
  auto* remove = rowButton(arming.isArmed() ? "trash.fill" : "trash", QStringLiteral("\u2715"),
                           profileText(arming.tooltipKey("mapping.deleteChord")),
                           arming.isArmed() ? armedDeleteColor() : look.label);
  if (arming.isArmed()) {
    applyArmedDeleteLook(*remove);
    armedButton_ = remove;
  }
  trigger->setObjectName("chords.row.editTrigger");
  action->setObjectName("chords.row.editAction");
  remove->setObjectName("chords.row.delete");
  deleteButtonViews_[m.id] = remove;
  QObject::connect(trigger, &QToolButton::clicked, this, [this, m] { page_.openChordPicker(m); });
  QObject::connect(action, &QToolButton::clicked, this, [this, m] { page_.editChordAction(m); });
  std::weak_ptr<ProfilePageView*> weak = self_;
  QObject::connect(remove, &QToolButton::clicked, this, [this, m, weak] {
    InlineDeleteArming& button = deleteButtons_[m.id];
    const double now = host_.clock().uptime();
    auto result = button.activate(now, QApplication::doubleClickInterval() / 1000.0, true, false);
    if (result == InlineDeleteArming::Activation::armed) {
      for (auto& [id, other] : deleteButtons_) {
        if (id != m.id) other.disarm();  // one armed delete button at a time
      }
      host_.dispatch().mainQueue().asyncAfter(InlineDeleteArming::kConfirmWindow, [weak] {
        auto strong = weak.lock();
        if (strong && *strong) (*strong)->rebuild();
      });
      // While armed, almost anything else the user does disarms (watched application-wide).
      qApp->installEventFilter(this);
      QMetaObject::invokeMethod(this, [this] { rebuild(); }, Qt::QueuedConnection);
    } else if (result == InlineDeleteArming::Activation::confirmed) {
      page_.deleteMapping(m);
    }
  });
  a->addWidget(trigger);
  a->addWidget(action);
  a->addWidget(remove);
  actions->setObjectName("chords.row.actions");
  actions->setGeometry(kWidth - 18 - 64, 6, 64, 20);
  // Shown at full opacity while the row is selected; otherwise they fade in and out with the
  // row's hover (0.12 s), and are hidden once faded out.
  // The opacity effect is there only while they fade.
  const bool selected = r.isSelected;
  auto follow = [actions, selected](double hover) {
    const double shown = selected ? 1.0 : hover;
    if (shown >= 1 || shown <= 0) {
      if (actions->graphicsEffect()) actions->setGraphicsEffect(nullptr);
    } else {
      auto* opacity = qobject_cast<QGraphicsOpacityEffect*>(actions->graphicsEffect());
      if (!opacity) {
        opacity = new QGraphicsOpacityEffect(actions);
        actions->setGraphicsEffect(opacity);
      }
      opacity->setOpacity(shown);
    }
    actions->setVisible(shown > 0);
  };
  if (hoveredChord_ == m.id) view->showHovered();  // drawn again under the pointer
  follow(view->hoverFade()->value());
  QObject::connect(view->hoverFade()->animation(), &QVariantAnimation::valueChanged, actions,
                   [follow](const QVariant& value) { follow(value.toDouble()); });
  view->setHovered = [this, m, r](bool hovered) {
    if (hovered) {
      hoveredChord_ = m.id;
    } else if (hoveredChord_ == m.id) {
      hoveredChord_.reset();
      deleteButtons_[m.id].configure(m.id, false, r.isSelected, true);
    }
  };
  return view;
}

void ProfilePageView::showDialog(QDialog* dialog) {
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  shownSheet_ = dialog;
  QObject::connect(dialog, &QDialog::finished, this, [this] { sheets_.sheetEnded(); });
  dialog->open();
}

void ProfilePageView::syncSheets() {
  // Both editor sheets: shown in turn, each clearing its request when it closes.
  auto editorSheet = [this](bool& requested, const char* name, std::function<std::optional<MappingEditorRequest>()> make,
                            std::function<void()> dismiss) {
    requested = true;
    sheets_.request(name, [this, &requested, make, dismiss] {
      auto request = make();
      if (!request) {
        requested = false;
        sheets_.sheetEnded();
        return;
      }
      auto* dialog = new QDialog(this);
      dialog->setWindowModality(Qt::WindowModal);
      auto* layout = new QVBoxLayout(dialog);
      layout->setContentsMargins(0, 0, 0, 0);  // the editor's backdrop is the sheet's surface
      layout->addWidget(editors_.makeEditor(std::move(*request), [dialog] { dialog->accept(); }, dialog));
      QObject::connect(dialog, &QDialog::finished, this, [&requested, dismiss] {
        requested = false;
        dismiss();
      });
      showDialog(dialog);
    });
  };
  if (page_.editingMapping() && !mappingEditorRequested_) {
    editorSheet(mappingEditorRequested_, "mappingEditor", [this]() -> std::optional<MappingEditorRequest> {
      if (auto m = page_.editingMapping()) return page_.mappingEditorRequest(*m);
      return std::nullopt;
    }, [this] { page_.dismissMappingEditor(); });
  }
  if (page_.editingExtendedControl() && !extendedEditorRequested_) {
    editorSheet(extendedEditorRequested_, "extendedControlEditor", [this]() -> std::optional<MappingEditorRequest> {
      if (auto c = page_.editingExtendedControl()) return page_.extendedControlEditorRequest(*c);
      return std::nullopt;
    }, [this] { page_.dismissExtendedControlEditor(); });
  }
  auto alert = [this](bool& requested, const char* name, std::function<QString()> title, std::function<QString()> message,
                      std::function<void()> dismiss) {
    requested = true;
    sheets_.request(name, [this, &requested, title, message, dismiss] {
      auto* box = new QMessageBox(QMessageBox::Information, title(), message(), QMessageBox::Ok, this);
      box->button(QMessageBox::Ok)->setText(profileText("common.ok"));
      QObject::connect(box, &QMessageBox::finished, this, [&requested, dismiss] {
        requested = false;
        dismiss();
      });
      showDialog(box);
    });
  };
  if (page_.showingPrimaryButtonProtection() && !protectionRequested_) {
    alert(protectionRequested_, "primaryButtonProtection", [] { return profileText("mapping.primaryButtonProtected.title"); },
          [] { return profileText("mapping.primaryButtonProtected.message"); },
          [this] { page_.dismissPrimaryButtonProtection(); });
  }
  if (page_.showingPresetConflict() && !presetConflictRequested_) {
    alert(presetConflictRequested_, "presetConflict", [] { return profileText("chords.presetConflict.title"); },
          [this] { return QString::fromStdString(page_.presetConflictMessage()); },
          [this] { page_.dismissPresetConflict(); });
  }
}

void ProfilePageView::presentChordPicker(ChordPickerKind kind, const std::optional<MouseMapping>&) {
  sheets_.request("chordPicker", [this, kind] {
    ChordPickerSheetSession& session = kind == ChordPickerKind::newChord ? *newChordSession_ : *triggerSession_;
    session.load(page_.chordPickerContents(kind));
    ChordPickerDialog::Save save = [this, kind](const MouseMapping& m) {
      return kind == ChordPickerKind::newChord ? page_.saveNewChord(m) : page_.saveChordTrigger(m);
    };
    auto* dialog = new ChordPickerDialog(session, save, this);
    QObject::connect(dialog, &QDialog::finished, this, [this, kind, &session] {
      session.renewRevision();
      if (kind == ChordPickerKind::editTrigger) page_.dismissChordTriggerPicker();
    });
    showDialog(dialog);
  });
}

}  // namespace corvane::ui
