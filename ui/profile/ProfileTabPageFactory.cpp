#include "ui/profile/ProfileTabPageFactory.h"

#include "ui/profile/ProfileControls.h"

#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

namespace corvane::ui {

QWidget* PlaceholderProfileTabPageFactory::makeTabPage(const ProfileTabPageContext&, QWidget* parent) {
  auto* page = new QWidget(parent);
  page->setObjectName("profile.tabPlaceholder");
  auto* layout = new QVBoxLayout(page);
  auto* note = new QLabel(profileText("settings.placeholder"), page);
  QFont font = note->font();
  font.setPixelSize(13);
  note->setFont(font);
  layout->addWidget(note, 0, Qt::AlignCenter);
  return page;
}

PlaceholderProfileTabPageFactory& PlaceholderProfileTabPageFactory::shared() {
  static PlaceholderProfileTabPageFactory factory;
  return factory;
}

}  // namespace corvane::ui
