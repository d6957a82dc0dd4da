#include "app/diagnostics/CrashHandler.h"

#include <execinfo.h>
#include <fcntl.h>
#include <link.h>
#include <signal.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>

namespace corvane::CrashHandler {
namespace crash_handler {

constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGTRAP};
constexpr size_t kSignalCount = sizeof(kSignals) / sizeof(kSignals[0]);
constexpr int kMaximumFrames = 64;

// Everything the handler reads is prepared at install: it may not allocate.
struct State {
  char folder[4096] = {};
  char release[256] = {};
  uintptr_t imageBase = 0;
  struct sigaction previous[kSignalCount] = {};
};

State state;
std::atomic<bool> installed{false};
std::mutex installLock;
char alternateStack[64 * 1024];

// A small writer over a fixed buffer: numbers and escaped text without the C library's
// formatting functions, which are not async-signal-safe.
struct Writer {
  char buffer[8192];
  size_t used = 0;

  void raw(const char* text) {
    while (*text && used < sizeof buffer) buffer[used++] = *text++;
  }
  void text(const char* value) {
    raw("\"");
    for (; *value && used + 2 < sizeof buffer; ++value) {
      const char c = *value;
      if (c == '"' || c == '\\') buffer[used++] = '\\';
      if (static_cast<unsigned char>(c) < 0x20) continue;
      buffer[used++] = c;
    }
    raw("\"");
  }
  void decimal(unsigned long long value) {
    char digits[24];
    int n = 0;
    do {
      digits[n++] = static_cast<char>('0' + value % 10);
      value /= 10;
    } while (value && n < 24);
    while (n > 0 && used < sizeof buffer) buffer[used++] = digits[--n];
  }
  void hex(uintptr_t value) {
    raw("\"0x");
    char digits[2 * sizeof(uintptr_t)];
    int n = 0;
    do {
      digits[n++] = "0123456789abcdef"[value & 0xF];
      value >>= 4;
    } while (value && n < static_cast<int>(sizeof digits));
    while (n > 0 && used < sizeof buffer) buffer[used++] = digits[--n];
    raw("\"");
  }
};

const char* signalName(int signal) {
  switch (signal) {
    case SIGSEGV: return "SIGSEGV";
    case SIGBUS: return "SIGBUS";
    case SIGILL: return "SIGILL";
    case SIGFPE: return "SIGFPE";
    case SIGABRT: return "SIGABRT";
    case SIGTRAP: return "SIGTRAP";
    default: return "UNKNOWN";
  }
}

void writeAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    data += n;
    size -= static_cast<size_t>(n);
  }
}

void handle(int signal, siginfo_t* info, void*) {
  const int savedErrno = errno;
  void* frames[kMaximumFrames];
  const int frameCount = ::backtrace(frames, kMaximumFrames);
  struct timespec now {};
  ::clock_gettime(CLOCK_REALTIME, &now);

  Writer w;
  w.raw("{\"schema\":1,\"signal\":");
  w.decimal(static_cast<unsigned>(signal));
  w.raw(",\"signalName\":");
  w.text(signalName(signal));
  w.raw(",\"code\":");
  w.decimal(info ? static_cast<unsigned>(info->si_code) & 0xFFFF : 0);
  w.raw(",\"address\":");
  w.hex(info ? reinterpret_cast<uintptr_t>(info->si_addr) : 0);
  w.raw(",\"release\":");
  w.text(state.release);
  w.raw(",\"pid\":");
  w.decimal(static_cast<unsigned long long>(::getpid()));
  w.raw(",\"time\":");
  w.decimal(static_cast<unsigned long long>(now.tv_sec));
  w.raw(",\"imageBase\":");
  w.hex(state.imageBase);
  w.raw(",\"frames\":[");
  for (int i = 0; i < frameCount; ++i) {
    if (i) w.raw(",");
    w.hex(reinterpret_cast<uintptr_t>(frames[i]));
  }
  w.raw("]}\n");

  // "<folder>/crash-<pid>-<seconds>.json"
  Writer name;
  name.raw(state.folder);
  name.raw("/crash-");
  name.decimal(static_cast<unsigned long long>(::getpid()));
  name.raw("-");
  name.decimal(static_cast<unsigned long long>(now.tv_sec));
  name.raw(".json");
  if (name.used < sizeof name.buffer) {
    name.buffer[name.used] = '\0';
    const int fd = ::open(name.buffer, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd >= 0) {
      writeAll(fd, w.buffer, w.used);
      ::fsync(fd);
      ::close(fd);
    }
  }

  // Hand the signal on: the previous disposition (the default ends the process with it).
  for (size_t i = 0; i < kSignalCount; ++i) {
    if (kSignals[i] == signal) ::sigaction(signal, &state.previous[i], nullptr);
  }
  errno = savedErrno;
  ::raise(signal);
}

int findImageBase(struct dl_phdr_info* info, size_t, void* data) {
  // The first object listed is the program itself.
  *static_cast<uintptr_t*>(data) = static_cast<uintptr_t>(info->dlpi_addr);
  return 1;
}

}  // namespace crash_handler

bool install(const std::filesystem::path& folder, std::string_view release) {
  using namespace crash_handler;
  std::scoped_lock guard(installLock);
  if (installed.load()) return true;
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec || !std::filesystem::is_directory(folder)) return false;
  std::filesystem::permissions(folder, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace, ec);
  const std::string path = folder.string();
  if (path.size() + 64 >= sizeof state.folder) return false;
  std::memset(state.folder, 0, sizeof state.folder);
  std::memcpy(state.folder, path.data(), path.size());
  std::memset(state.release, 0, sizeof state.release);
  std::memcpy(state.release, release.data(), std::min(release.size(), sizeof state.release - 1));
  state.imageBase = 0;
  ::dl_iterate_phdr(findImageBase, &state.imageBase);
  // The unwinder loads its library on first use; do that now, not in the handler.
  void* warmUp[2];
  ::backtrace(warmUp, 2);

  stack_t stack{};
  stack.ss_sp = alternateStack;
  stack.ss_size = sizeof alternateStack;
  ::sigaltstack(&stack, nullptr);  // a stack overflow still gets its record

  struct sigaction action {};
  action.sa_sigaction = handle;
  action.sa_flags = SA_SIGINFO | SA_ONSTACK;
  sigemptyset(&action.sa_mask);
  for (size_t i = 0; i < kSignalCount; ++i) {
    if (::sigaction(kSignals[i], &action, &state.previous[i]) != 0) {
      for (size_t j = 0; j < i; ++j) ::sigaction(kSignals[j], &state.previous[j], nullptr);
      return false;
    }
  }
  installed.store(true);
  return true;
}

void uninstall() {
  using namespace crash_handler;
  std::scoped_lock guard(installLock);
  if (!installed.load()) return;
  for (size_t i = 0; i < kSignalCount; ++i) ::sigaction(kSignals[i], &state.previous[i], nullptr);
  installed.store(false);
}

bool isInstalled() { return crash_handler::installed.load(); }

std::vector<std::filesystem::path> pendingRecords(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> out;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.rfind("crash-", 0) == 0 && it->path().extension() == ".json" && it->is_regular_file(ec)) {
      out.push_back(it->path());
    }
  }
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace corvane::CrashHandler
