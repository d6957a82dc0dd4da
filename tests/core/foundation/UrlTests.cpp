#include <gtest/gtest.h>

#include "core/foundation/Url.h"

namespace corvane {
namespace {

TEST(Url, IPv6LiteralsMustHaveTheStandardForm) {
  for (const char* good : {"http://[::]/", "http://[::1]:9000/", "http://[1:2:3:4:5:6:7:8]/", "http://[1::8]/",
                           "http://[fe80::abcd:ef01]/", "http://[::ffff:192.168.1.5]/", "http://[1:2:3:4:5:6:1.2.3.4]/",
                           "http://[ABCD::]/", "http://[v1.fe]/"}) {
    const auto url = Url::parse(good);
    ASSERT_TRUE(url) << good;
    EXPECT_TRUE(url->hostIsIPLiteral) << good;
  }
  EXPECT_EQ(Url::parse("http://[fe80::1]:80/a")->host, "fe80::1");
  for (const char* bad :
       {"http://[:]/", "http://[::::::::::]/", "http://[fffff::1]/", "http://[1:2:3:4:5:6:7:8:9]/", "http://[1:2:3]/",
        "http://[1:::2]/", "http://[1::2::3]/", "http://[:1::]/", "http://[1::2:]/", "http://[1:2:3:4:5:6:7::8]/",
        "http://[::1.2.3]/", "http://[::1.2.3.256]/", "http://[::01.2.3.4]/", "http://[1.2.3.4::]/",
        "http://[::1.2.3.4:5]/", "http://[1:2:3:4:5:6:7:1.2.3.4]/", "http://[]/", "http://[g::1]/"}) {
    EXPECT_FALSE(Url::parse(bad)) << bad;
  }
}

}  // namespace
}  // namespace corvane
