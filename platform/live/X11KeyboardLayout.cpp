#include "platform/live/X11KeyboardLayout.h"

#include <sys/uio.h>
#include <xcb/xcbext.h>
#include <xcb/xinput.h>
// The XKB header names a field "explicit", a C++ keyword.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit

#include <algorithm>
#include <array>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

#include "platform/live/X11Native.h"

namespace corvane::live {

namespace x11_keyboard_layout {

// The XKB components that make a keymap, in the order a GetKbdByName request names them after
// the keymap itself: keycodes, types, compatibility map, symbols, geometry.
using Components = std::array<std::string, 5>;

// The XKB names of the components, in the order GetNames lists them (keycodes, geometry,
// symbols, physical symbols, types, compatibility map).
constexpr uint32_t kNameKeycodes = 1, kNameGeometry = 2, kNameSymbols = 4, kNameTypes = 16, kNameCompat = 32;

// What GetKbdByName asks for and needs: every component, the geometry wanted but not needed
// (as setxkbmap asks).
constexpr uint16_t kAllComponents = 0xFF;
constexpr uint16_t kGeometryComponent = 0x40;

// Every part of a keymap's map, every name, every indicator.
constexpr uint16_t kAllMapParts = 0xFF;
constexpr uint32_t kAllNames = 0x3FFF;
constexpr uint32_t kAllIndicators = 0xFFFFFFFF;

size_t padded(size_t count) { return (count + 3) / 4 * 4; }

// Reads a reply's sections in order, never past its end: a read past it fails the reading.
class WireReader {
 public:
  WireReader(std::span<const uint8_t> bytes, size_t at) : bytes_(bytes), at_(at), ok_(at <= bytes.size()) {}
  std::span<const uint8_t> take(size_t count) {
    if (!ok_ || bytes_.size() - at_ < count) {
      ok_ = false;
      return {};
    }
    auto part = bytes_.subspan(at_, count);
    at_ += count;
    return part;
  }
  template <typename T>
  static T field(std::span<const uint8_t> part, size_t offset) {
    T value{};
    if (part.size() >= offset + sizeof value) std::memcpy(&value, part.data() + offset, sizeof value);
    return value;
  }
  bool ok() const { return ok_; }

