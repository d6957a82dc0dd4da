#pragma once
// Sheets of the settings windows: which presenter a control anywhere in a window can ask to
// open its sheet (a registry per presenter type, holding presenters weakly), and one policy for
// requests made while the window already shows a sheet: they wait in order and open when the
// shown sheet ends, instead of being dropped. Main thread only.

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>

#include "core/foundation/Uuid.h"

namespace corvane {

// What the queue opens when a window is free.
class QueuedSheet {
 public:
  virtual ~QueuedSheet() = default;
  virtual void presentNow() = 0;
};

// Identifies a window for the queue (the UI passes its window's address or number).
using SheetWindowKey = uintptr_t;

class SheetPresenterQueue final {
 public:
  static SheetPresenterQueue& shared();

  // Opens `sheet` at once when the window shows no sheet, else queues it behind the others
  // (a sheet already waiting or shown is not queued twice).
  void request(SheetWindowKey window, const std::shared_ptr<QueuedSheet>& sheet);
  // The window's sheet ended: the next waiting sheet still alive opens.
  void sheetEnded(SheetWindowKey window);
  // A sheet that no longer wants to open (its presenter went away or it was cancelled).
  void withdraw(SheetWindowKey window, const QueuedSheet* sheet);

  bool isShowingSheet(SheetWindowKey window) const;
  size_t waitingCount(SheetWindowKey window) const;

 private:
  struct WindowSheets {
    std::weak_ptr<QueuedSheet> shown;
    bool showing = false;
    std::deque<std::weak_ptr<QueuedSheet>> waiting;
  };
  std::map<SheetWindowKey, WindowSheets> windows_;
};

// The presenters of one type by their id, held weakly.
template <typename Presenter>
class SheetPresenterRegistry final {
 public:
  static SheetPresenterRegistry& shared() {
    static SheetPresenterRegistry* registry = new SheetPresenterRegistry();
    return *registry;
  }
  // Replaces an earlier entry of the same id.
  void add(const Uuid& id, const std::shared_ptr<Presenter>& presenter) { entries_[id] = presenter; }
  // Removes the entry only while it still refers to this presenter.
  void remove(const Uuid& id, const Presenter* presenter) {
    auto it = entries_.find(id);
    if (it == entries_.end()) return;
    auto current = it->second.lock();
    if (!current || current.get() == presenter) entries_.erase(it);
  }
  std::shared_ptr<Presenter> find(const Uuid& id) const {
    auto it = entries_.find(id);
    return it == entries_.end() ? nullptr : it->second.lock();
  }

 private:
  std::map<Uuid, std::weak_ptr<Presenter>> entries_;
};

}  // namespace corvane
