#include "platform/live/AtSpiBus.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <atomic>
#include <cmath>

#include "platform/ObserverList.h"
#include "platform/live/AtSpiEventReceiver.h"

namespace corvane::live {

namespace atspi_bus {

constexpr const char* kAccessible = "org.a11y.atspi.Accessible";
constexpr const char* kComponent = "org.a11y.atspi.Component";
constexpr const char* kAction = "org.a11y.atspi.Action";
constexpr const char* kProperties = "org.freedesktop.DBus.Properties";
constexpr const char* kRegistryService = "org.a11y.atspi.Registry";
constexpr const char* kRootPath = "/org/a11y/atspi/accessible/root";
constexpr uint32_t kScreenCoordinates = 0;
// Most pids remembered before the table starts again (unique bus names are never reused).
constexpr size_t kMaxRememberedPids = 4096;

std::atomic<int> connectionCount{0};

int milliseconds(double seconds) {
  return static_cast<int>(std::clamp(std::lround(seconds * 1000.0), 1L, 60000L));
}

AtSpiStatus statusOf(const QDBusMessage& reply) {
  if (reply.type() == QDBusMessage::ReplyMessage) return AtSpiStatus::ok;
  const QString error = reply.errorName();
  if (error.endsWith(".NoReply") || error.endsWith(".Timeout") || error.endsWith(".TimedOut"))
    return AtSpiStatus::timedOut;
  if (error.endsWith(".ServiceUnknown") || error.endsWith(".UnknownObject") || error.endsWith(".NameHasNoOwner") ||
      error.endsWith(".Disconnected"))
    return AtSpiStatus::gone;
  if (reply.type() != QDBusMessage::ErrorMessage) return AtSpiStatus::malformed;
  return AtSpiStatus::unsupported;
}

bool validService(const QString& service) {
  return !service.isEmpty() && static_cast<size_t>(service.size()) <= AtSpiBus::kMaxService;
}
bool validPath(const QString& path) {
  return path.startsWith('/') && static_cast<size_t>(path.size()) <= AtSpiBus::kMaxPath;
}

std::string text(const QString& value) { return atspi::boundedText(value.toStdString(), AtSpiBus::kMaxText); }

// A "(so)" structure; none when the argument is anything else or names no usable object.
std::optional<AtSpiObject> objectFrom(const QDBusArgument& argument) {
  if (argument.currentSignature() != QLatin1String("(so)")) return std::nullopt;
  QString service;
  QDBusObjectPath path;
  argument.beginStructure();
  argument >> service >> path;
  argument.endStructure();
  if (!validPath(path.path())) return std::nullopt;
  if (path.path() == QLatin1String("/org/a11y/atspi/null")) return AtSpiObject{};
  if (!validService(service)) return std::nullopt;
  return AtSpiObject{service.toStdString(), path.path().toStdString()};
}

std::optional<AtSpiObject> objectFrom(const QVariant& value) {
  if (value.userType() != qMetaTypeId<QDBusArgument>()) return std::nullopt;
  return objectFrom(value.value<QDBusArgument>());
}

// The value of a "v" reply (a property).
QVariant propertyValue(const QDBusMessage& reply) {
  if (reply.signature() != QLatin1String("v") || reply.arguments().size() != 1) return {};
  return reply.arguments().at(0).value<QDBusVariant>().variant();
}

}  // namespace atspi_bus


struct AtSpiBus::Private {
  explicit Private(platform::Logger l) : logger(std::move(l)) {}

  platform::Logger logger;
  std::optional<std::string> sessionAddress;
  QString sessionName;  // set when this object opened the session connection
  QString busName;
  mutable std::mutex lock;
  std::optional<QDBusConnection> session;
  std::optional<QDBusConnection> bus;
  bool connecting = false;
  bool reportedUnreachable = false;
  bool reportedDisabled = false;
  std::map<std::string, int32_t> pids;
  platform::ObserverList<AtSpiEvent> events;
  std::unique_ptr<AtSpiEventReceiver> receiver;

  std::optional<QDBusConnection> connection() const {
    std::scoped_lock guard(lock);
    return bus;
  }