 private:
  std::span<const uint8_t> bytes_;
  size_t at_;
  bool ok_;
};

// A reply's fixed part; none when the reply is shorter.
template <typename Reply>
std::optional<Reply> head(const std::vector<uint8_t>& reply) {
  if (reply.size() < sizeof(Reply)) return std::nullopt;
  Reply out;
  std::memcpy(&out, reply.data(), sizeof out);
  return out;
}

template <typename Request>
std::vector<uint8_t> begin(const Request& request) {
  std::vector<uint8_t> out(sizeof request);
  std::memcpy(out.data(), &request, sizeof request);
  return out;
}

void append(std::vector<uint8_t>& out, std::span<const uint8_t> part) { out.insert(out.end(), part.begin(), part.end()); }

// SetMap from GetMap's reply: its sections as they came, but for the key types' map entries,
// which a request gives without the entry's active flag and mask.
std::optional<std::vector<uint8_t>> setMap(const std::vector<uint8_t>& reply, uint16_t device) {
  const auto r = head<xcb_xkb_get_map_reply_t>(reply);
  if (!r) return std::nullopt;
  xcb_xkb_set_map_request_t q{};
  q.deviceSpec = device;
  q.present = r->present;
  q.flags = XCB_XKB_SET_MAP_FLAGS_RESIZE_TYPES;
  q.minKeyCode = r->minKeyCode;
  q.maxKeyCode = r->maxKeyCode;
  q.firstType = r->firstType;
  q.nTypes = r->nTypes;
  q.firstKeySym = r->firstKeySym;
  q.nKeySyms = r->nKeySyms;
  q.totalSyms = r->totalSyms;
  q.firstKeyAction = r->firstKeyAction;
  q.nKeyActions = r->nKeyActions;
  q.totalActions = r->totalActions;
  q.firstKeyBehavior = r->firstKeyBehavior;
  q.nKeyBehaviors = r->nKeyBehaviors;
  q.totalKeyBehaviors = r->totalKeyBehaviors;
  q.firstKeyExplicit = r->firstKeyExplicit;
  q.nKeyExplicit = r->nKeyExplicit;
  q.totalKeyExplicit = r->totalKeyExplicit;
  q.firstModMapKey = r->firstModMapKey;
  q.nModMapKeys = r->nModMapKeys;
  q.totalModMapKeys = r->totalModMapKeys;
  q.firstVModMapKey = r->firstVModMapKey;
  q.nVModMapKeys = r->nVModMapKeys;
  q.totalVModMapKeys = r->totalVModMapKeys;
  q.virtualMods = r->virtualMods;
  std::vector<uint8_t> out = begin(q);
  WireReader in(reply, sizeof *r);
  const auto has = [&](uint16_t part) { return (r->present & part) != 0; };
  if (has(XCB_XKB_MAP_PART_KEY_TYPES)) {
    for (unsigned i = 0; i < r->nTypes; ++i) {
      // mask, real and virtual modifiers, levels, entries, whether it preserves: as they are
      const auto type = in.take(sizeof(xcb_xkb_key_type_t));
      const auto entries = in.field<uint8_t>(type, offsetof(xcb_xkb_key_type_t, nMapEntries));
      const bool preserves = in.field<uint8_t>(type, offsetof(xcb_xkb_key_type_t, hasPreserve)) != 0;
      append(out, type);
      for (unsigned e = 0; e < entries; ++e) {
        const auto entry = in.take(sizeof(xcb_xkb_kt_map_entry_t));
        if (!in.ok()) return std::nullopt;
        const xcb_xkb_kt_set_map_entry_t set{
            in.field<uint8_t>(entry, offsetof(xcb_xkb_kt_map_entry_t, level)),
            in.field<uint8_t>(entry, offsetof(xcb_xkb_kt_map_entry_t, mods_mods)),
            in.field<uint16_t>(entry, offsetof(xcb_xkb_kt_map_entry_t, mods_vmods))};
        append(out, std::span(reinterpret_cast<const uint8_t*>(&set), sizeof set));
      }
      // The modifiers each entry preserves: the same four bytes in both.
      if (preserves) append(out, in.take(entries * sizeof(xcb_xkb_mod_def_t)));
      if (!in.ok()) return std::nullopt;
    }
  }
  // The other sections are the same in the reply and the request.
  if (has(XCB_XKB_MAP_PART_KEY_SYMS)) {
    for (unsigned i = 0; i < r->nKeySyms; ++i) {
      const auto key = in.take(sizeof(xcb_xkb_key_sym_map_t));
      append(out, key);
      append(out, in.take(in.field<uint16_t>(key, offsetof(xcb_xkb_key_sym_map_t, nSyms)) * sizeof(xcb_keysym_t)));
    }
  }
  if (has(XCB_XKB_MAP_PART_KEY_ACTIONS)) {
    append(out, in.take(padded(r->nKeyActions)));
    append(out, in.take(r->totalActions * sizeof(xcb_xkb_action_t)));
  }
  if (has(XCB_XKB_MAP_PART_KEY_BEHAVIORS)) append(out, in.take(r->totalKeyBehaviors * sizeof(xcb_xkb_set_behavior_t)));
  if (has(XCB_XKB_MAP_PART_VIRTUAL_MODS)) append(out, in.take(padded(std::popcount(r->virtualMods))));
  if (has(XCB_XKB_MAP_PART_EXPLICIT_COMPONENTS))
    append(out, in.take(padded(r->totalKeyExplicit * sizeof(xcb_xkb_set_explicit_t))));
  if (has(XCB_XKB_MAP_PART_MODIFIER_MAP)) append(out, in.take(padded(r->totalModMapKeys * sizeof(xcb_xkb_key_mod_map_t))));
  if (has(XCB_XKB_MAP_PART_VIRTUAL_MOD_MAP))
    append(out, in.take(r->totalVModMapKeys * sizeof(xcb_xkb_key_v_mod_map_t)));
  if (!in.ok()) return std::nullopt;
  return out;
}

// SetCompatMap from GetCompatMap's reply: every interpretation, replacing the device's, and the
// groups' modifiers; the actions stay those the map gives.
std::optional<std::vector<uint8_t>> setCompatMap(const std::vector<uint8_t>& reply, uint16_t device) {
  const auto r = head<xcb_xkb_get_compat_map_reply_t>(reply);
  if (!r) return std::nullopt;
  xcb_xkb_set_compat_map_request_t q{};
  q.deviceSpec = device;
  q.recomputeActions = 0;
  q.truncateSI = 1;
  q.groups = r->groupsRtrn;
  q.firstSI = r->firstSIRtrn;
  q.nSI = r->nSIRtrn;
  std::vector<uint8_t> out = begin(q);
  WireReader in(reply, sizeof *r);
  append(out, in.take(r->nSIRtrn * sizeof(xcb_xkb_sym_interpret_t)));
  append(out, in.take(std::popcount(r->groupsRtrn) * sizeof(xcb_xkb_mod_def_t)));
  if (!in.ok()) return std::nullopt;
  return out;
}

std::optional<std::vector<uint8_t>> setIndicatorMap(const std::vector<uint8_t>& reply, uint16_t device) {
  const auto r = head<xcb_xkb_get_indicator_map_reply_t>(reply);
  if (!r) return std::nullopt;
  xcb_xkb_set_indicator_map_request_t q{};
  q.deviceSpec = device;
  q.which = r->which;
  std::vector<uint8_t> out = begin(q);
  WireReader in(reply, sizeof *r);
  for (int i = 0; i < std::popcount(r->which); ++i) {
    const auto map = in.take(sizeof(xcb_xkb_indicator_map_t));
    if (!in.ok()) return std::nullopt;
    // The reply gives the modifiers' effective mask and their real part; a request the real
    // part alone, where the reply has the mask.
    const size_t at = out.size();
    append(out, map);
    out[at + offsetof(xcb_xkb_indicator_map_t, mods)] = map[offsetof(xcb_xkb_indicator_map_t, realMods)];
  }
  return out;
}

// SetNames from GetNames' reply: the names in the same order and form.
std::optional<std::vector<uint8_t>> setNames(const std::vector<uint8_t>& reply, uint16_t device) {
  const auto r = head<xcb_xkb_get_names_reply_t>(reply);
  if (!r) return std::nullopt;
  // The names of the four types every keymap has are the server's own, which no client sets.
  constexpr uint8_t kRequiredTypes = 4;
  const bool typeNames = (r->which & XCB_XKB_NAME_DETAIL_KEY_TYPE_NAMES) != 0 && r->nTypes > kRequiredTypes;
  xcb_xkb_set_names_request_t q{};
  q.deviceSpec = device;
  q.virtualMods = r->virtualMods;
  q.which = typeNames ? r->which : r->which & ~uint32_t{XCB_XKB_NAME_DETAIL_KEY_TYPE_NAMES};
  q.firstType = typeNames ? kRequiredTypes : 0;
  q.nTypes = typeNames ? r->nTypes - kRequiredTypes : 0;
  q.firstKTLevelt = 0;
  q.nKTLevels = r->nTypes;
  q.indicators = r->indicators;
  q.groupNames = r->groupNames;
  q.nRadioGroups = r->nRadioGroups;
  q.firstKey = r->firstKey;
  q.nKeys = r->nKeys;
  q.nKeyAliases = r->nKeyAliases;
  q.totalKTLevelNames = r->nKTLevels;
  std::vector<uint8_t> out = begin(q);
  WireReader in(reply, sizeof *r);
  const auto has = [&](uint32_t names) { return (r->which & names) != 0; };
  const auto atoms = [&](size_t count) { append(out, in.take(count * sizeof(xcb_atom_t))); };
  for (uint32_t component : {XCB_XKB_NAME_DETAIL_KEYCODES, XCB_XKB_NAME_DETAIL_GEOMETRY, XCB_XKB_NAME_DETAIL_SYMBOLS,
                             XCB_XKB_NAME_DETAIL_PHYS_SYMBOLS, XCB_XKB_NAME_DETAIL_TYPES, XCB_XKB_NAME_DETAIL_COMPAT})
    if (has(component)) atoms(1);
  if (has(XCB_XKB_NAME_DETAIL_KEY_TYPE_NAMES)) {
    const auto names = in.take(size_t{r->nTypes} * sizeof(xcb_atom_t));
    if (typeNames && in.ok()) append(out, names.subspan(kRequiredTypes * sizeof(xcb_atom_t)));
  }
  if (has(XCB_XKB_NAME_DETAIL_KT_LEVEL_NAMES)) {
    // Each type's number of levels, then every level's name.
    const auto levels = in.take(padded(r->nTypes));
    append(out, levels);
    size_t total = 0;
    for (size_t i = 0; i < r->nTypes && i < levels.size(); ++i) total += levels[i];
    if (total != r->nKTLevels) return std::nullopt;
    atoms(total);
  }
  if (has(XCB_XKB_NAME_DETAIL_INDICATOR_NAMES)) atoms(std::popcount(r->indicators));
  if (has(XCB_XKB_NAME_DETAIL_VIRTUAL_MOD_NAMES)) atoms(std::popcount(r->virtualMods));
  if (has(XCB_XKB_NAME_DETAIL_GROUP_NAMES)) atoms(std::popcount(r->groupNames));
  if (has(XCB_XKB_NAME_DETAIL_KEY_NAMES)) append(out, in.take(r->nKeys * sizeof(xcb_xkb_key_name_t)));
  if (has(XCB_XKB_NAME_DETAIL_KEY_ALIASES)) append(out, in.take(r->nKeyAliases * sizeof(xcb_xkb_key_alias_t)));
  if (has(XCB_XKB_NAME_DETAIL_RG_NAMES)) atoms(r->nRadioGroups);
  if (!in.ok()) return std::nullopt;
  return out;
}

std::optional<std::vector<std::vector<uint8_t>>> keymapRequests(const KeymapReplies& keymap, uint16_t device) {
  auto map = setMap(keymap.map, device);
  auto compat = setCompatMap(keymap.compat, device);
  auto indicators = setIndicatorMap(keymap.indicators, device);
  auto names = setNames(keymap.names, device);
  if (!map || !compat || !indicators || !names) return std::nullopt;
  return std::vector<std::vector<uint8_t>>{std::move(*map), std::move(*compat), std::move(*indicators), std::move(*names)};
}

// The fixed parts as the protocol lays them out.
static_assert(sizeof(xcb_xkb_get_map_reply_t) == 40 && sizeof(xcb_xkb_set_map_request_t) == 36);
static_assert(sizeof(xcb_xkb_get_compat_map_reply_t) == 32 && sizeof(xcb_xkb_set_compat_map_request_t) == 16);
static_assert(sizeof(xcb_xkb_get_indicator_map_reply_t) == 32 && sizeof(xcb_xkb_set_indicator_map_request_t) == 12);
static_assert(sizeof(xcb_xkb_get_names_reply_t) == 32 && sizeof(xcb_xkb_set_names_request_t) == 28);
static_assert(sizeof(xcb_xkb_key_type_t) == 8 && sizeof(xcb_xkb_kt_map_entry_t) == 8 &&
              sizeof(xcb_xkb_kt_set_map_entry_t) == 4 && sizeof(xcb_xkb_mod_def_t) == 4);
static_assert(sizeof(xcb_xkb_action_t) == 8 && sizeof(xcb_xkb_set_behavior_t) == 4 &&
              sizeof(xcb_xkb_sym_interpret_t) == 16 && sizeof(xcb_xkb_indicator_map_t) == 12);

// A reply whole, as the server sent it (its 32 bytes and the rest its length gives).
std::vector<uint8_t> whole(void* reply) {
  if (!reply) return {};
  const auto* generic = static_cast<const xcb_generic_reply_t*>(reply);
  const auto* bytes = static_cast<const uint8_t*>(reply);
  std::vector<uint8_t> out(bytes, bytes + 32 + size_t{generic->length} * 4);
  std::free(reply);
  return out;
}

std::string atomName(xcb_connection_t* c, xcb_atom_t atom) {
  if (atom == XCB_ATOM_NONE) return {};
  auto reply = xcb_get_atom_name_reply(c, xcb_get_atom_name(c, atom), nullptr);
  if (!reply) return {};
  std::string name(xcb_get_atom_name_name(reply), static_cast<size_t>(xcb_get_atom_name_name_length(reply)));
  std::free(reply);
  return name;
}

// A keyboard's keymap: the server's replies, and its components' names.
struct Keymap {
  KeymapReplies replies;
  Components components;
  uint8_t device = 0;

