#include "ui/profile/AssignmentCardView.h"

#include "ui/controls/HoverFade.h"

#include "core/foundation/Localization.h"
#include "core/titles/ActionTitles.h"
#include "ui/common/Appearance.h"
#include "ui/profile/ProfileControls.h"
#include "ui/titles/SymbolImages.h"

#include <algorithm>

#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QToolTip>
#include <QMenu>
#include <QMouseEvent>
#include <QGraphicsDropShadowEffect>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

namespace corvane::ui {

namespace {

// The colour `t` of the way from `from` to `to`, mixed with their opacities.
QColor mixed(const QColor& from, const QColor& to, double t) {
  const double alpha = from.alphaF() + (to.alphaF() - from.alphaF()) * t;
  if (alpha <= 0) return QColor(0, 0, 0, 0);
  auto channel = [&](double a, double b) {
    return std::clamp((a * from.alphaF() + (b * to.alphaF() - a * from.alphaF()) * t) / alpha, 0.0, 1.0);
  };
  return QColor::fromRgbF(float(channel(from.redF(), to.redF())), float(channel(from.greenF(), to.greenF())),
                          float(channel(from.blueF(), to.blueF())), float(alpha));
}

}  // namespace

AssignmentCardView::AssignmentCardView(AssignmentCard card, QWidget* parent) : QWidget(parent), card_(std::move(card)) {
  setFixedHeight(int(card_.height));
  setMinimumWidth(180);
  setAttribute(Qt::WA_Hover);
  // A card's hover fades over 0.14 s (the tab bar's and the rows' over 0.12 s); its active look
  // over 0.12 s.
  hover_ = new HoverFade(this, 140);
  active_ = new HoverFade(this, 120);
  connect(active_->animation(), &QVariantAnimation::valueChanged, this, [this] { updateShadow(*this); });
  setToolTip(QString::fromStdString(card_.title));
  if (card_.isActive) {
    // A card made active has nothing to fade from: it starts with the whole look.
    active_->setHovered(true);
    active_->animation()->setCurrentTime(active_->animation()->duration());
    updateShadow(parent ? *parent : *this);
  }
}

void AssignmentCardView::setCard(AssignmentCard card) {
  const bool wasActive = card_.isActive;
  card_ = std::move(card);
  setFixedHeight(int(card_.height));
  setToolTip(QString::fromStdString(card_.title));
  if (card_.isActive != wasActive) active_->setHovered(card_.isActive);
  update();
}

void AssignmentCardView::updateShadow(const QWidget& paletteSource) {
  // The active card casts a soft shadow of the accent colour at 0.16, 3 points down; none at rest.
  const double active = active_->value();
  if (active <= 0) {
    if (graphicsEffect()) setGraphicsEffect(nullptr);
    return;
  }
  auto* shadow = qobject_cast<QGraphicsDropShadowEffect*>(graphicsEffect());
  if (!shadow) {
    shadow = new QGraphicsDropShadowEffect(this);
    shadow->setBlurRadius(8);
    shadow->setOffset(0, 3);
    setGraphicsEffect(shadow);
  }
  shadow->setColor(withAlpha(appearance(paletteSource).accent, 0.16 * active));
}

QRectF AssignmentCardView::restoreRect() const {
  if (!card_.showsRestore) return {};
  return QRectF(width() - 10 - 48, (height() - 24) / 2.0, 48, 24);
}

QString AssignmentCardView::secondLine() const {
  // The page's model makes the title (with the system's hot keys); a card without one gets the plain form.
  if (card_.shortcut) {
    return QString::fromStdString(card_.shortcutTitle.empty() ? shortcutDisplayTitle(*card_.shortcut)
                                                              : card_.shortcutTitle);
  }
  return QString::fromStdString(card_.subtitle);
}

void AssignmentCardView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const Appearance look = appearance(*this);
  // Titles and the restore button in the palette's text colour.
  const QColor text = profileTextColor(look.dark);
  const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  QPainterPath shape;
  shape.addRoundedRect(box, 14, 14);
  // The active fill and outline fade in over the resting or hovered ones.
  const double active = active_->value();
  {
    const double hover = card_.isAvailable ? hover_->value() : 0;
    painter.fillPath(shape, withAlpha(look.dark ? QColor(Qt::white) : QColor(Qt::black), 0.03 * (1 - hover) * (1 - active)));
    if (hover > 0) {
      const QColor hovered = card_.hoverLabelOpacity ? withAlpha(look.label, *card_.hoverLabelOpacity)
                                                     : withAlpha(look.accent, 0.08);
      painter.fillPath(shape, withAlpha(hovered, hovered.alphaF() * hover * (1 - active)));
    }
    if (active > 0) painter.fillPath(shape, withAlpha(look.accent, 0.18 * active));
  }
  const QColor restingBorder = look.dark ? withAlpha(Qt::white, 0.05) : withAlpha(Qt::black, 0.05);
  painter.setPen(QPen(mixed(restingBorder, withAlpha(look.accent, 0.78), active), 0.5));
  painter.drawPath(shape);

  // Badge: 38 × 38 on the accent, radius 10.
  const QRectF badge(10, (height() - 38) / 2.0, 38, 38);
  QPainterPath badgePath;
  badgePath.addRoundedRect(badge, 10, 10);
  painter.fillPath(badgePath, look.accent);
  painter.setPen(Qt::white);
  // The button's digits in the 16-point bold font; an extra control's "switch.2" at 15 points.
  QFont badgeFont = font();
  badgeFont.setPixelSize(16);
  badgeFont.setBold(true);
  painter.setFont(badgeFont);
  if (!card_.badge.empty()) {
    painter.drawText(badge, Qt::AlignCenter, QString::fromStdString(card_.badge));
  } else if (auto image = tintedSymbolImage("switch.2", QSize(30, 30), Qt::white)) {
    image->setDevicePixelRatio(2);
    painter.drawImage(QRectF(badge.center() - QPointF(7.5, 7.5), QSizeF(15, 15)), *image);
  } else {
    painter.drawText(badge, Qt::AlignCenter, QStringLiteral("\u2387"));
  }

