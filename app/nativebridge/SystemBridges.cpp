#include "app/nativebridge/SystemBridges.h"

#include <cmath>

namespace corvane {

bool NBAttachDockSwipe(NBDockSwipeHIDSupport* support, platform::Event& event, int32_t phase, int32_t motion,
                       double progress, double velocity, uint64_t timestamp) {
  if (!std::isfinite(progress) || !std::isfinite(velocity) || motion < 1 || motion > 3) return false;
  if (!support) return false;
  NBHIDEvent swipe;
  swipe.type = kNBDockSwipeEventType;
  swipe.timestamp = timestamp;
  swipe.options = static_cast<uint64_t>(static_cast<uint32_t>(phase)) << 24;
  swipe.integerFields[kNBDockSwipeMotionField] = motion;
  swipe.integerFields[kNBDockSwipeFlavorField] = 3;
  swipe.doubleFields[kNBDockSwipeProgressField] = progress;
  if (phase == 8 || phase == 4) {
    NBHIDEvent v;
    v.type = kNBVelocityEventType;
    v.timestamp = timestamp;
    v.doubleFields[kNBVelocityXField] = velocity;
    v.doubleFields[kNBVelocityYField] = velocity;
    swipe.children.push_back(std::move(v));
  }
  return support->attach(event, swipe);
}

std::optional<std::vector<NBManagedDisplaySpaces>> NBWindowServerManagedSpaces::managedDisplaySpaces() const {
  auto list = server_.copyManagedDisplaySpaces();
  if (!list) return std::nullopt;
  std::vector<NBManagedDisplaySpaces> out;
  out.reserve(list->size());
  for (const auto& display : *list) out.push_back({display.displayIdentifier, display.spaces.size()});
  return out;
}

uint32_t NBDockSpaceCount(platform::DisplayID displayID, const platform::Displays& displays,
                          const NBManagedSpaces* spaces) {
  if (!spaces) return 1;
  auto uuid = displays.displayUUID(displayID);
  if (!uuid) return 1;
  auto list = spaces->managedDisplaySpaces();
  if (!list) return 1;
  const std::string identifier = uuid->uuidString();
  for (const auto& entry : *list) {
    if (entry.displayIdentifier == identifier) {
      return entry.spaceCount == 0 ? 1 : static_cast<uint32_t>(entry.spaceCount);
    }
  }
  return 1;
}

bool NBGetShowDesktopShortcut(const platform::SymbolicHotKeys& hotKeys, uint16_t* keyCode, uint64_t* modifiers) {
  if (!keyCode || !modifiers) return false;
  constexpr int32_t kShowDesktopHotKey = 36;
  auto enabled = hotKeys.isEnabled(kShowDesktopHotKey);
  if (!enabled || !*enabled) return false;
  auto value = hotKeys.value(kShowDesktopHotKey);
  if (!value || value->keyCode == 0xFFFF) return false;
  *keyCode = value->keyCode;
  *modifiers = value->modifiers;
  return true;
}

platform::SystemDefinedData NBMediaKeyEventData(uint32_t keyType, bool keyDown) {
  platform::SystemDefinedData data;
  data.subtype = 8;
  data.data1 = (static_cast<int64_t>(keyType) << 16) + (int64_t{keyDown ? 0x0A : 0x0B} << 8);
  return data;
}

NBMediaKeyPostResult NBPostNativeMediaKey(NBHIDSystemService* service, uint32_t keyType, uint32_t flags) {
  NBMediaKeyPostResult result;
  if (!service) {
    result.openStatus = kNBReturnNotFound;
    return result;
  }
  result.openStatus = service->open();
  if (result.openStatus != 0) return result;
  result.keyDownStatus = service->postSystemDefined(flags, NBMediaKeyEventData(keyType, true));
  result.keyUpStatus = service->postSystemDefined(flags, NBMediaKeyEventData(keyType, false));
  result.closeStatus = service->close();
  return result;
}

}  // namespace corvane
