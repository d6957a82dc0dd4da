#include "platform/live/LiveChildProcesses.h"

#include <QProcess>
#include <QStringList>

namespace corvane::live {

namespace liveprocesses {

void prepare(QProcess& process, const platform::ProcessRequest& request) {
  process.setProgram(QString::fromStdString(request.executable.string()));
  QStringList arguments;
  for (const auto& a : request.arguments) arguments << QString::fromStdString(a);
  process.setArguments(arguments);
  process.setStandardInputFile(QProcess::nullDevice());
  if (!request.captureOutput) {
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
  }
}

}  // namespace liveprocesses

platform::ProcessOutcome LiveChildProcesses::run(const platform::ProcessRequest& request) {
  platform::ProcessOutcome outcome;
  QProcess process;
  liveprocesses::prepare(process, request);
  process.start();
  if (!process.waitForStarted(-1)) {
    outcome.launchError = process.errorString().toStdString();
    return outcome;
  }
  outcome.launched = true;
  process.waitForFinished(-1);
  if (process.exitStatus() == QProcess::CrashExit) {
    outcome.uncaughtSignal = true;
    outcome.terminationStatus = process.exitCode();
  } else {
    outcome.terminationStatus = process.exitCode();
  }
  if (request.captureOutput) {
    outcome.standardOutput = process.readAllStandardOutput().toStdString();
    outcome.standardError = process.readAllStandardError().toStdString();
  }
  return outcome;
}

platform::ProcessLaunch LiveChildProcesses::launch(const platform::ProcessRequest& request) {
  QProcess process;
  liveprocesses::prepare(process, request);
  if (request.captureOutput) {
    // Nobody would read it: a detached program's output goes nowhere.
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
  }
  if (!process.startDetached()) return {false, process.errorString().toStdString()};
  return {true, {}};
}

}  // namespace corvane::live
