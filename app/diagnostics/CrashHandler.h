#pragma once
// The process's fatal-signal handler. On SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT or SIGTRAP it
// writes one crash record (signal, fault address, release, process, time, load address of the
// program and the return addresses of the stack) into the crash folder, using only
// async-signal-safe calls, and then lets the signal end the process as it would have.
//
// Signal dispositions belong to the whole process, so there is one handler per process; the
// crash-reporting controller installs and removes it with the user's consent.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace corvane::CrashHandler {

// Installs the handler, writing records into `folder` (created 0700 when missing). False, with
// nothing installed, when the folder cannot be made or a signal action cannot be set.
bool install(const std::filesystem::path& folder, std::string_view release);
// Restores the dispositions found at install.
void uninstall();
bool isInstalled();

// The records left by earlier crashes, oldest name first.
std::vector<std::filesystem::path> pendingRecords(const std::filesystem::path& folder);

}  // namespace corvane::CrashHandler
