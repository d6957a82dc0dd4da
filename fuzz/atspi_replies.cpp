// The accessibility bus as the live back-end meets it: on a private bus, a peer stands in for
// the bus launcher (the accessibility bus's address, the enabled setting), the registry and every
// application. Each call gets what the input says: an error, the expected form with any contents
// (objects naming the peer or others, any roles, states, extents, texts, key bindings), a value of
// another form, or no answer. The peer also sends the focus and state events toolkits send. The
// target walks the registry's applications and their elements as the Accessibility service reads
// them, each reply through the mappings to the program's vocabulary.
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>

#include "fuzz/DBusFuzzPeer.h"
#include "fuzz/FuzzServers.h"
#include "platform/live/AtSpiBus.h"
#include "platform/live/AtSpiMapping.h"
#include "platform/sim/RecordingLog.h"

using namespace corvane;

// The structures of the accessibility bus's replies.
struct FuzzObjectRef {
  QString service;
  QDBusObjectPath path;
};
struct FuzzExtents {
  int32_t x = 0, y = 0, width = 0, height = 0;
};
struct FuzzAction {
  QString name, description, binding;
};
Q_DECLARE_METATYPE(FuzzObjectRef)
Q_DECLARE_METATYPE(FuzzExtents)
Q_DECLARE_METATYPE(FuzzAction)

QDBusArgument& operator<<(QDBusArgument& out, const FuzzObjectRef& r) {
  out.beginStructure();
  out << r.service << r.path;
  out.endStructure();
  return out;
}
const QDBusArgument& operator>>(const QDBusArgument& in, FuzzObjectRef& r) {
  in.beginStructure();
  in >> r.service >> r.path;
  in.endStructure();
  return in;
}
QDBusArgument& operator<<(QDBusArgument& out, const FuzzExtents& e) {
  out.beginStructure();
  out << e.x << e.y << e.width << e.height;
  out.endStructure();
  return out;
}
const QDBusArgument& operator>>(const QDBusArgument& in, FuzzExtents& e) {
  in.beginStructure();
  in >> e.x >> e.y >> e.width >> e.height;
  in.endStructure();
  return in;
}
QDBusArgument& operator<<(QDBusArgument& out, const FuzzAction& a) {
  out.beginStructure();
  out << a.name << a.description << a.binding;
  out.endStructure();
  return out;
}
const QDBusArgument& operator>>(const QDBusArgument& in, FuzzAction& a) {
  in.beginStructure();
  in >> a.name >> a.description >> a.binding;
  in.endStructure();
  return in;
}

