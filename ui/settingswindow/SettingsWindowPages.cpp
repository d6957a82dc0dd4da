#include "app/appactions/AppActionProvider.h"
#include "app/appactions/HostMenuAccessibility.h"
#include "app/pages/AppModelPagesPorts.h"
#include "app/shell/AppModel.h"
#include "app/dashboard/AppModelDeviceCenterPort.h"
#include "app/diagnostics/CrashReportingController.h"
#include "app/diagnostics/SupportBundleController.h"
#include "app/settings/AppModelSupportModel.h"
#include "ui/dashboard/DeviceCenterContent.h"
#include "ui/dashboard/DeviceCenterPanel.h"
#include "ui/dashboard/DeviceDiagnosticLogPanel.h"
#include "ui/common/LocalizedText.h"
#include "ui/controls/ControlStyle.h"
#include "ui/dashboard/SettingsDashboardView.h"
#include "ui/diagnostics/DiagnosticsToolsView.h"
#include "ui/editor/MappingEditorFactory.h"
#include "ui/pages/CursorSettingsPageView.h"
#include "ui/pages/WheelSettingsPageView.h"
#include "ui/panels/RadialWheelEditorView.h"
#include "ui/profile/ProfileTabPageFactory.h"
#include "ui/settings/MainSettingsView.h"
#include "ui/settingswindow/SettingsWindowPages.h"
#include "ui/trackpad/TrackpadMappingsView.h"
#include "ui/vendorimport/LogiOptionsImportDialog.h"

#include <fstream>
#include <iterator>

#include "core/foundation/Localization.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QVBoxLayout>

namespace corvane::ui {

namespace {

// The trackpad tab's radial and grid editor, inside the tab's own sheet.
class SettingsWindowRadialEditorPage final : public QWidget {
 public:
  SettingsWindowRadialEditorPage(const TrackpadRadialEditorRequest& request, std::function<void()> close,
                                 MappingEditorPageFactory& editors, QWidget* parent)
      : QWidget(parent) {
    RadialWheelEditorModel::Callbacks callbacks;
    callbacks.save = [save = request.save](const RadialWheelConfiguration& c) { return save && save(c).stored; };
    if (request.saveGrid) {
      callbacks.saveGrid = [save = request.saveGrid](const WindowGridConfiguration& g) { return save(g).stored; };
    }
    callbacks.displayNames = [] {
      std::vector<std::string> names;
      for (const QScreen* screen : QGuiApplication::screens()) names.push_back(screen->name().toStdString());
      return names;
    };
    // The sheet goes once the editor's own call has returned.
    callbacks.dismiss = [close = std::move(close)] {
      if (close) QMetaObject::invokeMethod(QCoreApplication::instance(), close, Qt::QueuedConnection);
    };
    model_ = std::make_unique<RadialWheelEditorModel>(request.original, request.originalGrid, request.style,
                                                      request.showGridLabels, std::move(callbacks));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    view_ = new RadialWheelEditorView(*model_, editors, this);
    layout->addWidget(view_);
  }
  ~SettingsWindowRadialEditorPage() override {
    delete view_;  // before the model it draws
  }

 private:
  std::unique_ptr<RadialWheelEditorModel> model_;
  RadialWheelEditorView* view_ = nullptr;
};

// Keeps a page's subscriptions for as long as the page lives.
class SettingsWindowSubscriptions final : public QObject {
 public:
  explicit SettingsWindowSubscriptions(QObject* parent) : QObject(parent) {}
  std::vector<Subscription> subscriptions;
};

TrackpadFeatureInputs settingsWindowTrackpadInputs(AppModel& model) {
  TrackpadFeatureInputs inputs;
  inputs.inputUnavailable = model.trackpadInputUnavailable.value();
  inputs.inputEnabled = model.trackpadFeaturePreference.value() != TrackpadFeaturePreference::disabled;
  inputs.setInputEnabled = [&model](bool enabled) { model.setTrackpadEnhancementsEnabled(enabled); };
  inputs.inputStatusKey = model.trackpadFeatureNoticeKey();
  return inputs;
}

}  // namespace

class SettingsWindowPages::TabPages final : public ProfileTabPageFactory {
 public:
  TabPages(platform::Host& host, AppModel& model, MappingEditorFactory& editors)
      : host_(host), model_(model), editors_(editors), wheelPort_(model, host), cursorPort_(model, host) {}

