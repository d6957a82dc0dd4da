#pragma once
// Simulated crash-report uploads: nothing leaves the machine. Every request is recorded and
// answered on the main queue with the result set by the test (delivered by default).

#include <mutex>
#include <vector>

#include "platform/CrashReportUploader.h"
#include "platform/Dispatch.h"

namespace corvane::sim {

class SimCrashReportUploader final : public platform::CrashReportUploader {
 public:
  explicit SimCrashReportUploader(platform::DispatchQueue& mainQueue) : mainQueue_(mainQueue) {}

  void upload(const platform::CrashReportUpload& request,
              std::function<void(platform::CrashReportUploadResult)> completion) override;

  void setResult(platform::CrashReportUploadResult result);
  std::vector<platform::CrashReportUpload> requests() const;

 private:
  platform::DispatchQueue& mainQueue_;
  mutable std::mutex lock;
  platform::CrashReportUploadResult result_{true, 200, {}};
  std::vector<platform::CrashReportUpload> requests_;
};

}  // namespace corvane::sim
