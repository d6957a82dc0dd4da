#pragma once
// Sending a crash report: one HTTPS POST of a scrubbed JSON report to the configured endpoint.
// The crash-reporting controller decides whether anything is sent; this service only carries it.

#include <functional>
#include <string>

namespace corvane::platform {

struct CrashReportUpload {
  // An https address; the controller validates it before asking.
  std::string endpoint;
  std::string contentType = "application/json";
  std::string body;

  bool operator==(const CrashReportUpload&) const = default;
};

struct CrashReportUploadResult {
  // The server accepted the report (a 2xx answer).
  bool delivered = false;
  int statusCode = 0;
  std::string error;

  bool operator==(const CrashReportUploadResult&) const = default;
};

class CrashReportUploader {
 public:
  virtual ~CrashReportUploader() = default;
  // Starts the POST and returns; `completion` runs once, on the main queue.
  virtual void upload(const CrashReportUpload& request, std::function<void(CrashReportUploadResult)> completion) = 0;
};

}  // namespace corvane::platform
