#include "platform/sim/SimSystemServices.h"

namespace corvane::sim {

using platform::DefaultsValue;
using platform::HIDAccess;

void SimHapticFeedback::perform(platform::HapticPattern pattern, platform::HapticPerformanceTime time) {
  std::scoped_lock guard(lock);
  performed_.push_back({pattern, time});
}

std::vector<SimHapticFeedback::Performed> SimHapticFeedback::performed() const {
  std::scoped_lock guard(lock);
  return performed_;
}

void SimSystemSounds::beep() {
  std::scoped_lock guard(lock);
  ++beeps_;
}

int SimSystemSounds::beepCount() const {
  std::scoped_lock guard(lock);
  return beeps_;
}

bool SimMediaKeys::isAvailable() const {
  std::scoped_lock guard(lock);
  return available_;
}

bool SimMediaKeys::post(platform::EventFlags flags, const platform::SystemDefinedData& data) {
  std::scoped_lock guard(lock);
  if (!available_) return false;
  posted_.push_back({flags, data});
  return true;
}

void SimMediaKeys::setAvailable(bool available) {
  std::scoped_lock guard(lock);
  available_ = available;
}

std::vector<SimMediaKeys::Posted> SimMediaKeys::posted() const {
  std::scoped_lock guard(lock);
  return posted_;
}

void SimPasteboard::clearContents() {
  std::scoped_lock guard(lock);
  text_.reset();
  ++clears_;
}

bool SimPasteboard::setString(const std::string& text) {
  std::scoped_lock guard(lock);
  text_ = text;
  return true;
}

std::optional<std::string> SimPasteboard::string() const {
  std::scoped_lock guard(lock);
  return text_;
}

int SimPasteboard::clearCount() const {
  std::scoped_lock guard(lock);
  return clears_;
}

SimSymbolicHotKeys::SimSymbolicHotKeys() {
  // Show Desktop: F11 (key code 103), which the system stores with the function flag.
  keys_[36] = {{.character = 0xFFFF, .keyCode = 103, .modifiers = 0x800000}, true};
}

std::optional<bool> SimSymbolicHotKeys::isEnabled(int32_t hotKey) const {
  std::scoped_lock guard(lock);
  if (unavailable_) return std::nullopt;
  auto it = keys_.find(hotKey);
  return it != keys_.end() && it->second.enabled;
}

std::optional<platform::SymbolicHotKeyValue> SimSymbolicHotKeys::value(int32_t hotKey) const {
  std::scoped_lock guard(lock);
  if (unavailable_) return std::nullopt;
  auto it = keys_.find(hotKey);
  if (it == keys_.end()) return std::nullopt;
  return it->second.value;
}

void SimSymbolicHotKeys::set(int32_t hotKey, std::optional<platform::SymbolicHotKeyValue> value, bool enabled) {
  std::scoped_lock guard(lock);
  if (value)
    keys_[hotKey] = {*value, enabled};
  else
    keys_.erase(hotKey);
}

void SimSymbolicHotKeys::setUnavailable(bool unavailable) {
  std::scoped_lock guard(lock);
  unavailable_ = unavailable;
}

SimConsoleSession::SimConsoleSession() { setOnConsole(true); }

std::optional<DefaultsValue> SimConsoleSession::currentSessionDictionary() const {
  std::scoped_lock guard(lock);
  return dictionary_;
}

void SimConsoleSession::setOnConsole(bool onConsole) {
  std::scoped_lock guard(lock);
  DefaultsValue::Dictionary d;
  if (dictionary_)
    if (auto existing = dictionary_->asDictionary()) d = *existing;
  d.insert_or_assign(platform::kSessionOnConsoleKey, DefaultsValue(onConsole));
  dictionary_ = DefaultsValue(std::move(d));
}

void SimConsoleSession::setDictionary(std::optional<DefaultsValue> dictionary) {
  std::scoped_lock guard(lock);
  dictionary_ = std::move(dictionary);
}

bool SimPermissions::isProcessTrusted() const {
  std::scoped_lock guard(lock);
  return trusted_;
}

bool SimPermissions::isProcessTrustedWithPrompt() {
  std::scoped_lock guard(lock);
  if (!trusted_) {
    ++accessibilityPrompts_;
    if (promptGrants_) trusted_ = true;
  }
  return trusted_;
}

HIDAccess SimPermissions::checkListenEventAccess() const {
  std::scoped_lock guard(lock);
  return access_;
}

bool SimPermissions::requestListenEventAccess() {
  std::scoped_lock guard(lock);
  ++listenRequests_;
  if (access_ != HIDAccess::granted && promptGrants_) access_ = HIDAccess::granted;
  return access_ == HIDAccess::granted;
}

platform::PermissionGrantRoute SimPermissions::grantRoute() const {
  std::scoped_lock guard(lock);
  return route_;
}

void SimPermissions::setGrantRoute(platform::PermissionGrantRoute route) {
  std::scoped_lock guard(lock);
  route_ = route;
}

std::optional<std::string> SimPermissions::missingInputDeviceFolder() const {
  std::scoped_lock guard(lock);
  return missingInputFolder_;
}

std::optional<std::string> SimPermissions::missingUinputNode() const {
  std::scoped_lock guard(lock);
  return missingUinput_;
}

void SimPermissions::setMissingDeviceNodes(std::optional<std::string> inputFolder, std::optional<std::string> uinput) {
  std::scoped_lock guard(lock);
  missingInputFolder_ = std::move(inputFolder);
  missingUinput_ = std::move(uinput);
}

void SimPermissions::setProcessTrusted(bool trusted) {
  std::scoped_lock guard(lock);
  trusted_ = trusted;
}

void SimPermissions::setListenEventAccess(HIDAccess access) {
  std::scoped_lock guard(lock);
  access_ = access;
}

void SimPermissions::setPromptGrants(bool grants) {
  std::scoped_lock guard(lock);
  promptGrants_ = grants;
}

int SimPermissions::accessibilityPromptCount() const {
  std::scoped_lock guard(lock);
  return accessibilityPrompts_;
}

int SimPermissions::listenEventRequestCount() const {
  std::scoped_lock guard(lock);
  return listenRequests_;
}

}  // namespace corvane::sim
