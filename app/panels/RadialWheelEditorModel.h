#pragma once
// The radial and grid slot editor's state and decisions, without Qt: a draft of the radial or
// grid configuration with two pages (primary and secondary slots), one selection per page, the
// embedded mapping editor's reports, swaps, names, restores, and a save only through Done.

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/config/MouseMapping.h"
#include "core/config/RadialWheelConfiguration.h"
#include "core/config/WindowGridConfiguration.h"
#include "core/foundation/Geometry.h"
#include "core/titles/RadialSlotPresentation.h"
#include "core/vocabulary/WindowLayoutPanelStyle.h"

namespace corvane {

class RadialWheelEditorModel {
 public:
  using Style = WindowLayoutPanelStyle;

  struct Callbacks {
    std::function<bool(const RadialWheelConfiguration&)> save;
    // None when the caller cannot store grids: Done then fails like a refused save.
    std::function<bool(const WindowGridConfiguration&)> saveGrid;
    // The attached screens' names in the system's order.
    std::function<std::vector<std::string>()> displayNames;
    std::function<void()> dismiss;
  };

  struct Selection {
    int page = 0;
    int index = 0;
    bool operator==(const Selection&) const = default;
  };

  RadialWheelEditorModel(const std::optional<RadialWheelConfiguration>& radial,
                         const std::optional<WindowGridConfiguration>& grid, Style style, bool showGridLabels,
                         Callbacks callbacks);

  void setOnChange(std::function<void()> onChange) { onChange_ = std::move(onChange); }

  // ----- state -----
  Style style() const { return style_; }
  bool showGridLabels() const { return showGridLabels_; }
  const RadialWheelConfiguration& original() const { return original_; }
  const WindowGridConfiguration& originalGrid() const { return originalGrid_; }
  const RadialWheelConfiguration& draft() const { return draft_; }
  const WindowGridConfiguration& gridDraft() const { return gridDraft_; }
  int page() const { return page_; }
  int pageIndex(int page) const { return selections_[page == 1 ? 1 : 0]; }
  int currentIndex() const { return pageIndex(page_); }
  const std::vector<std::string>& screens() const { return screens_; }
  int revision() const { return revision_; }
  bool incomplete() const { return incomplete_; }
  bool confirmsDiscard() const { return confirmsDiscard_; }
  bool confirmsIncomplete() const { return confirmsIncomplete_; }
  const std::optional<Selection>& pendingSelection() const { return pendingSelection_; }
  bool saveFailed() const { return saveFailed_; }
  const MouseMapping& nativeMapping() const { return nativeMapping_; }

  // ----- derived -----
  bool isDraftValid() const;
  bool hasChanges() const;
  bool isDoneEnabled() const { return !incomplete_ && isDraftValid(); }
  // Interactive dismissal is refused while there are changes.
  bool allowsInteractiveDismissal() const { return !hasChanges(); }
  const std::vector<RadialWheelSlot>& pageSlots(int page) const;
  std::optional<RadialWheelSlot> currentSlot() const;
  std::string slotTitle() const;
  std::string pageTitle(int page) const;
  std::string titleText() const;
  std::string hintText() const;
  Size canvasSize() const;
  std::vector<RadialSlotPresentation> items() const;
  // A fixed or out-of-range grid cell of a page (always false in radial style).
  bool isFixedCell(int page, int index) const;
  // What the embedded mapping editor edits: the slot's mapping, or the scratch mapping for a
  // window slot, with that slot's window command as its radial context.
  MouseMapping editorMapping() const;
  std::optional<WindowPanelCommand> editorRadialCommand() const;
  // "page-index-revision": a new identity loads a fresh editor from the slot.
  std::string editorIdentity() const;

  // ----- operations -----
  void select(int page, int index);
  void requestSelection(int index, int page);
  void discardIncomplete();  // the incomplete alert's "radial.discardAction"
  void keepEditing();        // the incomplete alert's cancel button
  void swapSlots(int from, int to);
  void renameSlot(const std::string& name, int page, int index);
  void replaceCurrentSlot(const RadialWheelSlot& slot);
  void clearSlot();
  void restoreSlot();
  void restoreAll();
  void cancel();
  void confirmDiscard();  // the discard confirmation's destructive button
  void dismissDiscard() { confirmsDiscard_ = false; changed(); }
  void done();
  void acknowledgeSaveFailure() { saveFailed_ = false; changed(); }
  // The embedded editor's report: an action, or none while it has no complete action.
  void draftChanged(const std::optional<RadialWheelSlot::Action>& action, int page, int index, int revision);
  // The slot action an edited mapping stands for: its window command when it has one.
  static RadialWheelSlot::Action slotAction(const MouseMapping& mapping);
  void refreshScreens();

  // A fresh mapping slot's mapping: button 2, no action, enabled.
  static MouseMapping newMapping();

 private:
  std::vector<RadialWheelSlot>& mutablePageSlots(int page);
  void changed();

  Style style_;
  bool showGridLabels_;
  Callbacks callbacks_;
  std::function<void()> onChange_;
  RadialWheelConfiguration original_;
  WindowGridConfiguration originalGrid_;
  RadialWheelConfiguration draft_;
  WindowGridConfiguration gridDraft_;
  int page_ = 0;
  std::array<int, 2> selections_{0, 0};
  std::vector<std::string> screens_;
  int revision_ = 0;
  bool incomplete_ = false;
  bool confirmsDiscard_ = false;
  bool confirmsIncomplete_ = false;
  std::optional<Selection> pendingSelection_;
  bool saveFailed_ = false;
  MouseMapping nativeMapping_;
};

}  // namespace corvane
