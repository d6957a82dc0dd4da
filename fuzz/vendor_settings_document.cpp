// Feeds arbitrary bytes to the decoder of the vendor utility's settings document, as the
// document itself and as its device catalogue, and to the reader of the document's application
// list. Decoding either succeeds or fails with the decoder's own error; a report must satisfy its
// invariants and plan against an empty configuration.
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>

#include "core/vendorimport/LogiOptionsDocumentDecoder.h"
#include "core/vendorimport/LogiOptionsImportPlan.h"
#include "core/vendorimport/LogiOptionsSources.h"

using namespace corvane;

namespace {

const std::string_view kMinimalDocument = R"({"schema_version":26,"profile_keys":[]})";

void check(const LogiOptionsImportReport& report) {
  if (report.schemaVersion != 26) std::abort();
  std::set<std::string> ids;
  for (size_t i = 0; i < report.issues.size(); ++i) {
    if (report.issues[i].id != "issue-" + std::to_string(i)) std::abort();
  }
  CorvaneConfiguration configuration;
  configuration.profiles.push_back(CorvaneConfiguration::newGlobalProfile());
  for (const auto& profile : report.profiles) {
    if (!ids.insert(profile.id).second) std::abort();
    for (size_t a = 0; a < profile.mappings.size(); ++a) {
      for (size_t b = a + 1; b < profile.mappings.size(); ++b) {
        if (profile.mappings[a].trigger.conflicts(profile.mappings[b].trigger)) std::abort();
      }
    }
    const auto plan = LogiOptionsImportMerge::plan(report, profile.deviceID, ids, configuration, true,
                                                   [](const MappingAction&) { return true; });
    if (plan.original != configuration) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  try {
    check(LogiOptionsImport::decode(bytes, std::nullopt, {{"app", "com.example.app"}}));
  } catch (const LogiOptionsImportException&) {
  }
  try {
    check(LogiOptionsImport::decode(kMinimalDocument, bytes, {}));
  } catch (const LogiOptionsImportException&) {
  }
  try {
    const Json document = LogiOptionsImport::jsonObject(bytes);
    (void)logiOptionsApplicationBundleIDs(document, [](const std::string& path) { return "id:" + path; });
  } catch (const LogiOptionsImportException&) {
  }
  return 0;
}
