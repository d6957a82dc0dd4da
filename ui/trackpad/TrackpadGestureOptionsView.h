#pragma once
// The trackpad options panel: the page picker (three segments), the rows of the page shown and
// the conflict notice. Its decisions are app/trackpadpages' TrackpadGestureOptionsModel; every
// control hands a whole new options value to the model's save, and the owner hands the stored
// options back in with `update`.

#include <memory>
#include <vector>

#include "app/trackpadpages/TrackpadGestureOptionsModel.h"
#include "ui/controls/RightAccessoryPicker.h"

#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QWidget>

class QVBoxLayout;

namespace corvane::ui {

class TrackpadGestureOptionsView final : public QWidget {
  Q_OBJECT

 public:
  // `workspace` lists the applications of the ignore menu (none: only the ignored and current ones).
  TrackpadGestureOptionsView(TrackpadGestureOptionsModel::Inputs inputs, const platform::Workspace* workspace,
                             QWidget* parent = nullptr);
  ~TrackpadGestureOptionsView() override;

  // New options and ignored applications from the owner; the page and the notice stay.
  void update(TrackpadGestureOptionsModel::Inputs inputs);
  TrackpadGestureOptionsModel& model() { return model_; }
  // Its fixed width and the height its rows take at that width: what it lays out, so that the
  // popover that takes this size shows every control.
  QSize sizeHint() const override;
  QPushButton* segment(int index) const { return segments_[static_cast<size_t>(index)]; }
  // The row of a label key on the shown page; none when absent.
  QWidget* row(const std::string& labelKey) const;
  QLabel* conflictNotice() const { return notice_; }
  // The applications menu's entries as they would be built now.
  std::vector<TrackpadIgnoreCandidate> menuCandidates() const;
  // An entry's 16-point icon: the installed application's, a running one's, else "app".
  QIcon applicationMenuIcon(const std::string& bundleIdentifier);

 private:
  void rebuild();
  QWidget* makeControl(const TrackpadOptionRow& row, QWidget* parent);

  TrackpadGestureOptionsModel model_;
  const platform::Workspace* workspace_;
  std::array<QPushButton*, 3> segments_{};
  QVBoxLayout* column_ = nullptr;
  QWidget* rows_ = nullptr;
  QLabel* notice_ = nullptr;
  std::vector<std::unique_ptr<RightAccessoryPicker<double>>> pickers_;
};

}  // namespace corvane::ui
