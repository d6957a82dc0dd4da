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
#include "ui/controls/ControlStyle.h"
#include "ui/controls/HoverFade.h"
#include "ui/panels/MappingEditorPageFactory.h"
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
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QHelpEvent>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>
#include <QWindow>

namespace corvane::ui {

namespace profile_page_view {

// A panel of the page: its hairline outline, the top-trailing corner square when asked.
class PanelFrame final : public QWidget {
 public:
  PanelFrame(bool flatTopTrailing, QWidget* parent) : QWidget(parent), flat_(flatTopTrailing) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25);
    const QPainterPath outline =
        applicationProfileScopePath(bounds, ApplicationProfileScopePanelShape{flat_, false, 0});
    // The square corner marks an application profile's panel: its glow and border go with it.
    if (flat_) paintApplicationProfileScope(p, bounds, outline);
    p.setPen(QPen(profileHairline(appearance(*this).dark), 0.5));
    p.drawPath(outline);
  }

 private:
  bool flat_;
};

// The table's 0.5-point divider in the hairline colour.
class HairlineDivider final : public QWidget {
 public:
  explicit HairlineDivider(QWidget* parent) : QWidget(parent) { setFixedHeight(1); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setPen(QPen(profileHairline(appearance(*this).dark), 0.5));
    p.drawLine(QPointF(0, 0.5), QPointF(width(), 0.5));
  }
};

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
  ChordRowView(const ChordRow& row, QWidget* parent) : QWidget(parent), row_(row) {
    setFixedHeight(32);
    setAttribute(Qt::WA_Hover);
    hover_ = new HoverFade(this);
  }
  std::function<void()> select, editTrigger, editAction, hoverChanged;
  // The row's context menu: edit the action (selecting the row) or delete the chord.
  std::function<void()> editActionFromMenu, deleteFromMenu;
  std::function<void(bool)> setHovered;
  QWidget* actions = nullptr;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    const Appearance look = appearance(*this);
    if (row_.isSelected) {
      p.fillRect(rect(), withAlpha(look.label, 0.08));
    } else if (hover_->value() > 0) {
      p.fillRect(rect(), withAlpha(look.label, 0.045 * hover_->value()));
    }
    QFont f = font();
    f.setPixelSize(12);
    p.setFont(f);
    QFontMetricsF m(f);
    p.setPen(withAlpha(look.label, 0.85));
    p.drawText(QRectF(18, 0, 30, height()), Qt::AlignCenter, QString::fromStdString(row_.indexText));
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
      p.drawText(QRectF(18 + 38, 0, room, height()), Qt::AlignLeft | Qt::AlignVCenter,
                 QFontMetricsF(trigger).elidedText(title, Qt::ElideRight, room));
      p.setFont(f);
    }
    const ModifierLabelLayout modifiers =
        modifierLabelLayout(row_.mapping.trigger.modifiers, [this](const std::string& text, double size) {
          QFont measured = font();
          measured.setPixelSize(int(size));
          return QFontMetricsF(measured).horizontalAdvance(QString::fromStdString(text));
        });
    {
      QFont small = f;
      small.setPixelSize(int(modifiers.fontSize));
      p.setFont(small);
      p.drawText(QRectF(18 + 38 + 216, 0, 68, height()), Qt::AlignLeft | Qt::AlignVCenter,
                 QString::fromStdString(modifiers.text));
      p.setFont(f);
    }
    const double functionLeft = 18 + 322 + 8;
    const double functionWidth = width() - functionLeft - 18 - 86 - 8;
    // Action icon, then the title (or the shortcut), the disabled note and the warning.
    const QRectF icon(functionLeft, (height() - 15) / 2.0, 21, 15);
    if (auto image = tintedSymbolImage(mappingActionSymbolName(row_.mapping.action), QSize(15, 15), look.accent)) {
      p.drawImage(icon.topLeft() + QPointF(3, 0), *image);
    }
    QString function = QString::fromStdString(row_.shortcut ? row_.shortcutTitle : row_.functionTitle);
    double x = icon.right() + 7;
    double room = std::max(0.0, functionLeft + functionWidth - x);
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
    if (!row_.isAvailable) {
      if (auto image = tintedSymbolImage("exclamationmark.triangle.fill", QSize(14, 14), QColor(255, 149, 0))) {
        p.drawImage(QPointF(x, (height() - 14) / 2.0), *image);
      } else {
        p.setPen(QColor(255, 149, 0));
        p.drawText(QRectF(x, 0, 16, height()), Qt::AlignCenter, QStringLiteral("!"));
      }
    }
    p.setPen(QPen(profileHairline(look.dark), 0.5));
    p.drawLine(QPointF(18, height() - 0.25), QPointF(width() - 18, height() - 0.25));
  }
  bool event(QEvent* event) override {
    // Over the trigger its whole title (it may be cut), elsewhere the function's.
    if (event->type() == QEvent::ToolTip) {
      auto* help = static_cast<QHelpEvent*>(event);
      const double x = help->pos().x();
      const bool onTrigger = x >= 18 + 38 && x < 18 + 38 + mappingTableTriggerTextWidth(row_.mapping.trigger.modifiers);
      QToolTip::showText(help->globalPos(),
                         QString::fromStdString(onTrigger ? row_.triggerTitle : row_.functionTitle), this);
      return true;
    }
    return QWidget::event(event);
  }
  void mousePressEvent(QMouseEvent*) override {
    if (select) select();
  }
  void mouseDoubleClickEvent(QMouseEvent* event) override {
    const bool onTrigger = event->position().x() < 18 + 322 + 8;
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
    ChordRow row_;
  HoverFade* hover_ = nullptr;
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
      if (!onButton) disarmDeleteButtons();
      return false;
    }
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
  buttonsList_ = scroll;
  auto* background = new QToolButton(panel);
  background->setAutoRaise(true);
  background->setGeometry(498 - 18 - 28, 0, 28, 28);
  background->setToolTip(profileText("backgroundWindowClick.open"));
  background->setAccessibleName(profileText("backgroundWindowClick.open"));
  if (auto image = profileBundleTemplateImage("AdvancedButtonSettings")) background->setIcon(*image);
  QObject::connect(background, &QToolButton::clicked, this, [this] {
    if (openBackgroundWindowClickSettings) openBackgroundWindowClickSettings();
  });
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

  column->addWidget(new profile_page_view::HairlineDivider(panel));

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
    auto* hint = new QPushButton(list);
    hint->setFlat(true);
    hint->setMinimumHeight(180);
    hint->setText(QStringLiteral("+\n") + profileText("chords.addHint"));
    QObject::connect(hint, &QPushButton::clicked, this, [this] { page_.openNewChordPicker(); });
    listLayout->addWidget(hint);
  }
  listLayout->addStretch(1);
  scroll->setWidget(list);
  column->addWidget(scroll, 1);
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

