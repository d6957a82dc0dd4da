#include "platform/live/LiveDisplays.h"

#include <QCryptographicHash>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

namespace corvane::live {

using platform::DisplayID;
using platform::Screen;

LiveDisplays::LiveDisplays() : context_(std::make_unique<QObject>()) {
  auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
  if (!app) return;
  QObject::connect(app, &QGuiApplication::screenAdded, context_.get(), [this](QScreen* s) {
    watch(s);
    refresh();
  });
  QObject::connect(app, &QGuiApplication::screenRemoved, context_.get(), [this](QScreen* s) {
    {
      std::scoped_lock guard(lock);
      std::erase_if(ids_, [&](const auto& e) { return e.first == s; });
    }
    refresh(s);
  });
  QObject::connect(app, &QGuiApplication::primaryScreenChanged, context_.get(), [this](QScreen*) { refresh(); });
  for (QScreen* s : QGuiApplication::screens()) watch(s);
  // Quietly: nobody listens yet.
  refresh();
}

LiveDisplays::~LiveDisplays() {
  // Ends the Qt connections before the state they touch goes away.
  context_.reset();
}

void LiveDisplays::watch(QScreen* screen) {
  auto changed = [this] { refresh(); };
  QObject::connect(screen, &QScreen::geometryChanged, context_.get(), changed);
  QObject::connect(screen, &QScreen::availableGeometryChanged, context_.get(), changed);
  QObject::connect(screen, &QScreen::logicalDotsPerInchChanged, context_.get(), changed);
  QObject::connect(screen, &QScreen::physicalDotsPerInchChanged, context_.get(), changed);
}

DisplayID LiveDisplays::idFor(QScreen* screen) {
  for (const auto& [s, id] : ids_)
    if (s == screen) return id;
  ids_.emplace_back(screen, nextID_);
  return nextID_++;
}

bool LiveDisplays::isBuiltInConnector(const std::string& name) {
  for (const char* prefix : {"eDP", "LVDS", "DSI"})
    if (name.rfind(prefix, 0) == 0) return true;
  return false;
}

Uuid LiveDisplays::uuidForScreen(const std::string& manufacturer, const std::string& model,
                                 const std::string& serialNumber, const std::string& name) {
  QCryptographicHash hash(QCryptographicHash::Sha1);
  for (const auto* part : {&manufacturer, &model, &serialNumber, &name}) {
    hash.addData(QByteArrayView(part->data(), static_cast<qsizetype>(part->size())));
    hash.addData(QByteArrayView("\0", 1));
  }
  const QByteArray digest = hash.result();
  Uuid uuid;
  for (size_t i = 0; i < 16; ++i) uuid.bytes[i] = static_cast<uint8_t>(digest[static_cast<qsizetype>(i)]);
  uuid.bytes[6] = static_cast<uint8_t>((uuid.bytes[6] & 0x0F) | 0x50);  // version 5
  uuid.bytes[8] = static_cast<uint8_t>((uuid.bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
  return uuid;
}

void LiveDisplays::refresh(QScreen* leaving) {
  std::vector<QScreen*> list;
  for (QScreen* s : QGuiApplication::screens())
    if (s != leaving) list.push_back(s);
  if (QScreen* primary = QGuiApplication::primaryScreen(); primary && primary != leaving) {
    auto it = std::find(list.begin(), list.end(), primary);
    if (it != list.end()) std::rotate(list.begin(), it, it + 1);
  }
  std::vector<Entry> entries;
  {
    std::scoped_lock guard(lock);
    const QPoint origin = list.empty() ? QPoint() : list.front()->geometry().topLeft();
    for (QScreen* s : list) {
      const QRect g = s->geometry().translated(-origin);
      const QRect a = s->availableGeometry().translated(-origin);
      Entry e;
      e.id = idFor(s);
      e.bounds = Rect(g.x(), g.y(), g.width(), g.height());
      e.availableBounds = Rect(a.x(), a.y(), a.width(), a.height());
      e.name = s->name().toStdString();
      e.scale = s->devicePixelRatio();
      if (s->refreshRate() > 0) e.framesPerSecond = s->refreshRate();
      e.builtin = isBuiltInConnector(e.name);
      e.uuid = uuidForScreen(s->manufacturer().toStdString(), s->model().toStdString(),
                             s->serialNumber().toStdString(), e.name);
      entries.push_back(std::move(e));
    }
    entries_ = entries;
  }
  observers_.notify();
}

std::vector<Screen> LiveDisplays::screens() const {
  std::scoped_lock guard(lock);
  std::vector<Screen> out;
  if (entries_.empty()) return out;
  const double mainMaxY = entries_.front().bounds.maxY();
  for (const auto& e : entries_)
    out.push_back(Screen{.number = e.id,
                         .frame = platform::DisplayCoordinates::flip(e.bounds, mainMaxY),
                         .visibleFrame = platform::DisplayCoordinates::flip(e.availableBounds, mainMaxY),
                         .localizedName = e.name,
                         .backingScaleFactor = e.scale,
                         .maximumFramesPerSecond = e.framesPerSecond});
  return out;
}

std::optional<Screen> LiveDisplays::mainScreen() const {
  // Without a notion of the key window's screen here, the main display's.
  auto list = screens();
  if (list.empty()) return std::nullopt;
  return list.front();
}

std::optional<std::vector<DisplayID>> LiveDisplays::activeDisplayList() const {
  std::scoped_lock guard(lock);
  std::vector<DisplayID> ids;
  for (const auto& e : entries_) ids.push_back(e.id);
  return ids;
}

DisplayID LiveDisplays::mainDisplayID() const {
  std::scoped_lock guard(lock);
  return entries_.empty() ? 0 : entries_.front().id;
}

Rect LiveDisplays::displayBounds(DisplayID display) const {
  std::scoped_lock guard(lock);
  for (const auto& e : entries_)
    if (e.id == display) return e.bounds;
  return {};
}

bool LiveDisplays::displayIsBuiltin(DisplayID display) const {
  std::scoped_lock guard(lock);
  for (const auto& e : entries_)
    if (e.id == display) return e.builtin;
  return false;
}

std::optional<Uuid> LiveDisplays::displayUUID(DisplayID display) const {
  std::scoped_lock guard(lock);
  for (const auto& e : entries_)
    if (e.id == display) return e.uuid;
  return std::nullopt;
}

Subscription LiveDisplays::addScreenParametersObserver(Observer observer) { return observers_.add(std::move(observer)); }

}  // namespace corvane::live