namespace {

using namespace fuzz::dbus_values;

const QStringList kPaths = {QStringLiteral("/org/a11y/atspi/accessible/root"), QStringLiteral("/org/a11y/atspi/accessible/1"),
                            QStringLiteral("/org/a11y/atspi/accessible/2"), QStringLiteral("/org/a11y/atspi/null")};
std::string busAddress;
QString peerName;

FuzzObjectRef objectRef(fuzz::FuzzInput& in) {
  switch (in.byte() % 6) {
    case 0: return {QString(), objectPath(in, kPaths)};
    case 1: return {QStringLiteral(":1.99999"), objectPath(in, kPaths)};
    case 2: return {text(in, 300), objectPath(in, kPaths)};
    default: return {peerName, objectPath(in, kPaths)};
  }
}

// Key bindings as toolkits publish them, and anything.
QString keyBinding(fuzz::FuzzInput& in) {
  static const char* const kBindings[] = {"Ctrl+Shift+S", "<Control><Shift>s", "_File;;<Primary>o", "Alt+F4",
                                          "<Super>Return", "Ctrl+K, Ctrl+C", "F11", "<Control>"};
  return in.flag() ? QString::fromLatin1(kBindings[in.byte() % 8]) : text(in, 80);
}

// The expected form of each method's answer, with contents from the input.
QVariant expected(fuzz::FuzzInput& in, const QDBusMessage& call) {
  const QString member = call.member();
  if (member == QLatin1String("GetAddress")) {
    switch (in.byte() % 8) {
      case 0: return QString();
      case 1: return QStringLiteral("unix:path=/nonexistent/corvane-fuzz-bus");
      case 2: return text(in, 80);
      default: return QString::fromStdString(busAddress);
    }
  }
  if (member == QLatin1String("Get")) {
    const QString property = call.arguments().value(1).toString();
    if (property == QLatin1String("IsEnabled")) return QVariant::fromValue(QDBusVariant(in.flag()));
    if (property == QLatin1String("Parent")) return QVariant::fromValue(QDBusVariant(QVariant::fromValue(objectRef(in))));
    return QVariant::fromValue(QDBusVariant(text(in, 2000)));
  }
  if (member == QLatin1String("GetChildren")) {
    QList<FuzzObjectRef> children;
    for (int n = in.byte() % 6; n > 0; --n) children << objectRef(in);
    return QVariant::fromValue(children);
  }
  if (member == QLatin1String("GetRole")) return QVariant::fromValue(static_cast<uint>(in.flag() ? in.byte() : in.u32()));
  if (member == QLatin1String("GetState")) {
    QList<uint> words;
    for (int n = in.byte() % 4; n > 0; --n) words << in.u32();
    return QVariant::fromValue(words);
  }
  if (member == QLatin1String("GetExtents")) {
    FuzzExtents e{static_cast<int32_t>(in.u32()), static_cast<int32_t>(in.u32()), static_cast<int32_t>(in.u32()),
                  static_cast<int32_t>(in.u32())};
    if (in.flag()) e = {static_cast<int32_t>(in.u16()), static_cast<int32_t>(in.u16()), in.byte(), in.byte()};
    return QVariant::fromValue(e);
  }
  if (member == QLatin1String("GetAccessibleAtPoint")) return QVariant::fromValue(objectRef(in));
  if (member == QLatin1String("GetActions")) {
    QList<FuzzAction> actions;
    for (int n = in.byte() % 5; n > 0; --n) actions << FuzzAction{text(in, 2000), text(in), keyBinding(in)};
    return QVariant::fromValue(actions);
  }
  if (member == QLatin1String("GetKeyBinding")) return keyBinding(in);
  return QVariant::fromValue(in.flag());  // DoAction, GrabFocus, RegisterEvent and the rest
}

std::optional<QDBusMessage> answer(fuzz::FuzzInput& in, const QDBusMessage& call) {
  const int kind = in.byte() % 16;
  if (kind == 0) return std::nullopt;  // no answer: the caller's time-out
  if (kind == 1) return call.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"), text(in));
  if (kind == 2) return call.createErrorReply(text(in, 40).isEmpty() ? QStringLiteral("a.b") : QStringLiteral("org.a11y.Error.Failed"), text(in));
  if (kind == 3) return call.createReply(anyValue(in));
  return call.createReply(expected(in, call));
}

QDBusMessage event(fuzz::FuzzInput& in) {
  switch (in.byte() % 4) {
    case 0: return QDBusMessage::createSignal(objectPath(in, kPaths).path(), "org.a11y.atspi.Event.Focus", "Focus")
                   << text(in) << in.byte() << 0 << QVariant::fromValue(QDBusVariant(anyValue(in)));
    case 1: {
      static const char* const kDetails[] = {"focused", "defunct", "showing", ""};
      return QDBusMessage::createSignal(objectPath(in, kPaths).path(), "org.a11y.atspi.Event.Object", "StateChanged")
             << QString::fromLatin1(kDetails[in.byte() % 4]) << static_cast<int>(in.byte() % 3) << 0
             << QVariant::fromValue(QDBusVariant(anyValue(in)));
    }
    case 2: {
      QVariant child = in.flag() ? QVariant::fromValue(objectRef(in)) : QVariant::fromValue(objectPath(in, kPaths));
      return QDBusMessage::createSignal(objectPath(in, kPaths).path(), "org.a11y.atspi.Event.Object", "ChildrenChanged")
             << (in.flag() ? QStringLiteral("remove") : QStringLiteral("add")) << static_cast<int>(in.byte()) << 0
             << QVariant::fromValue(QDBusVariant(child));
    }
    default: {
      QDBusMessage s = QDBusMessage::createSignal(objectPath(in, kPaths).path(), "org.a11y.atspi.Event.Object",
                                                  in.flag() ? "StateChanged" : "ChildrenChanged");
      for (int n = in.byte() % 5; n > 0; --n) s << anyValue(in);
      return s;
    }
  }
}

constexpr double kTimeout = 0.2;

// Everything the Accessibility service reads of an element, each through the mappings.
void readElement(const live::AtSpiBus& bus, const live::AtSpiObject& object, int depth, std::set<live::AtSpiObject>& seen) {
  if (object.isNull() || depth < 0 || seen.size() > 24 || !seen.insert(object).second) return;
  const auto role = bus.role(object, kTimeout);
  const auto states = bus.states(object, kTimeout);
  if (role.ok()) {
    (void)live::atspi::axRoles(role.value, {.inMenuBar = depth % 2 == 0, .multiLine = states.ok() && states.value.has(live::atspi::kStateMultiLine)});
    (void)live::atspi::isWindowRole(role.value);
    (void)live::atspi::isButtonRole(role.value);
  }
  if (states.ok()) (void)states.value.enabled();
  const auto name = bus.name(object, kTimeout);
  if (name.ok() && name.value.size() > live::AtSpiBus::kMaxText) std::abort();
  (void)bus.description(object, kTimeout);
  (void)bus.extents(object, kTimeout);
  if (auto parent = bus.parent(object, kTimeout); parent.ok()) readElement(bus, parent.value, depth - 1, seen);
  if (auto at = bus.childAtPoint(object, {100, 100}, kTimeout); at.ok()) readElement(bus, at.value, depth - 1, seen);
  const auto actions = bus.actionNames(object, kTimeout);
  if (actions.ok()) {
    for (size_t i = 0; i < actions.value.size() && i < 3; ++i) {
      if (auto binding = bus.keyBinding(object, static_cast<int32_t>(i), kTimeout); binding.ok())
        (void)live::atspi::parseKeyBinding(binding.value);
    }
  }
  const auto children = bus.children(object, kTimeout);
  if (children.ok()) {
    if (children.value.size() > live::AtSpiBus::kMaxChildren) std::abort();
    for (const auto& child : children.value) readElement(bus, child, depth - 1, seen);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto& bus = fuzz::privateBus();
  if (!bus) return 0;
  fuzz::ensureCoreApplication();
  qDBusRegisterMetaType<FuzzObjectRef>();
  qDBusRegisterMetaType<QList<FuzzObjectRef>>();
  qDBusRegisterMetaType<FuzzExtents>();
  qDBusRegisterMetaType<FuzzAction>();
  qDBusRegisterMetaType<QList<FuzzAction>>();
  qDBusRegisterMetaType<QList<uint>>();
  static fuzz::SharedInput shared;
  static auto* peer = [&] {
    busAddress = *bus;
    auto* made = new fuzz::DBusFuzzPeer(*bus, [](const QDBusMessage& call) -> std::optional<QDBusMessage> {
      return shared.read([&](fuzz::FuzzInput& in) { return answer(in, call); });
    });
    made->own(QStringLiteral("org.a11y.Bus"));
    made->own(QStringLiteral("org.a11y.atspi.Registry"));
    peerName = made->uniqueName();
    return made;
  }();
  fuzz::FuzzInput in(data, size);
  shared.set(&in);
  {
    sim::RecordingLog log;
    live::AtSpiBus accessibility({.sessionBusAddress = *bus}, platform::Logger(log, "fuzz", "Accessibility"));
    int events = 0;
    auto observed = accessibility.addEventObserver([&](const live::AtSpiEvent&) { ++events; });
    fuzz::spinEvents(200, [&] { return accessibility.isReachable(); });
    (void)accessibility.isEnabled(kTimeout);
    if (accessibility.isReachable()) {
      const int count = shared.read([](fuzz::FuzzInput& i) { return i.byte() % 5; });
      for (int n = 0; n < count; ++n) peer->send(shared.read([](fuzz::FuzzInput& i) { return event(i); }));
      const auto applications = accessibility.applications(kTimeout);
      std::set<live::AtSpiObject> seen;
      if (applications.ok()) {
        for (const auto& application : applications.value) {
          (void)accessibility.processId(application.service, kTimeout);
          readElement(accessibility, application, 3, seen);
        }
      }
      fuzz::spinEvents(10);
    }
  }
  shared.set(nullptr);
  return 0;
}
