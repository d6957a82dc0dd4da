#include "tests/ui/settingswindow/walk/ControlWalk.h"

#include <cxxabi.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QDoubleValidator>
#include <QFileDialog>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QStyleOptionSlider>
#include <QTest>
#include <QTextEdit>
#include <QThread>
#include <QWindow>

#include <cstdio>
#include <cstdlib>
#include <typeindex>
#include <unordered_map>

namespace corvane::ui::walk {

namespace control_walk {

// The text a field is given: digits where the field takes only numbers.
QString typedText(const QLineEdit& field) {
  const QValidator* v = field.validator();
  if (qobject_cast<const QIntValidator*>(v) || qobject_cast<const QDoubleValidator*>(v) || !field.inputMask().isEmpty() ||
      qobject_cast<const QAbstractSpinBox*>(field.parentWidget())) {
    return QStringLiteral("7");
  }
  return QStringLiteral("walk 7");
}

bool isControl(const QWidget* w) {
  return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QSlider*>(w) ||
         qobject_cast<const QComboBox*>(w) || qobject_cast<const QLineEdit*>(w) ||
         qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QTextEdit*>(w) ||
         qobject_cast<const QAbstractItemView*>(w);
}

bool isProjectType(const QWidget* w) { return typeName(w).rfind("corvane::", 0) == 0; }

std::string shortType(const QObject* o) {
  std::string name = typeName(o);
  for (const char* prefix : {"corvane::ui::", "corvane::"}) {
    if (name.rfind(prefix, 0) == 0) return name.substr(std::string(prefix).size());
  }
  return name;
}

std::string component(const QWidget* w) {
  std::string out = shortType(w);
  if (!w->objectName().isEmpty()) out += "#" + w->objectName().toStdString();
  return out;
}

// Where a click on `w` lands: the middle of the largest part of it that shows, in its own
// coordinates; none when no part shows.
std::optional<QPoint> shownPoint(QWidget* w) {
  QRegion shown = w->visibleRegion();
  if (shown.isEmpty()) {
    // Inside a scroll area that has it out of view: scrolled to first, as a person would.
    for (QWidget* p = w->parentWidget(); p; p = p->parentWidget()) {
      if (auto* area = qobject_cast<QScrollArea*>(p)) {
        area->ensureWidgetVisible(w, 4, 4);
        QCoreApplication::processEvents();
        break;
      }
    }
    shown = w->visibleRegion();
  }
  if (shown.isEmpty()) return std::nullopt;
  QRect best;
  for (const QRect& r : shown) {
    if (r.width() * r.height() > best.width() * best.height()) best = r;
  }
  return best.center();
}

QWindow* windowOf(QWidget* w) {
  QWidget* top = w->window();
  return top ? top->windowHandle() : nullptr;
}

// A click as the window system delivers it: at a point of the window, to whatever widget shows
// there. Where another widget covers the control, the event goes to the control itself.
void click(QWidget* w, QPoint at, Qt::MouseButton button = Qt::LeftButton, bool twice = false) {
  QWidget* top = w->window();
  QWindow* window = windowOf(w);
  const QPoint inWindow = w->mapTo(top, at);
  QWidget* hit = top->childAt(inWindow);
  const bool lands = hit == w || (hit && w->isAncestorOf(hit) && !isControl(hit));
  if (window && (lands || (!hit && top == w))) {
    QTest::mouseMove(window, inWindow);
    if (twice) {
      QTest::mouseDClick(window, button, {}, inWindow);
    } else {
      QTest::mouseClick(window, button, {}, inWindow);
    }
  } else if (twice) {
    QTest::mouseDClick(w, button, {}, at);
  } else {
    QTest::mouseClick(w, button, {}, at);
  }
}

// Where the program's own views are pressed: the centre, then along the middle line of the
// longer side every 14 points (at most 30 presses) and at five points across the shorter, where
// the widget itself shows (not a child of its own).
std::vector<QPoint> pressPoints(QWidget* w) {
  std::vector<QPoint> out;
  const QRect r = w->rect();
  auto add = [&](QPoint p) {
    if (!r.contains(p)) return;
    QWidget* hit = w->childAt(p);
    if (hit && !qobject_cast<QLabel*>(hit)) return;
    for (const QPoint& q : out) {
      if ((q - p).manhattanLength() < 7) return;
    }
    out.push_back(p);
  };
  add(r.center());
  const bool wide = r.width() >= r.height();
  const int along = wide ? r.width() : r.height(), across = wide ? r.height() : r.width();
  const int step = std::max(14, along / 30);
  for (int t = step / 2; t < along; t += step) add(wide ? QPoint(t, r.center().y()) : QPoint(r.center().x(), t));
  for (int i = 0; i < 5; ++i) {
    const int t = across * (2 * i + 1) / 10;
    add(wide ? QPoint(r.center().x(), t) : QPoint(t, r.center().y()));
  }
  return out;
}

// A mouse event given to the widget alone, as its own handlers take it: whether it took it.
bool deliver(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
  QMouseEvent event(type, QPointF(at), QPointF(w->mapToGlobal(at)), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                    buttons, Qt::NoModifier);
  static_cast<QObject*>(w)->event(&event);
  return event.isAccepted();
}

QStyleOptionSlider sliderOption(const QSlider& s) {
  QStyleOptionSlider opt;
  opt.initFrom(&s);
  opt.subControls = QStyle::SC_All;
  opt.orientation = s.orientation();
  opt.minimum = s.minimum();
  opt.maximum = s.maximum();
  opt.tickPosition = s.tickPosition();
  opt.tickInterval = s.tickInterval();
  opt.upsideDown = s.orientation() == Qt::Horizontal ? s.invertedAppearance() != (s.layoutDirection() == Qt::RightToLeft)
                                                      : !s.invertedAppearance();
  opt.direction = s.layoutDirection();
  opt.sliderPosition = s.sliderPosition();
  opt.sliderValue = s.value();
  opt.singleStep = s.singleStep();
  opt.pageStep = s.pageStep();
  if (s.orientation() == Qt::Horizontal) opt.state |= QStyle::State_Horizontal;
  return opt;
}

QRect handleRect(const QSlider& s) {
  const QStyleOptionSlider opt = sliderOption(s);
  return s.style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderHandle, &s);
}

std::vector<std::pair<std::vector<std::string>, QAction*>> menuItems(QMenu* menu, std::vector<std::string> prefix) {
  std::vector<std::pair<std::vector<std::string>, QAction*>> out;
  for (QAction* action : menu->actions()) {
    if (action->isSeparator() || !action->isVisible() || !action->isEnabled()) continue;
    auto path = prefix;
    path.push_back(action->text().toStdString());
    if (QMenu* sub = action->menu()) {
      auto inner = menuItems(sub, path);
      out.insert(out.end(), inner.begin(), inner.end());
    } else {
      out.emplace_back(path, action);
    }
  }
  return out;
}

std::string joined(const std::vector<std::string>& path) {
  std::string out;
  for (const auto& p : path) out += (out.empty() ? "" : " > ") + p;
  return out;
}

}  // namespace control_walk

