#pragma once
// What several fuzz targets share: a reader that takes bounded pieces of the input (never past
// its end; zeros once it is used up), and one temporary folder per process for the targets that
// hand their input to a reader of files.

#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>

namespace corvane::fuzz {

class FuzzInput {
 public:
  FuzzInput(const uint8_t* data, size_t size) : data_(data), size_(size) {}

  bool done() const { return at_ >= size_; }
  size_t left() const { return size_ - at_; }
  uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
  bool flag() { return byte() & 1; }
  uint16_t u16() { return static_cast<uint16_t>(byte() | byte() << 8); }
  uint32_t u32() { return u16() | static_cast<uint32_t>(u16()) << 16; }
  uint64_t u64() { return u32() | static_cast<uint64_t>(u32()) << 32; }
  // Up to `limit` bytes: the length (a byte, or two for a limit over 255), then that many bytes.
  std::string text(size_t limit = 64) {
    size_t n = limit > 255 ? u16() : byte();
    if (n > limit) n = limit;
    return take(n);
  }
  std::string take(size_t n) {
    if (n > left()) n = left();
    std::string out(reinterpret_cast<const char*>(data_ + at_), n);
    at_ += n;
    return out;
  }
  std::string rest() { return take(left()); }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

// A folder of this process's own under the temporary folder, removed when the process ends.
inline const std::filesystem::path& processFolder() {
  // Never destroyed: the removal at exit still reads it.
  static const auto* folder = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "corvane-fuzz-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    auto* made = new std::filesystem::path(pattern);
    std::atexit([] {
      std::error_code error;
      std::filesystem::remove_all(processFolder(), error);
    });
    return made;
  }();
  return *folder;
}

// Writes `bytes` to `path` (its folders made), replacing what was there.
inline void writeFile(const std::filesystem::path& path, std::string_view bytes) {
  std::error_code error;
  std::filesystem::create_directories(path.parent_path(), error);
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace corvane::fuzz
