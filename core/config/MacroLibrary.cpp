#include "core/config/MacroLibrary.h"

#include "core/foundation/JsonFields.h"
#include "core/foundation/Text.h"

namespace corvane {

MacroLibraryGroup MacroLibraryGroup::make(Uuid id, std::string_view name) { return {id, text::trimmed(name)}; }

const Uuid& MacroLibraryGroup::defaultID() {
  static const Uuid id = *Uuid::parse("00000000-0000-0000-0000-000000000010");
  return id;
}

const MacroLibraryGroup& MacroLibraryGroup::defaultGroup() {
  static const MacroLibraryGroup group{defaultID(), ""};
  return group;
}

namespace {
constexpr auto kMacroLibraryGroupFields =
    jsonFields(jsonField("id", &MacroLibraryGroup::id), jsonField("name", &MacroLibraryGroup::name));
}  // namespace

// The name is kept as stored.
MacroLibraryGroup MacroLibraryGroup::fromJson(const JsonIn& in) { return kMacroLibraryGroupFields.decode(in); }

Json MacroLibraryGroup::toJson() const { return kMacroLibraryGroupFields.encode(*this); }

MacroLibraryItem MacroLibraryItem::make(Uuid id, std::string_view name, ActionSequenceSpec sequence, Uuid groupID) {
  return {id, text::trimmed(name), std::move(sequence), groupID};
}

MacroLibraryItem MacroLibraryItem::fromJson(const JsonIn& in) {
  // One statement per key, in the stated order: the first bad key is the one reported.
  const auto id = in.required<Uuid>("id");
  const auto name = in.required<std::string>("name");
  auto sequence = in.required<ActionSequenceSpec>("sequence");
  const auto groupID = in.value("groupID", MacroLibraryGroup::defaultID());
  return make(id, name, std::move(sequence), groupID);
}

Json MacroLibraryItem::toJson() const {
  return Json{{"id", id.uuidString()}, {"name", name}, {"sequence", sequence.toJson()}, {"groupID", groupID.uuidString()}};
}

}  // namespace corvane
