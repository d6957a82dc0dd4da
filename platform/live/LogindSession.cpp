#include "platform/live/LogindSession.h"

#include <unistd.h>

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusError>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QStringList>
#include <QVariantMap>

#include "platform/live/DBusSignalReceiver.h"
#include "platform/live/SystemBusClient.h"

namespace corvane::live {

namespace logind_bus {

const QString kService = QStringLiteral("org.freedesktop.login1");
const QString kManagerPath = QStringLiteral("/org/freedesktop/login1");
const QString kManager = QStringLiteral("org.freedesktop.login1.Manager");
const QString kSession = QStringLiteral("org.freedesktop.login1.Session");
const QString kUser = QStringLiteral("org.freedesktop.login1.User");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");

// The value inside a property reply's variant.
QVariant propertyValue(const QDBusMessage& reply) {
  if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 1) return {};
  return reply.arguments().at(0).value<QDBusVariant>().variant();
}

}  // namespace logind_bus

struct LogindSession::Impl {
  LogindSession& owner;
  std::optional<std::string> bus;
  platform::Logger logger;
  int timeoutMilliseconds;
  QString connectionName;
  std::unique_ptr<QDBusConnection> connection;
  std::unique_ptr<DBusSignalReceiver> receiver;
  QString session;  // the session's object path; empty until found
  bool active = true;
  uint64_t readGeneration = 0;

  Impl(LogindSession& o, std::optional<std::string> b, platform::Logger l, double timeout)
      : owner(o), bus(std::move(b)), logger(std::move(l)), timeoutMilliseconds(static_cast<int>(timeout * 1000)) {}
  ~Impl() {
    receiver.reset();
    if (connection) QDBusConnection::disconnectFromBus(connectionName);
  }

  void start();
  QDBusMessage call(const QString& path, const QString& interface, const QString& member,
                    const QList<QVariant>& arguments);
  QString findSession();
  void handleSignal(const QDBusMessage& message);
  void readActive();
  void setActive(bool value);
};

QDBusMessage LogindSession::Impl::call(const QString& path, const QString& interface, const QString& member,
                                       const QList<QVariant>& arguments) {
  QDBusMessage message = QDBusMessage::createMethodCall(logind_bus::kService, path, interface, member);
  message.setArguments(arguments);
  // Asking must not start a service the system left stopped.
  message.setAutoStartService(false);
  return connection->call(message, QDBus::Block, timeoutMilliseconds);
}

QString LogindSession::Impl::findSession() {
  // The session this process belongs to.
  const QDBusMessage own = call(logind_bus::kManagerPath, logind_bus::kManager, QStringLiteral("GetSessionByPID"),
                                {QVariant::fromValue(uint32_t(::getpid()))});
  if (own.type() == QDBusMessage::ReplyMessage && own.signature() == QLatin1String("o"))
    return own.arguments().at(0).value<QDBusObjectPath>().path();
  // Started outside every session (by the user's service manager, say): the user's graphical one.
  const QDBusMessage user = call(logind_bus::kManagerPath, logind_bus::kManager, QStringLiteral("GetUser"),
                                 {QVariant::fromValue(uint32_t(::getuid()))});
  if (user.type() != QDBusMessage::ReplyMessage || user.signature() != QLatin1String("o")) return {};
  const QString userPath = user.arguments().at(0).value<QDBusObjectPath>().path();
  const QVariant display = logind_bus::propertyValue(
      call(userPath, logind_bus::kProperties, QStringLiteral("Get"), {logind_bus::kUser, QStringLiteral("Display")}));
  if (!display.canConvert<QDBusArgument>()) return {};
  const QDBusArgument argument = display.value<QDBusArgument>();
  if (argument.currentSignature() != QLatin1String("(so)")) return {};
  QString id;
  QDBusObjectPath path;
  argument.beginStructure();
  argument >> id >> path;
  argument.endStructure();
  return path.path() == QLatin1String("/") ? QString() : path.path();
}