// The table's header: the column titles, the presets menu, the add button and the More menu.
QWidget* ProfilePageView::buildChordsHeader(QWidget* panel, const std::vector<ChordRow>& rows) {
  auto* header = new QWidget(panel);
  header->setFixedHeight(38);
  auto* h = new QHBoxLayout(header);
  h->setContentsMargins(18, 0, 18, 0);
  h->setSpacing(8);
  auto addColumn = [&](const char* key, int width) {
    auto* l = profile_page_view::label(profileText(key), 13, QFont::Medium, header);
    if (width > 0) l->setFixedWidth(width);
    h->addWidget(l, width > 0 ? 0 : 1);
  };
  addColumn("chords.columnIndex", 30);
  addColumn("mapping.trigger", 208);
  addColumn("mapping.modifiers", 68);
  addColumn("chords.columnFunction", 0);
  auto* presets = makeMenuButton(header, profileText("chords.presets"), [this] {
    std::vector<MenuEntry> entries;
    for (const auto& item : page_.chordPresetItems()) {
      const ChordPreset preset = item.preset;
      entries.push_back({QString::fromStdString(item.title), item.isEnabled, [this, preset] { page_.applyChordPreset(preset); }});
    }
    return entries;
  });
  presets->setFixedSize(68, 24);
  h->addWidget(presets);
  auto* add = makeSymbolButton("plus", QStringLiteral("+"), profileText("chords.add"), QSize(20, 20), header);
  QObject::connect(add, &QToolButton::clicked, this, [this] { page_.openNewChordPicker(); });
  h->addWidget(add);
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
    chordsMore_->setLabel([](QToolButton& button) {
      if (auto image = profileBundleTemplateImage("FigmaChordMore")) {
        button.setIcon(*image);
        button.setText(QString());
      } else {
        button.setText(QStringLiteral("\u2026"));
      }
    });
  }
  auto* more = chordsMore_.data();
  std::set<Uuid> listed;
  for (const auto& r : rows) listed.insert(r.mapping.id);
  more->actions().count = int64_t(listed.size());
  more->actions().clear = [this, listed] { return page_.deleteChord(listed); };
  more->setToolTip(profileText("chords.more"));
  more->setAccessibleName(profileText("chords.more"));
  more->setParent(header);
  more->show();
  h->addWidget(more);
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
  auto* trigger = makeSymbolButton("keyboard", QStringLiteral("\u2328"), profileText("chords.editTrigger"), QSize(20, 20), actions);
  auto* action = makeSymbolButton("square.and.pencil", QStringLiteral("\u270E"), profileText("chords.editAction"), QSize(20, 20), actions);
  InlineDeleteArming& arming = deleteButtons_[m.id];
  arming.configure(m.id, hoveredChord_ == m.id, r.isSelected, true);
  arming.expire(host_.clock().uptime());
  auto* remove = makeSymbolButton(arming.isArmed() ? "trash.fill" : "trash", QStringLiteral("\u2715"),
                              profileText(arming.tooltipKey("mapping.deleteChord")), QSize(20, 20), actions,
                              arming.isArmed() ? std::optional(armedDeleteColor()) : std::nullopt);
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
  actions->setGeometry(kWidth - 18 - 64, 6, 64, 20);
  actions->setVisible(r.isSelected || hoveredChord_ == m.id);
  view->setHovered = [this, m, actions, r](bool hovered) {
    if (hovered) {
      hoveredChord_ = m.id;
    } else if (hoveredChord_ == m.id) {
      hoveredChord_.reset();
      deleteButtons_[m.id].configure(m.id, false, r.isSelected, true);
    }
    actions->setVisible(hovered || r.isSelected);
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
