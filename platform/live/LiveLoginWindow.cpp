#include "platform/live/LiveLoginWindow.h"

#include <sys/uio.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusArgument>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QList>
#include <QStringList>
#include <QVariantMap>
#include <QVariant>
#include <cstdlib>
#include <cstring>

#include "platform/live/DBusSignalReceiver.h"
#include "platform/live/SystemBusClient.h"
#include "platform/live/X11Native.h"

namespace corvane::live {

namespace {

using OwnBus = system_bus::OwnConnection;

using system_bus::milliseconds;

std::optional<std::string> call(QDBusConnection& bus, const QString& service, const QString& path,
                                const QString& interface, const QString& member, const QList<QVariant>& arguments,
                                double timeout) {
  if (!bus.isConnected()) return "the bus cannot be reached";
  QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, member);
  message.setArguments(arguments);
  const QDBusMessage reply = bus.call(message, QDBus::Block, milliseconds(timeout));
  if (reply.type() == QDBusMessage::ErrorMessage)
    return (service + QStringLiteral(" ") + member + QStringLiteral(": ") + reply.errorMessage()).toStdString();
  return std::nullopt;
}

// A call made without waiting: `delivered` runs on this thread's event loop with its reply (none:
// taken), or at once when the bus cannot be reached. The connection is held until the reply.
void callAsync(std::shared_ptr<QDBusConnection> bus, std::shared_ptr<void> keep, const QString& service,
               const QString& path, const QString& interface, const QString& member, const QList<QVariant>& arguments,
               double timeout, platform::LoginWindow::Delivery delivered) {
  if (!bus->isConnected()) {
    if (delivered) delivered("the bus cannot be reached");
    return;
  }
  QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, member);
  message.setArguments(arguments);
  auto* watcher = new QDBusPendingCallWatcher(bus->asyncCall(message, milliseconds(timeout)));
  const QString what = service + QStringLiteral(" ") + member + QStringLiteral(": ");
  QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                   [bus, keep, what, delivered = std::move(delivered)](QDBusPendingCallWatcher* finished) {
                     const QDBusMessage reply = finished->reply();
                     finished->deleteLater();
                     if (!delivered) return;
                     if (reply.type() == QDBusMessage::ErrorMessage)
                       delivered((what + reply.errorMessage()).toStdString());
                     else
                       delivered(std::nullopt);
                   });
}

const QString kLogin = QStringLiteral("org.freedesktop.login1");

enum class EndSession { logOut, restart, shutDown };

// The desktop's own dialog for the request, which asks the user before anything ends; false when
// the desktop publishes none.
bool hasService(QDBusConnection& bus, const QString& name) {
  auto* bus_interface = bus.interface();
  return bus_interface && bus_interface->isServiceRegistered(name).value();
}

// Whether the bus starts the service on its first call (its name has no owner until then).
bool isActivatable(QDBusConnection& bus, const QString& name) {
  auto* bus_interface = bus.interface();
  return bus_interface && bus_interface->activatableServiceNames().value().contains(name);
}

// The desktop's dialog for the request, asked without waiting for its answer.
void askEndSession(std::shared_ptr<QDBusConnection> busPointer, std::shared_ptr<void> keep, EndSession request,
                   double timeout, platform::LoginWindow::Delivery delivered) {
  QDBusConnection& bus = *busPointer;
  if (!bus.isConnected()) {
    delivered("no session bus to reach the desktop's end-session dialog");
    return;
  }
  auto ask = [&](const QString& service, const QString& path, const QString& interface, const QString& member,
                 const QList<QVariant>& arguments) {
    callAsync(busPointer, keep, service, path, interface, member, arguments, timeout, std::move(delivered));
  };
  const QString gnome = QStringLiteral("org.gnome.SessionManager");
  if (hasService(bus, gnome)) {
    // Logout's mode 0 is the one that asks; Reboot and Shutdown always show their dialog.
    const QString path = QStringLiteral("/org/gnome/SessionManager");
    switch (request) {
      case EndSession::logOut: ask(gnome, path, gnome, QStringLiteral("Logout"), {QVariant::fromValue(uint32_t(0))}); return;
      case EndSession::restart: ask(gnome, path, gnome, QStringLiteral("Reboot"), {}); return;
      case EndSession::shutDown: ask(gnome, path, gnome, QStringLiteral("Shutdown"), {}); return;
    }
  }
  // Plasma's logout prompt is started by the bus when asked, and ended once the user answers.
  const QString prompt = QStringLiteral("org.kde.LogoutPrompt");
  if (hasService(bus, prompt) || isActivatable(bus, prompt)) {
    const QString member = request == EndSession::logOut    ? QStringLiteral("promptLogout")
                           : request == EndSession::restart ? QStringLiteral("promptReboot")
                                                            : QStringLiteral("promptShutDown");
    ask(prompt, QStringLiteral("/LogoutPrompt"), prompt, member, {});
    return;
  }
  const QString ksmserver = QStringLiteral("org.kde.ksmserver");
  if (hasService(bus, ksmserver)) {
    // logout(confirm, type, mode): confirm 1 asks; type 0 logs out, 1 restarts, 2 halts; mode 3
    // lets the user choose.
    const int type = request == EndSession::logOut ? 0 : request == EndSession::restart ? 1 : 2;
    ask(ksmserver, QStringLiteral("/KSMServer"), QStringLiteral("org.kde.KSMServerInterface"), QStringLiteral("logout"),
        {1, type, 3});
    return;
  }
  delivered("the desktop publishes no end-session dialog to ask first (GNOME's or KDE Plasma's), so nothing is done");
}

