#pragma once
// The settings window put together: the pages that other areas draw, plugged into the main
// settings view's slots — the wheel, cursor and trackpad tabs of the profile page, its
// diagnostics tools, the mapping editor it opens, the radial and grid editor of the trackpad
// tab, and the device tab's dashboard with the vendor import sheet. Only the program (and its tests) builds this; the
// areas it joins know nothing of each other.

#include <memory>

#include "app/diagnostics/DiagnosticsToolsModel.h"
#include "app/settings/GeneralSettingsModel.h"

namespace corvane {
class AppActionProvider;
class AppModel;
class SupportModel;
namespace platform {
class Host;
}
}  // namespace corvane

namespace corvane::ui {

class DeviceCenterContent;
class DeviceCenterPanelController;
class DeviceDiagnosticLogPanelController;
class MappingEditorFactory;
struct MainSettingsPages;

class SettingsWindowPages final {
 public:
  // `general`: the general settings page's services, which the dashboard shares.
  SettingsWindowPages(platform::Host& host, AppModel& model, GeneralSettingsModel::Services general);
  ~SettingsWindowPages();
  SettingsWindowPages(const SettingsWindowPages&) = delete;
  SettingsWindowPages& operator=(const SettingsWindowPages&) = delete;

  // Fills the window's page slots; this object must outlive the window's pages.
  void install(MainSettingsPages& pages);
  MappingEditorFactory& editors();
  // The floating device center (with the diagnostics tools), made on first use.
  DeviceCenterPanelController& deviceCenter();
  // The floating panel of the HID monitor's log over the model, made on first use. No control of
  // the settings window opens it.
  DeviceDiagnosticLogPanelController& deviceLog();
  // Gives a device center's content its diagnostics section: the tools in the center's style
  // over the model and the privacy information button beside the heading.
  void installDiagnostics(DeviceCenterContent& content);

 private:
  class TabPages;
  platform::Host& host_;
  AppModel& model_;
  GeneralSettingsModel::Services general_;
  std::unique_ptr<AppActionProvider> appActions_;
  std::unique_ptr<MappingEditorFactory> editors_;
  std::unique_ptr<TabPages> tabs_;
  std::unique_ptr<SupportModel> supportModel_;
  std::unique_ptr<DeviceCenterPanelController> deviceCenter_;
  std::unique_ptr<DeviceDiagnosticLogPanelController> deviceLog_;

  SupportModel& supportModel();
  // The diagnostics tools in either style over the model's one store, so a capture started in
  // one embedding shows in the other.
  QWidget* makeDiagnosticsTools(DiagnosticsToolsModel::Style style, QWidget* parent);
};

}  // namespace corvane::ui
