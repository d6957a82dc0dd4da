#include "platform/Accessibility.h"

#include <cmath>

namespace corvane::platform {

std::optional<bool> AXValue::boolValue() const {
  if (auto b = std::get_if<bool>(&value)) return *b;
  return std::nullopt;
}

std::optional<int64_t> AXValue::integerValue() const {
  if (auto i = std::get_if<int64_t>(&value)) return *i;
  if (auto d = std::get_if<double>(&value); d && std::isfinite(*d) && std::trunc(*d) == *d &&
                                            std::fabs(*d) < 9.2e18)
    return static_cast<int64_t>(*d);
  return std::nullopt;
}

std::optional<double> AXValue::doubleValue() const {
  if (auto d = std::get_if<double>(&value)) return *d;
  if (auto i = std::get_if<int64_t>(&value)) return static_cast<double>(*i);
  return std::nullopt;
}

std::optional<std::string> AXValue::stringValue() const {
  if (auto s = std::get_if<std::string>(&value)) return *s;
  return std::nullopt;
}

std::optional<std::string> AXValue::urlValue() const {
  if (auto u = std::get_if<AXURLValue>(&value)) return u->url;
  return std::nullopt;
}

std::optional<Point> AXValue::pointValue() const {
  if (auto p = std::get_if<Point>(&value)) return *p;
  return std::nullopt;
}

std::optional<Size> AXValue::sizeValue() const {
  if (auto s = std::get_if<Size>(&value)) return *s;
  return std::nullopt;
}

std::optional<Rect> AXValue::rectValue() const {
  if (auto r = std::get_if<Rect>(&value)) return *r;
  return std::nullopt;
}

AXUIElementRef AXValue::elementValue() const {
  if (auto e = std::get_if<AXUIElementRef>(&value)) return *e;
  return nullptr;
}

std::optional<AXValue::Array> AXValue::arrayValue() const {
  if (auto a = std::get_if<Array>(&value)) return *a;
  return std::nullopt;
}

std::optional<std::vector<AXUIElementRef>> AXValue::elementsValue() const {
  auto a = std::get_if<Array>(&value);
  if (!a) return std::nullopt;
  std::vector<AXUIElementRef> out;
  for (const auto& v : *a)
    if (auto e = v.elementValue()) out.push_back(std::move(e));
  return out;
}

std::optional<std::vector<std::string>> AXValue::stringsValue() const {
  auto a = std::get_if<Array>(&value);
  if (!a) return std::nullopt;
  std::vector<std::string> out;
  for (const auto& v : *a)
    if (auto s = v.stringValue()) out.push_back(std::move(*s));
  return out;
}

}  // namespace corvane::platform
