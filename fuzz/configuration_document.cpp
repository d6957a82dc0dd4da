// Configuration file loading: arbitrary bytes through the document decoder and the whole
// migration chain, as the store reads its own file and imported files. Never a crash.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "app/store/ConfigStore.h"
#include "core/foundation/Json.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace corvane;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    const CorvaneConfiguration decoded = decodeJson<CorvaneConfiguration>(parseJson(text));
    const CorvaneConfiguration migrated = ConfigStore::migrate(decoded);
    // What the store would write must read back, and merging must cope with any document.
    const CorvaneConfiguration reread = decodeJson<CorvaneConfiguration>(parseJson(dumpFile(migrated.toJson())));
    (void)ConfigStore::mergeImportedConfiguration(reread, migrated);
  } catch (const DecodingError&) {
  } catch (const EncodingError&) {
  }
  return 0;
}
