#pragma once
// A single-choice segmented control over any list of comparable values: one title per value,
// the segment of the bound value shown (the first when none matches, writing nothing), and a
// callback after every choice, also of the segment already chosen. Callers keep the number of
// titles fixed; an update only relabels. The radial slot editor's open panel picks with it what
// to add next.

#include <functional>
#include <string>
#include <vector>

namespace corvane {

template <class Value>
struct RadialOpenModeControl {
  static constexpr int kSegmentWidth = 115;
  static constexpr int kFontPixels = 13;

  std::function<Value()> selection;
  std::function<void(const Value&)> setSelection;
  std::vector<std::string> titles;
  std::vector<Value> values;
  std::function<void()> choose;

  int selectedSegment() const {
    const Value current = selection();
    for (size_t i = 0; i < values.size(); ++i) {
      if (values[i] == current) return static_cast<int>(i);
    }
    return 0;
  }

  // The user picked a segment; an index outside the values (−1 is none) does nothing.
  void select(int segment) const {
    if (segment < 0 || segment >= static_cast<int>(values.size())) return;
    setSelection(values[static_cast<size_t>(segment)]);
    if (choose) choose();
  }
};

}  // namespace corvane
