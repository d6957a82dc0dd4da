#pragma once
// Stands in for the mapping editor where the real one is not built.

#include <functional>

#include "ui/panels/MappingEditorPageFactory.h"

namespace corvane::ui {

// A neutral page with a line of text and a close button.
class PlaceholderMappingEditorFactory final : public MappingEditorPageFactory {
 public:
  QWidget* makeEditor(MappingEditorRequest request, std::function<void()> close, QWidget* parent) override;
};

}  // namespace corvane::ui
