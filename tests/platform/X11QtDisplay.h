#pragma once
// A virtual X display with openbox (X11TestServer) and the test program's one Qt application on
// it, on the xcb platform, for every test of a program: registered as a global test environment
// by `X11QtDisplay::install(name)` at static initialisation. A machine without Xvfb leaves
// `server()` empty with `skip()` saying why.

#include <gtest/gtest.h>

#include <QApplication>
#include <QByteArray>

#include <memory>
#include <string>

#include "tests/platform/X11TestServer.h"

namespace corvane::x11_test {

class X11QtDisplay final : public ::testing::Environment {
 public:
  // `name` is the program's name for its Qt application; it must outlive the tests.
  static X11QtDisplay* install(const char* name) {
    return static_cast<X11QtDisplay*>(::testing::AddGlobalTestEnvironment(new X11QtDisplay(name)));
  }

  void SetUp() override {
    server_ = X11TestServer::start(skip_, failure_);
    if (!server_) return;
    qputenv("DISPLAY", QByteArray::fromStdString(server_->display()));
    qputenv("QT_QPA_PLATFORM", "xcb");
    qputenv("QT_XCB_GL_INTEGRATION", "none");
    argv_[0] = const_cast<char*>(name_);
    application_ = std::make_unique<QApplication>(argc_, argv_);
  }
  // The application goes before its display, which it would otherwise see die.
  void TearDown() override {
    application_.reset();
    server_.reset();
  }

  X11TestServer* server() const { return server_.get(); }
  const std::string& skip() const { return skip_; }
  const std::string& failure() const { return failure_; }

 private:
  explicit X11QtDisplay(const char* name) : name_(name) {}

  const char* name_;
  int argc_ = 1;
  char* argv_[2] = {nullptr, nullptr};
  std::unique_ptr<X11TestServer> server_;
  std::unique_ptr<QApplication> application_;
  std::string skip_, failure_;
};

}  // namespace corvane::x11_test