  // Trailing element.
  const double trailingWidth = card_.showsRestore ? 48 : 15;
  const double textLeft = badge.right() + 6;
  const double textRight = width() - 10 - trailingWidth - 6;
  if (card_.showsRestore) {
    QRectF r = restoreRect();
    QPainterPath restore;
    restore.addRoundedRect(r, 6, 6);
    painter.fillPath(restore, withAlpha(look.label, 0.05));
    QFont f = font();
    f.setPixelSize(11);
    f.setWeight(QFont::Medium);
    QString title = profileText("mapping.restoreShort");
    QFontMetricsF metrics(f);
    if (metrics.horizontalAdvance(title) > r.width() - 4) f.setPixelSize(int(11 * 0.75));
    painter.setFont(f);
    painter.setPen(text);
    painter.drawText(r, Qt::AlignCenter, title);
  } else {
    const QColor symbolColor = card_.isAvailable ? profileIconColor(look.dark) : QColor(255, 149, 0);
    const QRectF r(width() - 10 - 15, (height() - 15) / 2.0, 15, 15);
    if (auto image = tintedSymbolImage(card_.isAvailable ? "chevron.right" : "nosign", QSize(15, 15), symbolColor)) {
      painter.drawImage(r.topLeft(), *image);
    }
  }

  // Text column.
  QFont titleFont = font();
  titleFont.setPixelSize(13);
  titleFont.setWeight(QFont::Medium);
  QFont noteFont = font();
  noteFont.setPixelSize(10);
  noteFont.setWeight(QFont::DemiBold);
  QFont subtitleFont = font();
  subtitleFont.setPixelSize(11);
  const bool showsNote = !card_.isAvailable && card_.unavailableMessage;
  const double lineGap = 2;
  double total = QFontMetricsF(titleFont).height() + lineGap + QFontMetricsF(subtitleFont).height();
  if (showsNote) total += QFontMetricsF(noteFont).height() + lineGap;
  double y = (height() - total) / 2.0;
  const double w = std::max(0.0, textRight - textLeft);
  auto line = [&](const QFont& f, const QColor& c, const QString& s) {
    QFontMetricsF m(f);
    painter.setFont(f);
    painter.setPen(c);
    const QRectF r(textLeft, y, w, m.height());
    painter.drawText(r, Qt::AlignLeft | Qt::AlignVCenter, m.elidedText(s, Qt::ElideRight, w));
    y += m.height() + lineGap;
    return r;
  };
  line(titleFont, text, QString::fromStdString(card_.title));
  if (showsNote) line(noteFont, QColor(255, 149, 0), QString::fromStdString(*card_.unavailableMessage));
  const QColor subtitleColor = card_.subtitleColor == ProfilePaletteRole::accent ? look.accent : profileIconColor(look.dark);
  // A shortcut whose keys' names do not fit shows its glyphs, the names being the tip.
  QString second = secondLine();
  QString tip = QString::fromStdString(card_.title);
  // The second line's own help is the subtitle, also over a drawn shortcut.
  secondLineTip_ = QString::fromStdString(card_.subtitle);
  if (card_.shortcut && !card_.shortcutGlyphTitle.empty()) {
    const QFontMetricsF m(subtitleFont);
    const auto fitted = fittedModifierText(second.toStdString(), card_.shortcutGlyphTitle, [&](const std::string& t) {
      return m.horizontalAdvance(QString::fromStdString(t)) <= w;
    });
    second = QString::fromStdString(fitted.text);
    if (!fitted.toolTip.empty()) {
      tip += "\n" + QString::fromStdString(fitted.toolTip);
      secondLineTip_ += (secondLineTip_.isEmpty() ? "" : "\n") + QString::fromStdString(fitted.toolTip);
    }
  }
  if (toolTip() != tip) setToolTip(tip);
  secondLineRect_ = line(subtitleFont, subtitleColor, second);
}

bool AssignmentCardView::event(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(event);
    if (secondLineRect_.contains(help->pos())) {
      if (secondLineTip_.isEmpty()) {
        QToolTip::hideText();
        event->ignore();
      } else {
        QToolTip::showText(help->globalPos(), secondLineTip_, this, secondLineRect_.toAlignedRect());
      }
      return true;
    }
  }
  return QWidget::event(event);
}

void AssignmentCardView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint())) return;
  if (card_.showsRestore && restoreRect().contains(event->position())) {
    if (restoreDefault) restoreDefault();
    return;
  }
  if (edit) edit();
}

void AssignmentCardView::enterEvent(QEnterEvent*) { hover_->setHovered(card_.isAvailable); }

void AssignmentCardView::leaveEvent(QEvent*) { hover_->setHovered(false); }

void AssignmentCardView::contextMenuEvent(QContextMenuEvent* event) {
  if (!card_.showsRestore) return;
  // A window of its own, in the card's look: the page may draw its cards anew while the menu is
  // open, and the menu stays.
  auto* menu = new QMenu();
  menu->setObjectName("profile.cardMenu");
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->setPalette(palette());
  menu->setFont(font());
  QAction* action = menu->addAction(profileText("mapping.restoreDefault"));
  connect(action, &QAction::triggered, menu, [call = restoreDefault] {
    if (call) call();
  });
  menu->popup(event->globalPos());
}

}  // namespace corvane::ui
