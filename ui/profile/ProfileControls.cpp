#include "ui/profile/ProfileControls.h"

#include "core/foundation/Localization.h"
#include "ui/titles/SymbolImages.h"

#include <QComboBox>
#include <QMenu>
#include <QStandardItemModel>
#include <QToolButton>

namespace corvane::ui {

QString profileText(const std::string& key) { return QString::fromStdString(localizedString(key)); }

QComboBox* makePopUpPicker(QWidget* parent, const std::vector<PopUpEntry>& entries, int selected,
                           std::function<void(int)> chosen) {
  auto* box = new QComboBox(parent);
  auto* model = qobject_cast<QStandardItemModel*>(box->model());
  for (size_t i = 0; i < entries.size(); ++i) {
    if (entries[i].title.isEmpty()) {
      box->insertSeparator(box->count());
      continue;
    }
    box->addItem(entries[i].title, int(i));
    if (!entries[i].isEnabled && model) model->item(box->count() - 1)->setEnabled(false);
  }
  for (int row = 0; row < box->count(); ++row) {
    if (box->itemData(row).toInt() == selected && box->itemText(row) == entries[size_t(selected)].title) {
      box->setCurrentIndex(row);
    }
  }
  // Only what the user does reaches `chosen`; programmatic changes do not.
  QObject::connect(box, &QComboBox::activated, box, [box, chosen](int row) {
    if (chosen) chosen(box->itemData(row).toInt());
  });
  return box;
}

QToolButton* makeMenuButton(QWidget* parent, const QString& label, std::function<std::vector<MenuEntry>()> entries) {
  auto* button = new QToolButton(parent);
  button->setText(label);
  button->setAutoRaise(true);
  QObject::connect(button, &QToolButton::clicked, button, [button, entries] {
    auto* menu = new QMenu(button);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (const auto& entry : entries()) {
      if (entry.title.isEmpty()) {
        menu->addSeparator();
        continue;
      }
      QAction* action = menu->addAction(entry.title);
      action->setEnabled(entry.isEnabled);
      auto run = entry.action;
      QObject::connect(action, &QAction::triggered, button, [run] {
        if (run) run();
      });
    }
    menu->popup(button->mapToGlobal(QPoint(0, button->height())));
  });
  return button;
}

QToolButton* makeSymbolButton(const char* symbol, const QString& fallback, const QString& help, QSize size,
                              QWidget* parent) {
  auto* b = new QToolButton(parent);
  b->setAutoRaise(true);
  b->setFixedSize(size);
  if (auto image = symbolImage(symbol)) {
    b->setIcon(*image);
  } else {
    b->setText(fallback);
  }
  b->setToolTip(help);
  b->setAccessibleName(help);
  return b;
}

QColor withAlpha(QColor colour, double alpha) {
  colour.setAlphaF(float(alpha));
  return colour;
}

QColor profileHairline(bool dark) { return dark ? QColor(0x50, 0x55, 0x5A) : QColor(0xCE, 0xD2, 0xD5); }
QColor profileIconColor(bool dark) { return dark ? QColor(0xA8, 0xAA, 0xAC) : QColor(0x72, 0x72, 0x72); }

}  // namespace corvane::ui
