// Feeds arbitrary bytes to the decoders of the application action catalog resource and of the
// discovered-actions file. Whatever decodes must survive every operation on it, and a library
// that loads must encode and read back equal.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/appactions/AppActionCatalog.h"
#include "core/appactions/AppActionCurationRules.h"
#include "core/appactions/AppActionProjection.h"
#include "core/appactions/AppActionSearchIndex.h"
#include "core/appactions/DiscoveredAppActionsFile.h"

using namespace corvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  try {
    const AppActionCatalog catalog = AppActionCatalog::decode(text, "en_US");
    (void)catalog.validationIssues();
    const AppActionCatalog merged = catalog.merging(catalog);
    const auto resolved = merged.resolvedApplications();
    const AppActionSearchIndex index(resolved, [](const std::string&, const std::string& t) { return t; }, "en_US");
    (void)index.search("a");
    for (const auto& application : resolved) {
      (void)AppActionCurationRules::featuredActions(application.actions, {}, application.categoryID, 24);
      for (const auto& action : application.actions) {
        (void)AppActionProjection::makeShortcutAction(action, application, merged, catalog);
      }
    }
    try {
      (void)dumpFile(catalog.toJson());
    } catch (const Json::exception&) {
      // Text that is not UTF-8 cannot be written; never happens for parsed JSON, kept for safety.
    }
  } catch (const DecodingError&) {
  }

  const auto outcome = DiscoveredAppActionsLoadOutcome::fromContents(text);
  if (outcome.status == DiscoveredAppActionsLoadOutcome::Status::loaded) {
    const auto catalog = AppActionProjection::discoveredCatalog(outcome.library, AppActionCatalog::empty());
    (void)catalog.validationIssues();
    try {
      const std::string written = DiscoveredAppActionsFile::encode(outcome.library);
      if (!(DiscoveredAppActionsFile::decode(written) == outcome.library)) std::abort();
    } catch (const EncodingError&) {
      // A scan date beyond the four-digit years has no file form.
    }
  }
  return 0;
}
