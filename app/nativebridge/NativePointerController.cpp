#include "app/nativebridge/NativePointerController.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace corvane {

struct NBNativePointerController {
  std::shared_ptr<NBHIDEventSystemClient> client;
  std::shared_ptr<NBHIDServiceClient> cachedService;
  int32_t cachedVendorID = 0;
  int32_t cachedProductID = 0;
  int32_t cachedLocationID = 0;
  bool cachedMatchLocation = false;
  bool cachedUsedFallback = false;
};

namespace NativePointerControllerDetail {

constexpr const char* kServicePropertiesKey = "HIDEventServiceProperties";
constexpr const char* kResolutionKey = "HIDPointerResolution";

std::optional<NBPlainValue> NBCopyServiceProperty(const NBHIDServiceClient& service, const std::string& key) {
  if (auto props = service.copyProperty(kServicePropertiesKey); props && props->dictionary) {
    auto it = props->dictionary->find(key);
    if (it != props->dictionary->end()) return it->second;
  }
  auto own = service.copyProperty(key);
  if (!own) return std::nullopt;
  if (own->dictionary) return NBPlainValue{};  // present, but not a plain value
  return own->value;
}

std::string NBCopyAccelerationKey(const NBHIDServiceClient& service) {
  if (auto type = NBCopyServiceProperty(service, "HIDPointerAccelerationType");
      type && type->kind == NBPlainValue::Kind::string) {
    return type->text;
  }
  if (NBCopyServiceProperty(service, "HIDPointerAcceleration")) return "HIDPointerAcceleration";
  return "HIDMouseAcceleration";
}

std::optional<double> NBReadFixedPointProperty(const NBHIDServiceClient& service, const std::string& key) {
  auto v = NBCopyServiceProperty(service, key);
  if (!v || v->kind != NBPlainValue::Kind::number) return std::nullopt;
  return NBFixedPointToDouble(v->integer);
}

std::optional<int64_t> NBReadInteger(const NBHIDServiceClient& service, const std::string& key) {
  auto v = NBCopyServiceProperty(service, key);
  if (!v || v->kind != NBPlainValue::Kind::number) return std::nullopt;
  return v->integer;
}

struct Resolution {
  std::shared_ptr<NBHIDServiceClient> service;
  bool usedFallbackMatch = false;
  bool ambiguousMatch = false;
};

Resolution NBResolvePointerService(NBNativePointerController* c, int32_t vendorID, int32_t productID,
                                   int32_t locationID, bool matchLocation) {
  Resolution r;
  if (!c || !c->client) return r;
  if (c->cachedService) {
    if (c->cachedVendorID == vendorID && c->cachedProductID == productID && c->cachedLocationID == locationID &&
        c->cachedMatchLocation == matchLocation) {
      r.service = c->cachedService;
      r.usedFallbackMatch = c->cachedUsedFallback;
      return r;
    }
    c->cachedService.reset();
  }
  c->cachedVendorID = vendorID;
  c->cachedProductID = productID;
  c->cachedLocationID = locationID;
  c->cachedMatchLocation = matchLocation;
  c->cachedUsedFallback = false;
  const auto services = c->client->copyServices();
  if (services.empty()) return r;

  int candidates = 0;
  std::shared_ptr<NBHIDServiceClient> first;
  std::shared_ptr<NBHIDServiceClient> best;
  int bestScore = -1;
  for (const auto& service : services) {
    if (!service) continue;
    auto vendor = NBReadInteger(*service, "VendorID");
    auto product = NBReadInteger(*service, "ProductID");
    if (!vendor || !product || *vendor != int64_t{vendorID} || *product != int64_t{productID}) continue;
    const bool mouse = service->conformsTo(1, 2);
    const bool pointer = service->conformsTo(1, 1);
    if (!mouse && !pointer) continue;
    if (!NBReadFixedPointProperty(*service, kResolutionKey) ||
        !NBReadFixedPointProperty(*service, NBCopyAccelerationKey(*service))) {
      continue;
    }
    ++candidates;
    if (!first) first = service;
    if (matchLocation) {
      auto location = NBReadInteger(*service, "LocationID");
      if (!location || static_cast<int32_t>(static_cast<uint32_t>(*location)) != locationID) continue;
    }
    const int score = (pointer ? 2 : 0) + (mouse ? 1 : 0);
    if (score > bestScore) {
      best = service;
      bestScore = score;
    }
  }
  if (best && (candidates == 1 || matchLocation)) {
    c->cachedService = best;
    r.service = best;
  } else if (candidates == 1) {
    c->cachedService = first;
    c->cachedUsedFallback = true;
    r.service = first;
    r.usedFallbackMatch = true;
  } else {
    r.ambiguousMatch = candidates >= 2;
  }
  return r;
}

void NBFillRead(const NBHIDServiceClient& service, NBNativePointerProperties& p) {
  if (auto v = NBReadFixedPointProperty(service, kResolutionKey)) {
    p.hasResolution = true;
    p.resolution = *v;
  }
  if (auto v = NBReadFixedPointProperty(service, NBCopyAccelerationKey(service))) {
    p.hasAcceleration = true;
    p.acceleration = *v;
  }
}

bool NBWriteFixedPoint(NBHIDServiceClient& service, const std::string& key, double value) {
  auto fixed = NBDoubleToFixedPoint(value);
  if (!fixed) return false;
  return service.setProperty(key, NBPropertyValue::plain(NBPlainValue::ofInteger(*fixed)));
}

}  // namespace NativePointerControllerDetail

