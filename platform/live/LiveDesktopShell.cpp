#include "platform/live/LiveDesktopShell.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QList>
#include <QStringList>
#include <QVariant>
#include <cstdlib>

#include "platform/live/SystemBusClient.h"

namespace corvane::live {

namespace {

using platform::DesktopView;
using Reply = platform::DesktopViewReply;
using Outcome = platform::DesktopViewReply::Outcome;

const QString kGnomeShell = QStringLiteral("org.gnome.Shell");
const QString kGlobalShortcuts = QStringLiteral("org.kde.kglobalaccel");
const QString kPlasmaShell = QStringLiteral("org.kde.plasmashell");
const QString kRunner = QStringLiteral("org.kde.krunner");
// KWin's actions among the shortcuts of its component: its Overview effect's, and the one that
// presents the current application's windows.
const QString kOverviewAction = QStringLiteral("Overview");
const QString kApplicationWindowsAction = QStringLiteral("ExposeClass");

Reply asked() { return {Outcome::asked, {}}; }
Reply notPublished(std::string reason) { return {Outcome::notPublished, std::move(reason)}; }
Reply failed(std::string error) { return {Outcome::failed, std::move(error)}; }

const char* viewName(DesktopView view) {
  switch (view) {
    case DesktopView::overview: return "overview";
    case DesktopView::applicationWindows: return "view of the current application's windows";
    case DesktopView::applicationGrid: return "application grid";
    case DesktopView::search: return "search";
    case DesktopView::notificationList: return "notification list";
  }
  return "";
}

// A call's reply arguments, or none with the error in `error`.
std::optional<QList<QVariant>> call(QDBusConnection& bus, const QString& service, const QString& path,
                                    const QString& interface, const QString& member, const QList<QVariant>& arguments,
                                    int milliseconds, std::string& error) {
  QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, member);
  message.setArguments(arguments);
  const QDBusMessage reply = bus.call(message, QDBus::Block, milliseconds);
  if (reply.type() != QDBusMessage::ReplyMessage) {
    error = (service + QStringLiteral(" ") + member + QStringLiteral(": ") + reply.errorMessage()).toStdString();
    return std::nullopt;
  }
  return reply.arguments();
}

// Whether some program owns the name now (a service the bus would start on a call does not).
bool owned(QDBusConnection& bus, const QString& name, int milliseconds) {
  std::string error;
  const auto reply = call(bus, QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                          QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameHasOwner"), {name},
                          milliseconds, error);
  return reply && !reply->isEmpty() && reply->front().toBool();
}

Reply answered(const std::optional<QList<QVariant>>& reply, const std::string& error) {
  return reply ? asked() : failed(error);
}

Reply askGnomeShell(QDBusConnection& bus, DesktopView view, int ms) {
  switch (view) {
    case DesktopView::overview: {
      const QString path = QStringLiteral("/org/gnome/Shell");
      const QString properties = QStringLiteral("org.freedesktop.DBus.Properties");
      std::string error;
      const auto current = call(bus, kGnomeShell, path, properties, QStringLiteral("Get"),
                                {kGnomeShell, QStringLiteral("OverviewActive")}, ms, error);
      if (!current) return failed(error);
      const QVariant value =
          current->isEmpty() ? QVariant() : qvariant_cast<QDBusVariant>(current->front()).variant();
      const bool showing = system_bus::boolValue(value).value_or(false);
      const auto set = call(bus, kGnomeShell, path, properties, QStringLiteral("Set"),
                            {kGnomeShell, QStringLiteral("OverviewActive"),
                             QVariant::fromValue(QDBusVariant(QVariant(!showing)))},
                            ms, error);
      return answered(set, error);
    }
    case DesktopView::applicationWindows:
      return notPublished("GNOME Shell publishes no call that shows the current application's windows");
    // Both are refused to any caller but the shell's own settings and media keys.
    case DesktopView::applicationGrid:
      return notPublished(
          "GNOME Shell opens its application grid (ShowApplications) only for its own settings and media keys");
    case DesktopView::search:
      return notPublished("GNOME Shell opens its search (FocusSearch) only for its own settings and media keys");
    case DesktopView::notificationList:
      return notPublished("GNOME Shell publishes no call that opens its notification list");
  }
  return notPublished({});
}

// KWin's action through the global shortcuts service, whatever key the user gave it; where KWin
// did not register it (its effect switched off), nothing is invoked and `absent` says why.
Reply invokeKWinAction(QDBusConnection& bus, const QString& action, const char* absent, int ms) {
  std::string error;
  const QString component = QStringLiteral("/component/kwin");
  const QString interface = QStringLiteral("org.kde.kglobalaccel.Component");
  const auto names = call(bus, kGlobalShortcuts, component, interface, QStringLiteral("shortcutNames"), {}, ms, error);
  if (!names) return failed(error);
  // An action no one registered is taken without a word and does nothing.
  if (names->isEmpty() || !names->front().toStringList().contains(action)) return notPublished(absent);
  return answered(call(bus, kGlobalShortcuts, component, interface, QStringLiteral("invokeShortcut"), {action}, ms, error),
                  error);
}

Reply askPlasma(QDBusConnection& bus, DesktopView view, int ms) {
  std::string error;
  switch (view) {
    case DesktopView::overview:
      return invokeKWinAction(bus, kOverviewAction, "KWin has no overview to open: its Overview effect is switched off",
                              ms);
    case DesktopView::applicationWindows:
      return invokeKWinAction(bus, kApplicationWindowsAction,
                              "KWin has no view of the current application's windows to open: the effect that "
                              "presents windows is switched off",
                              ms);
    case DesktopView::applicationGrid:
      return answered(call(bus, kPlasmaShell, QStringLiteral("/PlasmaShell"), QStringLiteral("org.kde.PlasmaShell"),
                           QStringLiteral("activateLauncherMenu"), {}, ms, error),
                      error);
    case DesktopView::search:
      // KRunner is started by the bus on its first call.
      return answered(call(bus, kRunner, QStringLiteral("/App"), QStringLiteral("org.kde.krunner.App"),
                           QStringLiteral("toggleDisplay"), {}, ms, error),
                      error);
    case DesktopView::notificationList:
      return notPublished("KDE Plasma publishes no call that opens its notification list");
  }
  return notPublished({});
}

Reply ask(QDBusConnection& bus, DesktopView view, int ms) {
  if (!bus.isConnected()) return notPublished("no session bus to reach the desktop");
  if (owned(bus, kGnomeShell, ms)) return askGnomeShell(bus, view, ms);
  // KWin's views are there also where another panel than Plasma's runs beside it.
  const bool kwinView = view == DesktopView::overview || view == DesktopView::applicationWindows;
  if (owned(bus, kPlasmaShell, ms) || (kwinView && owned(bus, kGlobalShortcuts, ms)))
    return askPlasma(bus, view, ms);
  return notPublished(std::string("neither GNOME Shell nor KDE Plasma answers on the session bus, and no other "
                                  "desktop's call for its ") +
                      viewName(view) + " is known here");
}

}  // namespace

