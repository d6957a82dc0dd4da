#include "platform/live/LogindSession.h"

#include <unistd.h>

#include <algorithm>

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusError>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QStringList>
#include <QTimer>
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

// The object path a reply names; empty when it is no such reply.
QString objectPath(const QDBusMessage& reply) {
  if (reply.type() != QDBusMessage::ReplyMessage || reply.signature() != QLatin1String("o")) return {};
  return reply.arguments().at(0).value<QDBusObjectPath>().path();
}

// The session of a user's Display property reply; empty when the user has none.
QString displaySession(const QDBusMessage& reply) {
  const QVariant display = propertyValue(reply);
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

}  // namespace logind_bus

struct LogindSession::Impl {
  LogindSession& owner;
  std::optional<std::string> bus;
  platform::Logger logger;
  int timeoutMilliseconds;
  QString connectionName;
  std::unique_ptr<QDBusConnection> connection;
  // The signals' receiver for the session and manager of one connection: there while the
  // session is found and its signals are heard.
  std::unique_ptr<DBusSignalReceiver> receiver;
  // The login manager leaving the bus and coming back (logind restarted).
  std::unique_ptr<QDBusServiceWatcher> watcher;
  // Looks whether the bus is still there and, once it went, whether it is back.
  std::unique_ptr<QTimer> busCheck;
  std::unique_ptr<QObject> timerContext;
  QString session;  // the session's object path; empty until found
  bool activityRead = false;  // the session's activity read since it was found
  bool active = true;
  bool sleeping = false;  // as last told
  uint64_t readGeneration = 0;
  // The manager came back and named no session of this program yet (it may list the session
  // only a while after it took its name): looked for again after this many more bus checks,
  // the wait doubling up to kMostChecksBetweenLookups. Zero: not looking.
  int checksUntilLookup = 0;
  int checksBetweenLookups = 0;
  static constexpr int kMostChecksBetweenLookups = 32;
  // The lookup after a return runs on the event loop, its calls asynchronous: a manager that
  // does not answer holds up nothing. A later lookup, or the manager or bus going, makes the
  // answers of an earlier one stale.
  uint64_t lookupGeneration = 0;
  uint64_t sleepGeneration = 0;

  Impl(LogindSession& o, std::optional<std::string> b, platform::Logger l, double timeout)
      : owner(o), bus(std::move(b)), logger(std::move(l)), timeoutMilliseconds(static_cast<int>(timeout * 1000)) {}
  ~Impl() {
    busCheck.reset();
    watcher.reset();
    receiver.reset();
    if (connection) QDBusConnection::disconnectFromBus(connectionName);
  }

  void start();
  // Connects to the bus; false when it is out of reach (said once, by `quiet` or not).
  bool connectBus(bool quiet);
  // Finds the session and follows it and the manager's sleep; `again`: after the bus or the
  // manager came back, when what changed while away is told.
  void follow(bool again);
  void checkBus();
  void dropConnection();
  QDBusMessage call(const QString& path, const QString& interface, const QString& member,
                    const QList<QVariant>& arguments);
  // The call without waiting for it: `then` gets the reply (or the error) on the event loop,
  // unless a later lookup began meanwhile.
  void callAsync(const QString& path, const QString& interface, const QString& member, const QList<QVariant>& arguments,
                 std::function<void(const QDBusMessage&)> then);
  QString findSession();
  // Finds the session as findSession does, asynchronously, and follows it (or looks again later).
  void lookUpAgain();
  // Follows the session found: its signals, and its activity read (at once when built).
  void followSession(const QString& found, bool again);
  void lookAgainLater();
  void cancelLookup();
  void handleSignal(const QDBusMessage& message);
  void readActive();
  void setActive(bool value);
  void setSleeping(bool value);
};

QDBusMessage LogindSession::Impl::call(const QString& path, const QString& interface, const QString& member,
                                       const QList<QVariant>& arguments) {
  QDBusMessage message = QDBusMessage::createMethodCall(logind_bus::kService, path, interface, member);
  message.setArguments(arguments);
  // Asking must not start a service the system left stopped.
  message.setAutoStartService(false);
  return connection->call(message, QDBus::Block, timeoutMilliseconds);
}

