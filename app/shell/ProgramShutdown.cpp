#include "app/shell/ProgramShutdown.h"

#include "app/diagnostics/DiagnosticStore.h"
#include "app/shell/AppModel.h"

namespace corvane {

bool shutDownAfterMainLoop(AppModel& model, const MainQueueTurner& turnMainQueue, double bound) {
  model.prepareForTermination();
  const bool finished = turnMainQueue([&model] { return model.hasFinishedTermination(); }, bound);
  model.diagnostics().drain(2.0);
  return finished;
}

}  // namespace corvane