platform::DesktopKind LiveDesktopShell::desktopNamed(std::string_view xdgCurrentDesktop) {
  const QStringList names = QString::fromUtf8(xdgCurrentDesktop.data(), static_cast<qsizetype>(xdgCurrentDesktop.size()))
                                .split(QLatin1Char(':'), Qt::SkipEmptyParts);
  for (const QString& name : names) {
    const QString entry = name.trimmed();
    if (entry.compare(QLatin1String("GNOME"), Qt::CaseInsensitive) == 0) return platform::DesktopKind::gnome;
    if (entry.compare(QLatin1String("KDE"), Qt::CaseInsensitive) == 0) return platform::DesktopKind::plasma;
  }
  return platform::DesktopKind::other;
}

platform::DesktopKind LiveDesktopShell::desktop() const {
  if (options_.currentDesktop) return desktopNamed(*options_.currentDesktop);
  const char* value = std::getenv("XDG_CURRENT_DESKTOP");
  return desktopNamed(value ? value : "");
}

platform::DesktopViewReply LiveDesktopShell::switchToNextKeyboardLayout() {
  const int ms = system_bus::milliseconds(options_.callTimeoutSeconds);
  auto next = [ms](QDBusConnection& bus) {
    if (!bus.isConnected()) return notPublished("no session bus to reach the desktop");
    std::string error;
    return answered(call(bus, QStringLiteral("org.kde.keyboard"), QStringLiteral("/Layouts"),
                         QStringLiteral("org.kde.KeyboardLayouts"), QStringLiteral("switchToNextLayout"), {}, ms, error),
                    error);
  };
  if (options_.sessionBus && options_.sessionBus->empty()) return notPublished("no session bus to reach the desktop");
  if (!options_.sessionBus) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    return next(bus);
  }
  system_bus::OwnConnection bus(*options_.sessionBus, QStringLiteral("corvane-keyboard-layout"));
  return next(bus.connection());
}

platform::DesktopViewReply LiveDesktopShell::toggle(DesktopView view) {
  const int ms = system_bus::milliseconds(options_.callTimeoutSeconds);
  if (options_.sessionBus && options_.sessionBus->empty()) return notPublished("no session bus to reach the desktop");
  if (!options_.sessionBus) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    return ask(bus, view, ms);
  }
  system_bus::OwnConnection bus(*options_.sessionBus, QStringLiteral("corvane-desktop-shell"));
  return ask(bus.connection(), view, ms);
}

}  // namespace corvane::live
