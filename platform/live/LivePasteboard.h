#pragma once
// The general pasteboard as Qt's clipboard (plain text). Main thread; needs a QGuiApplication.

#include "platform/SystemServices.h"

namespace corvane::live {

class LivePasteboard final : public platform::Pasteboard {
 public:
  void clearContents() override;
  bool setString(const std::string& text) override;
  std::optional<std::string> string() const override;
};

}  // namespace corvane::live