  // The same keymap: every reply the same but for its device and sequence number (and the
  // device's own indicators, which its hardware gives).
  bool sameAs(const Keymap& other) const {
    const auto body = [](const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, size_t from) {
      return a.size() == b.size() && std::equal(a.begin() + static_cast<std::ptrdiff_t>(std::min(from, a.size())), a.end(),
                                               b.begin() + static_cast<std::ptrdiff_t>(std::min(from, b.size())));
    };
    const auto& a = replies;
    const auto& b = other.replies;
    const size_t which = offsetof(xcb_xkb_get_indicator_map_reply_t, which);
    return body(a.map, b.map, 4) && body(a.compat, b.compat, 4) && body(a.names, b.names, 4) &&
           a.indicators.size() == b.indicators.size() && a.indicators.size() >= 32 &&
           std::equal(a.indicators.begin() + which, a.indicators.begin() + which + 4, b.indicators.begin() + which) &&
           body(a.indicators, b.indicators, 32);
  }
};

// A keyboard's keymap; none when the device has no keymap (or is gone).
std::optional<Keymap> keymap(xcb_connection_t* c, xcb_xkb_device_spec_t device) {
  auto map = xcb_xkb_get_map(c, device, kAllMapParts, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
  auto compat = xcb_xkb_get_compat_map(c, device, 0xF, 1, 0, 0);
  auto indicators = xcb_xkb_get_indicator_map(c, device, kAllIndicators);
  auto names = xcb_xkb_get_names(c, device, kAllNames);
  Keymap out;
  out.replies.map = whole(xcb_xkb_get_map_reply(c, map, nullptr));
  out.replies.compat = whole(xcb_xkb_get_compat_map_reply(c, compat, nullptr));
  out.replies.indicators = whole(xcb_xkb_get_indicator_map_reply(c, indicators, nullptr));
  out.replies.names = whole(xcb_xkb_get_names_reply(c, names, nullptr));
  const auto namesHead = head<xcb_xkb_get_names_reply_t>(out.replies.names);
  if (out.replies.map.empty() || out.replies.compat.empty() || out.replies.indicators.empty() || !namesHead)
    return std::nullopt;
  out.device = out.replies.map[1];
  // The components' names are the value list's first atoms, one for each asked for, in bit order.
  const uint32_t which = kNameKeycodes | kNameGeometry | kNameSymbols | kNameTypes | kNameCompat;
  if ((namesHead->which & which) != which || out.replies.names.size() < sizeof *namesHead + 6 * 4) return std::nullopt;
  xcb_atom_t atoms[6];
  std::memcpy(atoms, out.replies.names.data() + sizeof *namesHead, sizeof atoms);
  // keycodes, geometry, symbols, physical symbols, types, compatibility map
  const bool physical = (namesHead->which & XCB_XKB_NAME_DETAIL_PHYS_SYMBOLS) != 0;
  const xcb_atom_t keycodes = atoms[0], geometry = atoms[1], symbols = atoms[2];
  const xcb_atom_t types = atoms[physical ? 4 : 3], compatName = atoms[physical ? 5 : 4];
  out.components = Components{atomName(c, keycodes), atomName(c, types), atomName(c, compatName), atomName(c, symbols),
                              atomName(c, geometry)};
  return out;
}

// Loads a keymap made of `parts` onto a device, as setxkbmap does; true when the server did.
// (xcb describes the request without its names, so it is written here.)
bool load(xcb_connection_t* c, xcb_xkb_device_spec_t device, const Components& parts) {
  std::vector<uint8_t> names;
  names.push_back(0);  // no complete keymap by name: the components instead
  for (const auto& part : parts) {
    const size_t length = std::min<size_t>(part.size(), 255);
    names.push_back(static_cast<uint8_t>(length));
    names.insert(names.end(), part.begin(), part.begin() + static_cast<std::ptrdiff_t>(length));
  }
  names.resize(padded(names.size()), 0);
  xcb_xkb_get_kbd_by_name_request_t header{};
  header.deviceSpec = device;
  header.need = kAllComponents & ~kGeometryComponent;
  header.want = kAllComponents;
  header.load = 1;
  iovec parts_[4];
  parts_[2].iov_base = &header;
  parts_[2].iov_len = sizeof header;
  parts_[3].iov_base = names.data();
  parts_[3].iov_len = names.size();
  xcb_protocol_request_t request{2, &xcb_xkb_id, XCB_XKB_GET_KBD_BY_NAME, 0};
  const unsigned int sequence = xcb_send_request(c, XCB_REQUEST_CHECKED, parts_ + 2, &request);
  xcb_generic_error_t* error = nullptr;
  auto* reply = static_cast<xcb_xkb_get_kbd_by_name_reply_t*>(xcb_wait_for_reply(c, sequence, &error));
  const bool loaded = reply && reply->loaded;
  std::free(reply);
  std::free(error);
  return loaded;
}

// Loads a keymap onto a device as it is; true when the server took every part.
bool copy(xcb_connection_t* c, xcb_xkb_device_spec_t device, const KeymapReplies& keymap) {
  const auto requests = keymapRequests(keymap, device);
  if (!requests) return false;
  constexpr uint8_t kOpcodes[] = {XCB_XKB_SET_MAP, XCB_XKB_SET_COMPAT_MAP, XCB_XKB_SET_INDICATOR_MAP, XCB_XKB_SET_NAMES};
  std::vector<xcb_void_cookie_t> cookies;
  for (size_t i = 0; i < requests->size(); ++i) {
    iovec parts[3];
    parts[2].iov_base = const_cast<uint8_t*>((*requests)[i].data());
    parts[2].iov_len = (*requests)[i].size();
    xcb_protocol_request_t request{1, &xcb_xkb_id, kOpcodes[i], 1};
    cookies.push_back({xcb_send_request(c, XCB_REQUEST_CHECKED, parts + 2, &request)});
  }
  bool taken = true;
  for (const auto cookie : cookies) {
    if (xcb_generic_error_t* error = xcb_request_check(c, cookie)) {
      taken = false;
      std::free(error);
    }
  }
  return taken;
}

}  // namespace x11_keyboard_layout

using namespace x11_keyboard_layout;

struct X11KeyboardLayout::State {
  std::shared_ptr<X11Connection> connection;
  std::string prefix;
  platform::Logger logger;
  uint8_t xkbEvent = 0;
  uint8_t inputOpcode = 0;
  std::mutex lock;
  // The user's keymap: the core keyboard's at the start and as last loaded onto it.
  std::optional<Keymap> wanted;
  // Components the server could not load by their names (each try costs it a compile).
  std::vector<Components> unresolved;
  bool reportedFailure = false;