void LogindSession::Impl::callAsync(const QString& path, const QString& interface, const QString& member,
                                    const QList<QVariant>& arguments, std::function<void(const QDBusMessage&)> then) {
  QDBusMessage message = QDBusMessage::createMethodCall(logind_bus::kService, path, interface, member);
  message.setArguments(arguments);
  message.setAutoStartService(false);
  auto* pending = new QDBusPendingCallWatcher(connection->asyncCall(message, timeoutMilliseconds), timerContext.get());
  QObject::connect(pending, &QDBusPendingCallWatcher::finished, timerContext.get(),
                   [this, generation = lookupGeneration, then = std::move(then)](QDBusPendingCallWatcher* finished) {
                     finished->deleteLater();
                     if (generation != lookupGeneration || !connection) return;
                     then(finished->reply());
                   });
}

void LogindSession::Impl::cancelLookup() {
  ++lookupGeneration;
  checksUntilLookup = checksBetweenLookups = 0;
}

QString LogindSession::Impl::findSession() {
  // The session this process belongs to.
  if (QString own = logind_bus::objectPath(call(logind_bus::kManagerPath, logind_bus::kManager,
                                                QStringLiteral("GetSessionByPID"),
                                                {QVariant::fromValue(uint32_t(::getpid()))}));
      !own.isEmpty())
    return own;
  // Started outside every session (by the user's service manager, say): the user's graphical one.
  const QString userPath = logind_bus::objectPath(call(logind_bus::kManagerPath, logind_bus::kManager,
                                                       QStringLiteral("GetUser"), {QVariant::fromValue(uint32_t(::getuid()))}));
  if (userPath.isEmpty()) return {};
  return logind_bus::displaySession(
      call(userPath, logind_bus::kProperties, QStringLiteral("Get"), {logind_bus::kUser, QStringLiteral("Display")}));
}

void LogindSession::Impl::lookUpAgain() {
  ++lookupGeneration;  // what an earlier lookup still waits for is stale
  auto found = [this](const QString& path) {
    if (path.isEmpty()) {
      lookAgainLater();
      return;
    }
    followSession(path, true);
  };
  callAsync(logind_bus::kManagerPath, logind_bus::kManager, QStringLiteral("GetSessionByPID"),
            {QVariant::fromValue(uint32_t(::getpid()))}, [this, found](const QDBusMessage& own) {
              if (QString path = logind_bus::objectPath(own); !path.isEmpty()) return found(path);
              callAsync(logind_bus::kManagerPath, logind_bus::kManager, QStringLiteral("GetUser"),
                        {QVariant::fromValue(uint32_t(::getuid()))}, [this, found](const QDBusMessage& user) {
                          const QString userPath = logind_bus::objectPath(user);
                          if (userPath.isEmpty()) return found({});
                          callAsync(userPath, logind_bus::kProperties, QStringLiteral("Get"),
                                    {logind_bus::kUser, QStringLiteral("Display")},
                                    [found](const QDBusMessage& display) { found(logind_bus::displaySession(display)); });
                        });
            });
}

void LogindSession::Impl::lookAgainLater() {
  // Back, but the session not listed yet (or the lookup failed): looked for again.
  if (checksBetweenLookups == 0)
    logger.notice("The login manager is back but names no session of this program yet: it is looked for again");
  checksBetweenLookups = std::clamp(checksBetweenLookups * 2, 1, kMostChecksBetweenLookups);
  checksUntilLookup = checksBetweenLookups;
}

void LogindSession::Impl::start() {
  if (!bus) return;
  timerContext = std::make_unique<QObject>();
  busCheck = std::make_unique<QTimer>();
  busCheck->setInterval(static_cast<int>(kBusCheckInterval * 1000));
  QObject::connect(busCheck.get(), &QTimer::timeout, timerContext.get(), [this] { checkBus(); });
  busCheck->start();
  if (connectBus(false)) follow(false);
}

bool LogindSession::Impl::connectBus(bool quiet) {
  connection = std::make_unique<QDBusConnection>(
      system_bus::connect(*bus, QStringLiteral("corvane-logind"), connectionName));
  if (!connection->isConnected()) {
    if (!quiet)
      logger.notice("No login manager (the system bus could not be reached: " +
                    connection->lastError().name().toStdString() + "): the session counts as the one at the console");
    dropConnection();
    return false;
  }
  watcher = std::make_unique<QDBusServiceWatcher>(
      logind_bus::kService, *connection,
      QDBusServiceWatcher::WatchForRegistration | QDBusServiceWatcher::WatchForUnregistration);
  QObject::connect(watcher.get(), &QDBusServiceWatcher::serviceRegistered, timerContext.get(), [this] { follow(true); });
  QObject::connect(watcher.get(), &QDBusServiceWatcher::serviceUnregistered, timerContext.get(), [this] {
    // Its signals go with it; the session is found again when it is back.
    receiver.reset();
    cancelLookup();
  });
  return true;
}

