#pragma once
// The More menu of a mapping table (the chord table, the trackpad mappings): restore defaults
// when the table has them, and clear all after a confirmation that names the number cleared
// and says when the save failed. It changes nothing itself; the table hands in the closures.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace corvane {

class MappingBulkActions final {
 public:
  enum class Scope { trackpad, chords };
  enum class EntryKind { restoreDefaults, clearAll };
  struct Entry {
    EntryKind kind = EntryKind::clearAll;
    std::string title;
    bool isEnabled = true;
    bool isDestructive = false;
    bool dividerAfter = false;
    bool operator==(const Entry&) const = default;
  };

  explicit MappingBulkActions(Scope scope) : scope_(scope) {}

  // What the table gives, read at each use: the number clearing would remove, the restore flow
  // (none: no restore entry) and the clear, which answers whether the change was saved.
  int64_t count = 0;
  std::function<void()> restore;
  std::function<bool()> clear;

  std::vector<Entry> entries() const;
  // Restore runs at once; clear waits for the confirmation, its count frozen now.
  void choose(EntryKind kind);

  bool confirmsClear() const { return confirmsClear_; }
  std::string confirmationTitle() const;
  std::string confirmationMessage() const;  // with the count captured when clear was chosen
  std::string confirmButtonTitle() const;
  std::string cancelButtonTitle() const;
  // Runs the pending clear only while the menu is still enabled.
  void confirm(bool isEnabled);
  void cancel();
  // The menu was disabled or left the screen: a pending clear is withdrawn.
  void withdraw() { cancel(); }

  bool saveFailed() const { return saveFailed_; }
  std::string failureTitle() const;
  std::string failureButtonTitle() const;
  void dismissFailure() { saveFailed_ = false; }

 private:
  std::string prefix() const { return scope_ == Scope::trackpad ? "trackpad" : "chords"; }

  Scope scope_;
  std::function<bool()> pendingClear_;
  int64_t pendingCount_ = 0;
  bool confirmsClear_ = false;
  bool saveFailed_ = false;
};

}  // namespace corvane
