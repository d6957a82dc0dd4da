#include "core/config/CursorSnappingAction.h"

namespace corvane {

CursorSnappingAction CursorSnappingAction::fromJson(const JsonIn& in) {
  return {in.required<Target>("target"), in.required<bool>("clickAfterMove"), in.required<bool>("returnAfterClick"),
          in.required<bool>("moveInstantly")};
}

Json CursorSnappingAction::toJson() const {
  return Json{{"target", corvane::toJson(target)},
              {"clickAfterMove", clickAfterMove},
              {"returnAfterClick", returnAfterClick},
              {"moveInstantly", moveInstantly}};
}

}  // namespace corvane
