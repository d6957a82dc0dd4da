#pragma once
// A desktop's service of the test's own on a private session bus: python-dbusmock owning the
// service's name, its one object at the given path with the given interface, to which the test
// adds the methods and properties the service publishes (each method's body a line of Python,
// as the mock takes it). The test reads the calls the mock took and its properties' values.
// Every wait has a limit; a test skips only when the mock cannot start here.
#ifdef CORVANE_HAS_LIVE

#include <unistd.h>

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QProcess>
#include <QProcessEnvironment>
#include <optional>
#include <string>
#include <vector>

#include "tests/platform/FakeBluez.h"
#include "tests/platform/X11TestServer.h"

namespace corvane::live::fake_session {

inline const QString kMock = QStringLiteral("org.freedesktop.DBus.Mock");

// A private bus of the session's kind, for the services a test starts on it.
using SessionBus = fake_bluez::PrivateBus;

class FakeSessionService {
 public:
  // What a skip is for want of.
  static constexpr const char* kMockPackage = "python3-dbusmock";

  FakeSessionService(const std::string& busAddress, QString name, QString path, QString interface)
      : busAddress_(busAddress), service_(std::move(name)), path_(std::move(path)), interface_(std::move(interface)) {
    start();
  }
  ~FakeSessionService() { stop(); }
  FakeSessionService(const FakeSessionService&) = delete;
  FakeSessionService& operator=(const FakeSessionService&) = delete;

  // Why the test cannot run here, or why the stand-in failed.
  const std::string& skip() const { return skip_; }
  const std::string& error() const { return error_; }
  const QString& path() const { return path_; }

  // A method of the main object, on its interface unless another is named; `code` sets `ret`
  // where the method answers something.
  bool addMethod(const QString& method, const QString& inSignature, const QString& outSignature,
                 const QString& code = QString(), const QString& interface = QString()) {
    return call(path_, kMock, QStringLiteral("AddMethod"),
                {interface.isEmpty() ? interface_ : interface, method, inSignature, outSignature, code});
  }
  bool addProperty(const QString& interface, const QString& name, const QVariant& value) {
    return call(path_, kMock, QStringLiteral("AddProperty"), {interface, name, QVariant::fromValue(QDBusVariant(value))});
  }
  // A property's value as the mock holds it now; none when it could not be read.
  std::optional<QVariant> property(const QString& interface, const QString& name) {
    if (!connection_) return std::nullopt;
    QDBusMessage message =
        QDBusMessage::createMethodCall(service_, path_, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    message.setArguments({interface, name});
    const QDBusMessage reply = connection_->call(message, QDBus::Block, 5000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return std::nullopt;
    return qvariant_cast<QDBusVariant>(reply.arguments().front()).variant();
  }
  // The arguments of each call of `method` the mock took on its main object, in order; none when
  // the mock could not be asked.
  std::optional<std::vector<QVariantList>> methodCalls(const QString& method) {
    if (!connection_) return std::nullopt;
    QDBusMessage message = QDBusMessage::createMethodCall(service_, path_, kMock, QStringLiteral("GetMethodCalls"));
    message.setArguments({method});
    const QDBusMessage reply = connection_->call(message, QDBus::Block, 5000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return std::nullopt;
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

 private:
  bool call(const QString& path, const QString& interface, const QString& member, const QList<QVariant>& arguments) {
    QDBusMessage message = QDBusMessage::createMethodCall(service_, path, interface, member);
    message.setArguments(arguments);
    return send(message, member.toStdString());
  }
  bool send(const QDBusMessage& message, const std::string& what) {
    if (!connection_) return false;
    const QDBusMessage reply = connection_->call(message, QDBus::Block, 5000);
    if (reply.type() == QDBusMessage::ErrorMessage) {
      error_ = what + ": " + reply.errorMessage().toStdString();
      return false;
    }
    return true;
  }

  void start() {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QString::fromStdString(busAddress_));
    mock_.setProcessEnvironment(environment);
    mock_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    mock_.setStandardOutputFile(QProcess::nullDevice());
    mock_.setChildProcessModifier([parent = ::getpid()] { test_support::dieWithTestProgram(parent); });
    // The system's interpreter, which has the mock's module.
    mock_.start(QStringLiteral("/usr/bin/python3"),
                {QStringLiteral("-m"), QStringLiteral("dbusmock"), QStringLiteral("--session"), service_, path_, interface_});
    if (!mock_.waitForStarted(5000)) {
      skip_ = "python3-dbusmock could not be started";
      return;
    }
    static int counter = 0;
    name_ = QStringLiteral("fake-session-service-%1").arg(++counter);
    connection_.emplace(QDBusConnection::connectToBus(QString::fromStdString(busAddress_), name_));
    const bool owned = x11_test::waitFor([&] {
      return mock_.state() != QProcess::Running || connection_->interface()->isServiceRegistered(service_).value();
    });
    if (!owned || mock_.state() != QProcess::Running) {
      if (mock_.state() != QProcess::Running && mock_.exitCode() == 1)
        skip_ = "python3-dbusmock is not installed for /usr/bin/python3";
      else
        error_ = "the mock of " + service_.toStdString() + " did not take its name";
    }
  }

  void stop() {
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

  std::string busAddress_;
  QString service_, path_, interface_;
  QProcess mock_;
  QString name_;
  std::optional<QDBusConnection> connection_;
  std::string skip_;
  std::string error_;
};

}  // namespace corvane::live::fake_session

#endif
