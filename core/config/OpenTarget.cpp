#include "core/config/OpenTarget.h"

namespace corvane {

std::string OpenTarget::displayName() const {
  if (auto* a = std::get_if<Application>(&value)) return a->name;
  if (auto* f = std::get_if<File>(&value)) return f->displayName;
  return std::get<Url>(value).url;
}

OpenTarget OpenTarget::fromJson(const JsonIn& in) {
  auto [name, payload] = in.singleCase(kCaseNames);
  if (name == "application") {
    return {Application{payload.required<std::string>("bundleIdentifier"), payload.optional<std::string>("path"),
                        payload.required<std::string>("name")}};
  }
  if (name == "file") return {File{payload.required<Data>("bookmark"), payload.required<std::string>("displayName")}};
  return {Url{payload.required<std::string>("_0")}};
}

Json OpenTarget::toJson() const {
  if (auto* a = std::get_if<Application>(&value)) {
    Json p{{"bundleIdentifier", a->bundleIdentifier}, {"name", a->name}};
    putOptional(p, "path", a->path);
    return caseObject("application", p);
  }
  if (auto* f = std::get_if<File>(&value)) {
    return caseObject("file", Json{{"bookmark", corvane::toJson(f->bookmark)}, {"displayName", f->displayName}});
  }
  return caseObject("url", unlabelled(std::get<Url>(value).url));
}

}  // namespace corvane
