#include "core/config/ModifierSet.h"

namespace corvane {

std::array<std::pair<ModifierSet, std::string_view>, 5> ModifierSet::allCases() {
  std::array<std::pair<ModifierSet, std::string_view>, 5> out{};
  for (size_t i = 0; i < kMembers.size(); ++i) out[i] = {ModifierSet(kMembers[i].bit), kMembers[i].glyph};
  return out;
}

std::string ModifierSet::symbols() const {
  std::string out;
  for (const Member& m : kMembers) {
    if (rawValue & m.bit) out += m.glyph;
  }
  return out;
}

ModifierSet ModifierSet::fromEventFlags(uint64_t flags) {
  ModifierSet out;
  for (const Member& m : kMembers) {
    if (flags & m.eventFlagMask) out.rawValue = static_cast<uint8_t>(out.rawValue | m.bit);
  }
  return out;
}

uint64_t ModifierSet::eventFlags() const {
  uint64_t flags = 0;
  for (const Member& m : kMembers) {
    if (rawValue & m.bit) flags |= m.eventFlagMask;
  }
  return flags;
}

}  // namespace corvane
