#pragma once
// What a commit of the configuration was for, so that a failed write can be named: an edit (a
// `save`, put in force before it is written, or one that answers whether it was stored), or a
// whole document that replaces the configuration only once it is written (an import, a reset,
// the vendor import).

namespace corvane {

enum class StoreCommit { change, import, reset, vendorImport };

}  // namespace corvane
