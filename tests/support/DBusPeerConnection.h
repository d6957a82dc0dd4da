#pragma once

// A stand-in peer's connection to a private bus. Its objects answer on a thread of their own, so
// a program waiting on the main thread for an answer gets it.

#include <QDBusConnection>
#include <QDBusVirtualObject>
#include <QDeadlineTimer>
#include <QString>
#include <QThread>
#include <optional>
#include <string>

namespace corvane::test_support {

class DBusPeerConnection {
 public:
  // Takes `objects`, which answer for every path.
  DBusPeerConnection(const std::string& busAddress, const QString& namePrefix, QDBusVirtualObject* objects)
      : objects_(objects) {
    static int counter = 0;
    name_ = namePrefix + QStringLiteral("-%1").arg(++counter);
    connection_.emplace(QDBusConnection::connectToBus(QString::fromStdString(busAddress), name_));
    // Registered first: the bus gives the object a helper child, which moves with it.
    connection_->registerVirtualObject(QStringLiteral("/"), objects_, QDBusConnection::SubPath);
    thread_.start();
    objects_->moveToThread(&thread_);
  }
  ~DBusPeerConnection() {
    connection_->unregisterObject(QStringLiteral("/"), QDBusConnection::UnregisterTree);
    connection_.reset();
    QDBusConnection::disconnectFromBus(name_);
    thread_.quit();
    thread_.wait(QDeadlineTimer(5000));
    delete objects_;
  }
  DBusPeerConnection(const DBusPeerConnection&) = delete;
  DBusPeerConnection& operator=(const DBusPeerConnection&) = delete;

  QDBusConnection& bus() { return *connection_; }
  const QDBusConnection& bus() const { return *connection_; }

 private:
  QString name_;
  std::optional<QDBusConnection> connection_;
  QThread thread_;
  QDBusVirtualObject* objects_;
};

}  // namespace corvane::test_support
