#ifdef CORVANE_HAS_LIVE

#include <gtest/gtest.h>

#include <QEventLoop>
#include <QTimer>

#include "platform/live/LiveDispatch.h"
#include "platform/live/LiveUpdater.h"
#include "tests/platform/LiveTestApplication.h"
#include "tests/platform/LocalHttpServer.h"

namespace corvane::live {
namespace {

TEST(LiveUpdaterTest, ReadsTheItemsOfAnAppcast) {
  const QByteArray feed = R"(<?xml version="1.0" encoding="utf-8"?>
<rss version="2.0" xmlns:sparkle="http://www.andymatuschak.org/xml-namespaces/sparkle">
  <channel>
    <title>Corvane</title>
    <item>
      <title>Corvane 1.3</title>
      <sparkle:channel>beta</sparkle:channel>
      <enclosure url="https://example.invalid/corvane-1.3.tar.gz" sparkle:version="130" sparkle:shortVersionString="1.3"/>
    </item>
    <item>
      <title>Corvane 1.2</title>
      <sparkle:version>120</sparkle:version>
      <sparkle:shortVersionString>1.2</sparkle:shortVersionString>
    </item>
    <item><title>No version</title></item>
  </channel>
</rss>)";
  const auto result = parseUpdateFeed(feed);
  ASSERT_EQ(result.error, platform::UpdateFeedResult::Error::none);
  ASSERT_EQ(result.items.size(), 2u);
  EXPECT_EQ(result.items[0],
            (platform::UpdateFeedItem{"Corvane 1.3", "130", "1.3", "https://example.invalid/corvane-1.3.tar.gz", "beta"}));
  EXPECT_EQ(result.items[1], (platform::UpdateFeedItem{"Corvane 1.2", "120", "1.2", "", ""}));
}

TEST(LiveUpdaterTest, MalformedFeedsAreReportedAndLoseNothing) {
  const auto result = parseUpdateFeed("<rss><channel><item><title>1.0</item></channel>");
  EXPECT_EQ(result.error, platform::UpdateFeedResult::Error::malformed);
  EXPECT_FALSE(result.errorText.empty());
  EXPECT_TRUE(result.items.empty());
}

// A feed never comes in the clear: only https addresses get a connection.
TEST(LiveUpdaterTest, RefusesAddressesOtherThanHttps) {
  liveTestApplication();
  LiveDispatch dispatch;
  LiveUpdater updater(dispatch.mainQueue());
  for (const char* address : {"http://updates.corvane.app/appcast.xml", "file:///tmp/feed.xml", ""}) {
    QEventLoop loop;
    std::optional<platform::UpdateFeedResult> result;
    updater.fetchFeed(address, [&](platform::UpdateFeedResult r) {
      result = r;
      loop.quit();
    });
    ASSERT_TRUE(execWithinWaitLimit(loop)) << "no answer for " << address;
    ASSERT_TRUE(result) << address;
    EXPECT_EQ(result->error, platform::UpdateFeedResult::Error::refused) << address;
  }
}

// A server that takes the connection and never answers ends the fetch as a network failure once
// the transfer's time-out passes, so the next check can start.
TEST(LiveUpdaterTest, ASilentServerFailsTheFetchAfterTheTimeOut) {
  liveTestApplication();
  LiveDispatch dispatch;
  LocalHttpServer silent([](const QByteArray&) { return std::optional<QByteArray>(); });
  ASSERT_TRUE(silent.listening());
  LiveUpdater updater(dispatch.mainQueue(), {.transferTimeout = 0.3});
  const std::string address = "https://127.0.0.1:" + std::to_string(silent.port()) + "/appcast.xml";
  for (int fetch = 1; fetch <= 2; ++fetch) {
    QEventLoop loop;
    QTimer::singleShot(10000, &loop, [&] { loop.exit(1); });
    std::optional<platform::UpdateFeedResult> result;
    updater.fetchFeed(address, [&](platform::UpdateFeedResult r) {
      result = r;
      loop.quit();
    });
    ASSERT_EQ(loop.exec(), 0) << "fetch " << fetch << " still running after 10 s";
    ASSERT_TRUE(result);
    EXPECT_EQ(result->error, platform::UpdateFeedResult::Error::network) << result->errorText;
    EXPECT_FALSE(result->errorText.empty());
  }
  // The server saw the fetches (the second may still be on its way to the server's counter).
  EXPECT_GE(silent.connections(), 1);
}

}  // namespace
}  // namespace corvane::live

#endif  // CORVANE_HAS_LIVE
