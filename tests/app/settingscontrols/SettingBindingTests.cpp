// A control's write reaches its owner, whose redraw may hand the control new inputs inside that
// very write: the write still runs on what it was given (under the address sanitizer, a write
// that ran on the inputs it was called through reads freed memory here).
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/settingscontrols/NativeRightAccessoryPicker.h"
#include "app/settingscontrols/NativeTrackingSlider.h"
#include "app/settingscontrols/PreviewBorderWidthSlider.h"
#include "app/settingscontrols/SettingBinding.h"

namespace corvane::settings {
namespace {

// A title long enough to live on the heap, as option titles and captured names do.
const std::string kLong = "an option whose title is longer than any small-string buffer";

TEST(SettingBinding, AWriteWhoseOwnerReplacesTheBindingFinishesOnWhatItWasGiven) {
  // The control's binding, and the owner that hands it a new one on every write.
  std::optional<SettingBinding<std::string>> held;
  std::vector<std::string> heard;
  std::function<SettingBinding<std::string>()> make = [&] {
    return SettingBinding<std::string>{[] { return std::string(); },
                                       [&, name = kLong](const std::string& v) {
                                         held = make();  // the owner's redraw
                                         heard.push_back(name + ": " + v);
                                       }};
  };
  held = make();
  const SettingBinding<std::string>& binding = *held;
  binding.write("first");
  held->write("second");
  EXPECT_EQ(heard, (std::vector<std::string>{kLong + ": first", kLong + ": second"}));
}

TEST(SettingBinding, AWriteKeepsTheValueWhenItsStorageGoesDuringTheWrite) {
  auto options = std::make_shared<std::vector<std::string>>(std::vector<std::string>{kLong});
  std::string written;
  const SettingBinding<std::string> binding{[] { return std::string(); }, [&](const std::string& v) {
                                              options->clear();  // the options the value came from, replaced
                                              written = v;
                                            }};
  binding.write((*options)[0]);
  EXPECT_EQ(written, kLong);
}

// The picker's choice, the sliders' commits: each writes through inputs that the write's own
// redraw replaces.
TEST(SettingBinding, AControlsCommitSurvivesTheInputsItCameThroughBeingReplaced) {
  using Picker = NativeRightAccessoryPicker<std::string>;
  auto inputs = std::make_shared<Picker::Inputs>();
  std::vector<std::string> chosen;
  std::function<void()> refresh = [&] {
    Picker::Inputs in;
    in.selection = {[] { return std::string(); }, [&, name = kLong](const std::string& v) {
                      refresh();  // the owner's redraw: new options, a new selection binding
                      chosen.push_back(name + ": " + v);
                    }};
    in.options = {NativeRightAccessoryOption<std::string>::item(kLong + " (value)", kLong)};
    *inputs = std::move(in);
  };
  refresh();
  Picker::select(*inputs, 0);
  EXPECT_EQ(chosen, (std::vector<std::string>{kLong + ": " + kLong + " (value)"}));

  // The window-transition slider: its milliseconds binding over the owner's seconds.
  std::optional<PreviewBorderWidthSlider> slider;
  double seconds = 0.1;
  std::vector<double> written;
  std::vector<std::string> writers;
  std::function<SettingBinding<double>()> duration = [&] {
    return SettingBinding<double>{[&] { return seconds; }, [&, name = kLong](const double& v) {
                                    seconds = v;
                                    slider->update(WindowTransitionControl::sliderInputs(duration()));
                                    written.push_back(v);
                                    writers.push_back(name);
                                  }};
  };
  slider.emplace(WindowTransitionControl::sliderInputs(duration()));
  slider->changed(200);
  slider->beginDrag();
  EXPECT_DOUBLE_EQ(slider->endDrag(250), 250);
  EXPECT_EQ(written, (std::vector<double>{0.2, 0.25}));
  EXPECT_EQ(writers, (std::vector<std::string>{kLong, kLong}));
}

}  // namespace
}  // namespace corvane::settings
