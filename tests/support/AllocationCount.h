#pragma once
// Counts the heap allocations of the calling thread, for tests of paths that must not allocate.
// The test build runs under the address sanitizer, whose allocator calls a hook on every
// allocation (malloc and operator new alike); elsewhere nothing can be counted and
// `countsAllocations()` is false, so such tests skip for want of kAllocationCounting.
#include <cstddef>
#include <cstdint>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CORVANE_TEST_COUNTS_ALLOCATIONS 1
#endif
#endif
#if !defined(CORVANE_TEST_COUNTS_ALLOCATIONS) && defined(__SANITIZE_ADDRESS__)
#define CORVANE_TEST_COUNTS_ALLOCATIONS 1
#endif

#ifdef CORVANE_TEST_COUNTS_ALLOCATIONS
#include <sanitizer/allocator_interface.h>
#endif

namespace corvane::test_support {

namespace allocation_count_detail {
// Initial-exec: reading it from inside the allocator must not itself allocate.
inline thread_local __attribute__((tls_model("initial-exec"))) uint64_t allocations = 0;
inline void onAllocate(const volatile void*, size_t) { ++allocations; }
inline void onFree(const volatile void*) {}
}  // namespace allocation_count_detail

// What a test skips for want of where nothing can be counted (tests/support/SkipPolicy.h).
inline constexpr const char* kAllocationCounting = "allocation counting";

inline constexpr bool countsAllocations() {
#ifdef CORVANE_TEST_COUNTS_ALLOCATIONS
  return true;
#else
  return false;
#endif
}

// Allocations made by the calling thread since the first call (which starts the counting).
inline uint64_t allocationCount() {
#ifdef CORVANE_TEST_COUNTS_ALLOCATIONS
  static const bool installed = [] {
    __sanitizer_install_malloc_and_free_hooks(allocation_count_detail::onAllocate, allocation_count_detail::onFree);
    return true;
  }();
  (void)installed;
#endif
  return allocation_count_detail::allocations;
}

}  // namespace corvane::test_support