  State(std::shared_ptr<X11Connection> c, std::string p, platform::Logger l)
      : connection(std::move(c)), prefix(std::move(p)), logger(std::move(l)) {}

  // Whether the core keyboard's keymap is a new one (one load reports several changes).
  bool takeCoreKeymap() {
    std::scoped_lock guard(lock);
    auto core = keymap(connection->native().connection, XCB_XKB_ID_USE_CORE_KBD);
    if (!core || (wanted && core->sameAs(*wanted))) return false;
    wanted = std::move(core);
    return true;
  }

  // Every keyboard of the program's that lacks the user's keymap gets it.
  void follow() {
    std::scoped_lock guard(lock);
    if (!wanted) return;
    xcb_connection_t* c = connection->native().connection;
    auto reply = xcb_input_xi_query_device_reply(c, xcb_input_xi_query_device(c, XCB_INPUT_DEVICE_ALL), nullptr);
    if (!reply) return;
    std::vector<xcb_input_device_id_t> ours;
    for (auto it = xcb_input_xi_query_device_infos_iterator(reply); it.rem; xcb_input_xi_device_info_next(&it)) {
      const xcb_input_xi_device_info_t* info = it.data;
      // Any device but a master: a device with keys and buttons may be listed as a pointer.
      const bool slave = info->type != XCB_INPUT_DEVICE_TYPE_MASTER_KEYBOARD &&
                         info->type != XCB_INPUT_DEVICE_TYPE_MASTER_POINTER;
      const std::string name(xcb_input_xi_device_info_name(info), info->name_len);
      if (slave && info->enabled && name.rfind(prefix, 0) == 0) ours.push_back(info->deviceid);
    }
    std::free(reply);
    for (xcb_input_device_id_t device : ours) give(c, device);
  }

