#pragma once
// The native pointer resolution and acceleration of a pointing-device service of the HID event
// system, read and written in 16.16 fixed point. A device is named by vendor, product and
// location id; the controller finds the matching service and caches the last one it resolved.
//
// The HID event system is reached through `NBHIDEventSystemClient`, a narrow port: the
// controller is created over whatever client the caller hands it (none gives no controller, and
// the caller treats the native settings as unavailable). On a display server that keeps a speed
// per pointing device the client is NBPointerSpeedEventSystemClient.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace corvane {

// A plain property value: a number (read as a 64-bit integer and as a double), a string, or
// something else.
struct NBPlainValue {
  enum class Kind { number, string, other };
  Kind kind = Kind::other;
  int64_t integer = 0;
  double number = 0;
  std::string text;

  static NBPlainValue ofInteger(int64_t v) { return {Kind::number, v, static_cast<double>(v), {}}; }
  static NBPlainValue ofString(std::string s) { return {Kind::string, 0, 0, std::move(s)}; }
  bool operator==(const NBPlainValue&) const = default;
};

// A service property: a plain value or a dictionary of plain values.
struct NBPropertyValue {
  NBPlainValue value;
  std::optional<std::map<std::string, NBPlainValue>> dictionary;

  static NBPropertyValue plain(NBPlainValue v) { return {std::move(v), std::nullopt}; }
  static NBPropertyValue ofDictionary(std::map<std::string, NBPlainValue> d) { return {{}, std::move(d)}; }
  bool operator==(const NBPropertyValue&) const = default;
};

class NBHIDServiceClient {
 public:
  virtual ~NBHIDServiceClient() = default;
  virtual bool conformsTo(uint32_t usagePage, uint32_t usage) const = 0;
  virtual std::optional<NBPropertyValue> copyProperty(const std::string& key) const = 0;
  virtual bool setProperty(const std::string& key, const NBPropertyValue& value) = 0;
};

class NBHIDEventSystemClient {
 public:
  virtual ~NBHIDEventSystemClient() = default;
  // Every service of the client, unfiltered.
  virtual std::vector<std::shared_ptr<NBHIDServiceClient>> copyServices() = 0;
};

struct NBNativePointerProperties {
  bool found = false;
  bool usedFallbackMatch = false;
  bool ambiguousMatch = false;
  bool hasResolution = false;
  double resolution = 0;
  bool hasAcceleration = false;
  double acceleration = 0;
  bool resolutionWriteSucceeded = false;
  bool accelerationWriteSucceeded = false;
  bool operator==(const NBNativePointerProperties&) const = default;
};

struct NBNativePointerController;

// 16.16 fixed point. Reading keeps the low 32 bits of the stored number as a signed value.
double NBFixedPointToDouble(int64_t stored);
// value × 65536 rounded half away from zero; none when not finite or outside int32.
std::optional<int32_t> NBDoubleToFixedPoint(double value);

// None when `client` is null.
NBNativePointerController* NBNativePointerControllerCreate(std::shared_ptr<NBHIDEventSystemClient> client);
void NBNativePointerControllerDestroy(NBNativePointerController* controller);
bool NBNativePointerControllerRead(NBNativePointerController* controller, int32_t vendorID, int32_t productID,
                                   int32_t locationID, bool matchLocation, NBNativePointerProperties* properties);
bool NBNativePointerControllerWrite(NBNativePointerController* controller, int32_t vendorID, int32_t productID,
                                    int32_t locationID, bool matchLocation, bool writeResolution, double resolution,
                                    double acceleration, bool writeAcceleration,
                                    NBNativePointerProperties* properties);

}  // namespace corvane