xcb_connection_t* xcbOf(const std::shared_ptr<X11Connection>& x11) {
  return x11 ? x11->native().connection : nullptr;
}

// The error of a checked request, none when it was taken.
bool failed(xcb_connection_t* connection, xcb_void_cookie_t cookie) {
  xcb_generic_error_t* error = xcb_request_check(connection, cookie);
  if (!error) return false;
  std::free(error);
  return true;
}

}  // namespace

void LiveLoginWindow::sendEvent(const std::string& eventID, double timeout, Delivery delivered) {
  if (!delivered) delivered = [](std::optional<std::string>) {};
  // A connection of its own, held until the reply; or the process's session bus.
  auto own = [](const std::string& address, const QString& prefix) {
    auto connection = std::make_shared<OwnBus>(address, prefix);
    return std::pair{std::shared_ptr<QDBusConnection>(connection, &connection->connection()),
                     std::shared_ptr<void>(connection)};
  };
  if (eventID == "slep") {
    if (!options_.loginBus) return delivered("no login manager to ask for sleep");
    auto [bus, keep] = own(*options_.loginBus, QStringLiteral("corvane-sleep"));
    // Interactive: the login manager may ask for the user's password where its policy wants one.
    return callAsync(bus, keep, kLogin, QStringLiteral("/org/freedesktop/login1"),
                     QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("Suspend"), {true}, timeout,
                     std::move(delivered));
  }
  std::optional<EndSession> request;
  if (eventID == "logo") request = EndSession::logOut;
  if (eventID == "rrst") request = EndSession::restart;
  if (eventID == "rsdn") request = EndSession::shutDown;
  if (!request) return delivered("no request \"" + eventID + "\" on this system");
  if (options_.sessionBus && options_.sessionBus->empty())
    return delivered("no session bus to reach the desktop's end-session dialog");
  if (!options_.sessionBus)
    return askEndSession(std::make_shared<QDBusConnection>(QDBusConnection::sessionBus()), nullptr, *request, timeout,
                         std::move(delivered));
  auto [bus, keep] = own(*options_.sessionBus, QStringLiteral("corvane-end-session"));
  askEndSession(bus, keep, *request, timeout, std::move(delivered));
}

// The session after a lock request: its LockedHint, followed on a connection of its own from
// before the request, and read once after it (a session that was locked already). Main thread.
struct LiveLoginWindow::LockWatch {
  LockWatch(const std::string& bus, QString sessionPath, int timeoutMilliseconds)
      : connection(bus, QStringLiteral("corvane-lock")), path(std::move(sessionPath)), timeout(timeoutMilliseconds) {
    receiver = std::make_unique<DBusSignalReceiver>([this](const QDBusMessage& message) { changed(message); });
    if (connection.connection().isConnected())
      connection.connection().connect(kLogin, path, kProperties, QStringLiteral("PropertiesChanged"), receiver.get(),
                                      SLOT(deliver(QDBusMessage)));
  }