std::string typeName(const QObject* object) {
  static std::unordered_map<std::type_index, std::string> names;
  const std::type_index type(typeid(*object));
  auto it = names.find(type);
  if (it != names.end()) return it->second;
  int status = 0;
  char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  std::string name = status == 0 && demangled ? demangled : type.name();
  std::free(demangled);
  return names.emplace(type, name).first->second;
}

ControlWalk::ControlWalk(WalkOptions options) : options_(std::move(options)) {
  timer_.setSingleShot(true);
  connect(&timer_, &QTimer::timeout, this, [this] { step(); });
  // While an operation runs a loop of its own (a dialog's exec(), a drag), the walk goes on in it.
  nestedTimer_.setInterval(20);
  connect(&nestedTimer_, &QTimer::timeout, this, [this] { nestedStep(); });
}

ControlWalk::~ControlWalk() = default;

void ControlWalk::start() {
  finished_ = false;
  timer_.start(0);
  nestedTimer_.start();
}

void ControlWalk::log(const std::string& line) const {
  if (!options_.verbose) return;
  std::fprintf(stdout, "walk: %s\n", line.c_str());
  std::fflush(stdout);
}

bool ControlWalk::reached(const std::string& text) const {
  for (const auto& key : reached_) {
    if (key.find(text) != std::string::npos) return true;
  }
  return false;
}

void ControlWalk::settle() {
  for (int i = 0; i < 3; ++i) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (options_.settleProgram) options_.settleProgram();
  }
  QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

std::string ControlWalk::windowSignature(const QWidget* window) const {
  std::string out = control_walk::component(window);
  if (!window->windowTitle().isEmpty()) out += "'" + window->windowTitle().toStdString() + "'";
  if (auto* box = qobject_cast<const QMessageBox*>(window)) out += "'" + box->text().toStdString() + "'";
  // A plain dialog or window by what it holds.
  if (!control_walk::isProjectType(window)) {
    for (const QWidget* child : window->findChildren<QWidget*>()) {
      if (control_walk::isProjectType(child)) {
        out += "[" + control_walk::shortType(child) + "]";
        break;
      }
    }
  }
  return out;
}

