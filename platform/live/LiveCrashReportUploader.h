#pragma once
// Crash-report uploads through Qt Network: one HTTPS POST per report, on the main thread's event
// loop. Addresses other than https are refused without a connection; a redirect is followed only
// within the same scheme, host and port.

#include <memory>

#include "platform/CrashReportUploader.h"
#include "platform/Dispatch.h"

class QNetworkAccessManager;

namespace corvane::live {

class LiveCrashReportUploader final : public platform::CrashReportUploader {
 public:
  struct Options {
    // Tests talk plain http to a local server; the program never turns this off.
    bool httpsOnly = true;
  };

  explicit LiveCrashReportUploader(platform::DispatchQueue& mainQueue);
  LiveCrashReportUploader(platform::DispatchQueue& mainQueue, Options options);
  ~LiveCrashReportUploader() override;

  // From any thread; the request starts on the main thread.
  void upload(const platform::CrashReportUpload& request,
              std::function<void(platform::CrashReportUploadResult)> completion) override;

 private:
  void start(const platform::CrashReportUpload& request,
             std::function<void(platform::CrashReportUploadResult)> completion);

  platform::DispatchQueue& mainQueue_;
  Options options_;
  std::unique_ptr<QNetworkAccessManager> network_;  // created on first use, on the main thread
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace corvane::live
