#include "platform/sim/SimCrashReportUploader.h"

namespace corvane::sim {

void SimCrashReportUploader::upload(const platform::CrashReportUpload& request,
                                    std::function<void(platform::CrashReportUploadResult)> completion) {
  platform::CrashReportUploadResult result;
  {
    std::scoped_lock guard(lock);
    requests_.push_back(request);
    result = result_;
  }
  mainQueue_.async([completion = std::move(completion), result] {
    if (completion) completion(result);
  });
}

void SimCrashReportUploader::setResult(platform::CrashReportUploadResult result) {
  std::scoped_lock guard(lock);
  result_ = std::move(result);
}

std::vector<platform::CrashReportUpload> SimCrashReportUploader::requests() const {
  std::scoped_lock guard(lock);
  return requests_;
}

}  // namespace corvane::sim