std::string ControlWalk::signature(const QWidget* control) const {
  std::vector<const QWidget*> chain;
  for (const QWidget* w = control; w; w = w->isWindow() ? nullptr : w->parentWidget()) chain.push_back(w);
  std::string out = windowSignature(chain.back());
  for (auto it = chain.rbegin() + 1; it != chain.rend(); ++it) out += "/" + control_walk::component(*it);
  if (!control->objectName().isEmpty()) return out;
  // The control's own name: what it is called, else its title, else its place among its kind.
  QString name = control->accessibleName();
  if (name.isEmpty()) {
    if (auto* b = qobject_cast<const QAbstractButton*>(control)) name = b->text();
  }
  if (name.isEmpty()) name = control->toolTip();
  if (name.isEmpty()) {
    int index = 0;
    if (const QWidget* parent = control->parentWidget()) {
      for (const QObject* sibling : parent->children()) {
        if (sibling == control) break;
        if (sibling->isWidgetType() && typeid(*sibling) == typeid(*control) && sibling->objectName().isEmpty()) ++index;
      }
    }
    name = QStringLiteral("@%1").arg(index);
  }
  return out + "'" + name.toStdString() + "'";
}

void ControlWalk::nestedStep() {
  // Only while an operation is inside a loop of its own; a step's own event handling is not.
  if (!inStep_ || loopLevelAtOperation_ < 0 || QThread::currentThread()->loopLevel() <= loopLevelAtOperation_) return;
  runOneStep();
}

void ControlWalk::step() {
  if (finished_ || inStep_) return;
  runOneStep();
}

bool ControlWalk::complete(const std::string& key) const {
  std::set<std::string> visiting;
  std::function<bool(const std::string&)> check = [&](const std::string& k) {
    if (!visiting.insert(k).second) return true;
    auto it = states_.find(k);
    if (it == states_.end()) return false;
    const OperationState& s = it->second;
    if (!s.done) return false;
    if (s.givenUp) return true;
    if (s.entries) {
      for (const auto& e : *s.entries) {
        if (!check(e.key)) return false;
      }
    }
    for (const auto& revealed : s.revealed) {
      if (!skippedKeys_.count(revealed) && !check(revealed)) return false;
    }
    return true;
  };
  return check(key);
}

void ControlWalk::collect(QWidget* widget, QWidget* window, int windowRank, std::vector<Candidate>& out) {
  if (!widget->isVisible()) return;
  if (qobject_cast<QFileDialog*>(widget) || qobject_cast<QMenu*>(widget)) return;
  if (widget != window && widget->isWindow()) return;
  // Of many alike (rows of a list, cards of a grid: the same type, no name of their own) the
  // first three stand for the rest.
  auto* button = qobject_cast<QAbstractButton*>(widget);
  if (widget != window && widget->objectName().isEmpty() && widget->accessibleName().isEmpty() &&
      widget->toolTip().isEmpty() && (!button || button->text().isEmpty())) {
    int alike = 0;
    for (const QObject* sibling : widget->parentWidget()->children()) {
      if (sibling == widget) break;
      if (sibling->isWidgetType() && typeid(*sibling) == typeid(*widget) && sibling->objectName().isEmpty() &&
          static_cast<const QWidget*>(sibling)->isVisible()) {
        ++alike;
      }
    }
    if (alike >= 3) return;
  }
  auto add = [&](const std::string& kind, int row = -1) {
    Candidate c;
    c.widget = widget;
    c.kind = kind;
    c.row = row;
    c.windowRank = windowRank;
    c.order = out.size();
    out.push_back(c);
  };
  const bool usable = widget->isEnabled() && widget->width() > 0 && widget->height() > 0 &&
                      (!options_.inScope || options_.inScope(widget));
  bool descend = true;
  if (usable) {
    if (qobject_cast<QSlider*>(widget)) {
      add("slide");
      descend = false;
    } else if (qobject_cast<QScrollBar*>(widget)) {
      descend = false;
    } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
      add("choose");
      descend = combo->isEditable();
    } else if (auto* field = qobject_cast<QLineEdit*>(widget)) {
      if (!field->isReadOnly()) add("type");
    } else if (auto* edit = qobject_cast<QPlainTextEdit*>(widget)) {
      if (!edit->isReadOnly()) add("type");
      descend = false;
    } else if (auto* text = qobject_cast<QTextEdit*>(widget)) {
      if (!text->isReadOnly()) add("type");
      descend = false;
    } else if (auto* view = qobject_cast<QAbstractItemView*>(widget)) {
      const int rows = view->model() ? std::min(3, view->model()->rowCount(view->rootIndex())) : 0;
      for (int row = 0; row < rows; ++row) add("row", row);
      if (rows > 0) add("dclick", 0);
      // The cells' editors and index widgets are walked as any control.
    } else if (qobject_cast<QAbstractButton*>(widget)) {
      // A button inside another (a picker's chevron) is part of that one.
      bool inButton = false;
      for (QWidget* p = widget->parentWidget(); p && p != window; p = p->parentWidget()) {
        inButton |= qobject_cast<QAbstractButton*>(p) != nullptr;
      }
      if (!inButton) add("click");
    } else if (control_walk::isProjectType(widget)) {
      // The program's own views draw their rows, slots and hot spots themselves: presses along
      // the widget's middle lines (its centre first) where no child of its own covers it, once
      // the first press showed that it takes presses; a double click and the context menu.
      auto known = takesPresses_.find(signature(widget));
      const std::vector<QPoint> points = control_walk::pressPoints(widget);
      for (size_t i = 0; i < points.size(); ++i) {
        if (i > 0 && (known == takesPresses_.end() || !known->second)) break;
        add("press", static_cast<int>(i));
        out.back().point = points[i];
      }
      add("dclick");
      add("context");
    } else if (widget->contextMenuPolicy() == Qt::CustomContextMenu) {
      add("context");
    }
  }
  if (!descend || !widget->isEnabled()) return;
  for (QObject* child : widget->children()) {
    if (auto* w = qobject_cast<QWidget*>(child)) collect(w, window, windowRank, out);
  }
}