  void give(xcb_connection_t* c, xcb_input_device_id_t device) {
    auto present = keymap(c, device);
    if (!present || present->sameAs(*wanted)) return;  // a device without keys, or one done already
    // By the components' names first, as setxkbmap loads them; then the keymap itself where
    // that does not give the same keymap.
    const auto& names = wanted->components;
    if (present->components != names && std::find(unresolved.begin(), unresolved.end(), names) == unresolved.end()) {
      if (!load(c, device, names)) {
        unresolved.push_back(names);
      } else {
        present = keymap(c, device);
        if (!present || present->sameAs(*wanted)) return;
      }
    }
    if (copy(c, device, wanted->replies)) {
      present = keymap(c, device);
      if (!present || present->sameAs(*wanted)) return;
    }
    if (!reportedFailure) {
      reportedFailure = true;
      logger.error("The keyboard layout " + wanted->components[3] +
                   " could not be given to the program's virtual keyboards: keys that pass through them may come "
                   "out in another layout");
    }
  }

  void handle(const void* raw) {
    const auto* event = static_cast<const xcb_generic_event_t*>(raw);
    const uint8_t type = event->response_type & 0x7F;
    if (type == XCB_GE_GENERIC) {
      const auto* generic = static_cast<const xcb_ge_generic_event_t*>(raw);
      if (generic->extension == inputOpcode && generic->event_type == XCB_INPUT_HIERARCHY) follow();
    } else if (type == xkbEvent) {
      // Every XKB event begins as this one: its kind, the time and the device.
      const auto* xkb = static_cast<const xcb_xkb_new_keyboard_notify_event_t*>(raw);
      if (isKeymapLoad(xkb->xkbType, xkb->requestMinor, xkb->deviceID) && takeCoreKeymap()) follow();
    }
  }

