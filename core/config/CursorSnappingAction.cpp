#include "core/config/CursorSnappingAction.h"

#include "core/foundation/JsonFields.h"

namespace corvane {

namespace {
constexpr auto kCursorSnappingFields = jsonFields(
    jsonField("target", &CursorSnappingAction::target),
    jsonField("clickAfterMove", &CursorSnappingAction::clickAfterMove),
    jsonField("returnAfterClick", &CursorSnappingAction::returnAfterClick),
    jsonField("moveInstantly", &CursorSnappingAction::moveInstantly));
}  // namespace

CursorSnappingAction CursorSnappingAction::fromJson(const JsonIn& in) { return kCursorSnappingFields.decode(in); }

Json CursorSnappingAction::toJson() const { return kCursorSnappingFields.encode(*this); }

}  // namespace corvane