std::vector<ControlWalk::Candidate> ControlWalk::candidates() {
  std::vector<QWidget*> windows;
  QWidget* popup = QApplication::activePopupWidget();
  QWidget* modal = QApplication::activeModalWidget();
  if (popup) {
    // A menu or a list left open is closed before anything else is done; a popover is walked.
    if (qobject_cast<QMenu*>(popup) || typeName(popup).find("QComboBoxPrivateContainer") != std::string::npos) {
      return {};
    }
    windows.push_back(popup);
  } else {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (!w->isVisible() || w->windowType() == Qt::ToolTip || w->windowType() == Qt::Desktop) continue;
      if (qobject_cast<QMenu*>(w) || qobject_cast<QFileDialog*>(w)) continue;
      if (modal && w != modal) {
        // Behind a modal window only what it owns takes input.
        bool owned = false;
        for (QWidget* p = w->parentWidget(); p; p = p->parentWidget()) owned |= p == modal;
        if (!owned) continue;
      }
      auto& first = windowFirstSeen_[w];
      if (first.first != w) first = {w, ++seen_};  // new, or another window at the same address
      windows.push_back(w);
    }
    std::stable_sort(windows.begin(), windows.end(), [&](QWidget* a, QWidget* b) {
      return windowFirstSeen_[a].second > windowFirstSeen_[b].second;
    });
  }
  std::vector<Candidate> all;
  for (size_t i = 0; i < windows.size(); ++i) collect(windows[i], windows[i], static_cast<int>(i), all);
  std::vector<Candidate> out;
  for (auto& c : all) {
    if (!c.widget) continue;
    const std::string base = signature(c.widget);
    c.key = base + " :" + c.kind + (c.row >= 0 ? std::to_string(c.row) : "");
    if (skippedKeys_.count(c.key)) continue;
    if (options_.skipControl) {
      if (std::string why = options_.skipControl(c.widget); !why.empty()) {
        skippedKeys_.insert(c.key);
        skippedLog_.push_back(base + " (" + why + ")");
        continue;
      }
    }
    if (!firstSeen_.count(c.key)) {
      firstSeen_[c.key] = operations_;
      if (!lastOperation_.empty() && lastOperation_ != c.key) states_[lastOperation_].revealed.insert(c.key);
      states_[c.key];
    }
    if (complete(c.key)) continue;
    out.push_back(c);
  }
  return out;
}

