// The macro recorder in the program: while it captures, the event tap engine leaves a mapped
// button alone, the trackpad engine is told, and the device's special buttons are recorded.
#include "app/macro/MacroRecorder.h"
#include "tests/app/macro/MacroRecordingTestEnvironment.h"
#include "tests/app/shell/AppModelFixture.h"

namespace corvane::shell_test {

class AppModelMacroRecording : public AppModelFixture {
 protected:
  test_macro::TestRecordingEnvironment environment;
  MacroRecorder recorder{host, environment};

  void SetUp() override {
    AppModel::Options o = options();
    o.collaborators.macroRecorder = &recorder;
    model = std::make_unique<AppModel>(host, o);
    host.runDue();
    plugMouse();
    addRule(buttonMapping(4, shortcut(21)));
  }
  void TearDown() override {
    recorder.stop(MacroRecordingStopReason::manuallyStopped, false);
    model.reset();
  }
};

TEST_F(AppModelMacroRecording, EnginesLeaveInputAloneWhileCapturing) {
  ASSERT_TRUE(trackpad && trackpad->macroCaptureTest);
  EXPECT_FALSE(trackpad->macroCaptureTest());
  recorder.start(7, {}, nullptr, nullptr);
  EXPECT_TRUE(trackpad->macroCaptureTest());
  // The mapped button reaches the editor as a click instead of posting its shortcut.
  EXPECT_TRUE(inject(EventType::otherMouseDown, 4));
  EXPECT_TRUE(inject(EventType::otherMouseUp, 4));
  EXPECT_TRUE(postedKeys().empty());
  recorder.pauseCapture();
  EXPECT_FALSE(trackpad->macroCaptureTest());
  EXPECT_FALSE(inject(EventType::otherMouseDown, 4));
}

TEST_F(AppModelMacroRecording, SpecialButtonsAreRecordedBeforeTheEngineSeesThem) {
  recorder.start(7, {}, nullptr, nullptr);
  model->handleHIDButtonEvent({"mouse", 6, true, 0, "button.gesture"});
  model->handleHIDButtonEvent({"mouse", 6, false, 0, "button.gesture"});
  const auto steps = recorder.stop(MacroRecordingStopReason::manuallyStopped, false);
  ASSERT_EQ(steps.size(), 3u);
  EXPECT_EQ(steps[0], ActionSequenceStep::mouseButtonEvent(ActionSequenceMouseButtonEvent::make(6, true, {}, "button.gesture")));
}

}  // namespace corvane::shell_test
