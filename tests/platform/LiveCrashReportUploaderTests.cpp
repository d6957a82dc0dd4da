#ifdef CORVANE_HAS_LIVE

#include <gtest/gtest.h>

#include <QEventLoop>
#include <QTimer>

#include <optional>
#include <vector>

#include "platform/live/LiveCrashReportUploader.h"
#include "platform/live/LiveDispatch.h"
#include "tests/platform/LiveTestApplication.h"
#include "tests/platform/LocalHttpServer.h"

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

// The report goes to the address it was given or nowhere: a redirect to another scheme, host
// or port is refused and the report never reaches the other end; a redirect within the same
// server is followed.
TEST(LiveCrashReportUploaderTest, RefusesRedirectsToAnotherSchemeHostOrPort) {
  liveTestApplication();
  LiveDispatch dispatch;
  const auto accepting = [](const QByteArray&) -> std::optional<QByteArray> { return httpAnswer("200 OK"); };
  LocalHttpServer otherPort(accepting);
  LocalHttpServer otherHost(accepting, QHostAddress(QStringLiteral("127.0.0.2")));
  ASSERT_TRUE(otherPort.listening());
  ASSERT_TRUE(otherHost.listening()) << "127.0.0.2 is a loopback address on Linux";
  struct Case {
    const char* name;
    QByteArray location;
    bool delivered;
  };
  const std::vector<Case> cases = {
      {"another port", "http://127.0.0.1:" + QByteArray::number(otherPort.port()) + "/api", false},
      {"another scheme", "https://127.0.0.1:" + QByteArray::number(otherPort.port()) + "/api", false},
      {"another host", "http://127.0.0.2:" + QByteArray::number(otherHost.port()) + "/api", false},
      {"the same server", "/elsewhere", true},
  };
  for (const Case& c : cases) {
    LocalHttpServer redirecting([&c](const QByteArray& requestLine) -> std::optional<QByteArray> {
      return requestLine.contains(" /elsewhere ") ? httpAnswer("200 OK")
                                                  : httpAnswer("307 Temporary Redirect", "Location: " + c.location + "\r\n");
    });
    ASSERT_TRUE(redirecting.listening());
    LiveCrashReportUploader uploader(dispatch.mainQueue(), {.httpsOnly = false});
    QEventLoop loop;
    QTimer::singleShot(10000, &loop, [&] { loop.exit(1); });
    std::optional<platform::CrashReportUploadResult> result;
    const std::string endpoint = "http://127.0.0.1:" + std::to_string(redirecting.port()) + "/api";
    uploader.upload({endpoint, "application/json", "{}"}, [&](platform::CrashReportUploadResult r) {
      result = r;
      loop.quit();
    });
    ASSERT_EQ(loop.exec(), 0) << c.name << ": the upload never finished";
    ASSERT_TRUE(result) << c.name;
    EXPECT_EQ(result->delivered, c.delivered) << c.name << ": " << result->error;
    EXPECT_EQ(redirecting.requests(), c.delivered ? 2 : 1) << c.name;
  }
  EXPECT_EQ(otherPort.connections(), 0);
  EXPECT_EQ(otherHost.connections(), 0);
}

}  // namespace
}  // namespace corvane::live

#endif  // CORVANE_HAS_LIVE