bool ControlWalk::closeSomething() {
  if (QWidget* popup = QApplication::activePopupWidget()) {
    QTest::keyClick(popup, Qt::Key_Escape);
    settle();
    if (QApplication::activePopupWidget() == popup && popup->isVisible()) popup->close();
    settle();
    return true;
  }
  if (QWidget* modal = QApplication::activeModalWidget()) {
    if (qobject_cast<QFileDialog*>(modal)) {
      standInForFileDialogs();
      return true;
    }
    // A confirmation that a dismissal brought up ("Discard your changes?") is answered as the
    // person dismissing meant it: with its destructive or accepting button.
    bool answersDismissal = false;
    for (QWidget* p = modal->parentWidget(); p && lastDismissed_; p = p->parentWidget()) answersDismissal |= p == lastDismissed_;
    if (auto* confirmation = qobject_cast<QMessageBox*>(modal); confirmation && answersDismissal) {
      for (QAbstractButton* b : confirmation->buttons()) {
        const auto role = confirmation->buttonRole(b);
        if (role == QMessageBox::DestructiveRole || role == QMessageBox::AcceptRole || role == QMessageBox::YesRole) {
          log("answer " + windowSignature(confirmation) + " with " + b->text().toStdString());
          b->click();
          settle();
          return true;
        }
      }
    }
    // Every control of the sheet is done: it is dismissed as a person would, with Escape.
    log("dismiss " + windowSignature(modal));
    auto& dismissed = dismissals_[modal];
    if (dismissed.first != modal) dismissed = {modal, 0};  // another window at the same address
    if (++dismissed.second > 4) {
      problem_ = "the walk could not dismiss " + windowSignature(modal);
      finished_ = true;
      return true;
    }
    lastDismissed_ = modal;
    QPointer<QWidget> guard(modal);
    QWidget* focus = modal->focusWidget() ? modal->focusWidget() : modal;
    QTest::keyClick(focus, Qt::Key_Escape);
    settle();
    if (guard && guard->isVisible() && QApplication::activeModalWidget() == guard) {
      standInLog_.push_back("closed " + windowSignature(guard) + " (Escape left it open)");
      guard->close();
      settle();
    }
    return true;
  }
  if (QThread::currentThread()->loopLevel() > loopLevelAtOperation_ && loopLevelAtOperation_ >= 0) {
    // A loop without a window of its own: a drag, which Escape cancels.
    if (QWindow* w = QGuiApplication::focusWindow()) {
      QTest::keyClick(w, Qt::Key_Escape);
    } else if (!QGuiApplication::topLevelWindows().isEmpty()) {
      QTest::keyClick(QGuiApplication::topLevelWindows().front(), Qt::Key_Escape);
    }
    settle();
    return true;
  }
  return false;
}

void ControlWalk::runOneStep() {
  const bool nested = inStep_;
  const int savedLevel = loopLevelAtOperation_;
  if (nested && QApplication::activeModalWidget() == modalAtOperation_ &&
      QApplication::activePopupWidget() == popupAtOperation_) {
    // The operation's own loop shows no window of its own: a drag, which Escape cancels.
    if (QWindow* w = QGuiApplication::focusWindow()) {
      QTest::keyClick(w, Qt::Key_Escape);
    } else if (!QGuiApplication::topLevelWindows().isEmpty()) {
      QTest::keyClick(QGuiApplication::topLevelWindows().front(), Qt::Key_Escape);
    }
    return;
  }
  const QPointer<QWidget> savedModal = modalAtOperation_, savedPopup = popupAtOperation_;
  inStep_ = true;
  loopLevelAtOperation_ = -1;  // no operation runs yet in this step
  standInForFileDialogs();
  std::vector<Candidate> list = candidates();
  if (!lastReinvoked_.empty()) {
    // A control done before was operated again to bring back what it revealed: that it did.
    bool fruitful = false;
    for (const auto& c : list) {
      if (!states_[c.key].done) fruitful = true;
    }
    if (!fruitful && ++states_[lastReinvoked_].fruitless >= 2) {
      states_[lastReinvoked_].givenUp = true;
      log("given up: " + lastReinvoked_);
    }
    lastReinvoked_.clear();
  }
  if (list.empty()) {
    if (!closeSomething() && !nested) {
      if (++idleRounds_ >= 2) {
        finished_ = true;
        timer_.stop();
        nestedTimer_.stop();
      }
    }
  } else {
    idleRounds_ = 0;
    // Controls never operated first; then those that brought up something not yet walked. Among
    // them the frontmost window first, then what appeared last, then the order of the tree.
    auto better = [&](const Candidate& a, const Candidate& b) {
      const bool aNew = !states_[a.key].done, bNew = !states_[b.key].done;
      if (aNew != bNew) return aNew;
      if (a.windowRank != b.windowRank) return a.windowRank < b.windowRank;
      if (firstSeen_[a.key] != firstSeen_[b.key]) return firstSeen_[a.key] > firstSeen_[b.key];
      return a.order < b.order;
    };
    Candidate* best = &list.front();
    for (auto& c : list) {
      if (better(c, *best)) best = &c;
    }
    if (operations_ >= options_.operationLimit) {
      problem_ = "the walk did not end within " + std::to_string(options_.operationLimit) + " operations";
      finished_ = true;
    } else {
      operate(*best);
    }
  }
  inStep_ = nested;
  loopLevelAtOperation_ = savedLevel;
  modalAtOperation_ = savedModal;
  popupAtOperation_ = savedPopup;
  if (!nested && !finished_) timer_.start(0);
}

