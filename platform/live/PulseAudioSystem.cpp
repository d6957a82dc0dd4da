#include "platform/live/PulseAudioSystem.h"

#include <pulse/context.h>
#include <pulse/error.h>
#include <pulse/introspect.h>
#include <pulse/proplist.h>
#include <pulse/rtclock.h>
#include <pulse/subscribe.h>
#include <pulse/thread-mainloop.h>
#include <pulse/volume.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

namespace corvane::live {

// Everything below runs with the loop's lock held: the library's callbacks on its thread hold it
// already, the public functions take it.
struct PulseAudioSystem::Impl {
  // What the server said of one sink or source.
  struct Device {
    bool isSource = false;
    uint32_t index = 0;
    std::string name;         // the server's name, by which the defaults are given
    std::string description;  // the name a person reads
    pa_cvolume volume{};
    bool mute = false;
    uint8_t channels = 0;
    bool monitor = false;  // a sink's monitor source
  };

  using Key = std::pair<bool, uint32_t>;  // (is a source, the server's index)

  static pa_usec_t microseconds(double seconds) { return static_cast<pa_usec_t>(std::max(0.0, seconds) * 1e6); }

  // A write's answer.
  struct Outcome {
    pa_threaded_mainloop* loop = nullptr;
    bool finished = false;
    bool success = false;
  };

  static void answered(pa_context*, int success, void* userdata) {
    auto* outcome = static_cast<Outcome*>(userdata);
    outcome->finished = true;
    outcome->success = success != 0;
    pa_threaded_mainloop_signal(outcome->loop, 0);
  }

  template <typename Info>
  static Device deviceOf(const Info& info, bool isSource) {
    Device d;
    d.isSource = isSource;
    d.index = info.index;
    d.name = info.name ? info.name : "";
    d.description = info.description && *info.description ? info.description : d.name;
    d.volume = info.volume;
    d.mute = info.mute != 0;
    d.channels = info.channel_map.channels;
    return d;
  }

  // Holds the loop's lock for a scope.
  class Locked {
   public:
    explicit Locked(pa_threaded_mainloop* loop) : loop_(loop) { pa_threaded_mainloop_lock(loop_); }
    ~Locked() { pa_threaded_mainloop_unlock(loop_); }
    Locked(const Locked&) = delete;
    Locked& operator=(const Locked&) = delete;

   private:
    pa_threaded_mainloop* loop_;
  };

  Options options;
  platform::Logger logger;
  pa_threaded_mainloop* loop = nullptr;
  pa_context* context = nullptr;
  pa_time_event* reconnectTimer = nullptr;
  bool closing = false;

  // The copy.
  bool connected = false;
  int pendingLists = 0;  // of the first copy after connecting
  std::map<uint32_t, Device> sinks;
  std::map<uint32_t, Device> sources;
  std::string defaultSink;
  std::string defaultSource;
  // Device ids: given once per device (per connection to the server), never reused, so that an id
  // of a device that went, or of a server that went, names nothing rather than another device.
  std::map<Key, platform::AudioDeviceID> ids;
  std::map<platform::AudioDeviceID, Key> keys;
  platform::AudioDeviceID nextID = 1;
  bool loggedConnected = false;
  bool loggedUnreachable = false;

  Impl(Options o, platform::Logger l) : options(std::move(o)), logger(std::move(l)) {}

  // --- connecting (on the loop's thread once the loop runs)
  void connect();
  void dropContext();
  void stateChanged();
  void scheduleReconnect();
  void fetchAll();
  void listDone();

  // --- the copy
  void store(const Device& device);
  void remove(bool isSource, uint32_t index);
  platform::AudioDeviceID idOf(bool isSource, uint32_t index);
  const Device* device(platform::AudioDeviceID id) const;
  const Device* onMainElement(platform::AudioDeviceID id, const platform::AudioPropertyAddress& address) const;
  std::optional<platform::AudioDeviceID> defaultDevice(bool isSource) const;

  // Waits (from another thread than the loop's) until `finished` says so, the connection
  // breaks or the time-out passes; false unless finished.
  bool wait(const std::function<bool()>& finished);
  // Sends one write and waits for its answer.
  bool write(const std::function<pa_operation*(pa_context_success_cb_t, void*)>& send);

