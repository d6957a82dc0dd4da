#include "platform/sim/SimDesktopFixture.h"

#include <fstream>
#include <sstream>

#include "core/foundation/Json.h"

namespace corvane::sim {

namespace SimDesktopFixtureDetail {

Rect readRect(const JsonIn& in) {
  const auto v = in.decode<std::vector<double>>();
  if (v.size() != 4) in.fail(DecodingError::Kind::dataCorrupted, "Expected [x, y, width, height].");
  return {v[0], v[1], v[2], v[3]};
}

Size readSize(const JsonIn& in) {
  const auto v = in.decode<std::vector<double>>();
  if (v.size() != 2) in.fail(DecodingError::Kind::dataCorrupted, "Expected [width, height].");
  return {v[0], v[1]};
}

platform::AXValue readValue(const JsonIn& in) {
  const Json& j = in.json();
  if (j.is_boolean()) return platform::AXValue(j.get<bool>());
  if (j.is_number_integer()) return platform::AXValue(j.get<int64_t>());
  if (j.is_number()) return platform::AXValue(j.get<double>());
  if (j.is_string()) return platform::AXValue(j.get<std::string>());
  if (j.is_array()) {
    platform::AXValue::Array out;
    for (const auto& e : in.elements()) out.push_back(readValue(e));
    return platform::AXValue(std::move(out));
  }
  if (j.is_object() && j.size() == 1) {
    if (in.contains("url")) return platform::AXValue(platform::AXURLValue{in.required<std::string>("url")});
    if (in.contains("point")) {
      const Size s = readSize(in["point"]);
      return platform::AXValue(Point{s.width, s.height});
    }
    if (in.contains("size")) return platform::AXValue(readSize(in["size"]));
    if (in.contains("rect")) return platform::AXValue(readRect(in["rect"]));
  }
  in.typeMismatch("an attribute value");
}

SimElementSpec readElement(const JsonIn& in) {
  in.requireObject();
  SimElementSpec e;
  e.name = in.value<std::string>("name", "");
  e.role = in.value<std::string>("role", "");
  e.subrole = in.value<std::string>("subrole", "");
  e.title = in.value<std::string>("title", "");
  e.identifier = in.value<std::string>("identifier", "");
  e.description = in.value<std::string>("description", "");
  e.help = in.value<std::string>("help", "");
  if (in.contains("frame")) e.frame = readRect(in["frame"]);
  e.enabled = in.value<bool>("enabled", true);
  e.actions = in.value<std::vector<std::string>>("actions", {});
  if (in.contains("attributes")) {
    const JsonIn attributes = in["attributes"];
    attributes.requireObject();
    for (const auto& key : attributes.keys()) e.attributes[key] = readValue(attributes[key]);
  }
  e.elementAttributes = in.value<std::map<std::string, std::string>>("elementAttributes", {});
  e.togglesWindow = in.value<std::string>("togglesWindow", "");
  if (in.contains("children"))
    for (const auto& child : in["children"].elements()) e.children.push_back(readElement(child));
  return e;
}

SimWindowSpec readWindow(const JsonIn& in) {
  in.requireObject();
  SimWindowSpec w;
  w.name = in.value<std::string>("name", "");
  w.number = in.value<uint32_t>("number", 0);
  w.title = in.value<std::string>("title", "");
  w.frame = readRect(in["frame"]);
  w.role = in.value<std::string>("role", w.role);
  w.subrole = in.value<std::string>("subrole", w.subrole);
  w.layer = in.value<int32_t>("layer", 0);
  w.alpha = in.value<double>("alpha", 1.0);
  if (in.contains("minimumSize")) w.minimumSize = readSize(in["minimumSize"]);
  if (in.contains("maximumSize")) w.maximumSize = readSize(in["maximumSize"]);
  w.resizable = in.value<bool>("resizable", true);
  w.movable = in.value<bool>("movable", true);
  w.fullScreen = in.value<bool>("fullScreen", false);
  w.minimized = in.value<bool>("minimized", false);
  w.modal = in.value<bool>("modal", false);
  w.visible = in.value<bool>("visible", true);
  w.listedInWindows = in.value<bool>("listedInWindows", true);
  w.standardButtons = in.value<bool>("standardButtons", true);
  w.titleBarHeight = in.value<double>("titleBarHeight", w.titleBarHeight);
  w.space = in.value<int>("space", 0);
  if (in.contains("children"))
    for (const auto& child : in["children"].elements()) w.children.push_back(readElement(child));
  return w;
}

SimApplicationSpec readApplication(const JsonIn& in) {
  in.requireObject();
  SimApplicationSpec a;
  a.pid = in.required<int32_t>("pid");
  a.bundleIdentifier = in.required<std::string>("bundleIdentifier");
  a.name = in.value<std::string>("name", "");
  if (auto launch = in.optional<double>("launchDate")) a.launchDate = Date{*launch};
  const std::string policy = in.value<std::string>("activationPolicy", "regular");
  if (policy == "regular")
    a.activationPolicy = platform::ActivationPolicy::regular;
  else if (policy == "accessory")
    a.activationPolicy = platform::ActivationPolicy::accessory;
  else if (policy == "prohibited")
    a.activationPolicy = platform::ActivationPolicy::prohibited;
  else
    in["activationPolicy"].fail(DecodingError::Kind::dataCorrupted, "Unknown activation policy " + policy + ".");
  a.hidden = in.value<bool>("hidden", false);
  a.latency = in.value<double>("latency", 0.0);
  a.refusesActivation = in.value<bool>("refusesActivation", false);
  if (in.contains("windows"))
    for (const auto& w : in["windows"].elements()) a.windows.push_back(readWindow(w));
  if (in.contains("menuBar"))
    for (const auto& e : in["menuBar"].elements()) a.menuBar.push_back(readElement(e));
  if (in.contains("extrasMenuBar"))
    for (const auto& e : in["extrasMenuBar"].elements()) a.extrasMenuBar.push_back(readElement(e));
  return a;
}

}  // namespace SimDesktopFixtureDetail

void loadDesktopFixture(SimDesktop& desktop, const Json& fixture) {
  const JsonIn in(fixture);
  in.requireObject();
  // Read everything before changing the desktop, so a malformed fixture adds nothing.
  std::vector<std::pair<platform::DisplayID, int>> displays;
  if (in.contains("displays"))
    for (const auto& d : in["displays"].elements()) {
      // One statement per key: the first bad key is the one reported, whatever the compiler.
      const auto id = d.required<platform::DisplayID>("id");
      displays.emplace_back(id, d.value<int>("desktops", 1));
    }
  std::vector<SimApplicationSpec> applications;
  if (in.contains("applications"))
    for (const auto& a : in["applications"].elements())
      applications.push_back(SimDesktopFixtureDetail::readApplication(a));
  for (const auto& [id, count] : displays) desktop.setDesktopCount(id, count);
  for (const auto& a : applications) desktop.addApplication(a);
}

void loadDesktopFixtureFile(SimDesktop& desktop, const std::filesystem::path& file) {
  std::ifstream stream(file, std::ios::binary);
  if (!stream) throw std::runtime_error("cannot read " + file.string());
  std::ostringstream text;
  text << stream.rdbuf();
  loadDesktopFixture(desktop, parseJson(text.str()));
}

}  // namespace corvane::sim
