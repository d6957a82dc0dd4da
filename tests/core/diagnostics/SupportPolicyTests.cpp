#include <gtest/gtest.h>

#include "core/diagnostics/MouseDriverConflictPolicy.h"
#include "core/diagnostics/OpenURLValidator.h"
#include "core/diagnostics/SupportBundleManifest.h"
#include "core/diagnostics/UpdateChannel.h"

namespace corvane {
namespace {

std::optional<Url> url(const char* text) { return Url::parse(text); }

TEST(UpdateFeed, ChannelsAndStagingBases) {
  EXPECT_EQ(enumFromRaw<UpdateChannel>("beta"), UpdateChannel::beta);
  EXPECT_EQ(enumFromRaw<UpdateChannel>("Beta"), std::nullopt);
  EXPECT_EQ(enumFromRaw<UpdateChannel>(" beta"), std::nullopt);
  EXPECT_EQ(toJson(UpdateChannel::beta), Json("beta"));
  EXPECT_THROW(decodeJson<UpdateChannel>(Json("nightly")), DecodingError);
  EXPECT_EQ(stableFeedURL().path, "/appcast/stable.xml");
  EXPECT_EQ(betaFeedURL().scheme, "https");

  struct Case {
    const char* base;
    bool sandbox;
    UpdateChannel expectedDefault;
    const char* stableFeed;  // nullptr: the fixed feed
  };
  const Case cases[] = {
      {"https://staging.example.org/feeds", false, UpdateChannel::stable, nullptr},
      {"http://localhost:8080", true, UpdateChannel::beta, "http://localhost:8080/appcast/stable.xml"},
      {"https://staging.example.org/feeds", true, UpdateChannel::beta,
       "https://staging.example.org/feeds/appcast/stable.xml"},
      {"https://staging.example.org/feeds/", true, UpdateChannel::beta,
       "https://staging.example.org/feeds/appcast/stable.xml"},
      {"HTTPS://staging.example.org", true, UpdateChannel::beta, "HTTPS://staging.example.org/appcast/stable.xml"},
      {"http://[::1]:9000", true, UpdateChannel::beta, "http://[::1]:9000/appcast/stable.xml"},
      {"http://192.168.1.5", true, UpdateChannel::stable, nullptr},
      {"ftp://localhost", true, UpdateChannel::stable, nullptr},
      {"http://LOCALHOST", true, UpdateChannel::stable, nullptr},
      {"file:/feeds", true, UpdateChannel::stable, nullptr},
  };
  for (const Case& c : cases) {
    auto base = url(c.base);
    ASSERT_TRUE(base) << c.base;
    EXPECT_EQ(UpdateFeedURLResolver::defaultChannel(base, c.sandbox), c.expectedDefault) << c.base;
    Url feed = UpdateFeedURLResolver::feedURL(UpdateChannel::stable, base, c.sandbox);
    EXPECT_EQ(feed.string(), c.stableFeed ? std::string(c.stableFeed) : stableFeedURL().string()) << c.base;
  }
  EXPECT_EQ(UpdateFeedURLResolver::defaultChannel(std::nullopt, true), UpdateChannel::stable);
  EXPECT_EQ(CrashReportingPreference::storageKey, "diagnostics.crashReportingEnabled");
}

TEST(OpenURLValidator, AcceptsOnlyHttpAddressesAsTyped) {
  struct Case {
    const char* typed;
    const char* expected;
  };
  const Case cases[] = {
      {"  https://example.com/a?b=c \n", "https://example.com/a?b=c"},
      {"HTTPS://Example.com", "HTTPS://Example.com"},
      {"www.example.com", nullptr},
      {"mailto:someone@example.com", nullptr},
      {"ftp://example.com", nullptr},
      {"file:///tmp/x", nullptr},
      {"https://", nullptr},
      {"http://exa mple.com", nullptr},
      {"", nullptr},
      {"   ", nullptr},
  };
  for (const Case& c : cases) {
    auto result = OpenURLValidator::normalizedHTTPURL(c.typed);
    if (c.expected) {
      EXPECT_EQ(result, std::string(c.expected)) << c.typed;
    } else {
      EXPECT_EQ(result, std::nullopt) << c.typed;
    }
  }
}

TEST(MouseDriverConflictPolicy, MatchesByBundlePrefixThenNames) {
  using namespace MouseDriverConflictPolicy;
  EXPECT_TRUE(conflicts({}).empty());
  auto app = [](std::optional<std::string> bundle, std::optional<std::string> name, std::optional<std::string> exe,
                int32_t pid) { return RunningApplication{bundle, name, exe, pid}; };
  auto result = conflicts({
      app("com.pellow.mos", "Mos", std::nullopt, 10),
      app("jp.plentycom.app.steermouse.helper", std::nullopt, std::nullopt, 812),
      app("jp.plentycom.app.steermouse", std::nullopt, std::nullopt, 455),
      app("jp.plentycom.app.steermousex", std::nullopt, std::nullopt, 900),
      app(" COM.SMOOZE\n", std::nullopt, std::nullopt, 20),
      app("org.example.unrelated", std::nullopt, "karabiner_observer", 30),
      app(std::nullopt, "Logi Options+ ", std::nullopt, 40),
      app(std::nullopt, "Logi Options", std::nullopt, 41),
  });
  ASSERT_EQ(result.size(), 6u);
  EXPECT_EQ(result[0], (Conflict{"steermouse", "SteerMouse",
                                 {"jp.plentycom.app.steermouse", "jp.plentycom.app.steermouse.helper"}, {455, 812}}));
  EXPECT_EQ(result[1].id, "logi-options-plus");
  EXPECT_EQ(result[1].processIdentifiers, std::vector<int32_t>{40});
  EXPECT_TRUE(result[1].bundleIdentifiers.empty());
  EXPECT_EQ(result[2].id, "logi-options");
  EXPECT_EQ(result[3].id, "mos");
  EXPECT_EQ(result[4], (Conflict{"smooze", "Smooze", {" COM.SMOOZE\n"}, {20}}));
  EXPECT_EQ(result[5].id, "karabiner-elements");
}

TEST(SupportBundle, ManifestJsonOmitsAbsentValues) {
  SupportBundleManifest m{1, "2026-01-02T03:04:05Z", "1.0", "42", UpdateChannel::beta, "Linux", "x86_64", true,
                          false, "running", std::nullopt,
                          {SupportDeviceSummary{std::nullopt, std::nullopt, "usb", 5, false},
                           SupportDeviceSummary{1133, 49298, "bluetooth", 8, true}}};
  OrderedJson o = m.toOrderedJson();
  EXPECT_FALSE(o.contains("crashEventID"));
  EXPECT_FALSE(o["devices"][0].contains("vendorID"));
  EXPECT_EQ(o.begin().key(), "formatVersion");
  EXPECT_EQ(decodeJson<SupportBundleManifest>(m.toJson()), m);
  m.crashEventID = "abc";
  EXPECT_EQ(decodeJson<SupportBundleManifest>(m.toJson()), m);
  Json missing = m.toJson();
  missing.erase("engineStatus");
  EXPECT_THROW(decodeJson<SupportBundleManifest>(missing), DecodingError);
}

// Every one of the nine rules has a case below, so a rule whose pattern failed to compile (and
// was left out) fails its case.
TEST(SupportBundle, RedactionRules) {
  const std::string hex64(64, 'a');
  struct Case {
    std::string in;
    std::string out;
  };
  const Case cases[] = {
      {"", ""},
      {"nothing to see", "nothing to see"},
      {"mail alice@example.com now", "mail <email> now"},
      {"see https://example.com/a b", "see <url> b"},
      {"see file:///Users/bob/x.txt'", "see <url>'"},
      // Whole addresses go, e-mail inside and query included.
      {"https://example.com/login?user=bob@mail.com&token=SECRET end", "<url> end"},
      {"https://alice@example.com/reset?token=abc", "<url>"},
      {"at /Users/bob/Library/x.log done", "at <path> done"},
      {"at /home/bob/.config/x done", "at <path> done"},
      {"at /users/bob/x", "at /users/bob/x"},
      {"x/Users/bob/y", "x/Users/bob/y"},
      {"hash " + hex64, "hash <device-hash>"},
      {"long " + hex64 + "a", "long " + hex64 + "a"},
      {"id 0a1b2c3d-4e5f-4a6b-8c7d-8e9fa0b1c2d3", "id <uuid>"},
      {"auth bearer abc.def-123", "auth Bearer <token>"},
      {"bundle com.example.app v1.2.3 crash.json", "bundle <bundle-id> <bundle-id> crash.json"},
      {"app: Safari Browser window=3", "app=<redacted> window=3"},
      {"Name: Bob; rest", "Name=<redacted>; rest"},
      {"serial=\"AB 12\", x", "serial=<redacted>, x"},
      {"password: hunter2 token=abc", "password=<redacted> token=<redacted>"},
  };
  for (const Case& c : cases) EXPECT_EQ(SupportBundleRedactor::redact(c.in), c.out) << c.in;
}

// E-mail addresses go whole at any length, and the long runs that used to cost quadratic time
// keep their output (their time is measured in bench/RedactionBench.cpp).
TEST(SupportBundle, RedactionOfLongRuns) {
  auto repeat = [](std::string_view unit, size_t n) {
    std::string s;
    for (size_t i = 0; i < n; ++i) s += unit;
    return s;
  };
  const std::string label63(63, 'q');  // not hex: 64 hex digits are a device hash
  struct Case {
    std::string in;
    std::string out;
  };
  const Case cases[] = {
      {std::string(64, 'x') + "@example.com", "<email>"},
      {"a." + std::string(64, 'x') + "@example.com", "<email>"},
      {"at " + std::string(300, 'x') + "@example.com.", "at <email>."},
      {"jo@" + label63 + ".example.com", "<email>"},
      {"jo@" + std::string(300, 'q') + ".example.com", "<email>"},
      {"jo@example." + std::string(63, 'c'), "<email>"},
      {"com." + label63 + ".app x", "<bundle-id> x"},
      {"com." + label63 + "q.app x", "com." + label63 + "q.app x"},
      {repeat("a-", 2048), repeat("a-", 2048)},
      {repeat("a+", 2048), repeat("a+", 2048)},
      {repeat("a.", 2048), "<bundle-id>."},
      {repeat("a@", 2048), repeat("a@", 2048)},
  };
  for (const Case& c : cases) EXPECT_EQ(SupportBundleRedactor::redact(c.in), c.out) << c.in.substr(0, 80);
}

// Web addresses are redacted before e-mail addresses (so an address inside one takes the whole
// web address with it); no e-mail address gets through that order, wherever it stands.
TEST(SupportBundle, RedactionLeavesNoEmailAddress) {
  struct Case {
    const char* in;
    const char* out;
  };
  const Case cases[] = {
      // Inside web addresses: user information, path, query, fragment; the rest goes with it.
      {"https://ann@example.com/inbox", "<url>"},
      {"http://ann:pw@example.com", "<url>"},
      {"https://example.org/reset?email=ann@example.com&code=734211 sent", "<url> sent"},
      {"https://example.org/u/ann@example.com#ann@example.com", "<url>"},
      {"file:///home/jo/ann@example.com.txt", "<url>"},
      {"https://example.org/x,ann@example.com", "<url>"},
      // Beside them: a web address ends at blanks, quotes and angle brackets.
      {"<https://example.org>ann@example.com", "<<url>><email>"},
      {"'https://example.org'ann@example.com", "'<url>'<email>"},
      {"https://example.org ann@example.com", "<url> <email>"},
      {"ann@example.com,https://example.org", "<email>,<url>"},
      {"ann@example.comhttps://example.org", "<email>://example.org"},
      // Other schemes and shapes.
      {"mailto:ann@example.com", "mailto:<email>"},
      {"mailto:ann@example.com?subject=Crash", "mailto:<email>?subject=Crash"},
      {"ssh ann@example.com:/tmp/x", "ssh <email>:<path>"},
      {"/home/ann@example.com/notes.txt", "/home/<email>/notes.txt"},
      {"at /home/jo/ann@example.com", "at <path><email>"},
      {"From: \"Ann\" <ann@example.com>", "From: \"Ann\" <<email>>"},
      {"email=ann@example.com", "email=<redacted>"},
      {"(ann.lee+crash@mail.example.co.uk).", "(<email>)."},
      // Characters the address standards allow that a word boundary would split.
      {"ann_lee@example.com", "<email>"},
      {"-ann@example.com", "<email>"},
      {"j\u00F6rg@b\u00FCcher.de", "<email>"},
      {"\u0430\u043D\u043D\u0430@\u043F\u0440\u0438\u043C\u0435\u0440.\u0440\u0444", "<email>"},
  };
  for (const Case& c : cases) EXPECT_EQ(SupportBundleRedactor::redact(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace corvane
