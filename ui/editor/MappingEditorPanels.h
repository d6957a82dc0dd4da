#pragma once
// The option panels of the mapping editor and the registry the editor makes them from. Every
// panel reads the model on `refresh()` and reports its edits through the context's `changed`,
// after which the editor refreshes everything it shows. The registry is keyed by the model's
// panel kind: a panel another part of the editor builds is added with `add`.

#include <functional>
#include <map>

#include "ui/editor/MappingEditorPanel.h"

namespace corvane::ui {

class MappingEditorPanelRegistry {
 public:
  using Maker = std::function<MappingEditorPanel*(MappingEditorPanelContext&, QWidget* parent)>;

  // This editor's own panels: click, scroll, system operation, action loop, no action and the
  // fallback. The sequence, open-target, application-action and gesture panels are added by
  // their owners; until then their kinds show an empty area.
  static MappingEditorPanelRegistry standard();

  // Adds or replaces the maker of a panel kind.
  void add(editor::KindPanel panel, Maker maker) { makers_[panel] = std::move(maker); }
  bool contains(editor::KindPanel panel) const { return makers_.count(panel) > 0; }
  // The panel of the kind, or an empty one when none is registered.
  MappingEditorPanel* make(editor::KindPanel panel, MappingEditorPanelContext& context, QWidget* parent) const;

 private:
  std::map<editor::KindPanel, Maker> makers_;
};

}  // namespace corvane::ui