  // A keymap loaded onto the core keyboard by a client: by its components' names (setxkbmap),
  // or its map, compatibility map or names set (xkbcomp, xmodmap). Not the core keyboard taking
  // on the keymap of the device that typed last, which the server reports as a new keyboard
  // made by another request; not a change of another device.
  bool isKeymapLoad(uint8_t kind, uint8_t request, uint8_t device) {
    std::scoped_lock guard(lock);
    if (!wanted || device != wanted->device) return false;
    switch (kind) {
      case XCB_XKB_NEW_KEYBOARD_NOTIFY:
        return request == XCB_XKB_GET_KBD_BY_NAME;
      case XCB_XKB_MAP_NOTIFY:
      case XCB_XKB_COMPAT_MAP_NOTIFY:
      case XCB_XKB_NAMES_NOTIFY:
        return true;
      default:
        return false;
    }
  }
};

std::unique_ptr<X11KeyboardLayout> X11KeyboardLayout::start(const std::string& displayName, std::string devicePrefix,
                                                            platform::Logger logger) {
  auto connection = X11Connection::open(displayName);
  if (!connection) return nullptr;
  xcb_connection_t* c = connection->native().connection;
  const xcb_query_extension_reply_t* xkb = xcb_get_extension_data(c, &xcb_xkb_id);
  const xcb_query_extension_reply_t* input = xcb_get_extension_data(c, &xcb_input_id);
  auto xkbVersion = xkb && xkb->present ? xcb_xkb_use_extension_reply(c, xcb_xkb_use_extension(c, 1, 0), nullptr)
                                        : nullptr;
  auto inputVersion = input && input->present
                          ? xcb_input_xi_query_version_reply(c, xcb_input_xi_query_version(c, 2, 0), nullptr)
                          : nullptr;
  const bool usable = xkbVersion && xkbVersion->supported && inputVersion && inputVersion->major_version >= 2;
  std::free(xkbVersion);
  std::free(inputVersion);
  if (!usable) {
    logger.notice("X display " + connection->displayName() +
                  " offers no XKB or XInput 2: the program's virtual keyboards keep the server's default layout");
    return nullptr;
  }
  auto state = std::make_shared<State>(connection, std::move(devicePrefix), std::move(logger));
  state->xkbEvent = xkb->first_event;
  state->inputOpcode = input->major_opcode;
  const auto& native = connection->native();
  struct {
    xcb_input_event_mask_t head;
    uint32_t bits;
  } hierarchy{{XCB_INPUT_DEVICE_ALL, 1}, XCB_INPUT_XI_EVENT_MASK_HIERARCHY};
  xcb_input_xi_select_events(c, native.root, 1, &hierarchy.head);
  // A new keymap (by names), a changed map, compatibility map or names: every detail of each.
  const uint16_t keymapEvents = XCB_XKB_EVENT_TYPE_NEW_KEYBOARD_NOTIFY | XCB_XKB_EVENT_TYPE_MAP_NOTIFY |
                                XCB_XKB_EVENT_TYPE_COMPAT_MAP_NOTIFY | XCB_XKB_EVENT_TYPE_NAMES_NOTIFY;
  xcb_xkb_select_events(c, XCB_XKB_ID_USE_CORE_KBD, keymapEvents, 0, keymapEvents, kAllMapParts, kAllMapParts, nullptr);
  xcb_flush(c);
  state->takeCoreKeymap();
  state->follow();
  std::weak_ptr<State> weak = state;
  connection->startEvents([weak](const void* event) {
    if (auto s = weak.lock()) s->handle(event);
  });
  return std::unique_ptr<X11KeyboardLayout>(new X11KeyboardLayout(std::move(state)));
}

X11KeyboardLayout::X11KeyboardLayout(std::shared_ptr<State> state) : state_(std::move(state)) {}

X11KeyboardLayout::~X11KeyboardLayout() { state_->connection->stopEvents(); }

}  // namespace corvane::live