  static void onState(pa_context*, void* self) { static_cast<Impl*>(self)->stateChanged(); }
  static void onEvent(pa_context*, pa_subscription_event_type_t type, uint32_t index, void* self);
  static void onServer(pa_context*, const pa_server_info* info, void* self);
  static void onSink(pa_context*, const pa_sink_info* info, int end, void* self);
  static void onSource(pa_context*, const pa_source_info* info, int end, void* self);
  static void onSinkList(pa_context* c, const pa_sink_info* info, int end, void* self);
  static void onSourceList(pa_context* c, const pa_source_info* info, int end, void* self);
  static void onReconnect(pa_mainloop_api* api, pa_time_event* event, const struct timeval*, void* self);
};

void PulseAudioSystem::Impl::connect() {
  pa_proplist* properties = pa_proplist_new();
  pa_proplist_sets(properties, PA_PROP_APPLICATION_NAME, options.applicationName.c_str());
  if (!options.applicationIdentifier.empty())
    pa_proplist_sets(properties, PA_PROP_APPLICATION_ID, options.applicationIdentifier.c_str());
  context =
      pa_context_new_with_proplist(pa_threaded_mainloop_get_api(loop), options.applicationName.c_str(), properties);
  pa_proplist_free(properties);
  if (!context) return;
  pa_context_set_state_callback(context, &Impl::onState, this);
  pa_context_set_subscribe_callback(context, &Impl::onEvent, this);
  if (pa_context_connect(context, options.server.empty() ? nullptr : options.server.c_str(), PA_CONTEXT_NOAUTOSPAWN,
                         nullptr) < 0) {
    stateChanged();
  }
}

void PulseAudioSystem::Impl::dropContext() {
  if (!context) return;
  pa_context_set_state_callback(context, nullptr, nullptr);
  pa_context_set_subscribe_callback(context, nullptr, nullptr);
  pa_context_disconnect(context);
  pa_context_unref(context);
  context = nullptr;
}

void PulseAudioSystem::Impl::stateChanged() {
  const pa_context_state_t state = context ? pa_context_get_state(context) : PA_CONTEXT_FAILED;
  switch (state) {
    case PA_CONTEXT_READY: {
      pa_operation* subscribed = pa_context_subscribe(
          context,
          static_cast<pa_subscription_mask_t>(PA_SUBSCRIPTION_MASK_SINK | PA_SUBSCRIPTION_MASK_SOURCE |
                                              PA_SUBSCRIPTION_MASK_SERVER),
          nullptr, nullptr);
      if (subscribed) pa_operation_unref(subscribed);
      fetchAll();
      break;
    }
    case PA_CONTEXT_FAILED:
    case PA_CONTEXT_TERMINATED: {
      const bool wasConnected = connected;
      connected = false;
      pendingLists = 0;
      sinks.clear();
      sources.clear();
      // A server that comes back numbers its devices anew: an id held from before names nothing,
      // never whichever device the server gives that index next.
      ids.clear();
      keys.clear();
      defaultSink.clear();
      defaultSource.clear();
      const std::string reason = context ? pa_strerror(pa_context_errno(context)) : "no client";
      if (wasConnected) {
        logger.notice("The sound server went away (" + reason + "); trying again every few seconds");
      } else if (!loggedUnreachable) {
        loggedUnreachable = true;
        logger.notice("No sound server answered at " +
                      (options.server.empty() ? "the desktop's address" : options.server) + " (" + reason +
                      "): volume and microphone steps need one; trying again every few seconds");
      }
      if (!closing) scheduleReconnect();
      break;
    }
    case PA_CONTEXT_UNCONNECTED:
    case PA_CONTEXT_CONNECTING:
    case PA_CONTEXT_AUTHORIZING:
    case PA_CONTEXT_SETTING_NAME:
      break;
  }
  pa_threaded_mainloop_signal(loop, 0);
}

void PulseAudioSystem::Impl::scheduleReconnect() {
  if (reconnectTimer || !context) return;
  reconnectTimer = pa_context_rttime_new(context, pa_rtclock_now() + microseconds(options.reconnectSeconds),
                                         &Impl::onReconnect, this);
}

void PulseAudioSystem::Impl::onReconnect(pa_mainloop_api* api, pa_time_event* event, const struct timeval*, void* raw) {
  auto* self = static_cast<Impl*>(raw);
  api->time_free(event);
  self->reconnectTimer = nullptr;
  if (self->closing) return;
  self->dropContext();
  self->connect();
}

void PulseAudioSystem::Impl::fetchAll() {
  pendingLists = 3;
  for (pa_operation* op : {pa_context_get_server_info(context, &Impl::onServer, this),
                           pa_context_get_sink_info_list(context, &Impl::onSinkList, this),
                           pa_context_get_source_info_list(context, &Impl::onSourceList, this)}) {
    if (op) {
      pa_operation_unref(op);
    } else {
      listDone();
    }
  }
}

void PulseAudioSystem::Impl::listDone() {
  if (pendingLists == 0 || --pendingLists > 0) return;
  connected = true;
  if (!loggedConnected) {
    loggedConnected = true;
    logger.notice("Volume and microphone follow the sound server " +
                  std::string(context ? pa_context_get_server(context) : "") + " (outputs: " +
                  std::to_string(sinks.size()) + ", inputs: " + std::to_string(sources.size()) + ")");
  } else {
    logger.notice("The sound server is back");
  }
  pa_threaded_mainloop_signal(loop, 0);
}

void PulseAudioSystem::Impl::onEvent(pa_context* c, pa_subscription_event_type_t type, uint32_t index, void* raw) {
  auto* self = static_cast<Impl*>(raw);
  const auto facility = type & PA_SUBSCRIPTION_EVENT_FACILITY_MASK;
  const auto kind = type & PA_SUBSCRIPTION_EVENT_TYPE_MASK;
  pa_operation* op = nullptr;
  switch (facility) {
    case PA_SUBSCRIPTION_EVENT_SINK:
      if (kind == PA_SUBSCRIPTION_EVENT_REMOVE) {
        self->remove(false, index);
      } else {
        op = pa_context_get_sink_info_by_index(c, index, &Impl::onSink, raw);
      }
      break;
    case PA_SUBSCRIPTION_EVENT_SOURCE:
      if (kind == PA_SUBSCRIPTION_EVENT_REMOVE) {
        self->remove(true, index);
      } else {
        op = pa_context_get_source_info_by_index(c, index, &Impl::onSource, raw);
      }
      break;
    case PA_SUBSCRIPTION_EVENT_SERVER:
      op = pa_context_get_server_info(c, &Impl::onServer, raw);
      break;
    default:
      break;
  }
  if (op) pa_operation_unref(op);
}

void PulseAudioSystem::Impl::onServer(pa_context*, const pa_server_info* info, void* raw) {
  auto* self = static_cast<Impl*>(raw);
  if (info) {
    self->defaultSink = info->default_sink_name ? info->default_sink_name : "";
    self->defaultSource = info->default_source_name ? info->default_source_name : "";
  }
  self->listDone();
}

void PulseAudioSystem::Impl::onSink(pa_context*, const pa_sink_info* info, int, void* raw) {
  if (info) static_cast<Impl*>(raw)->store(deviceOf(*info, false));
}

void PulseAudioSystem::Impl::onSource(pa_context*, const pa_source_info* info, int, void* raw) {
  if (!info) return;
  Device d = deviceOf(*info, true);
  d.monitor = info->monitor_of_sink != PA_INVALID_INDEX;
  static_cast<Impl*>(raw)->store(d);
}

void PulseAudioSystem::Impl::onSinkList(pa_context* c, const pa_sink_info* info, int end, void* raw) {
  onSink(c, info, end, raw);
  if (end) static_cast<Impl*>(raw)->listDone();
}

void PulseAudioSystem::Impl::onSourceList(pa_context* c, const pa_source_info* info, int end, void* raw) {
  onSource(c, info, end, raw);
  if (end) static_cast<Impl*>(raw)->listDone();
}

void PulseAudioSystem::Impl::store(const Device& device) {
  (device.isSource ? sources : sinks)[device.index] = device;
  (void)idOf(device.isSource, device.index);
}

void PulseAudioSystem::Impl::remove(bool isSource, uint32_t index) {
  (isSource ? sources : sinks).erase(index);
  if (auto it = ids.find({isSource, index}); it != ids.end()) {
    keys.erase(it->second);
    ids.erase(it);
  }
}

platform::AudioDeviceID PulseAudioSystem::Impl::idOf(bool isSource, uint32_t index) {
  auto [it, added] = ids.try_emplace({isSource, index}, nextID);
  if (added) {
    keys[nextID] = {isSource, index};
    ++nextID;
  }
  return it->second;
}

const PulseAudioSystem::Impl::Device* PulseAudioSystem::Impl::device(platform::AudioDeviceID id) const {
  if (!connected) return nullptr;
  auto key = keys.find(id);
  if (key == keys.end()) return nullptr;
  const auto& devices = key->second.first ? sources : sinks;
  auto it = devices.find(key->second.second);
  return it == devices.end() ? nullptr : &it->second;
}

const PulseAudioSystem::Impl::Device* PulseAudioSystem::Impl::onMainElement(
    platform::AudioDeviceID id, const platform::AudioPropertyAddress& address) const {
  const Device* d = device(id);
  if (!d || address.element != 0) return nullptr;
  const auto scope = d->isSource ? platform::AudioScope::input : platform::AudioScope::output;
  return address.scope == scope ? d : nullptr;
}

std::optional<platform::AudioDeviceID> PulseAudioSystem::Impl::defaultDevice(bool isSource) const {
  if (!connected) return std::nullopt;
  const std::string& name = isSource ? defaultSource : defaultSink;
  for (const auto& [index, d] : isSource ? sources : sinks) {
    if (d.name != name || d.monitor) continue;
    auto id = ids.find({isSource, index});
    if (id != ids.end()) return id->second;
  }
  return platform::AudioDeviceID{0};
}

bool PulseAudioSystem::Impl::wait(const std::function<bool()>& finished) {
  struct Expiry {
    pa_threaded_mainloop* loop;
    bool expired = false;
  } expiry{loop};
  pa_time_event* timer = pa_context_rttime_new(
      context, pa_rtclock_now() + microseconds(options.timeoutSeconds),
      [](pa_mainloop_api*, pa_time_event*, const struct timeval*, void* raw) {
        auto* e = static_cast<Expiry*>(raw);
        e->expired = true;
        pa_threaded_mainloop_signal(e->loop, 0);
      },
      &expiry);
  const pa_context* watched = context;
  const auto broken = [&] {
    if (!context || context != watched) return true;
    const pa_context_state_t state = pa_context_get_state(context);
    return state == PA_CONTEXT_FAILED || state == PA_CONTEXT_TERMINATED;
  };
  while (!finished() && !expiry.expired && !broken()) pa_threaded_mainloop_wait(loop);
  if (timer) pa_threaded_mainloop_get_api(loop)->time_free(timer);
  return finished();
}

bool PulseAudioSystem::Impl::write(const std::function<pa_operation*(pa_context_success_cb_t, void*)>& send) {
  Outcome outcome{loop};
  pa_operation* op = send(&answered, &outcome);
  if (!op) return false;
  const bool finished = wait([&] { return outcome.finished; });
  // A write that was not answered in time will not be: its answer must not reach the outcome.
  if (!finished) pa_operation_cancel(op);
  pa_operation_unref(op);
  return finished && outcome.success;
}

// ------------------------------------------------------------------------------------------------

PulseAudioSystem::PulseAudioSystem(Options options, platform::Logger logger)
    : impl_(std::make_unique<Impl>(std::move(options), std::move(logger))) {
  impl_->loop = pa_threaded_mainloop_new();
  if (!impl_->loop) {
    impl_->logger.error("The sound server's client library could not start");
    return;
  }
  pa_threaded_mainloop_set_name(impl_->loop, "corvane-sound");
  if (pa_threaded_mainloop_start(impl_->loop) < 0) {
    pa_threaded_mainloop_free(impl_->loop);
    impl_->loop = nullptr;
    impl_->logger.error("The sound server's client library could not start");
    return;
  }
  Impl::Locked locked(impl_->loop);
  impl_->connect();
  if (impl_->context) impl_->wait([this] { return impl_->connected; });
}

PulseAudioSystem::~PulseAudioSystem() {
  if (!impl_->loop) return;
  {
    Impl::Locked locked(impl_->loop);
    impl_->closing = true;
    if (impl_->reconnectTimer) {
      pa_threaded_mainloop_get_api(impl_->loop)->time_free(impl_->reconnectTimer);
      impl_->reconnectTimer = nullptr;
    }
    impl_->dropContext();
  }
  pa_threaded_mainloop_stop(impl_->loop);
  pa_threaded_mainloop_free(impl_->loop);
}

bool PulseAudioSystem::isConnected() const {
  if (!impl_->loop) return false;
  Impl::Locked locked(impl_->loop);
  return impl_->connected;
}

std::optional<platform::AudioDeviceID> PulseAudioSystem::defaultInputDevice() const {
  if (!impl_->loop) return std::nullopt;
  Impl::Locked locked(impl_->loop);
  return impl_->defaultDevice(true);
}

std::optional<platform::AudioDeviceID> PulseAudioSystem::defaultOutputDevice() const {
  if (!impl_->loop) return std::nullopt;
  Impl::Locked locked(impl_->loop);
  return impl_->defaultDevice(false);
}

std::optional<std::string> PulseAudioSystem::deviceName(platform::AudioDeviceID device) const {
  if (!impl_->loop) return std::nullopt;
  Impl::Locked locked(impl_->loop);
  const Impl::Device* d = impl_->device(device);
  if (!d) return std::nullopt;
  return d->description;
}

std::optional<std::vector<uint32_t>> PulseAudioSystem::inputStreamChannelCounts(platform::AudioDeviceID device) const {
  if (!impl_->loop) return std::nullopt;
  Impl::Locked locked(impl_->loop);
  const Impl::Device* d = impl_->device(device);
  if (!d) return std::nullopt;
  if (!d->isSource) return std::vector<uint32_t>{};
  return std::vector<uint32_t>{d->channels};
}

bool PulseAudioSystem::hasProperty(platform::AudioDeviceID device,
                                   const platform::AudioPropertyAddress& address) const {
  if (!impl_->loop) return false;
  Impl::Locked locked(impl_->loop);
  return impl_->onMainElement(device, address) != nullptr;
}

std::optional<bool> PulseAudioSystem::isPropertySettable(platform::AudioDeviceID device,
                                                         const platform::AudioPropertyAddress& address) const {
  if (!impl_->loop) return std::nullopt;
  Impl::Locked locked(impl_->loop);
  if (!impl_->device(device)) return std::nullopt;
  return impl_->onMainElement(device, address) != nullptr;
}

std::optional<uint32_t> PulseAudioSystem::readMute(platform::AudioDeviceID device,
                                                   const platform::AudioPropertyAddress& address) const {
  if (!impl_->loop || address.selector != platform::AudioSelector::mute) return std::nullopt;
  Impl::Locked locked(impl_->loop);
  const Impl::Device* d = impl_->onMainElement(device, address);
  if (!d) return std::nullopt;
  return d->mute ? 1u : 0u;
}

std::optional<float> PulseAudioSystem::readVolume(platform::AudioDeviceID device,
                                                  const platform::AudioPropertyAddress& address) const {
  if (!impl_->loop || address.selector != platform::AudioSelector::volumeScalar) return std::nullopt;
  Impl::Locked locked(impl_->loop);
  const Impl::Device* d = impl_->onMainElement(device, address);
  if (!d || !pa_cvolume_valid(&d->volume)) return std::nullopt;
  const double level = static_cast<double>(pa_cvolume_max(&d->volume)) / PA_VOLUME_NORM;
  return static_cast<float>(std::min(level, 1.0));
}

bool PulseAudioSystem::writeMute(platform::AudioDeviceID device, const platform::AudioPropertyAddress& address,
                                 uint32_t value) {
  if (!impl_->loop || address.selector != platform::AudioSelector::mute) return false;
  Impl::Locked locked(impl_->loop);
  const Impl::Device* d = impl_->onMainElement(device, address);
  if (!d) return false;
  const bool isSource = d->isSource;
  const uint32_t index = d->index;
  const int mute = value != 0 ? 1 : 0;
  const bool written = impl_->write([&](pa_context_success_cb_t done, void* outcome) {
    return isSource ? pa_context_set_source_mute_by_index(impl_->context, index, mute, done, outcome)
                    : pa_context_set_sink_mute_by_index(impl_->context, index, mute, done, outcome);
  });
  // The server's change event confirms it; until then the copy says what was written.
  if (written) {
    auto& devices = isSource ? impl_->sources : impl_->sinks;
    if (auto it = devices.find(index); it != devices.end()) it->second.mute = mute != 0;
  }
  return written;
}

bool PulseAudioSystem::writeVolume(platform::AudioDeviceID device, const platform::AudioPropertyAddress& address,
                                   float value) {
  if (!impl_->loop || address.selector != platform::AudioSelector::volumeScalar || !std::isfinite(value)) return false;
  Impl::Locked locked(impl_->loop);
  const Impl::Device* d = impl_->onMainElement(device, address);
  if (!d) return false;
  const bool isSource = d->isSource;
  const uint32_t index = d->index;
  const auto target =
      static_cast<pa_volume_t>(std::lround(std::clamp(static_cast<double>(value), 0.0, 1.0) * PA_VOLUME_NORM));
  pa_cvolume volume = d->volume;
  if (!pa_cvolume_valid(&volume)) return false;
  // Every channel alike, the balance kept; silent channels have no balance to keep.
  if (pa_cvolume_max(&volume) == PA_VOLUME_MUTED) {
    pa_cvolume_set(&volume, volume.channels, target);
  } else {
    pa_cvolume_scale(&volume, target);
  }
  const bool written = impl_->write([&](pa_context_success_cb_t done, void* outcome) {
    return isSource ? pa_context_set_source_volume_by_index(impl_->context, index, &volume, done, outcome)
                    : pa_context_set_sink_volume_by_index(impl_->context, index, &volume, done, outcome);
  });
  if (written) {
    auto& devices = isSource ? impl_->sources : impl_->sinks;
    if (auto it = devices.find(index); it != devices.end()) it->second.volume = volume;
  }
  return written;
}

}  // namespace corvane::live
