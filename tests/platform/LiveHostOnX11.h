#pragma once
// A test of the live host on a real X display of its own: Xvfb with openbox
// (tests/platform/X11TestServer.h), the live tests' Qt application, and a temporary folder for
// the host's files. SetUp starts the server, or skips the test for want of Xvfb
// (tests/support/SkipPolicy.h); the test makes its live host from `liveHostOptions()`, setting
// whatever else it needs.
#ifdef CORVANE_HAS_LIVE

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/live/LiveHost.h"
#include "platform/sim/TemporaryFolder.h"
#include "tests/platform/LiveTestApplication.h"
#include "tests/platform/X11TestServer.h"
#include "tests/support/SkipPolicy.h"

namespace corvane::test_support {

class LiveHostOnX11Test : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string skip, failure;
    server = x11_test::X11TestServer::start(skip, failure);
    if (!skip.empty()) CORVANE_SKIP_FOR_WANT_OF(x11_test::X11TestServer::kXvfb, skip);
    ASSERT_NE(server, nullptr) << failure;
    live::liveTestApplication();
  }

  // A live host with every folder in `temp`, on the test's display.
  live::LiveHost::Options liveHostOptions() const {
    return live::LiveHost::Options{.paths = live::temporaryLivePaths(temp),
                                   .executable = temp.path() / "corvane",
                                   .x11Display = server->display()};
  }

  // They go after the host the test made, the folder first and the server last.
  std::unique_ptr<x11_test::X11TestServer> server;
  sim::TemporaryFolder temp;
};

}  // namespace corvane::test_support

#endif  // CORVANE_HAS_LIVE
