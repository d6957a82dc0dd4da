#include "platform/live/BluezDevices.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusError>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>
#include <QStringList>
#include <QTimer>
#include <QVariantMap>
#include <atomic>
#include <cctype>
#include <set>

#include "platform/live/BluezSignalReceiver.h"

namespace corvane::live {

namespace bluez_bus {

const QString kService = QStringLiteral("org.bluez");
const QString kObjectManager = QStringLiteral("org.freedesktop.DBus.ObjectManager");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");
const QString kAdapter = QStringLiteral("org.bluez.Adapter1");
const QString kDevice = QStringLiteral("org.bluez.Device1");
const QString kBattery = QStringLiteral("org.bluez.Battery1");

std::optional<int64_t> integerValue(const QVariant& value) {
  switch (value.metaType().id()) {
    case QMetaType::UChar:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
      return value.toLongLong();
    case QMetaType::ULong:
    case QMetaType::ULongLong: {
      const qulonglong v = value.toULongLong();
      if (v > 0x7fffffffffffffffULL) return std::nullopt;
      return static_cast<int64_t>(v);
    }
    default:
      return std::nullopt;
  }
}

std::optional<std::string> textValue(const QVariant& value) {
  if (value.metaType().id() != QMetaType::QString) return std::nullopt;
  return BluezDevices::boundedText(value.toString().toStdString());
}

std::optional<bool> boolValue(const QVariant& value) {
  if (value.metaType().id() != QMetaType::Bool) return std::nullopt;
  return value.toBool();
}

// One interface name to its properties.
using Interfaces = std::vector<std::pair<QString, QVariantMap>>;

Interfaces readInterfaces(const QDBusArgument& argument) {
  Interfaces out;
  argument.beginMap();
  while (!argument.atEnd()) {
    QString name;
    QVariantMap properties;
    argument.beginMapEntry();
    argument >> name >> properties;
    argument.endMapEntry();
    out.emplace_back(std::move(name), std::move(properties));
  }
  argument.endMap();
  return out;
}

// What the daemon said of one object path.
struct Entry {
  bool isAdapter = false;
  bool isDevice = false;
  bool isBattery = false;
  bool powered = false;
  std::string address;
  std::string name;
  std::string alias;
  bool connected = false;
  std::optional<std::pair<int64_t, int64_t>> ids;
  std::optional<int64_t> percent;
};

std::atomic<int> connectionCounter{0};

}  // namespace bluez_bus

using namespace bluez_bus;

struct BluezDevices::Impl {
  std::optional<std::string> bus;
  platform::Logger logger;
  int timeoutMilliseconds;
  QString connectionName;
  std::unique_ptr<QDBusConnection> connection;
  std::unique_ptr<BluezSignalReceiver> receiver;
  std::unique_ptr<QDBusServiceWatcher> watcher;
  // Looks whether the bus is still there and, once it went, whether it is back.
  std::unique_ptr<QTimer> busCheck;
  Availability availability = Availability::starting;
  std::map<std::string, Entry> entries;
  std::map<std::string, BluezDevice> devices;
  uint64_t fetchGeneration = 0;
  std::set<Availability> loggedStates;
  bool loggedTooMany = false;
  struct Observers {
    uint64_t next = 0;
    std::map<uint64_t, std::function<void()>> byID;
  };
  std::shared_ptr<Observers> observers = std::make_shared<Observers>();

  Impl(std::optional<std::string> b, platform::Logger l, double timeout)
      : bus(std::move(b)), logger(std::move(l)), timeoutMilliseconds(static_cast<int>(timeout * 1000)) {}