void LogindSession::Impl::dropConnection() {
  cancelLookup();
  receiver.reset();
  watcher.reset();
  connection.reset();
  QDBusConnection::disconnectFromBus(connectionName);
}

void LogindSession::Impl::checkBus() {
  if (connection && connection->isConnected()) {
    if (checksUntilLookup > 0 && --checksUntilLookup == 0) follow(true);
    return;
  }
  if (connection) {
    dropConnection();
    logger.notice("The login manager's bus went away: the session is followed again once it is back");
  }
  if (connectBus(true)) follow(true);
}

void LogindSession::Impl::follow(bool again) {
  if (again) {
    lookUpAgain();
    return;
  }
  const QString found = findSession();
  if (found.isEmpty()) {
    logger.notice("The login manager names no session of this program: the session counts as the one at the console");
    return;
  }
  followSession(found, false);
}

void LogindSession::Impl::followSession(const QString& found, bool again) {
  checksUntilLookup = checksBetweenLookups = 0;
  session = found;
  activityRead = false;
  receiver = std::make_unique<DBusSignalReceiver>([this](const QDBusMessage& message) { handleSignal(message); });
  connection->connect(logind_bus::kService, session, logind_bus::kProperties, QStringLiteral("PropertiesChanged"),
                      receiver.get(), SLOT(deliver(QDBusMessage)));
  connection->connect(logind_bus::kService, logind_bus::kManagerPath, logind_bus::kManager,
                      QStringLiteral("PrepareForSleep"), receiver.get(), SLOT(deliver(QDBusMessage)));
  const QList<QVariant> activeArguments{logind_bus::kSession, QStringLiteral("Active")};
  if (!again) {
    active = system_bus::boolValue(logind_bus::propertyValue(
                                       call(session, logind_bus::kProperties, QStringLiteral("Get"), activeArguments)))
                 .value_or(true);
    activityRead = true;
    logger.notice("The console session is followed through the login manager (" + session.toStdString() + ", " +
                  (active ? "active" : "not active") + ")");
    return;
  }
  // A change heard while the activity is read says more than the reading.
  const uint64_t reading = ++readGeneration;
  callAsync(session, logind_bus::kProperties, QStringLiteral("Get"), activeArguments,
            [this, reading](const QDBusMessage& reply) {
              const auto value = system_bus::boolValue(logind_bus::propertyValue(reply));
              logger.notice("The console session is followed again through the login manager (" +
                            session.toStdString() + ", " + (value.value_or(active) ? "active" : "not active") + ")");
              if (value && reading == readGeneration) setActive(*value);
              activityRead = true;
              // A wake while the manager was away is told now: a program that runs is awake,
              // unless the manager says the machine is going to sleep.
              if (!sleeping) return;
              callAsync(logind_bus::kManagerPath, logind_bus::kProperties, QStringLiteral("Get"),
                        {logind_bus::kManager, QStringLiteral("PreparingForSleep")},
                        [this, told = sleepGeneration](const QDBusMessage& preparing) {
                          if (told != sleepGeneration) return;  // the manager said it meanwhile
                          if (!system_bus::boolValue(logind_bus::propertyValue(preparing)).value_or(false))
                            setSleeping(false);
                        });
            });
}

void LogindSession::Impl::handleSignal(const QDBusMessage& message) {
  const QList<QVariant> arguments = message.arguments();
  if (message.member() == QLatin1String("PrepareForSleep") && message.signature() == QLatin1String("b")) {
    ++sleepGeneration;
    setSleeping(arguments.at(0).toBool());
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

void LogindSession::Impl::setSleeping(bool value) {
  // Told once: a wake told after the manager came back is not told again when the manager says it.
  if (value == sleeping) return;
  sleeping = value;
  if (owner.onSleep) owner.onSleep(value);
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

bool LogindSession::isAvailable() const {
  return !impl_->session.isEmpty() && impl_->receiver != nullptr && impl_->activityRead;
}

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