void ControlWalk::operate(Candidate& c) {
  OperationState& state = states_[c.key];
  const bool again = state.done;
  // Operated again at most a few times beyond once for each entry of the menu it opens.
  const size_t limit = 8 + (state.entries ? 2 * state.entries->size() : 0);
  if (static_cast<size_t>(++state.invocations) > limit) {
    state.givenUp = true;
    log("given up after " + std::to_string(limit) + " times: " + c.key);
    return;
  }
  state.done = true;
  ++operations_;
  ++byKind_[c.kind];
  reached_.insert(c.key);
  log(std::to_string(operations_) + (again ? " again " : " ") + c.key);
  lastOperation_ = c.key;
  if (again) lastReinvoked_ = c.key;
  QPointer<QWidget> w = c.widget;
  QWidget* popupBefore = QApplication::activePopupWidget();
  modalAtOperation_ = QApplication::activeModalWidget();
  popupAtOperation_ = popupBefore;
  loopLevelAtOperation_ = QThread::currentThread()->loopLevel();
  const auto point = control_walk::shownPoint(w);
  if (!point) {
    log("  not shown: nothing done");
  } else if (c.kind == "click") {
    control_walk::click(w, *point);
  } else if (c.kind == "press") {
    // Given to the view itself, as the window would: the pointer's move there, the press and the
    // release.
    control_walk::deliver(w, QEvent::MouseMove, c.point, Qt::NoButton);
    const bool taken = w && control_walk::deliver(w, QEvent::MouseButtonPress, c.point, Qt::LeftButton);
    if (w) control_walk::deliver(w, QEvent::MouseButtonRelease, c.point, Qt::NoButton);
    if (c.row == 0) takesPresses_[c.key.substr(0, c.key.rfind(" :"))] = taken;
  } else if (c.kind == "dclick") {
    if (auto* view = qobject_cast<QAbstractItemView*>(w.data())) {
      const QModelIndex index = view->model()->index(0, 0, view->rootIndex());
      control_walk::click(view->viewport(), view->visualRect(index).center(), Qt::LeftButton, true);
    } else {
      const QPoint at = w->rect().center();
      control_walk::deliver(w, QEvent::MouseButtonPress, at, Qt::LeftButton);
      if (w) control_walk::deliver(w, QEvent::MouseButtonRelease, at, Qt::NoButton);
      if (w) control_walk::deliver(w, QEvent::MouseButtonDblClick, at, Qt::LeftButton);
      if (w) control_walk::deliver(w, QEvent::MouseButtonRelease, at, Qt::NoButton);
    }
  } else if (c.kind == "context") {
    // The view's own context menu (a menu its parent would show is its parent's to walk).
    QContextMenuEvent event(QContextMenuEvent::Mouse, *point, w->mapToGlobal(*point));
    static_cast<QObject*>(w.data())->event(&event);
  } else if (c.kind == "row") {
    auto* view = qobject_cast<QAbstractItemView*>(w.data());
    const QModelIndex index = view->model()->index(c.row, 0, view->rootIndex());
    if (index.isValid()) {
      view->scrollTo(index);
      control_walk::click(view->viewport(), view->visualRect(index).center());
    }
  } else if (c.kind == "type") {
    control_walk::click(w, *point);
    settle();
    if (w) {
      w->setFocus(Qt::MouseFocusReason);
      QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
      QString text = QStringLiteral("walk 7");
      if (auto* field = qobject_cast<QLineEdit*>(w.data())) text = control_walk::typedText(*field);
      for (QChar ch : text) {
        if (!w) break;
        QTest::keyClick(w, ch.toLatin1());
      }
      if (w) QTest::keyClick(w, Qt::Key_Return);
    }
  } else if (c.kind == "slide") {
    auto* slider = qobject_cast<QSlider*>(w.data());
    // A click on the track away from the knob, an arrow key, then a drag of the knob across.
    const QRect knob = control_walk::handleRect(*slider);
    const bool horizontal = slider->orientation() == Qt::Horizontal;
    const int length = horizontal ? slider->width() : slider->height();
    const int at = (horizontal ? knob.center().x() : knob.center().y()) < length / 2 ? length * 4 / 5 : length / 5;
    const QPoint track = horizontal ? QPoint(at, knob.center().y()) : QPoint(knob.center().x(), at);
    control_walk::click(slider, track);
    settle();
    if (auto* s = qobject_cast<QSlider*>(w.data())) {
      s->setFocus(Qt::TabFocusReason);
      QTest::keyClick(s, Qt::Key_Right);
      settle();
    }
    if (auto* s = qobject_cast<QSlider*>(w.data())) {
      const QRect handle = control_walk::handleRect(*s);
      QWindow* window = control_walk::windowOf(s);
      QWidget* top = s->window();
      const QPoint from = handle.center();
      const int target = (horizontal ? from.x() : from.y()) < length / 2 ? length - 4 : 4;
      if (window) {
        const QPoint start = s->mapTo(top, from);
        QTest::mouseMove(window, start);
        QTest::mousePress(window, Qt::LeftButton, {}, start);
        for (int i = 1; i <= 4 && w; ++i) {
          const int along = (horizontal ? from.x() : from.y()) + ((target - (horizontal ? from.x() : from.y())) * i) / 4;
          const QPoint p = horizontal ? QPoint(along, from.y()) : QPoint(from.x(), along);
          QTest::mouseMove(window, w ? w->mapTo(top, p) : start);
          QCoreApplication::processEvents();
        }
        QTest::mouseRelease(window, Qt::LeftButton, {}, w ? w->mapTo(top, horizontal ? QPoint(target, from.y()) : QPoint(from.x(), target)) : start);
      }
    }
  } else if (c.kind == "choose") {
    control_walk::click(w, *point);
  }
  settle();
  afterOperation(c, popupBefore);
  if (options_.afterOperation) options_.afterOperation();
  settle();
}

