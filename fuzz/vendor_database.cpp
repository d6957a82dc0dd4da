// The vendor utility's settings database as the importer reads a file the user chose: the input
// is the file itself (mode 0), a database with the expected table holding the input as its
// settings value, then damaged at places the input names (mode 1), or a database whose schema the
// input writes in SQL (mode 2: views, triggers and tables of any shape, so the reader meets
// queries it did not expect). Reading either gives a report or fails with the importer's own
// errors; it never runs past its step budget or deadline.
#include <sqlite3.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

#include "core/vendorimport/LogiOptionsSources.h"
#include "fuzz/FuzzSupport.h"

using namespace corvane;

namespace {

// The harness's own statements: only what builds a schema and fills it; nothing that reaches
// another file (ATTACH, VACUUM INTO) or changes the connection (PRAGMA).
int buildOnly(void*, int action, const char*, const char*, const char*, const char*) {
  switch (action) {
    case SQLITE_CREATE_TABLE:
    case SQLITE_CREATE_VIEW:
    case SQLITE_CREATE_INDEX:
    case SQLITE_CREATE_TRIGGER:
    case SQLITE_INSERT:
    case SQLITE_UPDATE:
    case SQLITE_DELETE:
    case SQLITE_SELECT:
    case SQLITE_READ:
    case SQLITE_FUNCTION:
    case SQLITE_RECURSIVE:
    case SQLITE_TRANSACTION:
      return SQLITE_OK;
    default:
      return SQLITE_DENY;
  }
}

int stopAfterBudget(void* steps) { return ++*static_cast<int*>(steps) > 20000; }

// Builds the database at `path`: the schema (mode 2) or the plain table, then the settings value.
void buildDatabase(const std::string& path, const std::string& schema, const std::string& value, bool asText) {
  sqlite3* db = nullptr;
  if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) {
    sqlite3_close(db);
    return;
  }
  int steps = 0;
  sqlite3_progress_handler(db, 100, stopAfterBudget, &steps);
  sqlite3_limit(db, SQLITE_LIMIT_LENGTH, 1 << 20);
  sqlite3_limit(db, SQLITE_LIMIT_ATTACHED, 0);
  sqlite3_set_authorizer(db, buildOnly, nullptr);
  sqlite3_exec(db, schema.empty() ? "CREATE TABLE data(_id INTEGER PRIMARY KEY, file)" : schema.c_str(), nullptr,
               nullptr, nullptr);
  sqlite3_stmt* insert = nullptr;
  if (sqlite3_prepare_v2(db, "INSERT INTO data(_id, file) VALUES(1, ?)", -1, &insert, nullptr) == SQLITE_OK) {
    if (asText) {
      sqlite3_bind_text(insert, 1, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    } else {
      sqlite3_bind_blob(insert, 1, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    }
    sqlite3_step(insert);
  }
  sqlite3_finalize(insert);
  sqlite3_close(db);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::FuzzInput in(data, size);
  const auto path = fuzz::processFolder() / "settings.db";
  std::error_code error;
  std::filesystem::remove(path, error);
  const int mode = in.byte() % 3;
  if (mode == 0) {
    fuzz::writeFile(path, in.rest());
  } else {
    const bool asText = in.flag();
    const std::string schema = mode == 2 ? in.text(2000) : std::string();
    std::string damage;
    if (mode == 1) damage = in.text(32);
    buildDatabase(path.string(), schema, in.rest(), asText);
    // Damage: pairs of (offset from the input, byte) written into the file.
    if (!damage.empty()) {
      std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
      for (size_t i = 0; i + 2 < damage.size(); i += 3) {
        const auto offset = static_cast<std::streamoff>(static_cast<uint8_t>(damage[i]) |
                                                       static_cast<uint8_t>(damage[i + 1]) << 8);
        file.seekp(offset);
        file.put(damage[i + 2]);
      }
    }
  }

  LogiOptionsSourceEnvironment environment;
  environment.deviceCatalogPath = (fuzz::processFolder() / "no-catalog.json").string();
  environment.bundleIdentifier = [](const std::string& applicationPath) -> std::optional<std::string> {
    if (applicationPath.size() % 3 == 0) return std::nullopt;
    return "com.example." + std::to_string(applicationPath.size());
  };
  environment.uptime = [] {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
  };
  try {
    (void)readLogiOptionsReport(LogiOptionsSources::fileURL(path.string()), environment);
  } catch (const LogiOptionsReadException&) {
  } catch (const LogiOptionsImportException&) {
  } catch (const std::system_error&) {
  }
  return 0;
}
