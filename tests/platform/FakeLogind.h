#pragma once
// A login manager of the test's own: python-dbusmock's logind template on a private bus, which
// the program reaches as it would the system bus. The test adds sessions, says which one
// GetSessionByPID names, switches a session's Active and its LockedHint (the mock then sends
// PropertiesChanged, as logind does), sets the user's graphical session and sends PrepareForSleep. Every wait has a
// limit; a test skips only when the mock cannot start here.
#ifdef CORVANE_HAS_LIVE

#include <unistd.h>

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QProcess>
#include <QProcessEnvironment>
#include <optional>
#include <string>
#include <vector>

#include "tests/platform/FakeBluez.h"
#include "tests/platform/X11TestServer.h"

namespace corvane::live::fake_logind {

inline const QString kService = QStringLiteral("org.freedesktop.login1");
inline const QString kManagerPath = QStringLiteral("/org/freedesktop/login1");
inline const QString kManager = QStringLiteral("org.freedesktop.login1.Manager");
inline const QString kMock = QStringLiteral("org.freedesktop.DBus.Mock");

class FakeLogind {
 public:
  FakeLogind() {
    if (!bus_.error().empty()) {
      skip_ = bus_.error();
      lacking_ = fake_bluez::PrivateBus::kDaemon;
      return;
    }
    startMock();
  }
  ~FakeLogind() { stopMock(); }

  // The system bus restarts, and the login manager with it, knowing nothing of what was added
  // before; the bus keeps its address.
  bool restartBus() {
    stopMock();
    bus_.stop();
    if (!bus_.start()) {
      error_ = bus_.error();
      return false;
    }
    return startMock();
  }
  // The login manager alone restarts on the same bus, knowing nothing of what was added before.
  bool restartManager() {
    stopMock();
    return startMock();
  }
  // The login manager leaves the bus (its name free for another).
  void stopManager() { stopMock(); }
  FakeLogind(const FakeLogind&) = delete;
  FakeLogind& operator=(const FakeLogind&) = delete;

  // Why the test cannot run here, or why the stand-in failed.
  const std::string& skip() const { return skip_; }
  // What a skip is for want of: the bus daemon or the mock's package.
  const char* lacking() const { return lacking_; }
  const std::string& error() const { return error_; }
  const std::string& address() const { return bus_.address(); }

  static QString sessionPath(const QString& id) { return QStringLiteral("/org/freedesktop/login1/session/") + id; }
  static QString userPath() { return QStringLiteral("/org/freedesktop/login1/user/%1").arg(::getuid()); }

  // A session of this user on seat0.
  bool addSession(const QString& id, bool active) {
    return call(kManagerPath, kMock, QStringLiteral("AddSession"),
                {id, QStringLiteral("seat0"), QVariant::fromValue(uint32_t(::getuid())), QStringLiteral("tester"),
                 active});
  }
  // GetSessionByPID names this session for every process.
  bool answerProcessesWith(const QString& id) {
    return call(kManagerPath, kMock, QStringLiteral("AddMethod"),
                {kManager, QStringLiteral("GetSessionByPID"), QStringLiteral("u"), QStringLiteral("o"),
                 QStringLiteral("ret = dbus.ObjectPath('%1')").arg(sessionPath(id))});
  }
  // The session becomes its seat's active one, or stops being so; the mock says so with
  // PropertiesChanged.
  bool setActive(const QString& id, bool active) {
    return call(sessionPath(id), kMock, QStringLiteral("UpdateProperties"),
                {QStringLiteral("org.freedesktop.login1.Session"), QVariantMap{{QStringLiteral("Active"), active}}});
  }
  // The session's locker reports it locked (true) or unlocked, as a locker does through
  // SetLockedHint; the mock then sends PropertiesChanged.
  bool setLockedHint(const QString& id, bool locked) {
    return call(sessionPath(id), QStringLiteral("org.freedesktop.login1.Session"), QStringLiteral("SetLockedHint"),
                {locked});
  }
  // The user's graphical session.
  bool setUserDisplay(const QString& id) {
    QDBusArgument display;
    display.beginStructure();
    display << id << QDBusObjectPath(sessionPath(id));
    display.endStructure();
    return call(userPath(), QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Set"),
                {QStringLiteral("org.freedesktop.login1.User"), QStringLiteral("Display"),
                 QVariant::fromValue(QDBusVariant(QVariant::fromValue(display)))});
  }
  // The arguments of each call of `method` the mock took on the object at `path`, in order; none
  // when the mock could not be asked.
  std::optional<std::vector<QVariantList>> methodCalls(const QString& path, const QString& method) {
    if (!connection_) return std::nullopt;
    QDBusMessage message = QDBusMessage::createMethodCall(kService, path, kMock, QStringLiteral("GetMethodCalls"));
    message.setArguments({method});
    const QDBusMessage reply = connection_->call(message, QDBus::Block, 5000);
    if (reply.type() == QDBusMessage::ErrorMessage || reply.arguments().isEmpty()) return std::nullopt;
    std::vector<QVariantList> calls;
    const auto list = reply.arguments().front().value<QDBusArgument>();
    list.beginArray();
    while (!list.atEnd()) {
      quint64 time = 0;
      QVariantList arguments;
      list.beginStructure();
      list >> time >> arguments;
      list.endStructure();
      calls.push_back(arguments);
    }
    list.endArray();
    return calls;
  }
  bool prepareForSleep(bool sleeping) {
    return call(kManagerPath, kMock, QStringLiteral("EmitSignal"),
                {kManager, QStringLiteral("PrepareForSleep"), QStringLiteral("b"),
                 QVariant::fromValue(QVariantList{QVariant(sleeping)})});
  }

