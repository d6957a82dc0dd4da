#include "app/diagnostics/RawHIDProbe.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <span>
#include <cmath>
#include <cstdio>

#include "app/diagnostics/HidServiceRawHIDProbeManager.h"
#include "core/devices/LogitechHIDPP.h"
#include "core/diagnostics/SupportBundleManifest.h"
#include "platform/Host.h"

namespace corvane {

namespace raw_hid_probe {

constexpr size_t kMaximumElements = 192;
constexpr long kMaximumReportBytes = 256;
constexpr double kHoldSeconds = 0.006;
constexpr double kDiscreteWindow = 0.02;
constexpr uint32_t kCollectionType = 513;
constexpr int64_t kGenericDesktop = 0x01;
constexpr int64_t kKeyboardPage = 0x07;
constexpr int64_t kButtonPage = 0x09;

std::optional<int64_t> number(const RawHIDDeviceInfo& device, const char* key) {
  auto it = device.properties.find(key);
  if (it == device.properties.end()) return std::nullopt;
  if (const auto* value = std::get_if<int64_t>(&it->second)) return *value;
  return std::nullopt;
}

std::optional<std::string> text(const RawHIDDeviceInfo& device, const char* key) {
  auto it = device.properties.find(key);
  if (it == device.properties.end()) return std::nullopt;
  if (const auto* value = std::get_if<std::string>(&it->second)) return *value;
  return std::nullopt;
}

std::string lower(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

bool isInputType(uint32_t type) { return type >= 1 && type <= 4; }

bool isPointerAxis(int64_t usagePage, int64_t usage) {
  return usagePage == kGenericDesktop && (usage == 0x30 || usage == 0x31);
}

// Replaces every case-insensitive occurrence of `word` in `text`.
std::string replaceWord(const std::string& text, const std::string& word, std::string_view replacement) {
  if (word.size() < 2) return text;
  const std::string lowerText = lower(text);
  const std::string lowerWord = lower(word);
  std::string out;
  size_t at = 0;
  for (size_t found; (found = lowerText.find(lowerWord, at)) != std::string::npos; at = found + word.size()) {
    out.append(text, at, found - at);
    out.append(replacement);
  }
  out.append(text, at, std::string::npos);
  return out;
}

// "Carol Jones": two or three capitalised words of letters, none a word of a maker's or a
// device's name. Makers name themselves in one word or with a company word.
bool looksLikePersonalName(std::string_view name) {
  static constexpr std::array<std::string_view, 24> kNotPersonal{
      "inc", "ltd", "llc", "corp", "corporation", "co", "company", "gmbh", "limited", "technology",
      "technologies", "electronics", "international", "systems", "semiconductor", "industries", "group",
      "devices", "mouse", "keyboard", "receiver", "wireless", "optical", "gaming"};
  std::vector<std::string> words;
  size_t start = 0;
  while (start < name.size()) {
    size_t end = name.find(' ', start);
    if (end == std::string_view::npos) end = name.size();
    if (end > start) words.emplace_back(name.substr(start, end - start));
    start = end + 1;
  }
  if (words.size() < 2 || words.size() > 3) return false;
  for (const auto& word : words) {
    if (word.size() < 2 || !std::isupper(static_cast<unsigned char>(word[0]))) return false;
    for (size_t i = 1; i < word.size(); ++i) {
      const auto c = static_cast<unsigned char>(word[i]);
      if (!std::islower(c) && c != '-' && c != '\'') return false;
    }
    if (std::find(kNotPersonal.begin(), kNotPersonal.end(), lower(word)) != kNotPersonal.end()) return false;
  }
  return true;
}

}  // namespace raw_hid_probe

RawHIDProbe::RawHIDProbe(platform::Host& host, Options options)
    : RawHIDProbe(host, HidServiceRawHIDProbeManager::factory(host.hid()), std::move(options)) {}

RawHIDProbe::RawHIDProbe(platform::Host& host, RawHIDProbeManagerFactory makeManager, Options options)
    : host_(host), makeManager_(std::move(makeManager)), options_(std::move(options)) {}

RawHIDProbe::~RawHIDProbe() {
  stop();
  *alive_ = false;
}

double RawHIDProbe::now() const { return host_.clock().uptime(); }

void RawHIDProbe::emit(const RawHIDProbeRecord& record) {
  if (onRecord) onRecord(record);
}

// ----- names -----

std::string RawHIDProbe::redactedName(std::string_view name, const std::vector<std::string>& privateNames) {
  std::string out = SupportBundleRedactor::redact(name);
  // Longest first, so that a full name goes before the first name inside it.
  std::vector<std::string> words = privateNames;
  std::sort(words.begin(), words.end(), [](const auto& a, const auto& b) { return a.size() > b.size(); });
  for (const auto& word : words) out = raw_hid_probe::replaceWord(out, word, "<name>");
  // "Alice Jones's Mouse": a possessive word and every word before it name the owner.
  std::vector<std::string> tokens;
  size_t start = 0;
  while (start <= out.size()) {
    size_t end = out.find(' ', start);
    if (end == std::string::npos) end = out.size();
    tokens.push_back(out.substr(start, end - start));
    start = end + 1;
  }
  size_t owned = 0;  // tokens up to and including the last possessive one
  for (size_t i = 0; i < tokens.size(); ++i) {
    const std::string& token = tokens[i];
    for (std::string_view mark : {std::string_view("'s"), std::string_view("\xE2\x80\x99s"), std::string_view("'S")}) {
      if (token.size() > mark.size() && token.compare(token.size() - mark.size(), mark.size(), mark) == 0) {
        owned = i + 1;
        break;
      }
    }
  }
  std::string result = owned > 0 ? "<name>'s" : "";
  for (size_t i = owned; i < tokens.size(); ++i) {
    if (!result.empty() || i > owned) result.push_back(' ');
    result += tokens[i];
  }
  return result;
}

std::string RawHIDProbe::redactedManufacturer(std::string_view name, const std::vector<std::string>& privateNames) {
  std::string out = redactedName(name, privateNames);
  // A maker that is a person ("Carol Jones") is its owner's name too.
  return raw_hid_probe::looksLikePersonalName(out) ? "<name>" : out;
}

std::vector<std::string> RawHIDProbe::ownerNames() {
  std::vector<std::string> names;
  struct passwd entry {};
  struct passwd* found = nullptr;
  std::vector<char> buffer(16384);
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found) return names;
  if (found->pw_name && *found->pw_name) names.emplace_back(found->pw_name);
  if (found->pw_gecos && *found->pw_gecos) {
    std::string full(found->pw_gecos);
    full = full.substr(0, full.find(','));  // the real name is the first field
    if (!full.empty()) names.push_back(full);
    size_t start = 0;
    while (start < full.size()) {
      size_t end = full.find(' ', start);
      if (end == std::string::npos) end = full.size();
      if (end - start >= 2) names.push_back(full.substr(start, end - start));
      start = end + 1;
    }
  }
  return names;
}

// ----- lifecycle -----

void RawHIDProbe::start() {
  if (manager_) return;
  endpoints_.clear();
  lastPointerMotionEmission_.clear();
  suppressedMotion_.clear();
  pendingPointerReports_.clear();
  nextEndpointNumber_ = 1;
  manager_ = makeManager_ ? makeManager_() : nullptr;
  if (!manager_) return;
  RawHIDProbeManager::Callbacks callbacks;
  callbacks.deviceMatched = [this](const RawHIDDeviceInfo& device) { handleDeviceMatched(device); };
  callbacks.deviceRemoved = [this](uint64_t hash) { handleDeviceRemoved(hash); };
  callbacks.inputReport = [this](bool success, std::optional<uint64_t> sender, int64_t reportID, const uint8_t* bytes,
                                 long length) { handleInputReport(success, sender, reportID, bytes, length); };
  callbacks.inputValue = [this](uint64_t hash, int64_t cookie, int64_t value) { handleInputValue(hash, cookie, value); };
  manager_->schedule(std::move(callbacks));
  if (!manager_->open()) return;  // started all the same; the matching callback may still admit devices
  for (const auto& device : manager_->devices()) handleDeviceMatched(device);
}

void RawHIDProbe::stop() {
  if (!manager_) return;
  flushPendingPointerReports(std::nullopt);
  flushAllSuppressedMotion();
  manager_->close();
  manager_.reset();
  endpoints_.clear();
  lastPointerMotionEmission_.clear();
  suppressedMotion_.clear();
  pendingPointerReports_.clear();
}

// ----- admission -----

bool RawHIDProbe::shouldCapture(const RawHIDDeviceInfo& device) {
  if (raw_hid_probe::number(device, "Built-In") == 1) return false;
  const auto page = raw_hid_probe::number(device, "PrimaryUsagePage");
  if (page == raw_hid_probe::kKeyboardPage) return false;
  if (page == raw_hid_probe::kGenericDesktop && raw_hid_probe::number(device, "PrimaryUsage") == 6) return false;
  return true;
}

std::string RawHIDProbe::elementTypeName(uint32_t type) {
  switch (type) {
    case 1: return "inputMisc";
    case 2: return "inputButton";
    case 3: return "inputAxis";
    case 4: return "inputScanCodes";
    case 129: return "output";
    case 257: return "feature";
    case 513: return "collection";
    default: return "other";
  }
}

RawHIDProbeClassification RawHIDProbe::classify(int64_t usagePage, int64_t usage, bool receiverNamed) const {
  if (usagePage == raw_hid_probe::kButtonPage) return RawHIDProbeClassification::button;
  if (usagePage == raw_hid_probe::kGenericDesktop && usage == 0x38) return RawHIDProbeClassification::wheel;
  if (usagePage == 0x0C && usage == 0x238) return RawHIDProbeClassification::wheel;
  if (usagePage >= 0xFF00) return RawHIDProbeClassification::vendor;
  return receiverNamed ? RawHIDProbeClassification::receiver : RawHIDProbeClassification::unknown;
}

std::optional<std::pair<int64_t, int64_t>> RawHIDProbe::collectionUsage(const Endpoint& endpoint,
                                                                        const RawHIDElementInfo& element) const {
  const RawHIDElementInfo* current = &element;
  for (size_t steps = 0; current && steps <= endpoint.elementsByCookie.size(); ++steps) {
    if (current->type == raw_hid_probe::kCollectionType) return std::pair{current->usagePage, current->usage};
    if (!current->parentCookie) return std::nullopt;
    auto parent = endpoint.elementsByCookie.find(*current->parentCookie);
    current = parent == endpoint.elementsByCookie.end() ? nullptr : &parent->second;
  }
  return std::nullopt;
}

RawHIDProbe::Endpoint RawHIDProbe::makeEndpoint(const RawHIDDeviceInfo& device, const std::string& endpointID) const {
  Endpoint endpoint;
  const std::vector<RawHIDElementInfo> elements = device.elements.value_or(std::vector<RawHIDElementInfo>{});
  for (const auto& e : elements) endpoint.elementsByCookie.emplace(e.cookie, e);

  const auto product = raw_hid_probe::text(device, "Product");
  const auto manufacturer = raw_hid_probe::text(device, "Manufacturer");
  endpoint.isReceiverNamed = (product && raw_hid_probe::lower(*product).find("receiver") != std::string::npos) ||
                             (manufacturer && raw_hid_probe::lower(*manufacturer).find("receiver") != std::string::npos);

  // Keystroke carriers: the keyboard page, and anything inside a keyboard or keypad collection.
  for (const auto& e : elements) {
    const auto collection = collectionUsage(endpoint, e);
    const bool keyboard = e.usagePage == raw_hid_probe::kKeyboardPage ||
                          (collection && collection->first == raw_hid_probe::kGenericDesktop &&
                           (collection->second == 6 || collection->second == 7));
    if (!keyboard) continue;
    endpoint.keyboardCookies.insert(e.cookie);
    if (raw_hid_probe::isInputType(e.type)) endpoint.keyboardReportIDs.insert(e.reportID);
  }
  // A receiver re-frames its paired devices' input (keyboards' among it) as DJ reports; its
  // HID++ reports from a slot are recorded only for a slot known to be a pointing device.
  endpoint.isLogitech = raw_hid_probe::number(device, "VendorID") == kLogitechVendorID;

  RawHIDProbeEndpointInventory& inventory = endpoint.inventory;
  inventory.endpointID = endpointID;
  inventory.vendorID = raw_hid_probe::number(device, "VendorID");
  inventory.productID = raw_hid_probe::number(device, "ProductID");
  if (product) inventory.product = redactedName(*product, options_.privateNames);
  if (manufacturer) inventory.manufacturer = redactedManufacturer(*manufacturer, options_.privateNames);
  inventory.transport = raw_hid_probe::text(device, "Transport");
  inventory.locationID = raw_hid_probe::number(device, "LocationID");
  if (auto registry = raw_hid_probe::number(device, "RegistryEntryID")) {
    inventory.registryToken = "registry:" + std::to_string(*registry);
  } else {
    char hex[32];
    std::snprintf(hex, sizeof hex, "%llx", static_cast<unsigned long long>(device.hash));
    inventory.registryToken = std::string("capture:") + hex;
  }
  inventory.primaryUsagePage = raw_hid_probe::number(device, "PrimaryUsagePage");
  inventory.primaryUsage = raw_hid_probe::number(device, "PrimaryUsage");
  inventory.maximumInputReportSize = raw_hid_probe::number(device, "MaxInputReportSize");
  inventory.elementCount = static_cast<int64_t>(elements.size());
  inventory.elementsTruncated = elements.size() > raw_hid_probe::kMaximumElements;
  for (size_t i = 0; i < elements.size() && i < raw_hid_probe::kMaximumElements; ++i) {
    const auto& e = elements[i];
    RawHIDProbeElementDescriptor d;
    d.cookie = e.cookie;
    d.usagePage = e.usagePage;
    d.usage = e.usage;
    d.reportID = e.reportID;
    d.elementType = elementTypeName(e.type);
    if (auto collection = collectionUsage(endpoint, e)) {
      d.collectionUsagePage = collection->first;
      d.collectionUsage = collection->second;
    }
    d.logicalMinimum = e.logicalMinimum;
    d.logicalMaximum = e.logicalMaximum;
    inventory.elements.push_back(d);
  }

  // Report shapes from all input elements, in element order per report.
  std::map<int64_t, std::vector<const RawHIDElementInfo*>> groups;
  std::vector<int64_t> order;
  for (const auto& e : elements) {
    if (!raw_hid_probe::isInputType(e.type)) continue;
    if (!groups.contains(e.reportID)) order.push_back(e.reportID);
    groups[e.reportID].push_back(&e);
  }
  for (int64_t reportID : order) {
    const auto& group = groups[reportID];
    ReportShape shape;
    shape.classification = endpoint.isReceiverNamed ? RawHIDProbeClassification::receiver : RawHIDProbeClassification::unknown;
    for (const auto* e : group) {
      const auto c = classify(e->usagePage, e->usage, endpoint.isReceiverNamed);
      if (c == RawHIDProbeClassification::button || c == RawHIDProbeClassification::wheel ||
          c == RawHIDProbeClassification::vendor) {
        shape.classification = c;
        break;
      }
    }
    bool hasAxis = false;
    bool onlyPointer = true;
    for (const auto* e : group) {
      if (raw_hid_probe::isPointerAxis(e->usagePage, e->usage)) {
        hasAxis = true;
      } else if (e->usagePage != raw_hid_probe::kButtonPage) {
        onlyPointer = false;
      }
    }
    shape.mayThrottleAsStandardPointerMotion = hasAxis && onlyPointer;
    endpoint.reportShapes[reportID] = shape;
  }
  return endpoint;
}

void RawHIDProbe::sendInventory() {
  if (!onInventory) return;
  std::vector<RawHIDProbeEndpointInventory> list;
  for (const auto& [hash, endpoint] : endpoints_) list.push_back(endpoint.inventory);
  std::sort(list.begin(), list.end(),
            [](const auto& a, const auto& b) { return a.endpointID < b.endpointID; });
  onInventory(std::move(list));
}

void RawHIDProbe::handleDeviceMatched(const RawHIDDeviceInfo& device) {
  if (!manager_ || endpoints_.contains(device.hash) || !shouldCapture(device)) return;
  const std::string endpointID = "E" + std::to_string(nextEndpointNumber_++);
  endpoints_.emplace(device.hash, makeEndpoint(device, endpointID));
  sendInventory();
}

void RawHIDProbe::handleDeviceRemoved(uint64_t hash) {
  auto it = endpoints_.find(hash);
  if (it == endpoints_.end()) return;
  flushPendingPointerReports(it->second.inventory.endpointID);
  endpoints_.erase(hash);
}

// ----- input -----

void RawHIDProbe::handleInputReport(bool success, std::optional<uint64_t> sender, int64_t reportID,
                                    const uint8_t* bytes, long length) {
  if (!success || !sender || bytes == nullptr || length <= 0) return;
  auto it = endpoints_.find(*sender);
  if (it == endpoints_.end()) return;
  Endpoint& endpoint = it->second;
  if (endpoint.keyboardReportIDs.contains(reportID)) return;  // keystrokes
  if (endpoint.isLogitech) {
    if (LogitechPairedDeviceTraffic::isDJReport(reportID)) return;  // paired devices' own input
    const std::span<const uint8_t> whole(bytes, static_cast<size_t>(length));
    if (const auto slot = LogitechPairedDeviceTraffic::hidppSlot(whole)) {
      if (const auto kind = LogitechPairedDeviceTraffic::connectedDeviceKind(whole)) {
        endpoint.pairedDeviceKinds[*slot] = *kind;
      }
      const auto known = endpoint.pairedDeviceKinds.find(*slot);
      if (known == endpoint.pairedDeviceKinds.end() || !LogitechPairedDeviceTraffic::isPointingKind(known->second)) {
        return;  // a keyboard's, or a device of unknown kind
      }
    }
  }
  const long taken = std::min(length, raw_hid_probe::kMaximumReportBytes);
  std::string hex;
  hex.reserve(static_cast<size_t>(taken) * 2);
  static constexpr char kDigits[] = "0123456789ABCDEF";
  for (long i = 0; i < taken; ++i) {
    hex.push_back(kDigits[bytes[i] >> 4]);
    hex.push_back(kDigits[bytes[i] & 0x0F]);
  }
  ReportShape shape;
  shape.classification = endpoint.isReceiverNamed ? RawHIDProbeClassification::receiver : RawHIDProbeClassification::unknown;
  if (auto s = endpoint.reportShapes.find(reportID); s != endpoint.reportShapes.end()) shape = s->second;
  const RawHIDProbeEndpointInventory& inventory = endpoint.inventory;
  RawHIDProbeRecord record(Uuid::random(), now(), inventory.endpointID, RawHIDProbeSource::inputReport,
                           shape.classification, inventory.primaryUsagePage, inventory.primaryUsage, reportID, length,
                           hex, length > raw_hid_probe::kMaximumReportBytes, std::nullopt, std::nullopt, std::nullopt,
                           std::nullopt, std::nullopt, std::nullopt, 1);
  if (shape.mayThrottleAsStandardPointerMotion) {
    holdPointerReport(std::move(record), inventory.endpointID + ":report:" + std::to_string(reportID), inventory);
  } else {
    emit(record);
  }
}

void RawHIDProbe::handleInputValue(uint64_t deviceHash, int64_t elementCookie, int64_t integerValue) {
  auto it = endpoints_.find(deviceHash);
  if (it == endpoints_.end()) return;
  const Endpoint& endpoint = it->second;
  auto found = endpoint.elementsByCookie.find(elementCookie);
  if (found == endpoint.elementsByCookie.end()) return;
  const RawHIDElementInfo& element = found->second;
  if (endpoint.keyboardCookies.contains(elementCookie) || endpoint.keyboardReportIDs.contains(element.reportID) ||
      (endpoint.isLogitech && LogitechPairedDeviceTraffic::isDJReport(element.reportID))) {
    return;  // keystrokes
  }
  const double time = now();
  const RawHIDProbeEndpointInventory inventory = endpoint.inventory;
  if (!raw_hid_probe::isPointerAxis(element.usagePage, element.usage)) {
    markDiscreteElement(inventory.endpointID, element.reportID, time);
  } else {
    const std::string key = inventory.endpointID + ":element:" + std::to_string(elementCookie);
    std::optional<double> last;
    if (auto l = lastPointerMotionEmission_.find(key); l != lastPointerMotionEmission_.end()) last = l->second;
    if (!RawHIDProbeSamplingPolicy::shouldEmitPointerMotion(last, time)) {
      recordSuppressedMotion(key, inventory, element.reportID);
      return;
    }
    flushSuppressedMotion(key, time);
    lastPointerMotionEmission_[key] = time;
  }
  const auto collection = collectionUsage(endpoint, element);
  emit(RawHIDProbeRecord(Uuid::random(), time, inventory.endpointID, RawHIDProbeSource::inputElement,
                         classify(element.usagePage, element.usage, endpoint.isReceiverNamed),
                         inventory.primaryUsagePage, inventory.primaryUsage, element.reportID, std::nullopt,
                         std::nullopt, false, elementCookie, element.usagePage, element.usage,
                         collection ? std::optional(collection->first) : std::nullopt,
                         collection ? std::optional(collection->second) : std::nullopt, integerValue, 1));
}

// ----- thinning -----

void RawHIDProbe::recordSuppressedMotion(const std::string& key, const RawHIDProbeEndpointInventory& endpoint,
                                         std::optional<int64_t> reportID) {
  auto it = suppressedMotion_.find(key);
  if (it != suppressedMotion_.end()) {
    ++it->second.count;
    return;
  }
  suppressedMotion_.emplace(key, SuppressedMotion{1, endpoint.endpointID, reportID, endpoint.primaryUsagePage,
                                                  endpoint.primaryUsage});
}

void RawHIDProbe::flushSuppressedMotion(const std::string& key, double time) {
  auto it = suppressedMotion_.find(key);
  if (it == suppressedMotion_.end()) return;
  const SuppressedMotion entry = it->second;
  suppressedMotion_.erase(it);
  emit(RawHIDProbeRecord(Uuid::random(), time, entry.endpointID, RawHIDProbeSource::throttledMovement,
                         RawHIDProbeClassification::unknown, entry.primaryUsagePage, entry.primaryUsage, entry.reportID,
                         std::nullopt, std::nullopt, false, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                         std::nullopt, std::nullopt, entry.count));
}

void RawHIDProbe::flushAllSuppressedMotion() {
  const double time = now();
  std::vector<std::string> keys;
  for (const auto& [key, entry] : suppressedMotion_) keys.push_back(key);
  for (const auto& key : keys) flushSuppressedMotion(key, time);
}

void RawHIDProbe::holdPointerReport(RawHIDProbeRecord record, std::string key,
                                    const RawHIDProbeEndpointInventory& endpoint) {
  const Uuid id = record.id;
  pendingPointerReports_.emplace(id, PendingPointerReport{std::move(record), std::move(key), endpoint, false});
  std::weak_ptr<bool> alive = alive_;
  host_.dispatch().mainQueue().asyncAfter(raw_hid_probe::kHoldSeconds, [this, alive, id] {
    auto living = alive.lock();
    if (living && *living) resolvePendingPointerReport(id);
  });
}

void RawHIDProbe::markDiscreteElement(const std::string& endpointID, int64_t reportID, double time) {
  PendingPointerReport* closest = nullptr;
  double closestDistance = 0;
  for (auto& [id, pending] : pendingPointerReports_) {
    if (pending.record.endpointID != endpointID || pending.record.reportID != reportID) continue;
    const double distance = std::fabs(pending.record.timestamp - time);
    if (distance > raw_hid_probe::kDiscreteWindow) continue;
    if (!closest || distance < closestDistance) {
      closest = &pending;
      closestDistance = distance;
    }
  }
  if (closest) closest->hasDiscreteElement = true;
}

void RawHIDProbe::resolvePendingPointerReport(const Uuid& id) {
  auto it = pendingPointerReports_.find(id);
  if (it == pendingPointerReports_.end()) return;
  const PendingPointerReport pending = std::move(it->second);
  pendingPointerReports_.erase(it);
  const double t = pending.record.timestamp;
  if (!pending.hasDiscreteElement) {
    std::optional<double> last;
    if (auto l = lastPointerMotionEmission_.find(pending.key); l != lastPointerMotionEmission_.end()) last = l->second;
    if (!RawHIDProbeSamplingPolicy::shouldEmitPointerMotion(last, t)) {
      recordSuppressedMotion(pending.key, pending.endpoint, pending.record.reportID);
      return;
    }
  }
  flushSuppressedMotion(pending.key, t);
  lastPointerMotionEmission_[pending.key] = t;
  emit(pending.record);
}

void RawHIDProbe::flushPendingPointerReports(const std::optional<std::string>& endpointID) {
  std::vector<Uuid> ids;
  for (const auto& [id, pending] : pendingPointerReports_) {
    if (!endpointID || pending.record.endpointID == *endpointID) ids.push_back(id);
  }
  for (const auto& id : ids) resolvePendingPointerReport(id);
}

}  // namespace corvane