void ControlWalk::afterOperation(const Candidate& c, QWidget* popupBefore) {
  QWidget* popup = QApplication::activePopupWidget();
  if (!popup || popup == popupBefore) {
    if (c.kind == "choose" && c.widget) {
      // A list that did not open (no popup on this platform): the entries through the control.
      if (auto* combo = qobject_cast<QComboBox*>(c.widget.data()); combo && combo->view()->isVisible()) {
        handleComboPopup(c.key, combo);
      }
    }
    return;
  }
  if (auto* menu = qobject_cast<QMenu*>(popup)) {
    handleMenu(c.key, menu);
  } else if (auto* combo = qobject_cast<QComboBox*>(c.widget.data()); combo && c.kind == "choose") {
    handleComboPopup(c.key, combo);
  }
}

const ControlWalk::MenuEntry* ControlWalk::nextEntry(const std::string& key,
                                                    const std::vector<std::vector<std::string>>& present) {
  OperationState& state = states_[key];
  if (!state.entries) state.entries.emplace();
  for (const auto& path : present) {
    bool known = false;
    for (const auto& e : *state.entries) known |= e.path == path;
    if (known) continue;
    MenuEntry entry{path, key + " > " + control_walk::joined(path)};
    OperationState& entryState = states_[entry.key];
    if (options_.skipMenuEntry) {
      if (std::string why = options_.skipMenuEntry(path.back()); !why.empty()) {
        entryState.done = entryState.givenUp = true;
        skippedLog_.push_back(entry.key + " (" + why + ")");
      }
    }
    state.entries->push_back(entry);
  }
  const MenuEntry* again = nullptr;
  for (const auto& e : *state.entries) {
    bool shown = false;
    for (const auto& path : present) shown |= path == e.path;
    if (!shown || complete(e.key)) continue;
    if (!states_[e.key].done) return &e;
    if (!again) again = &e;
  }
  if (!again) {
    // What is not offered now is not offered in this state: done with the rest.
    for (const auto& e : *state.entries) {
      bool shown = false;
      for (const auto& path : present) shown |= path == e.path;
      if (!shown && !states_[e.key].done) states_[e.key].done = states_[e.key].givenUp = true;
    }
  }
  return again;
}

void ControlWalk::entryChosen(const MenuEntry& e) {
  OperationState& entryState = states_[e.key];
  const bool again = entryState.done;
  entryState.done = true;
  if (++entryState.invocations > 12) entryState.givenUp = true;
  log("  choose " + control_walk::joined(e.path) + (again ? " again" : ""));
  reached_.insert(e.key);
  ++byKind_["menu entry"];
  // What the choice brings up is the entry's; a choice not made before is what the opener was
  // operated again for.
  lastOperation_ = e.key;
  lastReinvoked_ = again ? e.key : std::string();
}

void ControlWalk::handleMenu(const std::string& key, QMenu* menu) {
  const auto items = control_walk::menuItems(menu, {});
  std::vector<std::vector<std::string>> present;
  for (const auto& item : items) present.push_back(item.first);
  if (const MenuEntry* e = nextEntry(key, present)) {
    const MenuEntry chosen = *e;
    entryChosen(chosen);
    if (!chooseMenuEntry(menu, chosen.path)) log("  could not choose " + control_walk::joined(chosen.path));
    settle();
    return;
  }
  QPointer<QMenu> guard(menu);
  QTest::keyClick(menu, Qt::Key_Escape);
  settle();
  if (guard && guard->isVisible()) guard->close();
}

