#include "platform/live/JsonFileDefaultsStore.h"

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>

namespace corvane::live {

namespace {

std::string errnoText(int error) { return std::error_code(error, std::generic_category()).message(); }

bool fsyncPath(const std::filesystem::path& path, int flags) {
  const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

// Renames without replacing an existing file.
bool renameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to, int& error) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  error = errno;
  if (error != EINVAL && error != ENOSYS) return false;
  // The file system cannot rename without replacing: a hard link fails on an existing name too.
  if (::link(from.c_str(), to.c_str()) != 0) {
    error = errno;
    return false;
  }
  ::unlink(from.c_str());
  return true;
}

}  // namespace

bool writeFileAtomically(const std::filesystem::path& file, std::string_view bytes, std::string& problem) {
  const auto folder = file.parent_path();
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) {
    problem = "cannot create " + folder.string() + ": " + ec.message();
    return false;
  }
  std::string temp = (folder / ("." + file.filename().string() + ".XXXXXX")).string();
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) {
    problem = "cannot create a temporary file in " + folder.string() + ": " + errnoText(errno);
    return false;
  }
  auto fail = [&](const std::string& what, int error) {
    problem = what + " " + temp + ": " + errnoText(error);
    ::unlink(temp.c_str());
    return false;
  };
  size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int error = errno;
      ::close(fd);
      return fail("cannot write", error);
    }
    written += static_cast<size_t>(n);
  }
  if (::fsync(fd) != 0) {
    const int error = errno;
    ::close(fd);
    return fail("cannot flush", error);
  }
  if (::close(fd) != 0) return fail("cannot close", errno);
  if (::rename(temp.c_str(), file.c_str()) != 0) return fail("cannot rename", errno);
  // The rename itself reaches the disk with the folder.
  fsyncPath(folder, O_RDONLY | O_DIRECTORY);
  return true;
}

JsonFileDefaultsStore::JsonFileDefaultsStore(std::filesystem::path folder, platform::Logger logger,
                                             std::function<Date()> now)
    : folder_(std::move(folder)), logger_(std::move(logger)), now_(std::move(now)) {
  if (!now_) {
    now_ = [] {
      return Date::fromUnix(
          std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count());
    };
  }
}

bool JsonFileDefaultsStore::canOpen(const std::string& domain) const { return platform::isValidDefaultsDomainName(domain); }

JsonFileDefaultsStore::ReadStatus JsonFileDefaultsStore::readFile(const std::string& domain, Dictionary& out,
                                                                  std::string& problem) const {
  const auto file = fileFor(domain);
  std::error_code ec;
  const auto status = std::filesystem::status(file, ec);
  if (status.type() == std::filesystem::file_type::not_found) return ReadStatus::absent;
  if (ec) {
    problem = "cannot read " + file.string() + ": " + ec.message();
    return ReadStatus::failed;
  }
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  if (in) text << in.rdbuf();
  if (!in || !std::filesystem::is_regular_file(status)) {
    problem = "cannot read " + file.string();
    return ReadStatus::failed;
  }
  try {
    const Json json = parseJson(text.str());
    out = platform::defaultsDictionaryFromJson(JsonIn(json));
    return ReadStatus::loaded;
  } catch (const DecodingError& e) {
    problem = file.string() + " is not a defaults file: " + e.description() +
              (e.codingPath().empty() ? "" : " (at " + e.codingPath() + ")");
    return ReadStatus::failed;
  }
}

bool JsonFileDefaultsStore::keepAside(const std::filesystem::path& file, std::filesystem::path& keptAs) const {
  const std::string base = file.string() + ".corrupt-" + now_().utcStamp();
  for (int n = 1; n < 1000; ++n) {
    keptAs = n == 1 ? base : base + "-" + std::to_string(n);
    int error = 0;
    if (renameNoReplace(file, keptAs, error)) return true;
    if (error != EEXIST) return false;
  }
  return false;
}

JsonFileDefaultsStore::Dictionary JsonFileDefaultsStore::open(const std::string& domain) {
  Dictionary values;
  std::string problem;
  if (readFile(domain, values, problem) != ReadStatus::failed) return values;
  std::filesystem::path keptAs;
  if (keepAside(fileFor(domain), keptAs)) {
    logger_.error(problem + "; kept as " + keptAs.filename().string() + ", starting with empty defaults");
  } else {
    logger_.fault(problem + "; it could not be kept aside, so these defaults are not saved in this run");
    std::scoped_lock guard(mutex_);
    unsaveable_.insert(domain);
  }
  return {};
}

std::optional<JsonFileDefaultsStore::Dictionary> JsonFileDefaultsStore::read(const std::string& domain) const {
  if (!canOpen(domain)) return std::nullopt;
  Dictionary values;
  std::string problem;
  switch (readFile(domain, values, problem)) {
    case ReadStatus::loaded: return values;
    case ReadStatus::absent: return std::nullopt;
    case ReadStatus::failed: logger_.error(problem); return std::nullopt;
  }
  return std::nullopt;
}

bool JsonFileDefaultsStore::save(const std::string& domain, const Dictionary& values) {
  {
    std::scoped_lock guard(mutex_);
    if (unsaveable_.contains(domain)) return false;
  }
  const Json json = platform::defaultsDictionaryToJson(values);
  std::string text;
  try {
    text = dumpFile(json);
  } catch (const Json::type_error&) {
    // Text that is not UTF-8 cannot be written as JSON: keep the rest rather than nothing.
    logger_.error("defaults of " + domain + " hold text that is not UTF-8; it is saved with replacement characters");
    text = json.dump(2, ' ', false, Json::error_handler_t::replace);
  }
  std::string problem;
  if (!writeFileAtomically(fileFor(domain), text, problem)) {
    logger_.error("cannot save the defaults of " + domain + ": " + problem);
    return false;
  }
  return true;
}

}  // namespace corvane::live
