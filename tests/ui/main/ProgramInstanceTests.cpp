// The program as a user starts it, in real processes with a throw-away home and runtime folder
// (as tools/check-start runs it): a second start hands over to the running program, which
// brings its settings window up, and ends; a restart leaves exactly one program running. Every
// wait has a time limit; the program's own bounds (start-up of a sanitized build on a loaded
// machine, a quit's shutdown) make those limits generous.
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/sim/TemporaryFolder.h"
#ifdef CORVANE_HAS_X11_SERVER
#include "tests/platform/X11TestServer.h"
#endif

namespace corvane::program_test {
namespace {

namespace fs = std::filesystem;
using std::chrono::seconds;

constexpr seconds kStartLimit{120};  // a sanitized build's start on a loaded machine
constexpr seconds kQuitLimit{60};

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

size_t count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// Polls `done` until it holds or `limit` runs out; false then.
bool waitFor(const std::function<bool()>& done, seconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return true;
}

// One user's home for the program: its XDG folders and runtime folder in a temporary folder.
class ProgramHome {
 public:
  ProgramHome() {
    for (const char* folder : {"config", "data", "cache", "runtime"}) fs::create_directories(temp_.path() / folder);
    ::chmod(runtime().c_str(), 0700);
  }
  ~ProgramHome() {
    // Nothing this test started outlives it.
    for (pid_t pid : programs()) ::kill(pid, SIGKILL);
  }

  fs::path runtime() const { return temp_.path() / "runtime"; }
  fs::path log() const { return temp_.path() / "stderr"; }

  // On Qt's offscreen platform, or on the X display `display` names.
  std::unique_ptr<QProcess> start(const QStringList& arguments, const std::string& outputName = "stdout",
                                  const std::string& display = {}) {
    auto process = std::make_unique<QProcess>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HOME", QString::fromStdString(temp_.path().string()));
    environment.insert("XDG_CONFIG_HOME", QString::fromStdString((temp_.path() / "config").string()));
    environment.insert("XDG_DATA_HOME", QString::fromStdString((temp_.path() / "data").string()));
    environment.insert("XDG_CACHE_HOME", QString::fromStdString((temp_.path() / "cache").string()));
    environment.insert("XDG_RUNTIME_DIR", QString::fromStdString(runtime().string()));
    if (display.empty()) {
      environment.insert("QT_QPA_PLATFORM", "offscreen");
    } else {
      environment.insert("QT_QPA_PLATFORM", "xcb");
      environment.insert("DISPLAY", QString::fromStdString(display));
    }
    process->setProcessEnvironment(environment);
    process->setProgram(CORVANE_PROGRAM);
    process->setArguments(arguments);
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QString::fromStdString((temp_.path() / outputName).string()));
    // Every start writes to the one log, appended, as a relaunched program inherits it.
    process->setStandardErrorFile(QString::fromStdString(log().string()), QIODevice::Append);
    process->start();
    EXPECT_TRUE(process->waitForStarted(30000)) << process->errorString().toStdString();
    return process;
  }

  std::string output(const std::string& name) const { return readFile(temp_.path() / name); }
  std::string logText() const { return readFile(log()); }

  // The processes of the program that run in this home, found by their executable and runtime
  // folder (a relaunched one is no child of the test).
  std::vector<pid_t> programs() const {
    std::vector<pid_t> found;
    std::error_code error;
    const fs::path program = fs::weakly_canonical(CORVANE_PROGRAM, error);
    const std::string marker = "XDG_RUNTIME_DIR=" + runtime().string();
    for (const auto& entry : fs::directory_iterator("/proc", error)) {
      const std::string name = entry.path().filename().string();
      if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
      std::error_code linkError;
      const fs::path exe = fs::read_symlink(entry.path() / "exe", linkError);
      if (linkError || exe != program) continue;
      const std::string environment = readFile(entry.path() / "environ");
      size_t at = 0;
      bool ours = false;
      while (at < environment.size()) {
        const size_t end = environment.find('\0', at);
        if (environment.compare(at, (end == std::string::npos ? environment.size() : end) - at, marker) == 0) ours = true;
        if (end == std::string::npos) break;
        at = end + 1;
      }
      if (ours) found.push_back(static_cast<pid_t>(std::stoi(name)));
    }
    return found;
  }

  // The process that holds the instance lock, by the id it wrote there.
  pid_t lockHolder() const {
    const std::string text = readFile(runtime() / "app.corvane.Corvane.lock");
    return text.empty() ? 0 : static_cast<pid_t>(std::stoi(text));
  }

