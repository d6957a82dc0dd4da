#include "app/settings/SheetPresenterRegistry.h"

#include <algorithm>

namespace corvane {

SheetPresenterQueue& SheetPresenterQueue::shared() {
  static SheetPresenterQueue* queue = new SheetPresenterQueue();
  return *queue;
}

void SheetPresenterQueue::request(SheetWindowKey window, const std::shared_ptr<QueuedSheet>& sheet) {
  WindowSheets& sheets = windows_[window];
  if (sheets.showing) {
    if (sheets.shown.lock() == sheet) return;
    const bool waiting = std::any_of(sheets.waiting.begin(), sheets.waiting.end(),
                                     [&](const std::weak_ptr<QueuedSheet>& w) { return w.lock() == sheet; });
    if (!waiting) sheets.waiting.push_back(sheet);
    return;
  }
  sheets.showing = true;
  sheets.shown = sheet;
  sheet->presentNow();
}

void SheetPresenterQueue::sheetEnded(SheetWindowKey window) {
  auto it = windows_.find(window);
  if (it == windows_.end()) return;
  WindowSheets& sheets = it->second;
  sheets.showing = false;
  sheets.shown.reset();
  while (!sheets.waiting.empty()) {
    auto next = sheets.waiting.front().lock();
    sheets.waiting.pop_front();
    if (!next) continue;
    sheets.showing = true;
    sheets.shown = next;
    next->presentNow();  // may end at once and open the next one itself
    return;
  }
  windows_.erase(it);
}

void SheetPresenterQueue::withdraw(SheetWindowKey window, const QueuedSheet* sheet) {
  auto it = windows_.find(window);
  if (it == windows_.end()) return;
  auto& waiting = it->second.waiting;
  waiting.erase(std::remove_if(waiting.begin(), waiting.end(),
                               [&](const std::weak_ptr<QueuedSheet>& w) {
                                 auto s = w.lock();
                                 return !s || s.get() == sheet;
                               }),
                waiting.end());
}

bool SheetPresenterQueue::isShowingSheet(SheetWindowKey window) const {
  auto it = windows_.find(window);
  return it != windows_.end() && it->second.showing;
}

size_t SheetPresenterQueue::waitingCount(SheetWindowKey window) const {
  auto it = windows_.find(window);
  return it == windows_.end() ? 0 : it->second.waiting.size();
}

}  // namespace corvane
