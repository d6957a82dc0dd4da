#include "ui/profile/PlaceholderMappingEditorFactory.h"

#include "app/profile/ProfilePage.h"
#include "ui/profile/ProfileControls.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace corvane::ui {

QWidget* PlaceholderMappingEditorFactory::makeEditor(MappingEditorRequest, std::function<void()> close,
                                                     QWidget* parent) {
  auto* page = new QWidget(parent);
  auto* layout = new QVBoxLayout(page);
  layout->addWidget(new QLabel(profileText("mappingEditor.placeholder"), page));
  auto* done = new QPushButton(profileText("common.done"), page);
  QObject::connect(done, &QPushButton::clicked, page, [close] {
    if (close) close();
  });
  layout->addWidget(done, 0, Qt::AlignRight);
  return page;
}

}  // namespace corvane::ui
