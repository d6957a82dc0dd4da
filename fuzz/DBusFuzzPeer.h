#pragma once
// A peer on the private D-Bus daemon of fuzz/FuzzServers.h that answers every method call with
// what the input says (an error, the expected form with any contents, a value of another form,
// or nothing) and sends signals made of the input: the live back-end's D-Bus clients meet what
// another process on the bus could send them. The peer answers on a thread of its own, so that a
// caller that waits for an answer on the main thread gets one. The input is shared between the
// target (main thread) and the peer, behind a lock.

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusSignature>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QDeadlineTimer>
#include <QThread>
#include <QVariantMap>

#include <cstring>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "tests/support/DBusPeerConnection.h"

namespace corvane::fuzz {

// The one Qt application of the process, made on first use.
inline void ensureCoreApplication() {
  if (QCoreApplication::instance()) return;
  static int argc = 1;
  static char name[] = "fuzz";
  static char* argv[] = {name, nullptr};
  static QCoreApplication* app = new QCoreApplication(argc, argv);
  (void)app;
}

// The input of one run, read by the target and the peer in turn.
class SharedInput {
 public:
  void set(FuzzInput* input) {
    std::scoped_lock guard(lock_);
    input_ = input;
  }
  // Runs `read` on the input (an empty one between runs), under the lock.
  template <class F>
  auto read(F&& read) {
    std::scoped_lock guard(lock_);
    static const uint8_t kNothing = 0;
    FuzzInput none(&kNothing, 0);
    return read(input_ ? *input_ : none);
  }

 private:
  std::mutex lock_;
  FuzzInput* input_ = nullptr;
};

// Values of any D-Bus form from the input. Texts never hold a NUL (the bus refuses them) and
// paths are always valid object paths (QtDBus would not send an invalid one).
namespace dbus_values {

inline QString text(FuzzInput& in, size_t limit = 48) {
  QString out = QString::fromUtf8(QByteArray::fromStdString(in.text(limit)));
  out.remove(QChar(0));
  return out;
}

inline QDBusObjectPath objectPath(FuzzInput& in, const QStringList& known = {}) {
  if (!known.isEmpty() && in.flag()) return QDBusObjectPath(known.at(in.byte() % known.size()));
  QString path;
  for (int parts = in.byte() % 4; parts > 0; --parts) {
    QString part;
    for (char c : in.text(8)) {
      if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_') part += QChar(c);
    }
    path += QLatin1Char('/') + (part.isEmpty() ? QStringLiteral("x") : part);
  }
  return QDBusObjectPath(path.isEmpty() ? QStringLiteral("/") : path);
}

inline QVariant anyValue(FuzzInput& in, int depth = 2) {
  switch (in.byte() % (depth > 0 ? 16 : 12)) {
    case 0: return QVariant::fromValue(in.flag());
    case 1: return QVariant::fromValue(static_cast<uchar>(in.byte()));
    case 2: return QVariant::fromValue(static_cast<short>(in.u16()));
    case 3: return QVariant::fromValue(static_cast<ushort>(in.u16()));
    case 4: return QVariant::fromValue(static_cast<int>(in.u32()));
    case 5: return QVariant::fromValue(static_cast<uint>(in.u32()));
    case 6: return QVariant::fromValue(static_cast<qlonglong>(in.u64()));
    case 7: return QVariant::fromValue(static_cast<qulonglong>(in.u64()));
    case 8: {
      const uint64_t bits = in.u64();
      double value;
      std::memcpy(&value, &bits, sizeof value);
      return QVariant::fromValue(value);
    }
    case 9: return QVariant::fromValue(text(in, 300));
    case 10: return QVariant::fromValue(objectPath(in));
    case 11: return QVariant::fromValue(QByteArray::fromStdString(in.text(32)));
    case 12: return QVariant::fromValue(QDBusVariant(anyValue(in, depth - 1)));
    case 13: {
      QStringList list;
      for (int n = in.byte() % 5; n > 0; --n) list << text(in);
      return QVariant::fromValue(list);
    }
    case 14: {
      QVariantList list;
      for (int n = in.byte() % 5; n > 0; --n) list << anyValue(in, depth - 1);
      return QVariant::fromValue(list);
    }
    default: {
      QVariantMap map;
      for (int n = in.byte() % 5; n > 0; --n) map.insert(text(in, 16), anyValue(in, depth - 1));
      return QVariant::fromValue(map);
    }
  }
}

}  // namespace dbus_values

class DBusFuzzPeer {
 public:
  // The answer to a method call, made on the peer's thread; none: no answer at all.
  using Responder = std::function<std::optional<QDBusMessage>(const QDBusMessage& call)>;

  DBusFuzzPeer(const std::string& busAddress, Responder responder)
      : peer_(busAddress, QStringLiteral("fuzz-peer"), new Objects(std::move(responder))) {}
  DBusFuzzPeer(const DBusFuzzPeer&) = delete;
  DBusFuzzPeer& operator=(const DBusFuzzPeer&) = delete;

  bool connected() const { return peer_.bus().isConnected(); }
  QString uniqueName() const { return peer_.bus().baseService(); }
  bool own(const QString& name) { return peer_.bus().registerService(name); }
  void release(const QString& name) { peer_.bus().unregisterService(name); }
  bool send(const QDBusMessage& message) { return peer_.bus().send(message); }

 private:
  class Objects final : public QDBusVirtualObject {
   public:
    explicit Objects(Responder responder) : responder_(std::move(responder)) {}
    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
      if (auto reply = responder_(message)) connection.send(*reply);
      return true;
    }

   private:
    Responder responder_;
  };

  test_support::DBusPeerConnection peer_;
};

// Spins the main thread's event loop for a while (milliseconds) or until `done`.
inline void spinEvents(int milliseconds, const std::function<bool()>& done = {}) {
  QDeadlineTimer deadline(milliseconds);
  do {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    if (done && done()) return;
  } while (!deadline.hasExpired());
}

}  // namespace corvane::fuzz
