#pragma once
// A D-Bus daemon of the test's own and, on it, a stand-in for the Bluetooth daemon: adapters and
// devices with Device1 and Battery1 properties, listed by GetManagedObjects and changed through
// the signals the real daemon sends. The stand-in answers on a thread of its own, so that a
// caller that waits for an answer on the main thread gets one. It records every method called on
// it: the program may only ever list objects.
#ifdef CORVANE_HAS_LIVE

#include <QByteArray>
#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVirtualObject>
#include <QDeadlineTimer>
#include <QProcess>
#include <QThread>
#include <QVariantMap>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/sim/TemporaryFolder.h"
#include "tests/support/DBusPeerConnection.h"
#include "tests/support/DieWithTestProgram.h"
#include "tests/support/SkipPolicy.h"

namespace corvane::live::fake_bluez {

using InterfaceMap = QMap<QString, QVariantMap>;
using ManagedObjects = QMap<QDBusObjectPath, InterfaceMap>;

inline const QString kDevice = QStringLiteral("org.bluez.Device1");
inline const QString kBattery = QStringLiteral("org.bluez.Battery1");
inline const QString kAdapter = QStringLiteral("org.bluez.Adapter1");

// dbus-daemon on a socket in a temporary folder; `address` is empty when it could not start. With
// `fixedSocket` it listens on one path, so that it can be stopped and started again at the same
// address (a system bus restarted). With a folder of service files, it starts the services they
// name on their first call, as a desktop's bus starts its activatable ones.
class PrivateBus {
 public:
  // What a test skips for want of when the daemon cannot start.
  static constexpr const char* kDaemon = "dbus-daemon";
  explicit PrivateBus(bool fixedSocket = false) : fixedSocket_(fixedSocket) { start(); }
  explicit PrivateBus(std::filesystem::path serviceFolder)
      : fixedSocket_(false), serviceFolder_(std::move(serviceFolder)) {
    start();
  }
  ~PrivateBus() { stop(); }
  PrivateBus(const PrivateBus&) = delete;
  PrivateBus& operator=(const PrivateBus&) = delete;

  const std::string& address() const { return address_; }
  const std::string& error() const { return error_; }
  pid_t pid() const { return static_cast<pid_t>(process_.processId()); }

  // Ends the daemon: every connection to it goes.
  void stop() {
    if (process_.state() == QProcess::NotRunning) return;
    process_.terminate();
    if (!process_.waitForFinished(5000)) {
      process_.kill();
      process_.waitForFinished(5000);
    }
    if (fixedSocket_) std::filesystem::remove(folder_.path() / "bus.socket");
  }

  // Starts the daemon (again); false when it did not give its address.
  bool start() {
    const auto config = folder_.path() / "bus.conf";
    const std::string listen = fixedSocket_ ? "unix:path=" + (folder_.path() / "bus.socket").string()
                                            : "unix:tmpdir=" + folder_.path().string();
    std::ofstream(config) << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                             " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                             "<busconfig><type>session</type><listen>"
                          << listen
                          << "</listen><auth>EXTERNAL</auth><policy context=\"default\">"
                             "<allow send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/>"
                             "<allow own=\"*\"/></policy>"
                          << (serviceFolder_ ? "<servicedir>" + serviceFolder_->string() + "</servicedir>"
                                             : std::string())
                          << "</busconfig>\n";
    process_.setProgram(QStringLiteral("dbus-daemon"));
    process_.setArguments({QStringLiteral("--config-file=") + QString::fromStdString(config.string()),
                           QStringLiteral("--nofork"), QStringLiteral("--nopidfile"), QStringLiteral("--print-address=1")});
    process_.setChildProcessModifier([parent = ::getpid()] { test_support::dieWithTestProgram(parent); });
    process_.start();
    if (!process_.waitForStarted(5000)) {
      error_ = "dbus-daemon did not start: " + process_.errorString().toStdString();
      return false;
    }
    QByteArray out;
    QDeadlineTimer deadline(10000);
    while (!out.contains('\n') && !deadline.hasExpired()) {
      if (!process_.waitForReadyRead(static_cast<int>(std::max<qint64>(1, deadline.remainingTime())))) break;
      out += process_.readAllStandardOutput();
    }
    if (!out.contains('\n')) {
      error_ = "dbus-daemon gave no address: " + process_.readAllStandardError().toStdString();
      return false;
    }
    address_ = out.left(out.indexOf('\n')).trimmed().toStdString();
    // A restarted daemon has another identity: an address that names none reaches either.
    if (fixedSocket_) address_ = address_.substr(0, address_.find(",guid="));
    return true;
  }

