#pragma once
// The event system of the program on this machine. The stream of events and its taps are every
// back-end's (`platform::EventSystemBase`), fed with the machine's real input when live input is on
// (`LiveInput`: evdev devices read, mice grabbed while an active tap wants them and keyboards
// only while a behaviour may swallow a key (it has the pointer, or holds a `claimKeys` claim),
// what passes written to virtual mirrors, what the program posts written to a virtual keyboard
// and mouse through uinput). Without live input (no options, or no permission) taps see only what the
// program posts and posted events go no further. Also real: the application-local event
// monitor (a Qt application event filter: key and mouse events of the program's own windows,
// key codes through QtKeyCodes), the pointer's position and warp (QCursor), hiding the pointer
// (on an X display over every window, `X11Cursor`; elsewhere over the program's windows only;
// asked from any thread, done on the main queue),
// and the modifier state (with live input the keyboards', else the one Qt reports). With live input the pointer's
// position is the one followed from the mice's motion, so no event the program makes or reads
// waits for the display server: where the display server gives a position it only corrects the
// followed one (an X display is asked without waiting, at most every 50 ms while input is read,
// and its answer taken when it has come). Where it gives none (Wayland) a warp becomes relative
// motion through the posting device. Key events carry no position.

#include <memory>
#include <vector>

#include "platform/EventSystemBase.h"
#include "platform/live/LiveDispatch.h"
#include "platform/live/LiveInput.h"

class QObject;
class QEvent;
class QSocketNotifier;

namespace corvane::live {

class X11Connection;
class X11Cursor;
namespace LiveEventSystemDetail {
class WhenLoopIsIdle;
}

class LiveEventSystem final : public platform::EventSystemBase {
 public:
  struct Input {
    LiveInput::Options devices;
    platform::Logger logger;
    // A socket notifier on the Qt main thread pumps the devices; off, the owner calls
    // pumpInput() (tests, benchmarks).
    bool watchWithEventLoop = true;
    // Monotonic nanoseconds minus event ticks; by default what makes a record's time read as
    // the clock's uptime.
    std::optional<int64_t> tickOffsetNanoseconds = std::nullopt;
    // Whether the display server gives the pointer's position and moves it; none: asked of the
    // Qt platform (Wayland does not).
    std::optional<bool> displayGivesPointer = std::nullopt;
  };

  LiveEventSystem(const platform::Clock& clock, platform::DispatchQueue& mainQueue,
                  std::optional<Input> input = std::nullopt);
  ~LiveEventSystem() override;

  // What the machine answers itself; the rest is the stream's.
  std::optional<platform::Event> createEvent(const platform::EventSource* source) override;
  std::optional<platform::Event> createScrollWheelEvent(const platform::EventSource* source,
                                                        platform::ScrollEventUnit unit, int wheelCount,
                                                        int32_t wheel1, int32_t wheel2, int32_t wheel3) override;
  double doubleClickInterval() const override;
  platform::EventFlags flagsState(platform::EventSourceStateID state) const override;
  std::shared_ptr<platform::EventTap> tapCreate(platform::EventTapLocation location,
                                                platform::EventTapPlacement placement,
                                                platform::EventTapOptions options, platform::EventMask mask,
                                                platform::EventTapCallback callback) override;
  void tapEnable(platform::EventTap& tap, bool enable) override;
  void tapInvalidate(platform::EventTap& tap) override;
  std::unique_ptr<platform::LocalEventMonitor> addLocalMonitor(platform::EventMask mask,
                                                               platform::LocalEventHandler handler) override;
  Point cursorPosition() const override;
  // On the main queue whatever thread asks (from another, done when the main queue runs it).
  bool warpCursor(Point location) override;
  void hideCursor() override;
  void showCursor() override;
  Subscription claimKeys() override;

  // The translation the application filter makes of one Qt event (none for events it leaves
  // alone), for tests. `watched` is the receiving window.
  static std::optional<platform::LocalEvent> localEvent(QObject* watched, QEvent* event, uint64_t timestamp);

  struct Monitors;

  // The X display whose pointer position corrects the one followed from the mice (the display
  // the program acts on); without one, Qt's answer does, asked as seldom.
  void correctPointerFrom(std::shared_ptr<X11Connection> display);
  // The X display on which hiding the pointer hides it over every window; without one (Wayland)
  // a blank cursor of the program's own windows hides it over those.
  void hideCursorThrough(std::shared_ptr<X11Connection> display);

  // The machine's input; none without live input.
  LiveInput* liveInput() { return input_.get(); }
  // One turn of input: what the devices have ready is read and handled, and the work it queues
  // on the main queue is run.
  void pumpInput();
  // Records of one device as if read by a turn (benchmarks feed them without a descriptor).
  void handleRecords(int device, const input_event* records, size_t count);
  // The program is ending: every device is let go at once (what the mirrors hold let go, what
  // came while a grab held mirrored first), so that what the devices send from now on reaches the
  // desktop from them, and the taps are not given their events any more. What the program posted
  // is let go when the input stops.
  void giveInputBack();

 private:
  void updateGrab();
  void correctPointer();
  template <typename Read>
  void inputTurn(Read read);
  struct PointerProbe;

  // Hides and shows change the level on the main queue, whatever thread asks.
  void onMainQueue(void (LiveEventSystem::*change)());
  void hideNow();
  void showNow();

  const platform::Clock& clock_;
  platform::DispatchQueue& main_;
  // The main queue when it is the live one, whose turns input opens.
  LiveDispatch::MainQueue* liveMain_;
  std::shared_ptr<Monitors> monitors_;
  // Hides nest: the first hides the pointer, the show that balances it shows it again. Changed
  // on the main queue alone, as the X cursor and Qt's override cursor are.
  int hideLevel_ = 0;
  std::unique_ptr<X11Cursor> x11Cursor_;
  bool hiddenByQt_ = false;
  // Taps that may swallow or change mouse events, so that mice are grabbed while one is on.
  std::vector<std::weak_ptr<platform::EventTap>> pointerTaps_;
  bool pumping_ = false;
  bool givenBack_ = false;
  bool pointerFromDisplay_ = false;
  // The pointer is followed from the mice and moved relatively (no position from the display).
  bool followsPointer_ = false;
  int keyClaims_ = 0;
  std::shared_ptr<LiveEventSystem*> self_ = std::make_shared<LiveEventSystem*>(this);
  double pointerReadAt_ = -1;
  std::unique_ptr<PointerProbe> probe_;
  // Stopped (stuck keys released, devices ungrabbed) before the stream goes.
  std::unique_ptr<LiveInput> input_;
  Subscription deliveredSubscription_;
  std::unique_ptr<QSocketNotifier> notifier_;
  // Until the loop is first idle after the start, nothing is grabbed.
  std::unique_ptr<LiveEventSystemDetail::WhenLoopIsIdle> startWait_;
};

}  // namespace corvane::live