bool ControlWalk::chooseMenuEntry(QMenu* menu, const std::vector<std::string>& path) {
  QPointer<QMenu> current(menu);
  for (size_t i = 0; i < path.size() && current; ++i) {
    QAction* found = nullptr;
    for (QAction* a : current->actions()) {
      if (!a->isSeparator() && a->isVisible() && a->isEnabled() && a->text().toStdString() == path[i]) found = a;
    }
    if (!found) return false;
    QWindow* window = current->windowHandle();
    const QPoint at = current->actionGeometry(found).center();
    if (i + 1 < path.size()) {
      // Into the submenu: the pointer over its entry, then the arrow key that opens it.
      if (window) QTest::mouseMove(window, at);
      current->setActiveAction(found);
      QTest::keyClick(current, Qt::Key_Right);
      QCoreApplication::processEvents();
      QMenu* sub = found->menu();
      if (sub && !sub->isVisible()) {
        sub->popup(current->mapToGlobal(current->actionGeometry(found).topRight()));
        QCoreApplication::processEvents();
      }
      current = sub;
      continue;
    }
    if (window) {
      QTest::mouseMove(window, at);
      QTest::mouseClick(window, Qt::LeftButton, {}, at);
    } else {
      QTest::mouseClick(current, Qt::LeftButton, {}, at);
    }
    return true;
  }
  return false;
}

void ControlWalk::handleComboPopup(const std::string& key, QComboBox* combo) {
  QPointer<QComboBox> guard(combo);
  QAbstractItemView* view = combo->view();
  QAbstractItemModel* model = combo->model();
  std::vector<std::vector<std::string>> present;
  for (int row = 0; row < model->rowCount(combo->rootModelIndex()); ++row) {
    const QModelIndex index = model->index(row, combo->modelColumn(), combo->rootModelIndex());
    if (!(model->flags(index) & Qt::ItemIsEnabled) || !(model->flags(index) & Qt::ItemIsSelectable)) continue;
    present.push_back({index.data().toString().toStdString()});
  }
  const MenuEntry* e = nextEntry(key, present);
  const int row = e ? combo->findText(QString::fromStdString(e->path.front())) : -1;
  if (!e || row < 0) {
    combo->hidePopup();
    return;
  }
  const MenuEntry chosen = *e;
  entryChosen(chosen);
  const QModelIndex index = model->index(row, combo->modelColumn(), combo->rootModelIndex());
  view->scrollTo(index);
  QCoreApplication::processEvents();
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
  settle();
  if (guard && guard->view()->isVisible()) guard->hidePopup();
}

void ControlWalk::standInForFileDialogs() {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    auto* dialog = qobject_cast<QFileDialog*>(w);
    if (!dialog || !dialog->isVisible()) continue;
    // A file dialog stands in for the desktop's: a save goes to the throw-away home folder; an
    // open takes a file found there that the dialog's filters name (one exported earlier), or is
    // cancelled.
    const QString home = QDir::homePath();
    QPointer<QFileDialog> guard(dialog);
    const std::string title = dialog->windowTitle().toStdString();
    if (dialog->acceptMode() == QFileDialog::AcceptSave) {
      QString suffix = dialog->defaultSuffix();
      const QString filter = dialog->selectedNameFilter();
      const int star = filter.indexOf(QStringLiteral("*."));
      if (suffix.isEmpty() && star >= 0) suffix = filter.mid(star + 2).section(QRegularExpression("[ );]"), 0, 0);
      const QString file = home + QStringLiteral("/walk-%1%2").arg(standInLog_.size()).arg(suffix.isEmpty() ? QString() : "." + suffix);
      standInLog_.push_back("file dialog '" + dialog->windowTitle().toStdString() + "': saved as " + file.toStdString());
      dialog->selectFile(file);
      static_cast<QDialog*>(dialog)->accept();
    } else {
      QStringList patterns;
      for (const QString& filter : dialog->nameFilters()) {
        const int open = filter.indexOf('('), close = filter.lastIndexOf(')');
        const QString inner = open >= 0 && close > open ? filter.mid(open + 1, close - open - 1) : filter;
        patterns += inner.split(' ', Qt::SkipEmptyParts);
      }
      const QStringList found = QDir(home).entryList(patterns.isEmpty() ? QStringList{"walk-*"} : patterns, QDir::Files);
      if (!found.isEmpty() && dialog->fileMode() != QFileDialog::Directory) {
        const QString file = home + "/" + found.front();
        standInLog_.push_back("file dialog '" + dialog->windowTitle().toStdString() + "': opened " + file.toStdString());
        dialog->selectFile(file);
        static_cast<QDialog*>(dialog)->accept();
      } else {
        standInLog_.push_back("file dialog '" + dialog->windowTitle().toStdString() + "': cancelled (nothing to open)");
        dialog->reject();
      }
    }
    settle();
    // A choice the program's dialog refuses (it stays open): cancelled, as a person gives up.
    if (guard && guard->isVisible()) {
      standInLog_.push_back("file dialog '" + title + "': cancelled (the choice was refused)");
      guard->reject();
      settle();
      if (guard && guard->isVisible()) guard->hide();
    }
  }
}

}  // namespace corvane::ui::walk