  QWidget* makeTabPage(const ProfileTabPageContext& context, QWidget* parent) override {
    switch (context.tab) {
      case ProfilePageTab::wheel:
        return new WheelSettingsPageView(context.store, wheelPort_, context.profile, context.device, editors_,
                                         host_.dispatch().mainQueue(), parent);
      case ProfilePageTab::cursor:
        // Applications are chosen by identifier here: Linux has no application bundles to read.
        return new CursorSettingsPageView(host_, cursorPort_, {}, parent);
      case ProfilePageTab::trackpad:
        return trackpadPage(context, parent);
      case ProfilePageTab::buttons:
      case ProfilePageTab::chords:
        break;
    }
    return placeholder_.makeTabPage(context, parent);
  }

 private:
  QWidget* trackpadPage(const ProfileTabPageContext& context, QWidget* parent) {
    auto* view = new TrackpadMappingsView(
        host_, context.store, settingsWindowTrackpadInputs(model_),
        [this](MappingEditorRequest request, std::function<void()> close, QWidget* sheet) {
          return editors_.makeEditor(std::move(request), std::move(close), sheet);
        },
        [this](TrackpadRadialEditorRequest request, std::function<void()> close, QWidget* sheet) -> QWidget* {
          return new SettingsWindowRadialEditorPage(request, std::move(close), editors_, sheet);
        },
        parent);
    // The feature switch, the notice and the engine's state follow the model. The model publishes
    // a switch or a presence before it starts or stops the trackpad engine, so the page reads its
    // inputs once the model's handling is over, one read for a burst of changes.
    auto* keeper = new SettingsWindowSubscriptions(view);
    QPointer<TrackpadMappingsView> guarded(view);
    auto pending = std::make_shared<bool>(false);
    auto update = [guarded, pending, &model = model_](const auto&) {
      if (!guarded || *pending) return;
      *pending = true;
      QMetaObject::invokeMethod(
          guarded.data(),
          [guarded, pending, &model] {
            *pending = false;
            if (guarded) guarded->setInputs(settingsWindowTrackpadInputs(model));
          },
          Qt::QueuedConnection);
    };
    keeper->subscriptions.push_back(model_.trackpadInputUnavailable.subscribe(update));
    keeper->subscriptions.push_back(model_.trackpadFeaturePreference.subscribe(update));
    keeper->subscriptions.push_back(model_.trackpadHardwarePresence.subscribe(update));
    // The notice, which the model publishes again on every change of what it depends on (the
    // engine stopping for a reason of its own too).
    keeper->subscriptions.push_back(model_.trackpadFeatureNotice.subscribe(update));
    return view;
  }

