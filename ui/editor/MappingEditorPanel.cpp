#include "ui/editor/MappingEditorPanel.h"

#include "app/editor/MappingEditorFrame.h"
#include "core/foundation/Localization.h"
#include "ui/common/Appearance.h"
#include "ui/editor/EditorViewSupport.h"
#include "ui/editor/SummaryIcon.h"
#include "ui/controls/ContentListDivider.h"

#include <QPainter>
#include <QPainterPath>

namespace corvane::ui {

QColor mappingEditorLabelColor(const QPalette& palette, double opacity) {
  QColor c = palette.color(QPalette::WindowText);
  c.setAlphaF(static_cast<float>(opacity));
  return c;
}

QString mappingEditorText(const std::string& key) { return QString::fromStdString(localizedString(key, key)); }

QColor mappingEditorPlaceholderColor(const QPalette& palette) {
  QColor c = appearance(palette).dark ? QColor(Qt::white) : QColor(Qt::black);
  c.setAlphaF(0.68f);
  return c;
}

MappingEditorPanel::MappingEditorPanel(MappingEditorPanelContext& context, QWidget* parent)
    : QWidget(parent), context_(context) {
  setFixedSize(kWidth, kHeight);
}

void MappingEditorPanel::edited() const {
  if (context_.changed) context_.changed();
}

QRect mappingEditorExecuteRowRect() { return QRect(16, MappingEditorPanel::kHeight - 8 - 48, 408, 48); }

void DividedRow::paintEvent(QPaintEvent*) {
  if (!divided_) return;
  QPainter painter(this);
  painter.fillRect(QRect(0, height() - 1, width(), 1), contentListDividerColor(palette()));
}

void MappingEditorCard::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath path;
  path.addRoundedRect(QRectF(rect()), cornerRadius_, cornerRadius_);
  painter.fillPath(path, mappingEditorLabelColor(palette(), fillOpacity_));
  // Dividers are drawn by the children that own them; the card is only its fill.
}

ExecuteRowView::ExecuteRowView(int horizontalPadding, AppActionProvider* applicationIcons, QWidget* parent)
    : MappingEditorCard(parent), padding_(horizontalPadding), applicationIcons_(applicationIcons) {
  setObjectName("executeRow");
  icon_ = new SummaryIcon(this);
  title_ = mappingEditorLabel(this, {}, 13, true, 0.85);
  title_->setObjectName("executeTitle");
}

void ExecuteRowView::show(const editor::ActionSummary& summary, const std::string& toolTip, bool unset, bool showsTitle) {
  const QColor iconTint = unset ? mappingEditorPlaceholderColor(palette()) : palette().color(QPalette::Highlight);
  icon_->setSummary(summary, applicationIcons_, iconTint);
  title_->setVisible(showsTitle);
  title_->setText(QString::fromStdString(editor::executeTitle(summary)));
  title_->setToolTip(QString::fromStdString(toolTip));
  QPalette p = title_->palette();
  p.setColor(QPalette::WindowText, unset ? mappingEditorPlaceholderColor(palette()) : mappingEditorLabelColor(palette(), 0.85));
  title_->setPalette(p);
  layoutParts();
}

void ExecuteRowView::setTrailing(QWidget* trailing) {
  if (trailing_ == trailing) return;
  if (trailing_) trailing_->deleteLater();
  trailing_ = trailing;
  if (trailing_) {
    trailing_->setParent(this);
    trailing_->show();
  }
  layoutParts();
}

void ExecuteRowView::resizeEvent(QResizeEvent*) { layoutParts(); }

void ExecuteRowView::layoutParts() {
  const int h = height();
  icon_->move(padding_, (h - icon_->height()) / 2);
  int right = width() - padding_;
  if (trailing_) {
    // The size it asks for, within the limits it sets itself (a fixed-width control keeps its
    // width), at most half the row.
    const QSize size = trailing_->sizeHint()
                           .expandedTo(trailing_->minimumSize())
                           .boundedTo(trailing_->maximumSize())
                           .boundedTo(QSize(width() / 2, h));
    trailing_->setGeometry(right - size.width(), (h - size.height()) / 2, size.width(), size.height());
    right -= size.width() + 10;
  }
  const int left = icon_->geometry().right() + 1 + 10;
  title_->setGeometry(left, 0, std::max(0, right - left), h);
  title_->setText(title_->fontMetrics().elidedText(title_->text(), Qt::ElideRight, title_->width()));
}

QLabel* mappingEditorLabel(QWidget* parent, const QString& content, int pixelSize, bool medium, double opacity) {
  auto* label = new QLabel(content, parent);
  QFont font = label->font();
  font.setPixelSize(pixelSize);
  font.setWeight(medium ? QFont::Medium : QFont::Normal);
  label->setFont(font);
  QPalette p = label->palette();
  p.setColor(QPalette::WindowText, mappingEditorLabelColor(parent->palette(), opacity));
  label->setPalette(p);
  return label;
}

MappingEditorCard* makeNoActionBox(QWidget* parent, QSize size) {
  auto* c = new MappingEditorCard(parent);
  c->setObjectName("noAction.box");
  c->resize(size);
  const int w = size.width();
  const int top = (size.height() - 114) / 2;  // the three lines sit centred in the box
  auto* symbol = new QLabel(c);
  // The symbol in the secondary style at 0.65, the detail in the secondary style.
  const QColor tint = secondaryLabelAt(parent->palette(), 0.65);
  if (QPixmap pixmap = editorSymbolPixmap("nosign", 34, tint); !pixmap.isNull()) symbol->setPixmap(pixmap);
  symbol->setAlignment(Qt::AlignCenter);
  symbol->setGeometry(0, top, w, 40);
  auto* description = mappingEditorLabel(c, mappingEditorText("action.noActionDescription"), 15, true, 1);
  description->setAlignment(Qt::AlignCenter);
  description->setGeometry(16, top + 50, w - 32, 22);
  auto* detail = mappingEditorLabel(c, mappingEditorText("action.noActionDetail"), 11, false, 1);
  QPalette secondary = detail->palette();
  secondary.setColor(QPalette::WindowText, appearance(parent->palette()).secondaryLabel);
  detail->setPalette(secondary);
  detail->setAlignment(Qt::AlignCenter);
  detail->setWordWrap(true);
  detail->setGeometry(16, top + 78, w - 32, 36);
  return c;
}

}  // namespace corvane::ui