  QDBusMessage call(const AtSpiObject& object, const char* interface, const char* method, const QVariantList& arguments,
                    double timeout, AtSpiStatus& status) const {
    auto c = connection();
    if (!c) {
      status = AtSpiStatus::unreachable;
      return {};
    }
    const QString service = QString::fromStdString(object.service), path = QString::fromStdString(object.path);
    if (object.isNull() || !atspi_bus::validService(service) || !atspi_bus::validPath(path)) {
      status = AtSpiStatus::gone;
      return {};
    }
    if (!(timeout > 0)) {
      status = AtSpiStatus::timedOut;
      return {};
    }
    QDBusMessage message = QDBusMessage::createMethodCall(service, path, QLatin1String(interface), QLatin1String(method));
    message.setArguments(arguments);
    QDBusMessage reply = c->call(message, QDBus::Block, atspi_bus::milliseconds(timeout));
    status = atspi_bus::statusOf(reply);
    return reply;
  }

  QDBusMessage property(const AtSpiObject& object, const char* interface, const char* name, double timeout,
                        AtSpiStatus& status) const {
    return call(object, atspi_bus::kProperties, "Get", {QString::fromLatin1(interface), QString::fromLatin1(name)}, timeout, status);
  }

  void report(const std::string& line, bool AtSpiBus::Private::*flag) {
    if (this->*flag) return;
    this->*flag = true;
    logger.notice(line);
  }
};

AtSpiBus::AtSpiBus(Options options, platform::Logger logger) : d_(std::make_shared<Private>(std::move(logger))) {
  using namespace atspi_bus;
  d_->sessionAddress = std::move(options.sessionBusAddress);
  const int n = ++connectionCount;
  if (d_->sessionAddress) {
    d_->sessionName = QStringLiteral("corvane-a11y-session-%1").arg(n);
    d_->session = QDBusConnection::connectToBus(QString::fromStdString(*d_->sessionAddress), d_->sessionName);
  } else {
    d_->session = QDBusConnection::sessionBus();
  }
  d_->busName = QStringLiteral("corvane-a11y-%1").arg(n);
  std::weak_ptr<Private> weak = d_;
  d_->receiver = std::make_unique<AtSpiEventReceiver>([weak](const QDBusMessage& message) {
    auto d = weak.lock();
    if (!d) return;
    AtSpiEvent event;
    event.object = AtSpiObject{message.service().toStdString(), message.path().toStdString()};
    if (!validService(message.service()) || !validPath(message.path())) return;
    const QVariantList args = message.arguments();
    const QString member = message.member();
    if (member == QLatin1String("Focus")) {
      event.kind = AtSpiEvent::Kind::focused;
    } else if (args.size() >= 4 && member == QLatin1String("StateChanged")) {
      const QString detail = args.at(0).toString();
      if (args.at(1).toInt() != 1) return;
      if (detail == QLatin1String("focused")) event.kind = AtSpiEvent::Kind::focused;
      else if (detail == QLatin1String("defunct")) event.kind = AtSpiEvent::Kind::destroyed;
      else return;
    } else if (args.size() >= 4 && member == QLatin1String("ChildrenChanged")) {
      if (!args.at(0).toString().startsWith(QLatin1String("remove"))) return;
      // The child as "(so)" (GTK) or as a bare path on the sender's connection (Qt).
      const QVariant data = args.at(3).value<QDBusVariant>().variant();
      std::optional<AtSpiObject> child;
      if (data.userType() == qMetaTypeId<QDBusObjectPath>()) {
        const QString path = data.value<QDBusObjectPath>().path();
        if (validPath(path)) child = AtSpiObject{message.service().toStdString(), path.toStdString()};
      } else {
        child = objectFrom(data);
      }
      if (!child || child->isNull()) return;
      event.kind = AtSpiEvent::Kind::destroyed;
      event.object = *child;
    } else {
      return;
    }
    // The process of the sender: remembered, else asked for without blocking the main thread.
    {
      std::scoped_lock guard(d->lock);
      if (auto it = d->pids.find(event.object.service); it != d->pids.end()) event.pid = it->second;
    }
    if (event.pid > 0) return d->events.notify(event);
    auto c = d->connection();
    if (!c) return;
    QDBusMessage ask = QDBusMessage::createMethodCall("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                      "org.freedesktop.DBus", "GetConnectionUnixProcessID");
    ask.setArguments({QString::fromStdString(event.object.service)});
    auto* watcher = new QDBusPendingCallWatcher(c->asyncCall(ask, 2000), d->receiver.get());
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, [weak, event](QDBusPendingCallWatcher* w) mutable {
      w->deleteLater();
      auto d = weak.lock();
      const QDBusMessage reply = w->reply();
      if (!d || reply.type() != QDBusMessage::ReplyMessage || reply.signature() != QLatin1String("u")) return;
      event.pid = static_cast<int32_t>(reply.arguments().at(0).toUInt());
      if (event.pid <= 0) return;
      {
        std::scoped_lock guard(d->lock);
        if (d->pids.size() >= kMaxRememberedPids) d->pids.clear();
        d->pids[event.object.service] = event.pid;
      }
      d->events.notify(event);
    });
  });
  connect(kConnectTimeout);
}

AtSpiBus::~AtSpiBus() {
  d_->receiver.reset();
  {
    std::scoped_lock guard(d_->lock);
    d_->bus.reset();
    d_->session.reset();
  }
  QDBusConnection::disconnectFromBus(d_->busName);
  if (!d_->sessionName.isEmpty()) QDBusConnection::disconnectFromBus(d_->sessionName);
}

// Asks the session bus for the accessibility bus's address without waiting for the answer; the
// connection is made on the main thread when it comes.
bool AtSpiBus::connect(double timeout) {
  using namespace atspi_bus;
  if (!d_->session || !d_->session->isConnected()) {
    d_->report("The session bus is out of reach: other applications' menus, buttons and tabs cannot be read "
               "(start the program inside a desktop session)",
               &Private::reportedUnreachable);
    return false;
  }
  {
    std::scoped_lock guard(d_->lock);
    if (d_->bus || d_->connecting) return true;
    d_->connecting = true;
  }
  QDBusMessage ask = QDBusMessage::createMethodCall("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress");
  auto* watcher = new QDBusPendingCallWatcher(d_->session->asyncCall(ask, milliseconds(timeout * 10)), d_->receiver.get());
  std::weak_ptr<Private> weak = d_;
  QObject::connect(watcher, &QDBusPendingCallWatcher::finished, [weak](QDBusPendingCallWatcher* w) {
    w->deleteLater();
    auto d = weak.lock();
    if (!d) return;
    const QDBusMessage reply = w->reply();
    {
      std::scoped_lock guard(d->lock);
      d->connecting = false;
    }
    const QString address = reply.signature() == QLatin1String("s") ? reply.arguments().at(0).toString() : QString();
    if (reply.type() != QDBusMessage::ReplyMessage || address.isEmpty() || address.size() > 4096) {
      d->report("The accessibility bus is out of reach (" + reply.errorMessage().toStdString() +
                    "): other applications' menus, buttons and tabs cannot be read; install at-spi2-core and log in "
                    "again",
                &Private::reportedUnreachable);
      return;
    }
    QDBusConnection bus = QDBusConnection::connectToBus(address, d->busName);
    if (!bus.isConnected()) {
      d->report("The accessibility bus at " + address.toStdString() + " did not accept a connection (" +
                    bus.lastError().message().toStdString() + "): other applications' menus, buttons and tabs cannot "
                    "be read",
                &Private::reportedUnreachable);
      QDBusConnection::disconnectFromBus(d->busName);
      return;
    }
    for (const char* member : {"StateChanged", "ChildrenChanged"})
      bus.connect(QString(), QString(), "org.a11y.atspi.Event.Object", member, d->receiver.get(),
                  SLOT(receive(QDBusMessage)));
    bus.connect(QString(), QString(), "org.a11y.atspi.Event.Focus", "Focus", d->receiver.get(),
                SLOT(receive(QDBusMessage)));
    // Toolkits send only the events some client has asked the registry for.
    for (const char* event : {"object:state-changed:focused", "object:state-changed:defunct",
                              "object:children-changed:remove", "focus:"}) {
      QDBusMessage r = QDBusMessage::createMethodCall(kRegistryService, "/org/a11y/atspi/registry",
                                                      "org.a11y.atspi.Registry", "RegisterEvent");
      r.setArguments({QString::fromLatin1(event)});
      bus.asyncCall(r, 2000);
    }
    {
      std::scoped_lock guard(d->lock);
      d->bus = bus;
    }
    // Toolkits publish nothing while assistive technology is off: say so, once.
    QDBusMessage status = QDBusMessage::createMethodCall("org.a11y.Bus", "/org/a11y/bus", kProperties, "Get");
    status.setArguments({QStringLiteral("org.a11y.Status"), QStringLiteral("IsEnabled")});
    auto* check = new QDBusPendingCallWatcher(d->session->asyncCall(status, 2000), d->receiver.get());
    QObject::connect(check, &QDBusPendingCallWatcher::finished, [weak](QDBusPendingCallWatcher* w) {
      w->deleteLater();
      auto d = weak.lock();
      if (!d || propertyValue(w->reply()).toBool()) return;
      d->report("Assistive technology is off on this desktop, so applications do not publish their menus, buttons "
                "and tabs: turn on Accessibility for Corvane in its settings (or the desktop's assistive "
                "technologies) and restart those applications",
                &Private::reportedDisabled);
    });
  });
  return true;
}

bool AtSpiBus::isReachable() const { return d_->connection().has_value(); }

std::optional<bool> AtSpiBus::isEnabled(double timeout) const {
  using namespace atspi_bus;
  if (!d_->session || !d_->session->isConnected()) return std::nullopt;
  QDBusMessage status = QDBusMessage::createMethodCall("org.a11y.Bus", "/org/a11y/bus", kProperties, "Get");
  status.setArguments({QStringLiteral("org.a11y.Status"), QStringLiteral("IsEnabled")});
  const QDBusMessage reply = d_->session->call(status, QDBus::Block, milliseconds(timeout));
  const QVariant value = propertyValue(reply);
  if (value.typeId() != QMetaType::Bool) return std::nullopt;
  return value.toBool();
}

bool AtSpiBus::enable() {
  using namespace atspi_bus;
  if (!d_->session || !d_->session->isConnected()) return false;
  QDBusMessage set = QDBusMessage::createMethodCall("org.a11y.Bus", "/org/a11y/bus", kProperties, "Set");
  set.setArguments({QStringLiteral("org.a11y.Status"), QStringLiteral("IsEnabled"), QVariant::fromValue(QDBusVariant(true))});
  const QDBusMessage reply = d_->session->call(set, QDBus::Block, milliseconds(kConnectTimeout));
  if (reply.type() != QDBusMessage::ReplyMessage) {
    d_->logger.error("Assistive technology could not be turned on: " + reply.errorMessage().toStdString());
    return false;
  }
  d_->logger.notice("Assistive technology turned on; applications started from now on publish their menus, buttons "
                    "and tabs");
  connect(kConnectTimeout);
  return true;
}

AtSpiReply<std::vector<AtSpiObject>> AtSpiBus::applications(double timeout) const {
  using namespace atspi_bus;
  return children(AtSpiObject{kRegistryService, kRootPath}, timeout);
}

AtSpiReply<int32_t> AtSpiBus::processId(const std::string& service, double timeout) const {
  using namespace atspi_bus;
  {
    std::scoped_lock guard(d_->lock);
    if (auto it = d_->pids.find(service); it != d_->pids.end()) return {AtSpiStatus::ok, it->second};
  }
  AtSpiStatus status;
  const QDBusMessage reply = d_->call(AtSpiObject{"org.freedesktop.DBus", "/org/freedesktop/DBus"},
                                      "org.freedesktop.DBus", "GetConnectionUnixProcessID",
                                      {QString::fromStdString(service)}, timeout, status);
  if (status != AtSpiStatus::ok) return {status, 0};
  if (reply.signature() != QLatin1String("u")) return {AtSpiStatus::malformed, 0};
  const auto pid = static_cast<int32_t>(reply.arguments().at(0).toUInt());
  if (pid <= 0) return {AtSpiStatus::malformed, 0};
  std::scoped_lock guard(d_->lock);
  if (d_->pids.size() >= kMaxRememberedPids) d_->pids.clear();
  d_->pids[service] = pid;
  return {AtSpiStatus::ok, pid};
}

AtSpiReply<std::vector<AtSpiObject>> AtSpiBus::children(const AtSpiObject& object, double timeout) const {
  using namespace atspi_bus;
  AtSpiStatus status;
  const QDBusMessage reply = d_->call(object, kAccessible, "GetChildren", {}, timeout, status);
  if (status != AtSpiStatus::ok) return {status, {}};
  if (reply.signature() != QLatin1String("a(so)")) return {AtSpiStatus::malformed, {}};
  const auto argument = reply.arguments().at(0).value<QDBusArgument>();
  std::vector<AtSpiObject> out;
  argument.beginArray();
  while (!argument.atEnd() && out.size() < kMaxChildren) {
    if (auto child = objectFrom(argument); child && !child->isNull()) out.push_back(std::move(*child));
  }
  // Ends the array reading even when cut short: it frees what beginArray() made.
  argument.endArray();
  return {AtSpiStatus::ok, std::move(out)};
}

AtSpiReply<uint32_t> AtSpiBus::role(const AtSpiObject& object, double timeout) const {
  using namespace atspi_bus;
  AtSpiStatus status;
  const QDBusMessage reply = d_->call(object, kAccessible, "GetRole", {}, timeout, status);
  if (status != AtSpiStatus::ok) return {status, 0};
  if (reply.signature() != QLatin1String("u")) return {AtSpiStatus::malformed, 0};
  return {AtSpiStatus::ok, reply.arguments().at(0).toUInt()};
}

AtSpiReply<std::string> AtSpiBus::name(const AtSpiObject& object, double timeout) const {
  using namespace atspi_bus;
  AtSpiStatus status;
  const QVariant value = propertyValue(d_->property(object, kAccessible, "Name", timeout, status));
  if (status != AtSpiStatus::ok) return {status, {}};
  if (value.typeId() != QMetaType::QString) return {AtSpiStatus::malformed, {}};
  return {AtSpiStatus::ok, text(value.toString())};
}

AtSpiReply<std::string> AtSpiBus::description(const AtSpiObject& object, double timeout) const {
  using namespace atspi_bus;
  AtSpiStatus status;
  const QVariant value = propertyValue(d_->property(object, kAccessible, "Description", timeout, status));
  if (status != AtSpiStatus::ok) return {status, {}};
  if (value.typeId() != QMetaType::QString) return {AtSpiStatus::malformed, {}};
  return {AtSpiStatus::ok, text(value.toString())};
}

AtSpiReply<AtSpiObject> AtSpiBus::parent(const AtSpiObject& object, double timeout) const {
  using namespace atspi_bus;
  AtSpiStatus status;
  const QVariant value = propertyValue(d_->property(object, kAccessible, "Parent", timeout, status));
  if (status != AtSpiStatus::ok) return {status, {}};
  auto parent = objectFrom(value);
  if (!parent) return {AtSpiStatus::malformed, {}};
  return {AtSpiStatus::ok, std::move(*parent)};
}

AtSpiReply<atspi::States> AtSpiBus::states(const AtSpiObject& object, double timeout) const {
  using namespace atspi_bus;
  AtSpiStatus status;
  const QDBusMessage reply = d_->call(object, kAccessible, "GetState", {}, timeout, status);
  if (status != AtSpiStatus::ok) return {status, {}};
  if (reply.signature() != QLatin1String("au")) return {AtSpiStatus::malformed, {}};
  const auto argument = reply.arguments().at(0).value<QDBusArgument>();
  std::vector<uint32_t> words;
  argument.beginArray();
  while (!argument.atEnd() && words.size() < 2) {
    uint32_t word = 0;
    argument >> word;
    words.push_back(word);
  }
  argument.endArray();
  if (words.empty()) return {AtSpiStatus::malformed, {}};
  return {AtSpiStatus::ok, atspi::States{words[0], words.size() > 1 ? words[1] : 0}};
}

AtSpiReply<Rect> AtSpiBus::extents(const AtSpiObject& object, double timeout) const {
  using namespace atspi_bus;
  AtSpiStatus status;
  const QDBusMessage reply = d_->call(object, kComponent, "GetExtents", {kScreenCoordinates}, timeout, status);
  if (status != AtSpiStatus::ok) return {status, {}};
  if (reply.signature() != QLatin1String("(iiii)")) return {AtSpiStatus::malformed, {}};
  const auto argument = reply.arguments().at(0).value<QDBusArgument>();
  int32_t x = 0, y = 0, w = 0, h = 0;
  argument.beginStructure();
  argument >> x >> y >> w >> h;
  argument.endStructure();
  // Beyond any screen, or negative: nothing the program can point at.
  constexpr int32_t kFar = 1 << 20;
  if (std::abs(x) > kFar || std::abs(y) > kFar || w < 0 || h < 0 || w > kFar || h > kFar)
    return {AtSpiStatus::malformed, {}};
  return {AtSpiStatus::ok, Rect{static_cast<double>(x), static_cast<double>(y), static_cast<double>(w),
                                static_cast<double>(h)}};
}

AtSpiReply<AtSpiObject> AtSpiBus::childAtPoint(const AtSpiObject& object, Point point, double timeout) const {
  using namespace atspi_bus;
  if (!point.isFinite() || std::abs(point.x) > 1e6 || std::abs(point.y) > 1e6) return {AtSpiStatus::malformed, {}};
  AtSpiStatus status;
  const QDBusMessage reply =
      d_->call(object, kComponent, "GetAccessibleAtPoint",
               {static_cast<int32_t>(std::floor(point.x)), static_cast<int32_t>(std::floor(point.y)), kScreenCoordinates},
               timeout, status);
  if (status != AtSpiStatus::ok) return {status, {}};
  if (reply.signature() != QLatin1String("(so)")) return {AtSpiStatus::malformed, {}};
  auto child = objectFrom(reply.arguments().at(0));
  if (!child) return {AtSpiStatus::malformed, {}};
  return {AtSpiStatus::ok, std::move(*child)};
}

AtSpiReply<std::vector<std::string>> AtSpiBus::actionNames(const AtSpiObject& object, double timeout) const {
  using namespace atspi_bus;
  AtSpiStatus status;
  const QDBusMessage reply = d_->call(object, kAction, "GetActions", {}, timeout, status);
  if (status != AtSpiStatus::ok) return {status, {}};
  if (reply.signature() != QLatin1String("a(sss)")) return {AtSpiStatus::malformed, {}};
  const auto argument = reply.arguments().at(0).value<QDBusArgument>();
  std::vector<std::string> out;
  argument.beginArray();
  while (!argument.atEnd() && out.size() < 64) {
    QString name, description, binding;
    argument.beginStructure();
    argument >> name >> description >> binding;
    argument.endStructure();
    out.push_back(text(name));
  }
  argument.endArray();
  return {AtSpiStatus::ok, std::move(out)};
}

AtSpiReply<std::string> AtSpiBus::keyBinding(const AtSpiObject& object, int32_t action, double timeout) const {
  using namespace atspi_bus;
  AtSpiStatus status;
  const QDBusMessage reply = d_->call(object, kAction, "GetKeyBinding", {action}, timeout, status);
  if (status != AtSpiStatus::ok) return {status, {}};
  if (reply.signature() != QLatin1String("s")) return {AtSpiStatus::malformed, {}};
  return {AtSpiStatus::ok, text(reply.arguments().at(0).toString())};
}

AtSpiReply<bool> AtSpiBus::doAction(const AtSpiObject& object, int32_t action, double timeout) const {
  using namespace atspi_bus;
  AtSpiStatus status;
  const QDBusMessage reply = d_->call(object, kAction, "DoAction", {action}, timeout, status);
  if (status != AtSpiStatus::ok) return {status, false};
  if (reply.signature() != QLatin1String("b")) return {AtSpiStatus::malformed, false};
  return {AtSpiStatus::ok, reply.arguments().at(0).toBool()};
}

AtSpiReply<bool> AtSpiBus::grabFocus(const AtSpiObject& object, double timeout) const {
  using namespace atspi_bus;
  AtSpiStatus status;
  const QDBusMessage reply = d_->call(object, kComponent, "GrabFocus", {}, timeout, status);
  if (status != AtSpiStatus::ok) return {status, false};
  if (reply.signature() != QLatin1String("b")) return {AtSpiStatus::malformed, false};
  return {AtSpiStatus::ok, reply.arguments().at(0).toBool()};
}

Subscription AtSpiBus::addEventObserver(std::function<void(const AtSpiEvent&)> observer) {
  using namespace atspi_bus;
  return d_->events.add(std::move(observer));
}

}  // namespace corvane::live
