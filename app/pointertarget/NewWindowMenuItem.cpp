#include "app/pointertarget/NewWindowMenuItem.h"

#include <array>
#include <deque>

#include "core/foundation/Text.h"

namespace corvane {

namespace new_window_menu_item {
constexpr std::array<std::string_view, 20> kTitles{
    "newwindow",       "newfinderwindow", "newterminalwindow", "新建窗口",      "新窗口",
    "新建访达窗口",    "新增視窗",        "新視窗",            "新增finder視窗", "新規ウインドウ",
    "新規ウィンドウ",  "新規finderウインドウ", "새로운윈도우", "새윈도우",      "neuesfenster",
    "neuesfinder-fenster", "nuevaventana", "nouvellefenetre",  "nuovafinestra", "novajanela"};
constexpr double kBudget = 0.75;
constexpr int kMaxExpanded = 256;
constexpr size_t kMaxChildren = 64;

bool dropped(char32_t c) {
  switch (c) {
    case U'\u2026': case U'.': case U'\'': case U'"': case U'\u201C': case U'\u201D': case U'\u2018':
    case U'\u2019': case U'\u300C': case U'\u300D': case U'\u300E': case U'\u300F':
      return true;
    default:
      return false;
  }
}
bool isSpace(char32_t c) {
  return c == U' ' || (c >= U'\t' && c <= U'\r') || c == U'\u0085' || c == U'\u00A0' || c == U'\u1680' ||
         (c >= U'\u2000' && c <= U'\u200A') || c == U'\u2028' || c == U'\u2029' || c == U'\u202F' ||
         c == U'\u205F' || c == U'\u3000';
}

std::string normalised(std::string_view title) {
  const std::u32string folded = text::toUtf32(
      text::folded(title, text::FoldOptions{.caseInsensitive = true, .diacriticInsensitive = true}, "en_US_POSIX"));
  std::u32string kept;
  for (char32_t c : folded)
    if (!isSpace(c) && !dropped(c)) kept.push_back(c);
  return text::fromUtf32(kept);
}
}  // namespace new_window_menu_item

bool isNewWindowMenuTitle(std::string_view title) {
  using namespace new_window_menu_item;
  // The table folded the same way, so that marks the folding removes (the voicing marks of
  // kana) are removed on both sides.
  static const std::vector<std::string> titles = [] {
    std::vector<std::string> out;
    for (auto t : kTitles) out.push_back(normalised(t));
    return out;
  }();
  return std::find(titles.begin(), titles.end(), normalised(title)) != titles.end();
}

void pressNewWindowMenuItem(const PointerTargetAX& ax, OwnApplication& ownApplication, const TrackpadTarget& target,
                            const StalenessTest& isCurrent) {
  using namespace new_window_menu_item;
  auto current = [&] { return !isCurrent || isCurrent(); };
  auto sameLaunch = [&] {
    auto app = ax.runningApplication(target.pid);
    return app && app->launchDate == target.launchDate;
  };
  if (!current() || !sameLaunch()) return;
  if (target.pid == ax.ownPid()) {
    auto& dispatch = ax.host().dispatch();
    auto work = [&] {
      if (current()) ownApplication.openNewWindow();
    };
    if (dispatch.isMainThread()) {
      work();
    } else {
      dispatch.mainQueue().sync(work);
    }
    return;
  }
  auto menuBar = ax.elementAttribute(ax.ax().createApplication(target.pid), platform::kAXMenuBarAttribute);
  if (!menuBar || !current()) return;
  auto top = ax.children(menuBar).value_or(std::vector<platform::AXUIElementRef>{});
  std::deque<platform::AXUIElementRef> queue(top.begin(), top.end());
  const double deadline = ax.now() + kBudget;
  int expanded = 0;
  while (!queue.empty() && expanded < kMaxExpanded) {
    if (!current() || !(deadline > ax.now())) return;
    auto element = std::move(queue.front());
    queue.pop_front();
    const std::string title = ax.stringAttribute(element, platform::kAXTitleAttribute).value_or("");
    if (isNewWindowMenuTitle(title) && ax.role(element) == "AXMenuItem" &&
        ax.boolAttribute(element, platform::kAXEnabledAttribute) != false && current() && sameLaunch()) {
      ax.ax().performAction(element, platform::kAXPressAction);
      return;
    }
    auto kids = ax.children(element);
    if (kids) {
      auto first = prefixOf(kMaxChildren, *kids);
      queue.insert(queue.end(), first.begin(), first.end());
    }
    ++expanded;
  }
}

}  // namespace corvane
