#ifdef CORVANE_HAS_LIVE

#include <gtest/gtest.h>

#include <QEventLoop>

#include "platform/live/LiveCrashReportUploader.h"
#include "platform/live/LiveDispatch.h"
#include "tests/platform/LiveTestApplication.h"

namespace corvane::live {
namespace {

// A report never travels in the clear: only https addresses get a connection.
TEST(LiveCrashReportUploaderTest, RefusesAddressesOtherThanHttps) {
  liveTestApplication();
  LiveDispatch dispatch;
  LiveCrashReportUploader uploader(dispatch.mainQueue());
  for (const char* endpoint : {"http://crash.corvane.app/api", "file:///tmp/report", "not an address", ""}) {
    QEventLoop loop;
    std::optional<platform::CrashReportUploadResult> result;
    uploader.upload({endpoint, "application/json", "{}"}, [&](platform::CrashReportUploadResult r) {
      result = r;
      loop.quit();
    });
    ASSERT_TRUE(execWithinWaitLimit(loop)) << "no answer for " << endpoint;
    ASSERT_TRUE(result) << endpoint;
    EXPECT_FALSE(result->delivered) << endpoint;
    EXPECT_FALSE(result->error.empty()) << endpoint;
  }
}

}  // namespace
}  // namespace corvane::live

#endif  // CORVANE_HAS_LIVE