  void read() {
    QDBusMessage message = QDBusMessage::createMethodCall(kLogin, path, kProperties, QStringLiteral("Get"));
    message.setArguments({kSession, kLockedHint});
    message.setAutoStartService(false);
    auto* pending = new QDBusPendingCallWatcher(connection.connection().asyncCall(message, timeout), receiver.get());
    QObject::connect(pending, &QDBusPendingCallWatcher::finished, receiver.get(),
                     [this](QDBusPendingCallWatcher* finished) {
                       finished->deleteLater();
                       const QDBusMessage reply = finished->reply();
                       if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 1) return;
                       take(reply.arguments().at(0).value<QDBusVariant>().variant());
                     });
  }
  void changed(const QDBusMessage& message) {
    const QList<QVariant> arguments = message.arguments();
    if (message.member() != QLatin1String("PropertiesChanged") || message.signature() != QLatin1String("sa{sv}as") ||
        message.path() != path || arguments.at(0).toString() != kSession)
      return;
    QVariantMap values;
    arguments.at(1).value<QDBusArgument>() >> values;
    if (values.contains(kLockedHint))
      take(values.value(kLockedHint));
    else if (arguments.at(2).toStringList().contains(kLockedHint))
      read();
  }
  // Once reported, the lock stays reported, though the session was unlocked since.
  void take(const QVariant& value) {
    if (system_bus::boolValue(value).value_or(false)) reported = true;
  }

  static inline const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");
  static inline const QString kSession = QStringLiteral("org.freedesktop.login1.Session");
  static inline const QString kLockedHint = QStringLiteral("LockedHint");

  OwnBus connection;
  QString path;
  int timeout;
  std::unique_ptr<DBusSignalReceiver> receiver;  // the answers still awaited die with it
  bool reported = false;
};

std::optional<std::string> LiveLoginWindow::lockSession() {
  if (!options_.loginBus) return "no login manager to lock the session";
  const auto path = options_.sessionPath ? options_.sessionPath() : std::nullopt;
  if (!path) return "the login manager named no session of this program's";
  auto watch = std::make_shared<LockWatch>(*options_.loginBus, QString::fromStdString(*path),
                                          milliseconds(options_.callTimeoutSeconds));
  auto error = call(watch->connection.connection(), kLogin, watch->path, LockWatch::kSession, QStringLiteral("Lock"), {},
                    options_.callTimeoutSeconds);
  if (error) return error;
  watch->read();
  lockWatch_ = std::move(watch);
  return std::nullopt;
}

std::optional<bool> LiveLoginWindow::lockReported() const {
  if (!lockWatch_) return std::nullopt;
  return lockWatch_->reported;
}

std::optional<std::string> LiveLoginWindow::startScreenSaver() {
  xcb_connection_t* connection = xcbOf(options_.x11);
  if (!connection) return "no X display";
  if (failed(connection, xcb_force_screen_saver_checked(connection, XCB_SCREEN_SAVER_ACTIVE)))
    return "the X server refused to start its screen saver";
  return std::nullopt;
}

LiveLoginWindow::DpmsRequest LiveLoginWindow::dpmsForceLevelRequest(uint8_t majorOpcode, uint16_t level) {
  constexpr uint16_t kLengthInWords = 2;
  DpmsRequest request{};
  request[0] = majorOpcode;
  request[1] = kDpmsForceLevel;
  std::memcpy(&request[2], &kLengthInWords, sizeof kLengthInWords);
  std::memcpy(&request[4], &level, sizeof level);
  return request;
}

std::optional<std::string> LiveLoginWindow::forceDisplayOff(const DpmsServer& server) {
  const auto major = server.majorOpcode ? server.majorOpcode() : std::nullopt;
  if (!major) return "the X display has no DPMS extension";
  // DPMS switched off on the display refuses a forced level.
  if (server.refuses && server.refuses(dpmsForceLevelRequest(*major, kDpmsOff)))
    return "DPMS is switched off on the X display";
  return std::nullopt;
}

std::optional<std::string> LiveLoginWindow::turnOffDisplay() {
  xcb_connection_t* connection = xcbOf(options_.x11);
  if (!connection) return "no X display";
  static xcb_extension_t dpms = {"DPMS", 0};
  DpmsServer server;
  server.majorOpcode = [connection]() -> std::optional<uint8_t> {
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection, &dpms);
    if (!extension || !extension->present) return std::nullopt;
    return extension->major_opcode;
  };
  server.refuses = [connection](const DpmsRequest& request) {
    // Sent as it stands (raw): the bytes are the encoder's, none filled in by the library.
    DpmsRequest bytes = request;
    iovec parts[3] = {};
    parts[2].iov_base = bytes.data();
    parts[2].iov_len = bytes.size();
    const xcb_protocol_request_t protocol = {1, &dpms, kDpmsForceLevel, 1};
    const xcb_void_cookie_t cookie = {
        xcb_send_request(connection, XCB_REQUEST_CHECKED | XCB_REQUEST_RAW, parts + 2, &protocol)};
    return failed(connection, cookie);
  };
  return forceDisplayOff(server);
}

}  // namespace corvane::live
