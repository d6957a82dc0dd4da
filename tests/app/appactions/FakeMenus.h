#pragma once
// A menu bar as Accessibility shows it, behind the scanner's port.

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/appactions/ApplicationMenuShortcutScanner.h"
#include "platform/sim/SimulatedHost.h"

namespace corvane::AppActionsTest {

using Element = MenuAccessibilityPort::Element;


// A menu bar as Accessibility shows it. A slow application takes `delay` seconds per request
// and answers nothing when the request's time-out is shorter.
struct FakeMenus {
  struct Node {
    std::string role, title;
    std::optional<std::string> cmdChar = {};
    int64_t modifiers = 0;
    std::vector<Element> children = {};
  };
  sim::SimulatedHost& host;
  std::map<Element, Node> nodes;
  double delay = 0;
  double longestWait = 0;

  Element add(Element parent, Node node) {
    const Element id = nodes.size() + 1;
    nodes[id] = std::move(node);
    if (parent) nodes[parent].children.push_back(id);
    return id;
  }
  bool answers(double timeout) {
    longestWait = std::max(longestWait, std::min(delay, timeout));
    if (delay > 0) host.dispatch().sleep(std::min(delay, timeout));
    return delay <= timeout;
  }
  MenuAccessibilityPort port() {
    MenuAccessibilityPort p;
    p.menuBar = [this](int32_t, double timeout) -> std::optional<Element> {
      if (!answers(timeout) || nodes.empty()) return std::nullopt;
      return Element{1};
    };
    p.stringAttribute = [this](int32_t, Element e, const std::string& attribute,
                               double timeout) -> std::optional<std::string> {
      if (!answers(timeout)) return std::nullopt;
      const auto& n = nodes.at(e);
      if (attribute == "AXRole") return n.role;
      if (attribute == "AXTitle") return n.title;
      if (attribute == "AXMenuItemCmdChar") return n.cmdChar;
      return std::nullopt;
    };
    p.integerAttribute = [this](int32_t, Element e, const std::string& attribute,
                                double timeout) -> std::optional<int64_t> {
      if (!answers(timeout)) return std::nullopt;
      if (attribute == "AXMenuItemCmdModifiers") return nodes.at(e).modifiers;
      return std::nullopt;
    };
    p.children = [this](int32_t, Element e, double timeout) {
      if (!answers(timeout)) return std::vector<Element>{};
      return nodes.at(e).children;
    };
    return p;
  }
  // File > Save As… (⇧⌘S), Edit > Find > Find Next (⌘G), an untitled item and a blank one.
  void standardMenus() {
    const auto bar = add(0, {"AXMenuBar", ""});
    const auto file = add(bar, {"AXMenuBarItem", "File"});
    const auto fileMenu = add(file, {"AXMenu", "File"});
    add(fileMenu, {"AXMenuItem", "Save As…", "S", 1});
    add(fileMenu, {"AXMenuItem", "   ", "X", 0});
    const auto edit = add(bar, {"AXMenuBarItem", "Edit"});
    const auto editMenu = add(edit, {"AXMenu", "Edit"});
    const auto find = add(editMenu, {"AXMenuItem", "Find"});
    const auto findMenu = add(find, {"AXMenu", "Find"});
    add(findMenu, {"AXMenuItem", "Find Next", "G", 0});
  }
};

}  // namespace corvane::AppActionsTest