double NBFixedPointToDouble(int64_t stored) {
  const auto low = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(stored)));
  return static_cast<double>(low) / 65536.0;
}

std::optional<int32_t> NBDoubleToFixedPoint(double value) {
  if (!std::isfinite(value)) return std::nullopt;
  const double scaled = std::round(value * 65536.0);  // halves away from zero
  if (scaled < static_cast<double>(std::numeric_limits<int32_t>::min()) ||
      scaled > static_cast<double>(std::numeric_limits<int32_t>::max())) {
    return std::nullopt;
  }
  return static_cast<int32_t>(scaled);
}

NBNativePointerController* NBNativePointerControllerCreate(std::shared_ptr<NBHIDEventSystemClient> client) {
  if (!client) return nullptr;
  auto* c = new NBNativePointerController();
  c->client = std::move(client);
  return c;
}

void NBNativePointerControllerDestroy(NBNativePointerController* controller) { delete controller; }

bool NBNativePointerControllerRead(NBNativePointerController* controller, int32_t vendorID, int32_t productID,
                                   int32_t locationID, bool matchLocation, NBNativePointerProperties* properties) {
  using namespace NativePointerControllerDetail;
  if (!properties) return false;
  auto r = NBResolvePointerService(controller, vendorID, productID, locationID, matchLocation);
  *properties = {};
  properties->found = r.service != nullptr;
  properties->usedFallbackMatch = r.usedFallbackMatch;
  properties->ambiguousMatch = r.ambiguousMatch;
  if (r.service) NBFillRead(*r.service, *properties);
  return properties->found;
}

bool NBNativePointerControllerWrite(NBNativePointerController* controller, int32_t vendorID, int32_t productID,
                                    int32_t locationID, bool matchLocation, bool writeResolution, double resolution,
                                    double acceleration, bool writeAcceleration,
                                    NBNativePointerProperties* properties) {
  using namespace NativePointerControllerDetail;
  if (!properties) return false;
  auto r = NBResolvePointerService(controller, vendorID, productID, locationID, matchLocation);
  if (!r.service) {
    *properties = {};
    properties->usedFallbackMatch = r.usedFallbackMatch;
    properties->ambiguousMatch = r.ambiguousMatch;
    return false;
  }
  bool resolutionOK = true;
  if (writeResolution) {
    const double clamped = std::isnan(resolution) ? 10.0 : std::clamp(resolution, 10.0, 1995.0);
    resolutionOK = NBWriteFixedPoint(*r.service, kResolutionKey, clamped);
  }
  const std::string accelerationKey = NBCopyAccelerationKey(*r.service);
  bool accelerationOK = true;
  if (writeAcceleration) {
    const double clamped = std::isnan(acceleration) ? -1.0 : std::clamp(acceleration, -1.0, 40.0);
    accelerationOK = NBWriteFixedPoint(*r.service, accelerationKey, clamped);
  }
  *properties = {};
  properties->found = true;
  properties->usedFallbackMatch = r.usedFallbackMatch;
  properties->ambiguousMatch = r.ambiguousMatch;
  NBFillRead(*r.service, *properties);
  properties->resolutionWriteSucceeded = resolutionOK;
  properties->accelerationWriteSucceeded = accelerationOK;
  return resolutionOK && accelerationOK;
}

}  // namespace corvane