  void start();
  // Connects to the bus and asks for the daemon's objects; false when the bus is out of reach.
  bool connectBus(bool wait);
  // The connection's end: a bus that went away leaves no Bluetooth until it is back.
  void checkBus();
  // The first list is waited for (bounded), so that the devices' batteries are known before
  // anyone reads them; a daemon that comes later is asked without waiting.
  void fetch(bool wait);
  void fetched(uint64_t generation, const QDBusMessage& reply);
  void setUnavailable(Availability state, const std::string& reason);
  void handleSignal(const QDBusMessage& message);
  void applyInterfaces(const std::string& path, const Interfaces& interfaces);
  void apply(Entry& entry, const QString& interface, const QVariantMap& properties, const QStringList& invalidated);
  void rebuild();
  void notify();
};

void BluezDevices::Impl::start() {
  if (!bus) return setUnavailable(Availability::noBus, "no bus to reach the Bluetooth daemon on");
  receiver = std::make_unique<BluezSignalReceiver>([this](const QDBusMessage& message) { handleSignal(message); });
  busCheck = std::make_unique<QTimer>();
  busCheck->setInterval(static_cast<int>(kBusCheckInterval * 1000));
  QObject::connect(busCheck.get(), &QTimer::timeout, receiver.get(), [this] { checkBus(); });
  busCheck->start();
  connectBus(true);
}

bool BluezDevices::Impl::connectBus(bool wait) {
  connectionName = QStringLiteral("corvane-bluez-%1").arg(connectionCounter.fetch_add(1));
  // Connecting is the one call that waits: a local socket and the bus's greeting, once, when the
  // host is built (and when a bus that went away is looked for again).
  const QDBusConnection made = *bus == kSystemBus
                                   ? QDBusConnection::connectToBus(QDBusConnection::SystemBus, connectionName)
                                   : QDBusConnection::connectToBus(QString::fromStdString(*bus), connectionName);
  if (!made.isConnected()) {
    const QDBusError error = made.lastError();
    QDBusConnection::disconnectFromBus(connectionName);
    const Availability state =
        error.type() == QDBusError::AccessDenied ? Availability::unauthorized : Availability::noBus;
    // Looking again for a bus that is still away changes nothing.
    if (state != availability) setUnavailable(state, "the bus could not be reached (" + error.name().toStdString() + ")");
    return false;
  }
  connection = std::make_unique<QDBusConnection>(made);
  for (const auto& [interface, member] : {std::pair{kObjectManager, QStringLiteral("InterfacesAdded")},
                                         std::pair{kObjectManager, QStringLiteral("InterfacesRemoved")},
                                         std::pair{kProperties, QStringLiteral("PropertiesChanged")}}) {
    connection->connect(kService, QString(), interface, member, receiver.get(), SLOT(deliver(QDBusMessage)));
  }
  watcher = std::make_unique<QDBusServiceWatcher>(
      kService, *connection, QDBusServiceWatcher::WatchForRegistration | QDBusServiceWatcher::WatchForUnregistration);
  QObject::connect(watcher.get(), &QDBusServiceWatcher::serviceRegistered, receiver.get(), [this] { fetch(false); });
  QObject::connect(watcher.get(), &QDBusServiceWatcher::serviceUnregistered, receiver.get(), [this] {
    ++fetchGeneration;
    entries.clear();
    setUnavailable(Availability::noService, "the Bluetooth daemon left the bus");
  });
  fetch(wait);
  return true;
}

void BluezDevices::Impl::checkBus() {
  if (connection && connection->isConnected()) return;
  if (connection) {
    // Its batteries are no longer known: not frozen at their last level.
    ++fetchGeneration;
    entries.clear();
    watcher.reset();
    connection.reset();
    QDBusConnection::disconnectFromBus(connectionName);
    logger.notice("The bus of the Bluetooth daemon went away: Bluetooth devices and their batteries are unavailable "
                  "until it is back");
    loggedStates.insert(Availability::noBus);
    availability = Availability::noBus;
    rebuild();
  }
  connectBus(false);
}

void BluezDevices::Impl::fetch(bool wait) {
  const uint64_t generation = ++fetchGeneration;
  QDBusMessage call = QDBusMessage::createMethodCall(kService, QStringLiteral("/"), kObjectManager,
                                                     QStringLiteral("GetManagedObjects"));
  // Asking must not start a daemon the system left stopped.
  call.setAutoStartService(false);
  if (wait) {
    const QDBusMessage reply = connection->call(call, QDBus::Block, timeoutMilliseconds);
    const bool late = reply.type() == QDBusMessage::ErrorMessage &&
                      (reply.errorName() == QDBusError::errorString(QDBusError::NoReply) ||
                       reply.errorName() == QDBusError::errorString(QDBusError::Timeout));
    if (!late) return fetched(generation, reply);
    // A slow daemon gets one more, unhurried chance.
    return fetch(false);
  }
  auto* pending = new QDBusPendingCallWatcher(connection->asyncCall(call, timeoutMilliseconds), receiver.get());
  QObject::connect(pending, &QDBusPendingCallWatcher::finished, receiver.get(),
                   [this, generation](QDBusPendingCallWatcher* finished) {
                     finished->deleteLater();
                     fetched(generation, finished->reply());
                   });
}

void BluezDevices::Impl::fetched(uint64_t generation, const QDBusMessage& reply) {
  if (generation != fetchGeneration) return;  // the daemon went or came back since
  if (reply.type() == QDBusMessage::ErrorMessage) {
    const QString error = reply.errorName();
    const bool refused = error == QDBusError::errorString(QDBusError::AccessDenied);
    setUnavailable(refused ? Availability::unauthorized : Availability::noService,
                   "no answer from the Bluetooth daemon (" + error.toStdString() + ")");
    return;
  }
  if (reply.signature() != QLatin1String("a{oa{sa{sv}}}") || reply.arguments().size() != 1) {
    setUnavailable(Availability::noService, "the Bluetooth daemon's object list has an unexpected form");
    return;
  }
  entries.clear();
  const QDBusArgument objects = reply.arguments().at(0).value<QDBusArgument>();
  objects.beginMap();
  while (!objects.atEnd()) {
    QDBusObjectPath path;
    objects.beginMapEntry();
    objects >> path;
    const Interfaces interfaces = readInterfaces(objects);
    objects.endMapEntry();
    applyInterfaces(path.path().toStdString(), interfaces);
  }
  objects.endMap();
  if (availability != Availability::available) logger.notice("Bluetooth devices come from the Bluetooth daemon");
  availability = Availability::available;
  rebuild();
}

void BluezDevices::Impl::setUnavailable(Availability state, const std::string& reason) {
  availability = state;
  if (loggedStates.insert(state).second) logger.notice("No Bluetooth: " + reason + "; Bluetooth reports unavailable");
  rebuild();
}

void BluezDevices::Impl::handleSignal(const QDBusMessage& message) {
  if (availability != Availability::available) return;  // the object list that follows has it
  const QList<QVariant> arguments = message.arguments();
  const QString member = message.member();
  const QString signature = message.signature();
  if (member == QLatin1String("InterfacesAdded") && signature == QLatin1String("oa{sa{sv}}")) {
    const std::string path = arguments.at(0).value<QDBusObjectPath>().path().toStdString();
    applyInterfaces(path, readInterfaces(arguments.at(1).value<QDBusArgument>()));
  } else if (member == QLatin1String("InterfacesRemoved") && signature == QLatin1String("oas")) {
    const std::string path = arguments.at(0).value<QDBusObjectPath>().path().toStdString();
    auto found = entries.find(path);
    if (found == entries.end()) return;
    for (const QString& interface : arguments.at(1).toStringList()) {
      if (interface == kAdapter) found->second.isAdapter = false;
      if (interface == kDevice) found->second.isDevice = false;
      if (interface == kBattery) {
        found->second.isBattery = false;
        found->second.percent.reset();
      }
    }
    if (!found->second.isAdapter && !found->second.isDevice && !found->second.isBattery) entries.erase(found);
  } else if (member == QLatin1String("PropertiesChanged") && signature == QLatin1String("sa{sv}as")) {
    auto found = entries.find(message.path().toStdString());
    if (found == entries.end()) return;  // changes of objects never announced are not trusted
    const QString interface = arguments.at(0).toString();
    QVariantMap changed;
    arguments.at(1).value<QDBusArgument>() >> changed;
    Entry& entry = found->second;
    const bool known = (interface == kAdapter && entry.isAdapter) || (interface == kDevice && entry.isDevice) ||
                       (interface == kBattery && entry.isBattery);
    if (!known) return;
    apply(entry, interface, changed, arguments.at(2).toStringList());
  } else {
    return;
  }
  rebuild();
}

void BluezDevices::Impl::applyInterfaces(const std::string& path, const Interfaces& interfaces) {
  auto found = entries.find(path);
  if (found == entries.end()) {
    if (entries.size() >= 2 * kMaxDevices) {
      if (!loggedTooMany) logger.error("The Bluetooth daemon lists too many objects; the rest are ignored");
      loggedTooMany = true;
      return;
    }
    found = entries.emplace(path, Entry{}).first;
  }
  for (const auto& [interface, properties] : interfaces) {
    if (interface == kAdapter) found->second.isAdapter = true;
    if (interface == kDevice) found->second.isDevice = true;
    if (interface == kBattery) found->second.isBattery = true;
    apply(found->second, interface, properties, {});
  }
}

void BluezDevices::Impl::apply(Entry& entry, const QString& interface, const QVariantMap& properties,
                               const QStringList& invalidated) {
  auto has = [&](const char* key) { return properties.contains(QLatin1String(key)); };
  auto value = [&](const char* key) { return properties.value(QLatin1String(key)); };
  auto gone = [&](const char* key) { return invalidated.contains(QLatin1String(key)); };
  if (interface == kAdapter) {
    if (has("Powered")) entry.powered = boolValue(value("Powered")).value_or(false);
    if (gone("Powered")) entry.powered = false;
  } else if (interface == kDevice) {
    if (has("Address")) {
      auto text = textValue(value("Address"));
      entry.address = text ? normalizedAddress(*text).value_or("") : "";
    }
    if (has("Name")) entry.name = textValue(value("Name")).value_or("");
    if (has("Alias")) entry.alias = textValue(value("Alias")).value_or("");
    if (has("Connected")) entry.connected = boolValue(value("Connected")).value_or(false);
    if (has("Modalias")) {
      auto text = textValue(value("Modalias"));
      entry.ids = text ? modaliasIDs(*text) : std::nullopt;
    }
    if (gone("Address")) entry.address.clear();
    if (gone("Name")) entry.name.clear();
    if (gone("Alias")) entry.alias.clear();
    if (gone("Connected")) entry.connected = false;
    if (gone("Modalias")) entry.ids.reset();
  } else if (interface == kBattery) {
    if (has("Percentage")) {
      auto percent = integerValue(value("Percentage"));
      entry.percent = percent && *percent >= 0 && *percent <= 100 ? percent : std::nullopt;
    }
    if (gone("Percentage")) entry.percent.reset();
  }
}

void BluezDevices::Impl::rebuild() {
  std::map<std::string, BluezDevice> next;
  for (const auto& [path, entry] : entries) {
    if (!entry.isDevice || entry.address.empty() || next.size() >= kMaxDevices) continue;
    BluezDevice device;
    device.address = entry.address;
    device.name = entry.alias.empty() ? entry.name : entry.alias;
    device.connected = entry.connected;
    if (entry.ids) {
      device.vendorID = entry.ids->first;
      device.productID = entry.ids->second;
    }
    if (entry.isBattery) device.batteryPercent = entry.percent;
    next.emplace(path, std::move(device));
  }
  devices = std::move(next);
  notify();
}

void BluezDevices::Impl::notify() {
  // A snapshot: an observer may subscribe or cancel while being told.
  std::vector<std::function<void()>> calls;
  for (const auto& [id, observer] : observers->byID) calls.push_back(observer);
  for (const auto& call : calls) call();
}

BluezDevices::BluezDevices(std::optional<std::string> bus, platform::Logger logger, double callTimeoutSeconds)
    : impl_(std::make_unique<Impl>(std::move(bus), std::move(logger), callTimeoutSeconds)) {
  impl_->start();
}

BluezDevices::~BluezDevices() {
  impl_->observers->byID.clear();
  impl_->busCheck.reset();
  impl_->watcher.reset();
  impl_->receiver.reset();  // takes a pending call's watcher with it
  impl_->connection.reset();
  if (!impl_->connectionName.isEmpty()) QDBusConnection::disconnectFromBus(impl_->connectionName);
}

BluezDevices::Availability BluezDevices::availability() const { return impl_->availability; }

bool BluezDevices::hasAdapter() const {
  for (const auto& [path, entry] : impl_->entries) {
    if (entry.isAdapter) return true;
  }
  return false;
}

bool BluezDevices::anyAdapterPowered() const {
  for (const auto& [path, entry] : impl_->entries) {
    if (entry.isAdapter && entry.powered) return true;
  }
  return false;
}

const std::map<std::string, BluezDevice>& BluezDevices::devices() const { return impl_->devices; }

Subscription BluezDevices::observe(std::function<void()> observer) {
  const uint64_t id = ++impl_->observers->next;
  impl_->observers->byID.emplace(id, std::move(observer));
  std::weak_ptr<Impl::Observers> weak = impl_->observers;
  return Subscription([weak, id] {
    if (auto observers = weak.lock()) observers->byID.erase(id);
  });
}

std::optional<std::string> BluezDevices::normalizedAddress(const std::string& text) {
  if (text.size() != 17) return std::nullopt;
  std::string out = text;
  for (size_t i = 0; i < out.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(out[i]);
    if (i % 3 == 2) {
      if (c != ':') return std::nullopt;
    } else {
      if (!std::isxdigit(c)) return std::nullopt;
      out[i] = static_cast<char>(std::toupper(c));
    }
  }
  return out;
}

std::optional<std::pair<int64_t, int64_t>> BluezDevices::modaliasIDs(const std::string& text) {
  const auto colon = text.find(':');
  if (colon == std::string::npos) return std::nullopt;
  // v, 4 hex digits, p, 4 hex digits, then anything (the version).
  const std::string rest = text.substr(colon + 1);
  if (rest.size() < 10 || (rest[0] != 'v' && rest[0] != 'V') || (rest[5] != 'p' && rest[5] != 'P')) return std::nullopt;
  auto hex4 = [&](size_t at) -> std::optional<int64_t> {
    int64_t value = 0;
    for (size_t i = at; i < at + 4; ++i) {
      const unsigned char c = static_cast<unsigned char>(rest[i]);
      if (!std::isxdigit(c)) return std::nullopt;
      value = value * 16 + (std::isdigit(c) ? c - '0' : std::tolower(c) - 'a' + 10);
    }
    return value;
  };
  auto vendor = hex4(1);
  auto product = hex4(6);
  if (!vendor || !product) return std::nullopt;
  return std::pair{*vendor, *product};
}

std::string BluezDevices::boundedText(const std::string& text) {
  if (text.size() <= kMaxText) return text;
  size_t end = kMaxText;
  // Never cut inside a UTF-8 sequence: back up over continuation bytes.
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end);
}

}  // namespace corvane::live
