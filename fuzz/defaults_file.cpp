// Feeds arbitrary text to the reader of user-defaults files: it must decode or throw
// DecodingError, and what it decodes must survive writing and reading again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/DefaultsValue.h"

using namespace corvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  platform::DefaultsValue::Dictionary values;
  try {
    values = platform::defaultsDictionaryFromJson(JsonIn(parseJson(text)));
  } catch (const DecodingError&) {
    return 0;
  }
  std::string written;
  try {
    written = dumpFile(platform::defaultsDictionaryToJson(values));
  } catch (const Json::type_error&) {
    return 0;  // text that is not UTF-8 (the store then writes replacement characters)
  }
  const auto again = platform::defaultsDictionaryFromJson(JsonIn(parseJson(written)));
  // NaN never equals itself, so compare the written forms.
  if (dumpFile(platform::defaultsDictionaryToJson(again)) != written) std::abort();
  return 0;
}