 private:
  sim::TemporaryFolder temp_;
};

TEST(ProgramInstanceTest, ASecondStartHandsOverToTheRunningProgramAndEnds) {
  ProgramHome home;
  auto first = home.start({});
  ASSERT_TRUE(waitFor([&] { return count(home.logText(), " started\n") == 1; }, kStartLimit))
      << "the first start never said it started:\n" << home.logText();

  auto second = home.start({}, "second-stdout");
  ASSERT_TRUE(second->waitForFinished(static_cast<int>(std::chrono::milliseconds(kStartLimit).count())))
      << "the second start did not end:\n" << home.logText();
  EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(second->exitCode(), 0) << home.logText();
  EXPECT_NE(home.output("second-stdout").find("already running"), std::string::npos) << home.output("second-stdout");
  // The running one brought its window up; the second never built a program of its own.
  EXPECT_TRUE(waitFor([&] { return home.logText().find("Started again: the settings window comes up") != std::string::npos; },
                      kQuitLimit))
      << home.logText();
  EXPECT_EQ(count(home.logText(), " started\n"), 1u) << home.logText();
  EXPECT_EQ(home.programs(), std::vector<pid_t>{static_cast<pid_t>(first->processId())});
  EXPECT_EQ(home.lockHolder(), static_cast<pid_t>(first->processId()));

  first->terminate();
  ASSERT_TRUE(first->waitForFinished(static_cast<int>(std::chrono::milliseconds(kQuitLimit).count())));
  EXPECT_EQ(first->exitCode(), 0) << home.logText();
  EXPECT_TRUE(home.programs().empty());
}

TEST(ProgramInstanceTest, ARestartLeavesExactlyOneProgramRunning) {
  ProgramHome home;
  // Restart as the status menu's item does it: the new program starts while this one runs.
  auto first = home.start({"--restart-after-launch"});
  ASSERT_TRUE(first->waitForFinished(static_cast<int>(std::chrono::milliseconds(kStartLimit + kQuitLimit).count())))
      << "the restarting program did not end:\n" << home.logText();
  EXPECT_EQ(first->exitCode(), 0) << home.logText();
  // The new program waited for the old one to be gone and runs on its own.
  ASSERT_TRUE(waitFor([&] { return count(home.logText(), " started\n") == 2; }, kStartLimit))
      << "the new program never started:\n" << home.logText();
  ASSERT_TRUE(waitFor([&] { return home.programs().size() == 1; }, kQuitLimit)) << home.logText();
  const pid_t relaunched = home.programs().front();
  EXPECT_NE(relaunched, static_cast<pid_t>(first->processId()));
  EXPECT_EQ(home.lockHolder(), relaunched);
  EXPECT_EQ(home.output("stdout").find("already running"), std::string::npos) << "the new program handed itself over";

  // It is the one program now: a later start hands over to it.
  auto later = home.start({}, "later-stdout");
  ASSERT_TRUE(later->waitForFinished(static_cast<int>(std::chrono::milliseconds(kStartLimit).count())));
  EXPECT_EQ(later->exitCode(), 0) << home.logText();
  EXPECT_EQ(home.programs(), std::vector<pid_t>{relaunched});

  ::kill(relaunched, SIGTERM);
  EXPECT_TRUE(waitFor([&] { return home.programs().empty(); }, kQuitLimit)) << home.logText();
  EXPECT_EQ(count(home.logText(), " stopped\n"), 2u) << home.logText();
}

#ifdef CORVANE_HAS_X11_SERVER
// Asked to stop by the session (SIGTERM at a logout, from a service manager) on an X display, the
// program ends as it does without one: its shutdown logged, and status 0, which tells the one
// who asked that nothing failed.
TEST(ProgramInstanceTest, SIGTERMOnAnXDisplayEndsWithStatusZero) {
  std::string skip, failure;
  auto server = x11_test::X11TestServer::start(skip, failure);
  if (!skip.empty()) GTEST_SKIP() << skip;
  ASSERT_TRUE(server) << failure;
  ProgramHome home;
  auto program = home.start({}, "stdout", server->display());
  ASSERT_TRUE(waitFor([&] { return count(home.logText(), " started\n") == 1; }, kStartLimit))
      << "the program never said it started:\n" << home.logText();
  program->terminate();
  ASSERT_TRUE(program->waitForFinished(static_cast<int>(std::chrono::milliseconds(kQuitLimit).count())))
      << "the program did not end after SIGTERM:\n" << home.logText();
  EXPECT_EQ(program->exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program->exitCode(), 0) << home.logText();
  const std::string log = home.logText();
  EXPECT_NE(log.find("HID monitor stopping\n"), std::string::npos) << log;
  EXPECT_EQ(count(log, "[Application] info: stopped\n"), 1u) << log;
}
#endif

}  // namespace
}  // namespace corvane::program_test
