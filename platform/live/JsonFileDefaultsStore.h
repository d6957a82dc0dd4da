#pragma once
// User defaults as one JSON file per domain, "<domain>.json" in one folder (the "Corvane"
// folder of the XDG config home). Each value keeps its kind (DefaultsValue's stored form); the
// file is pretty-printed with sorted keys.
//
// Writes are atomic: a temporary file in the same folder, flushed to disk, renamed over the old
// one, then the folder flushed. A file that cannot be read or decoded is never overwritten: it
// is moved aside as "<domain>.json.corrupt-<yyyyMMdd-HHmmss>" (with "-2", "-3", ... when taken)
// and the domain starts empty; if even that fails, the domain is not saved in this run.

#include <filesystem>
#include <functional>
#include <mutex>
#include <set>

#include "platform/Log.h"
#include "platform/UserDefaults.h"

namespace corvane::live {

class JsonFileDefaultsStore final : public platform::DefaultsBackingStore {
 public:
  // `now` names kept-aside files; the default reads the system clock.
  JsonFileDefaultsStore(std::filesystem::path folder, platform::Logger logger, std::function<Date()> now = {});

  bool canOpen(const std::string& domain) const override;
  Dictionary open(const std::string& domain) override;
  std::optional<Dictionary> read(const std::string& domain) const override;
  bool save(const std::string& domain, const Dictionary& values) override;

  std::filesystem::path fileFor(const std::string& domain) const { return folder_ / (domain + ".json"); }

 private:
  enum class ReadStatus { loaded, absent, failed };
  ReadStatus readFile(const std::string& domain, Dictionary& out, std::string& problem) const;
  bool keepAside(const std::filesystem::path& file, std::filesystem::path& keptAs) const;

  std::filesystem::path folder_;
  platform::Logger logger_;
  std::function<Date()> now_;
  std::mutex mutex_;
  std::set<std::string> unsaveable_;  // domains whose unreadable file could not be kept aside
};

// Writes `bytes` to `file` atomically (temporary file in the same folder, fsync, rename, fsync
// of the folder); creates the folder first. False with `problem` set when it could not.
bool writeFileAtomically(const std::filesystem::path& file, std::string_view bytes, std::string& problem);

}  // namespace corvane::live
