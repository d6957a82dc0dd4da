#pragma once
// A walk of every control a person can reach from some widgets of a running Qt program: it
// finds the controls in the live widget tree each time (so a new page, panel or sheet is walked
// without edits here), operates each one once as a user would, and walks whatever that brings up
// (panels, sheets, popovers, menus and their entries) before going back to what was there before.
// SettingsWindowWalkTests.cpp says which controls it finds and how it operates each kind.
//
// It runs one operation per turn of the event loop, driven by a timer, so that an operation that
// runs a loop of its own (a dialog's exec(), a drag) goes on being walked inside that loop; the
// caller runs the event loop until `finished`.

#include <QPointer>
#include <QRect>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

class QAction;
class QMenu;
class QComboBox;

namespace corvane::ui::walk {

// The dynamic C++ type of a Qt object, demangled ("corvane::ui::AssignmentCardView").
std::string typeName(const QObject* object);

struct WalkOptions {
  // Whether a control belongs to this walk (a part of a window); none: every control does.
  std::function<bool(const QWidget* control)> inScope;
  // Why a control, or a menu entry (by its title), is left alone; empty: it is walked.
  std::function<std::string(const QWidget* control)> skipControl;
  std::function<std::string(const std::string& entryTitle)> skipMenuEntry;
  // Runs the program's own work once Qt's events are handled (the simulated host's queues).
  std::function<void()> settleProgram;
  // After each operation: the caller's stand-ins (the language chosen put back, the window shown
  // again).
  std::function<void()> afterOperation;
  // The walk gives up after this many operations (it would otherwise run on in a loop).
  int operationLimit = 20000;
  // Each operation is printed as it starts (the log of a crash ends with it).
  bool verbose = true;
};

class ControlWalk final : public QObject {
 public:
  explicit ControlWalk(WalkOptions options);
  ~ControlWalk() override;

  // Starts walking at the next turn of the event loop.
  void start();
  bool finished() const { return finished_; }
  int operations() const { return operations_; }
  // The operations done, by kind of control, and what was skipped or stood in for.
  const std::map<std::string, int>& operationsByKind() const { return byKind_; }
  const std::vector<std::string>& skipped() const { return skippedLog_; }
  const std::vector<std::string>& standIns() const { return standInLog_; }
  // Whether some operation's signature contains `text` (the walk's own proof of coverage).
  bool reached(const std::string& text) const;
  // What went wrong with the walk itself (it could not go on); empty while it is fine.
  const std::string& problem() const { return problem_; }

  // Lets Qt and the program run until both are idle for now.
  void settle();

 private:
  struct Candidate {
    QPointer<QWidget> widget;
    std::string key;   // the operation's identity: the control's signature and the kind
    std::string kind;  // click, slide, type, choose, row, press, dclick, context
    int row = -1;      // the item view's row, the press's point
    QPoint point;      // where a press goes
    int windowRank = 0;
    size_t order = 0;
  };
  struct MenuEntry {
    std::vector<std::string> path;  // titles of the submenus, then the entry's
    std::string key;                // the entry's own operation
  };
  struct OperationState {
    bool done = false;
    bool givenUp = false;  // operated again without bringing back anything left to walk
    int invocations = 0;
    int fruitless = 0;
    // Entries of the menu (or of the combo box's list) this operation opens.
    std::optional<std::vector<MenuEntry>> entries;
    // What first showed after this operation: it is done only once they are.
    std::set<std::string> revealed;
  };

  void step();
  void nestedStep();
  void runOneStep();
  std::vector<Candidate> candidates();
  void collect(QWidget* widget, QWidget* window, int windowRank, std::vector<Candidate>& out);
  bool closeSomething();
  void operate(Candidate& candidate);
  void afterOperation(const Candidate& candidate, QWidget* popupBefore);
  void handleMenu(const std::string& key, QMenu* menu);
  void handleComboPopup(const std::string& key, QComboBox* combo);
  bool chooseMenuEntry(QMenu* menu, const std::vector<std::string>& path);
  // The entry of an opened menu or list to choose now (one not chosen yet first, then one whose
  // choice brought up something not walked yet); none when every entry is done.
  const MenuEntry* nextEntry(const std::string& key, const std::vector<std::vector<std::string>>& present);
  void entryChosen(const MenuEntry& entry);
  void standInForFileDialogs();
  bool complete(const std::string& key) const;
  std::string signature(const QWidget* control) const;
  std::string windowSignature(const QWidget* window) const;
  void log(const std::string& line) const;

  WalkOptions options_;
  QTimer timer_;
  QTimer nestedTimer_;
  bool finished_ = false;
  bool inStep_ = false;
  int loopLevelAtOperation_ = -1;
  // The modal window and popup in front when the running operation began.
  QPointer<QWidget> modalAtOperation_;
  QPointer<QWidget> popupAtOperation_;
  int operations_ = 0;
  size_t seen_ = 0;
  std::map<std::string, OperationState> states_;
  std::map<std::string, size_t> firstSeen_;
  std::map<const QWidget*, std::pair<QPointer<QWidget>, size_t>> windowFirstSeen_;
  std::map<const QWidget*, std::pair<QPointer<QWidget>, int>> dismissals_;
  QPointer<QWidget> lastDismissed_;
  std::map<std::string, int> byKind_;
  // The program's own views by signature: whether they take a press (none: not tried yet).
  std::map<std::string, bool> takesPresses_;
  std::set<std::string> skippedKeys_;
  std::vector<std::string> skippedLog_;
  std::vector<std::string> standInLog_;
  std::set<std::string> reached_;
  std::string problem_;
  int idleRounds_ = 0;
  std::string lastOperation_;
  std::string lastReinvoked_;
};

}  // namespace corvane::ui::walk