void LogindSession::Impl::start() {
  if (!bus) return;
  connection = std::make_unique<QDBusConnection>(
      system_bus::connect(*bus, QStringLiteral("corvane-logind"), connectionName));
  if (!connection->isConnected()) {
    logger.notice("No login manager (the system bus could not be reached: " +
                  connection->lastError().name().toStdString() + "): the session counts as the one at the console");
    return;
  }
  session = findSession();
  if (session.isEmpty()) {
    logger.notice("The login manager names no session of this program: the session counts as the one at the console");
    return;
  }
  receiver = std::make_unique<DBusSignalReceiver>([this](const QDBusMessage& message) { handleSignal(message); });
  connection->connect(logind_bus::kService, session, logind_bus::kProperties, QStringLiteral("PropertiesChanged"),
                      receiver.get(), SLOT(deliver(QDBusMessage)));
  connection->connect(logind_bus::kService, logind_bus::kManagerPath, logind_bus::kManager,
                      QStringLiteral("PrepareForSleep"), receiver.get(), SLOT(deliver(QDBusMessage)));
  const auto value = system_bus::boolValue(logind_bus::propertyValue(
      call(session, logind_bus::kProperties, QStringLiteral("Get"), {logind_bus::kSession, QStringLiteral("Active")})));
  active = value.value_or(true);
  logger.notice("The console session is followed through the login manager (" + session.toStdString() + ", " +
                (active ? "active" : "not active") + ")");
}

void LogindSession::Impl::handleSignal(const QDBusMessage& message) {
  const QList<QVariant> arguments = message.arguments();
  if (message.member() == QLatin1String("PrepareForSleep") && message.signature() == QLatin1String("b")) {
    if (owner.onSleep) owner.onSleep(arguments.at(0).toBool());
    return;
  }
  if (message.member() != QLatin1String("PropertiesChanged") || message.signature() != QLatin1String("sa{sv}as") ||
      message.path() != session || arguments.at(0).toString() != logind_bus::kSession)
    return;
  QVariantMap changed;
  arguments.at(1).value<QDBusArgument>() >> changed;
  if (changed.contains(QStringLiteral("Active"))) {
    if (auto value = system_bus::boolValue(changed.value(QStringLiteral("Active")))) setActive(*value);
  } else if (arguments.at(2).toStringList().contains(QStringLiteral("Active"))) {
    readActive();
  }
}

void LogindSession::Impl::readActive() {
  const uint64_t generation = ++readGeneration;
  QDBusMessage message =
      QDBusMessage::createMethodCall(logind_bus::kService, session, logind_bus::kProperties, QStringLiteral("Get"));
  message.setArguments({logind_bus::kSession, QStringLiteral("Active")});
  message.setAutoStartService(false);
  auto* pending = new QDBusPendingCallWatcher(connection->asyncCall(message, timeoutMilliseconds), receiver.get());
  QObject::connect(pending, &QDBusPendingCallWatcher::finished, receiver.get(),
                   [this, generation](QDBusPendingCallWatcher* finished) {
                     finished->deleteLater();
                     if (generation != readGeneration) return;  // a later change said more
                     if (auto value = system_bus::boolValue(logind_bus::propertyValue(finished->reply())))
                       setActive(*value);
                   });
}

void LogindSession::Impl::setActive(bool value) {
  ++readGeneration;
  if (value == active) return;
  active = value;
  if (owner.onActiveChanged) owner.onActiveChanged(value);
}

LogindSession::LogindSession(std::optional<std::string> bus, platform::Logger logger, double callTimeoutSeconds)
    : impl_(std::make_unique<Impl>(*this, std::move(bus), std::move(logger), callTimeoutSeconds)) {
  impl_->start();
}

LogindSession::~LogindSession() = default;

bool LogindSession::isAvailable() const { return !impl_->session.isEmpty() && impl_->receiver != nullptr; }

std::optional<std::string> LogindSession::sessionPath() const {
  if (impl_->session.isEmpty()) return std::nullopt;
  return impl_->session.toStdString();
}

std::optional<platform::DefaultsValue> LogindSession::currentSessionDictionary() const {
  platform::DefaultsValue::Dictionary entries;
  entries.insert_or_assign(platform::kSessionOnConsoleKey, platform::DefaultsValue(impl_->active));
  return platform::DefaultsValue(std::move(entries));
}

}  // namespace corvane::live
