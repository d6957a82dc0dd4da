#pragma once
// The chord picker's model, shared by its sheet and its presenter: the data the page hands in
// (`ChordPickerSheetSession`), the two input menus with their titles, the inputs read back from an
// existing chord, the trigger and mapping built from the inputs, the validation and the hint
// line (`ChordPickerSheetState`). No widgets; main thread only.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/config/ModifierSet.h"
#include "core/config/MouseMapping.h"
#include "core/config/MouseTrigger.h"
#include "core/foundation/Uuid.h"
#include "core/titles/MappingSummaries.h"

namespace corvane {

struct EditResult;

// One input of a chord: a button (or wheel direction by its control number), a press pattern
// of a button, a cursor movement, or nothing.
struct ChordInput {
  enum class Kind { button, gesture, cursorDirection, none };
  Kind kind = Kind::none;
  int64_t number = 0;                                   // button, gesture
  ButtonPressKind pressKind = ButtonPressKind::single;  // gesture, cursorDirection

  static ChordInput button(int64_t n) { return {Kind::button, n, ButtonPressKind::single}; }
  static ChordInput gesture(int64_t n, ButtonPressKind k) { return {Kind::gesture, n, k}; }
  static ChordInput cursorDirection(ButtonPressKind k) { return {Kind::cursorDirection, 0, k}; }
  static ChordInput none() { return {}; }
  bool isButtonOrGesture() const { return kind == Kind::button || kind == Kind::gesture; }
  bool operator==(const ChordInput&) const = default;
};

// One entry of an input menu; no input and an empty title is a separator.
struct ChordInputOption {
  std::optional<ChordInput> input;
  std::string title;
  bool isSeparator() const { return !input && title.empty(); }
  bool operator==(const ChordInputOption&) const = default;
};

// The picker's answer to a save: none when it was stored (or taken), else the key of the text
// that says why not. The sheet stays open and shows it.
using ChordPickerSaveRefusal = std::optional<std::string>;

class ChordPickerSheetSession final {
 public:
  struct Contents {
    std::vector<int64_t> availableButtons;
    ButtonNameKeys buttonNameKeys;
    std::vector<MouseTrigger> existingTriggers;
    std::optional<MouseMapping> initialMapping;
    // Whether the device has a horizontal wheel: only then are its two directions offered, so a
    // chord the device's list could not show is never made.
    bool offersHorizontalWheel = false;
    bool operator==(const Contents&) const = default;
  };

  ChordPickerSheetSession() : revision_(Uuid::random()) {}
  explicit ChordPickerSheetSession(Contents contents) : contents_(std::move(contents)), revision_(Uuid::random()) {}

  // Replaces the contents and renews the revision, unless they are equal to the stored ones.
  // Answers whether anything changed.
  bool load(Contents contents);
  const Contents& contents() const { return contents_; }
  const Uuid& revision() const { return revision_; }
  // After each end of the sheet, so the next presentation starts from the handed-in chord.
  void renewRevision() { revision_ = Uuid::random(); }

  // The wheel numbers offered, in menu order (31, 32 only with a horizontal wheel; 101, 102).
  std::vector<int64_t> wheelNumbers() const;
  // 0 (a placeholder every consumer skips), then the offered buttons in 1...32 and the wheel
  // numbers, ascending, each once.
  std::vector<int64_t> buttonNumbers() const;
  // The device's name keys with the wheel directions' title keys added.
  ButtonNameKeys nameKeys() const;
  // The menu title of a button or wheel number.
  std::string title(int64_t number) const;

  ChordInput initialFirstInput() const;
  ChordInput initialSecondInput() const;
  // Whether the sheet opens with the ordered-chord hint (for the chord handed in).
  bool opensWithOrderedHint() const;
  ModifierSet initialModifiers() const;

 private:
  Contents contents_;
  Uuid revision_;
};

class ChordPickerSheetState final {
 public:
  explicit ChordPickerSheetState(const ChordPickerSheetSession& session) : session_(session) { reloadFromSession(); }

  const ChordInput& firstInput() const { return firstInput_; }
  const ChordInput& secondInput() const { return secondInput_; }
  ModifierSet modifiers() const { return modifiers_; }
  bool attemptedSave() const { return attemptedSave_; }
  // The store's refusal of the last save, shown until the inputs change.
  const std::optional<std::string>& refusal() const { return refusal_; }

  // What the user chooses; each clears a shown refusal.
  void setFirstInput(ChordInput input);
  void setSecondInput(ChordInput input);
  void setModifiers(ModifierSet modifiers);

  void reloadFromSession();
  std::vector<ChordInputOption> inputOptions(bool secondInput) const;
  bool isSecondInputEnabled() const;
  bool showsOrderedHint() const;
  void normalizeSecondInput();
  MouseTrigger candidateTrigger() const;
  std::optional<std::string> validationError() const;
  // The hint line, or none; `hintIsWarning` tells whether it shows an error (drawn in orange).
  std::optional<std::string> hintText() const;
  bool hintIsWarning() const;

  // Save: marks the attempt and answers the result mapping when the inputs are valid. An edited
  // chord keeps its id, action, enabled flag and per-action options.
  std::optional<MouseMapping> attemptSave();
  // Shows why the store would not take the mapping; the sheet stays open.
  void showRefusal(std::string key);

 private:
  void inputsChanged();
  const ChordPickerSheetSession& session_;
  ChordInput firstInput_;
  ChordInput secondInput_;
  ModifierSet modifiers_;
  bool attemptedSave_ = false;
  std::optional<std::string> refusal_;
};

// The message key of a store answer that did not store the chord: its refusal's, or the failed
// write's; none when it was stored.
ChordPickerSaveRefusal chordPickerRefusal(const EditResult& result);

}  // namespace corvane
