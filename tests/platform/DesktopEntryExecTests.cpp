// Opening a desktop entry on the live back-end: its "Exec" command line split by the entry
// format's quoting rules, and what an entry's keys allow. Nothing here starts a program: the
// launch plan is checked, and only refusals go through openApplication.
#ifdef CORVANE_HAS_LIVE

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <fstream>
#include <string>
#include <vector>

#include "platform/live/DesktopEntryExec.h"
#include "platform/live/LiveDispatch.h"
#include "platform/live/LiveWorkspace.h"
#include "platform/sim/SimWorkspace.h"
#include "platform/sim/TemporaryFolder.h"
#include "tests/platform/LiveTestApplication.h"

namespace corvane::live {
namespace {

namespace fs = std::filesystem;
using Args = std::vector<std::string>;

TEST(DesktopEntryExecTest, SplitsByTheQuotingRulesAndDropsFieldCodes) {
  struct Case {
    std::string exec;  // after the string escapes were undone
    Args arguments;
  };
  const std::vector<Case> cases = {
      {"gimp", {"gimp"}},
      {"  /usr/bin/gimp   --new-instance  ", {"/usr/bin/gimp", "--new-instance"}},
      {"editor %U", {"editor"}},
      {"editor %f --x %F %u %i %c %k", {"editor", "--x"}},
      {"editor %d %D %n %N %v %m", {"editor"}},  // the deprecated codes go too
      {"editor --file=%f", {"editor", "--file="}},
      {"editor 100%%", {"editor", "100%"}},
      {"editor %%U", {"editor", "%U"}},  // a literal percent, then a plain U
      {R"("/opt/My Apps/editor" "two words")", {"/opt/My Apps/editor", "two words"}},
      {R"(sh -c "echo \"hi\" \$HOME \`id\` a\\b")", {"sh", "-c", R"(echo "hi" $HOME `id` a\b)"}},
      {R"(editor "" last)", {"editor", "", "last"}},  // an empty quoted argument stays
      {R"(editor "%u")", {"editor"}},                  // quoting is undone before field codes
      {R"(editor "a;b|c>d<e&f*g?h#i(j)k~l'm")", {"editor", "a;b|c>d<e&f*g?h#i(j)k~l'm"}},
      {"env LANG=C editor", {"env", "LANG=C", "editor"}},
  };
  for (const auto& c : cases) {
    const auto command = splitDesktopEntryExec(c.exec);
    EXPECT_EQ(command.error, std::nullopt) << c.exec;
    EXPECT_EQ(command.arguments, c.arguments) << c.exec;
  }
}

TEST(DesktopEntryExecTest, MalformedCommandLinesAreRefusedWithTheReason) {
  struct Case {
    std::string exec;
    std::string error;
  };
  const std::vector<Case> cases = {
      {R"(editor "open)", "The command line has a quote that is never closed."},
      {R"(editor "a\")", "The command line has a quote that is never closed."},
      {R"(editor "a\nb")", "The command line has a backslash inside quotes that escapes nothing."},
      {R"(editor "a"b)", "The command line has text right after a closing quote."},
      {R"(editor a"b")", "The command line has \"\"\" outside quotes."},
      {"editor $HOME", "The command line has \"$\" outside quotes."},
      {"editor a;rm", "The command line has \";\" outside quotes."},
      {"editor `id`", "The command line has \"`\" outside quotes."},
      {"editor 'a b'", "The command line has \"'\" outside quotes."},
      {"editor a|b", "The command line has \"|\" outside quotes."},
      {"editor ~/file", "The command line has \"~\" outside quotes."},
      {"editor\tfile", "The command line has a tab outside quotes."},
      {"editor\nfile", "The command line has a line break outside quotes."},
      {R"(editor a\ b)", "The command line has \"\\\" outside quotes."},
      {"editor %x", "The command line has the unknown field code \"%x\"."},
      {"editor 100%", "The command line ends an argument with a lone \"%\"."},
      {"", "The command line names no program."},
      {"   %U", "The command line names no program."},
      {R"("" file)", "The command line names no program."},
      {"A=1 editor", "The command line names a program with \"=\" in it."},
  };
  for (const auto& c : cases) {
    const auto command = splitDesktopEntryExec(c.exec);
    EXPECT_EQ(command.error, c.error) << c.exec;
    EXPECT_TRUE(command.arguments.empty()) << c.exec;
  }
}

struct DesktopEntryLaunchTest : ::testing::Test {
  sim::TemporaryFolder temp;

  fs::path entry(const std::string& name, const std::string& group) {
    const fs::path file = temp.path() / (name + ".desktop");
    std::ofstream(file, std::ios::binary) << "[Desktop Entry]\nType=Application\nName=" << name << "\n" << group;
    return file;
  }
};

TEST_F(DesktopEntryLaunchTest, TheEntrysCommandWithItsKeysHonoured) {
  // The file's own escapes come first: "\\\\" is one backslash inside quotes, "\s" a space.
  const auto plain = LiveWorkspace::desktopEntryLaunch(
      entry("Editor", "Exec=/bin/sh -c \"echo \\\\\\\\ \\\"$0\\\"\" first\\ssecond %U\nTryExec=sh\n"));
  EXPECT_EQ(plain, (LiveWorkspace::DesktopEntryLaunch{"/bin/sh", {"-c", "echo \\ \"$0\"", "first", "second"}, {}, {}}));

  // A program without a folder is found on the PATH.
  const auto found = LiveWorkspace::desktopEntryLaunch(entry("True", "Exec=true --flag %F\n"));
  ASSERT_EQ(found.error, std::nullopt);
  EXPECT_EQ(fs::path(found.program).filename(), "true");
  EXPECT_TRUE(fs::path(found.program).is_absolute());
  EXPECT_EQ(found.arguments, Args{"--flag"});
  EXPECT_EQ(found.workingDirectory, std::nullopt);

  // The folder the entry asks to start in goes with the command.
  const auto inFolder = LiveWorkspace::desktopEntryLaunch(entry("Here", "Exec=true\nPath=/tmp\n"));
  ASSERT_EQ(inFolder.error, std::nullopt);
  EXPECT_EQ(inFolder.workingDirectory, "/tmp");

  struct Refusal {
    std::string name;
    std::string group;
    std::string error;
  };
  const std::vector<Refusal> refusals = {
      {"Gone", "Exec=true\nTryExec=/nonexistent/gone\n",
       "The application \"Gone\" is not installed: \"/nonexistent/gone\" cannot be found."},
      {"Missing", "Exec=true\nTryExec=corvane-no-such-program\n",
       "The application \"Missing\" is not installed: \"corvane-no-such-program\" cannot be found."},
      {"Console", "Exec=true\nTerminal=true\n",
       "The application \"Console\" runs in a terminal and cannot be opened from here."},
      {"Empty", "Comment=nothing to run\n", "The application \"Empty\" has no command to start."},
      {"Broken", "Exec=true \"open\n",
       "The application \"Broken\" cannot be opened: The command line has a quote that is never closed."},
      {"Shell", "Exec=true; rm -rf x\n",
       "The application \"Shell\" cannot be opened: The command line has \";\" outside quotes."},
      {"Nowhere", "Exec=corvane-no-such-program %u\n",
       "The application \"Nowhere\" cannot be opened: its program \"corvane-no-such-program\" cannot be found."},
      {"Lost", "Exec=true\nPath=/nonexistent/folder\n",
       "The application \"Lost\" cannot be opened: its folder \"/nonexistent/folder\" does not exist."},
      {"Relative", "Exec=bin/true\n",
       "The application \"Relative\" cannot be opened: its program \"bin/true\" cannot be found."},
  };
  for (const auto& r : refusals) {
    const auto launch = LiveWorkspace::desktopEntryLaunch(entry(r.name, r.group));
    EXPECT_EQ(launch.error, r.error) << r.name;
    EXPECT_TRUE(launch.program.empty()) << r.name;
  }

  const fs::path link = temp.path() / "web.desktop";
  std::ofstream(link, std::ios::binary) << "[Desktop Entry]\nType=Link\nName=Web\nExec=true\n";
  EXPECT_EQ(LiveWorkspace::desktopEntryLaunch(link).error, "The application \"web.desktop\" cannot be opened.");
  EXPECT_EQ(LiveWorkspace::desktopEntryLaunch(temp.path() / "absent.desktop").error,
            "The application \"absent.desktop\" cannot be opened.");
}

TEST_F(DesktopEntryLaunchTest, ARefusedEntryStartsNothingAndTellsTheCompletion) {
  liveTestApplication();
  const fs::path marker = temp.path() / "ran";
  const fs::path broken = entry("Broken", "Exec=touch \"" + marker.string() + "\n");
  const fs::path console = entry("Console", "Exec=touch " + marker.string() + "\nTerminal=true\n");
  platform::RunningApplication self;
  self.processIdentifier = 1;
  LiveDispatch dispatch;
  sim::SimWorkspace applications(dispatch.mainQueue(), self);
  LiveWorkspace workspace(dispatch.mainQueue(), applications);
  std::vector<std::optional<std::string>> errors;
  for (const auto& file : {broken, console, temp.path() / "absent.desktop"}) {
    workspace.openApplication(file, {}, [&errors](const std::optional<std::string>& error) { errors.push_back(error); });
  }
  EXPECT_TRUE(errors.empty());  // the completion comes on the main queue
  QCoreApplication::processEvents();
  ASSERT_EQ(errors.size(), 3u);
  EXPECT_EQ(errors[0], "The application \"Broken\" cannot be opened: The command line has a quote that is never closed.");
  EXPECT_EQ(errors[1], "The application \"Console\" runs in a terminal and cannot be opened from here.");
  EXPECT_EQ(errors[2], "The application \"absent.desktop\" cannot be opened.");
  EXPECT_FALSE(fs::exists(marker));
}

}  // namespace
}  // namespace corvane::live

#endif  // CORVANE_HAS_LIVE
