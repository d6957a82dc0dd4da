// Desktop entries as the live workspace reads them from the applications folders: the input is an
// entry's text (after a first byte that names the file), read for its keys, listed as an
// installed application, chosen as the application of a category on some desktops, opened (its
// command split by the entry format's quoting and its program looked for, never run) and read as
// the login item's autostart entry; the text alone also goes through the command-line splitter. A
// command that is not refused is never empty.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "platform/live/DesktopEntryExec.h"
#include "platform/live/LiveLoginItems.h"
#include "platform/live/LiveWorkspace.h"

using namespace corvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::FuzzInput in(data, size);
  const auto folder = fuzz::processFolder() / "applications";
  // The entry's name: an ordinary one, a hidden one, or one without the extension.
  static const char* const kNames[] = {"org.example.App.desktop", ".hidden.desktop", "plain"};
  const auto entry = folder / kNames[in.byte() % 3];
  std::error_code error;
  std::filesystem::remove_all(folder, error);
  const std::string text = in.rest();
  fuzz::writeFile(entry, text);

  for (const char* key : {"Type", "Name", "Exec", "TryExec", "Path", "NoDisplay", "Hidden", "Terminal", ""}) {
    (void)live::LiveWorkspace::desktopEntryValue(entry, key);
  }
  for (const auto& application : live::LiveWorkspace::installedApplications({folder, folder / "missing"})) {
    if (application.name.empty() || application.bundleIdentifier.empty()) std::abort();
  }
  // The calculator's choice: the category list, the desktops it is shown on, its TryExec.
  for (const char* desktops : {"", "GNOME", "ubuntu:GNOME", "KDE:", "::X-Cinnamon"}) {
    const auto chosen = live::LiveWorkspace::applicationInCategory({folder}, "Calculator", desktops);
    if (chosen && chosen->path != entry) std::abort();
  }
  const auto launch = live::LiveWorkspace::desktopEntryLaunch(entry);
  if (!launch.error && launch.program.empty()) std::abort();

  const auto command = live::splitDesktopEntryExec(text);
  if (command.error.has_value() != command.arguments.empty()) std::abort();

  live::LiveLoginItems login(fuzz::processFolder(), "org.example.Login", "Login", "/bin/sh");
  fuzz::writeFile(login.entryFile(), text);
  (void)login.status();
  return 0;
}