  platform::Host& host_;
  AppModel& model_;
  MappingEditorFactory& editors_;
  AppModelWheelPagePort wheelPort_;
  AppModelCursorPagePort cursorPort_;
  PlaceholderProfileTabPageFactory placeholder_;
};

SettingsWindowPages::SettingsWindowPages(platform::Host& host, AppModel& model, GeneralSettingsModel::Services general)
    : host_(host),
      model_(model),
      general_(std::move(general)),
      editors_(std::make_unique<MappingEditorFactory>(mappingEditorServices(host))),
      tabs_(std::make_unique<TabPages>(host, model, *editors_)) {
  // Other applications' menu actions for the editor's application-actions panel: the bundled
  // catalogue and the user's discovered library, scanned through Accessibility.
  AppActionProviderOptions options;
  std::ifstream catalogue(Localization::resourceFolder() / "AppActions.json", std::ios::binary);
  if (catalogue) options.officialCatalogText = std::string(std::istreambuf_iterator<char>(catalogue), {});
  options.locale = AppLanguages::locale(AppLanguages::current());
  options.menus = HostMenuAccessibility::makePort(host);
  appActions_ = std::make_unique<AppActionProvider>(host, std::move(options));
  editors_->services().appActions = appActions_.get();
  editors_->services().host = &host;
}

SettingsWindowPages::~SettingsWindowPages() = default;

SupportModel& SettingsWindowPages::supportModel() {
  if (!supportModel_) supportModel_ = std::make_unique<AppModelSupportModel>(model_, general_.build);
  return *supportModel_;
}

DeviceCenterPanelController& SettingsWindowPages::deviceCenter() {
  if (!deviceCenter_) {
    supportModel();
    deviceCenter_ = std::make_unique<DeviceCenterPanelController>(
        [this] { return std::make_unique<AppModelDeviceCenterPort>(model_, host_.clock()); },
        host_.dispatch().mainQueue(), &host_.defaults().standard());
  }
  return *deviceCenter_;
}

DeviceDiagnosticLogPanelController& SettingsWindowPages::deviceLog() {
  if (!deviceLog_) {
    deviceLog_ = std::make_unique<DeviceDiagnosticLogPanelController>(model_.hidMonitor().diagnosticLogEntries,
                                                                      host_.pasteboard());
  }
  return *deviceLog_;
}

QWidget* SettingsWindowPages::makeDiagnosticsTools(DiagnosticsToolsModel::Style style, QWidget* parent) {
  supportModel();
  // The support package over the model; clearing empties the HID monitor's log too.
  DiagnosticsToolsModel::Ports ports;
  ports.bundleContext = [this] {
    SupportBundleContext context{host_, model_.diagnostics(), supportModel(), std::nullopt, general_.supportAddress};
    if (general_.crashReporting) context.lastCrashEventID = general_.crashReporting->lastEventID().value();
    return context;
  };
  ports.resetDeviceLog = [this] {
    model_.hidMonitor().diagnosticLogEntries.set({});
    model_.hidMonitor().reportDeviceSummaries();
  };
  return new DiagnosticsToolsView(model_.diagnostics(), style, ports, parent);
}

void SettingsWindowPages::installDiagnostics(DeviceCenterContent& content) {
  content.setDiagnosticsToolsFactory([this](QWidget* parent) {
    return makeDiagnosticsTools(DiagnosticsToolsModel::Style::deviceCenter, parent);
  });
  content.setDiagnosticsPrivacyButtonFactory(
      [](QWidget* parent) -> QWidget* { return new DiagnosticsPrivacyInfoButton(parent); });
}

MappingEditorFactory& SettingsWindowPages::editors() { return *editors_; }

void SettingsWindowPages::install(MainSettingsPages& pages) {
  pages.host = &host_;
  pages.profileTabs = tabs_.get();
  pages.editors = editors_.get();
  pages.diagnosticsTools = [this](QWidget* parent) {
    return makeDiagnosticsTools(DiagnosticsToolsModel::Style::detailed, parent);
  };
  pages.deviceCenter = [this] {
    DeviceCenterPanelController& center = deviceCenter();
    center.open();
    if (DeviceCenterContent* content = center.content()) installDiagnostics(*content);
  };
  // The vendor utility's import sheet, from the dashboard and from the general settings.
  pages.vendorImport = [this](QWidget* owner, std::function<void(std::optional<int64_t>)> done) {
    auto imported = std::make_shared<std::optional<int64_t>>();
    auto* sheet = new LogiOptionsImportDialog(
        host_, model_.store(), [imported](int64_t count) { *imported = count; }, owner);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(sheet, &QDialog::finished, sheet, [imported, done = std::move(done)](int) {
      if (done) done(*imported);
    });
    sheet->open();
  };
  pages.dashboard = [this, vendorImport = pages.vendorImport,
                     generalSettings = pages.generalSettings](QWidget* parent) -> QWidget* {
    SettingsDashboardModel::Services services;
    services.general = general_;
    services.clock = &host_.clock();
    auto* dashboard = new SettingsDashboardView(model_, host_.defaults().standard(), services, parent);
    dashboard->setVendorImportPresenter(vendorImport);
    dashboard->setGeneralSettingsOpener(generalSettings);
    return dashboard;
  };
}

}  // namespace corvane::ui