 private:
  bool call(const QString& path, const QString& interface, const QString& member, const QList<QVariant>& arguments) {
    if (!connection_) return false;
    QDBusMessage message = QDBusMessage::createMethodCall(kService, path, interface, member);
    message.setArguments(arguments);
    const QDBusMessage reply = connection_->call(message, QDBus::Block, 5000);
    if (reply.type() == QDBusMessage::ErrorMessage) {
      error_ = (member + QStringLiteral(": ") + reply.errorMessage()).toStdString();
      return false;
    }
    return true;
  }

  bool startMock() {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), QString::fromStdString(bus_.address()));
    mock_.setProcessEnvironment(environment);
    mock_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The system's interpreter, which has the mock's module.
    mock_.setChildProcessModifier([parent = ::getpid()] { test_support::dieWithTestProgram(parent); });
    mock_.start(QStringLiteral("/usr/bin/python3"),
                {QStringLiteral("-m"), QStringLiteral("dbusmock"), QStringLiteral("--template"), QStringLiteral("logind")});
    if (!mock_.waitForStarted(5000)) {
      skip_ = "python3-dbusmock could not be started";
      return false;
    }
    static int counter = 0;
    name_ = QStringLiteral("fake-logind-%1").arg(++counter);
    connection_.emplace(QDBusConnection::connectToBus(QString::fromStdString(bus_.address()), name_));
    const bool owned = x11_test::waitFor([&] {
      return mock_.state() != QProcess::Running || connection_->interface()->isServiceRegistered(kService).value();
    });
    if (!owned || mock_.state() != QProcess::Running) {
      error_ = "the logind mock did not take its name";
      return false;
    }
    // The template's own GetUser adds the number to a text and fails; logind answers the path.
    return call(kManagerPath, kMock, QStringLiteral("AddMethod"),
                {kManager, QStringLiteral("GetUser"), QStringLiteral("u"), QStringLiteral("o"),
                 QStringLiteral("ret = dbus.ObjectPath('/org/freedesktop/login1/user/%d' % args[0])")});
  }

  void stopMock() {
    if (connection_) {
      connection_.reset();
      QDBusConnection::disconnectFromBus(name_);
    }
    if (mock_.state() != QProcess::NotRunning) {
      mock_.terminate();
      if (!mock_.waitForFinished(5000)) {
        mock_.kill();
        mock_.waitForFinished(5000);
      }
    }
  }

  fake_bluez::PrivateBus bus_{true};
  QProcess mock_;
  QString name_;
  std::optional<QDBusConnection> connection_;
  std::string skip_;
  const char* lacking_ = "python3-dbusmock";
  std::string error_;
};

}  // namespace corvane::live::fake_logind

#endif