 private:
  bool fixedSocket_;
  std::optional<std::filesystem::path> serviceFolder_;
  sim::TemporaryFolder folder_;
  QProcess process_;
  std::string address_;
  std::string error_;
};

class Objects final : public QDBusVirtualObject {
 public:
  QString introspect(const QString&) const override { return {}; }
  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
    std::scoped_lock guard(lock);
    calls.push_back((message.interface() + QLatin1Char('.') + message.member()).toStdString());
    if (message.interface() == QLatin1String("org.freedesktop.DBus.ObjectManager") &&
        message.member() == QLatin1String("GetManagedObjects") && message.path() == QLatin1String("/")) {
      connection.send(message.createReply(QVariant::fromValue(objects)));
    } else {
      connection.send(message.createErrorReply(QDBusError::UnknownMethod, QStringLiteral("not in the stand-in")));
    }
    return true;
  }

  std::mutex lock;
  ManagedObjects objects;
  std::vector<std::string> calls;
};

class FakeBluez {
 public:
  explicit FakeBluez(const std::string& busAddress) {
    qDBusRegisterMetaType<InterfaceMap>();
    qDBusRegisterMetaType<ManagedObjects>();
    peer_.emplace(busAddress, QStringLiteral("fake-bluez"), objects_);
  }
  FakeBluez(const FakeBluez&) = delete;
  FakeBluez& operator=(const FakeBluez&) = delete;

  bool connected() const { return peer_->bus().isConnected(); }
  // Takes the daemon's name; gives it up.
  bool start() { return peer_->bus().registerService(QStringLiteral("org.bluez")); }
  void stop() { peer_->bus().unregisterService(QStringLiteral("org.bluez")); }

  void add(const QString& path, const InterfaceMap& interfaces) {
    {
      std::scoped_lock guard(objects_->lock);
      InterfaceMap& existing = objects_->objects[QDBusObjectPath(path)];
      for (auto it = interfaces.begin(); it != interfaces.end(); ++it) existing[it.key()] = it.value();
    }
    QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/"), QStringLiteral("org.freedesktop.DBus.ObjectManager"),
                                                     QStringLiteral("InterfacesAdded"));
    signal << QVariant::fromValue(QDBusObjectPath(path)) << QVariant::fromValue(interfaces);
    peer_->bus().send(signal);
  }
  void addAdapter(const QString& path, bool powered) { add(path, {{kAdapter, {{"Powered", powered}}}}); }
  // A device with a battery unless `percent` is none.
  void addDevice(const QString& path, const QString& address, const QString& name, const QString& modalias,
                 std::optional<uchar> percent) {
    InterfaceMap interfaces{{kDevice,
                             {{"Address", address}, {"Name", name}, {"Alias", name}, {"Connected", true},
                              {"Modalias", modalias}, {"Paired", true}}}};
    if (percent) interfaces[kBattery] = {{"Percentage", QVariant::fromValue(*percent)}};
    add(path, interfaces);
  }
  void change(const QString& path, const QString& interface, const QVariantMap& changed) {
    {
      std::scoped_lock guard(objects_->lock);
      QVariantMap& properties = objects_->objects[QDBusObjectPath(path)][interface];
      for (auto it = changed.begin(); it != changed.end(); ++it) properties[it.key()] = it.value();
    }
    QDBusMessage signal = QDBusMessage::createSignal(path, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                     QStringLiteral("PropertiesChanged"));
    signal << interface << changed << QStringList{};
    peer_->bus().send(signal);
  }
  void setPercentage(const QString& path, uchar percent) {
    change(path, kBattery, {{"Percentage", QVariant::fromValue(percent)}});
  }
  void remove(const QString& path, const QStringList& interfaces) {
    {
      std::scoped_lock guard(objects_->lock);
      for (const QString& interface : interfaces) objects_->objects[QDBusObjectPath(path)].remove(interface);
    }
    QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/"), QStringLiteral("org.freedesktop.DBus.ObjectManager"),
                                                     QStringLiteral("InterfacesRemoved"));
    signal << QVariant::fromValue(QDBusObjectPath(path)) << interfaces;
    peer_->bus().send(signal);
  }

  std::vector<std::string> calls() const {
    std::scoped_lock guard(objects_->lock);
    return objects_->calls;
  }

 private:
  Objects* objects_ = new Objects;  // owned by the peer's connection
  std::optional<test_support::DBusPeerConnection> peer_;
};

}  // namespace corvane::live::fake_bluez

#endif
