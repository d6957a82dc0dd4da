#pragma once
// The document the program-path benchmarks share: 500 mappings in 50 application profiles
// ("com.example.app0" … "app49": buttons 3–7 plain and 8–12 with Shift, each ⌘B) and the global
// profile's ⌘B on button 3 and the window panel on button 8.
#include "core/config/CorvaneConfiguration.h"

namespace corvane::bench {

// `smoothScrolling` false: the global profile scrolls without smoothing.
CorvaneConfiguration fiftyApplicationsDocument(bool smoothScrolling);

}  // namespace corvane::bench
