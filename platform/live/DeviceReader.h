#pragma once
// The reader of the input devices' nodes: a thread of its own waits on every open node (epoll) and
// drains it as records come into one queue the main thread takes them from, so that a main thread
// that stalls (a slow step, a loaded or emulated machine) loses nothing to the kernel's buffer of a
// grabbed node, whose records reach the desktop only as the program relays them. It owns the
// thread, the queue and what it knows of each node (read, paused, gone, over its bound); it never
// opens or closes a node, and decides nothing about what the records mean: the main thread still
// grabs, mirrors and translates, taking chunks in the order they were read (`next`), each chunk
// whole records of one read with the kernel's stamps.
//
// The main thread takes what waits for a node in one step (`readAndTake`: what was queued, then
// what is on the node, read under the queue's lock), as a grab's steps read what waits before the
// grab. Where no read may come between two of its own steps (asking the kernel's key state, which
// drops the key records not read yet; closing a node), it pauses the node (`Paused`): no read of
// it is under way then, or comes until it is resumed. A read that finds the node
// gone (ENODEV, the end of the file) queues the node's end, in order, for the main thread to
// remove the device. What is queued for a node is bounded; beyond that what is read is dropped
// and the queue says so as the kernel's buffer does, with a SYN_DROPPED record (`kOwnDrop`, the chunk
// marked `overflowed`), so that the translation resynchronises rather than losing a release silently.
//
// Records of several nodes are handed out in the order the kernel stamped them (`next`), each
// node's in the order read: what one node had queued before another's earlier report was read
// does not come first. A chunk holds one report at most, so the order holds report by report.
// Nodes whose stamps are on a clock of their own (`add`) are handed out in the order read.
//
// After records were dropped (the kernel's SYN_DROPPED, or this queue's own), the main thread
// makes up what was lost from the key state it asks the kernel once it reaches the report that
// ends the drop; by then later records may wait in the queue, already counted in that state.
// `keysAtResync` gives the state as it stood at that report: the kernel's, with the keys those
// later records change as they were before them (their records follow, so nothing counts twice);
// a key the kernel changed in records it dropped as it was asked gets a record of its own after
// what was queued.
//
// The main thread is woken through `readyDescriptor` (an eventfd, readable while something may be
// queued). `readNow` reads every node on the calling thread at once, so that what was sent is in
// the queue when the call returns, as tests that send records and then pump expect.

#include <linux/input.h>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <vector>

namespace corvane::live {

class DeviceReader final {
 public:
  // Records taken by one read(2).
  static constexpr size_t kRecordsPerRead = 64;
  // Records queued per node at most: over four seconds of a 1 kHz mouse's reports (motion in two
  // axes and the report's end).
  static constexpr size_t kQueuedPerNode = 16384;
  // The value of the SYN_DROPPED record that says the queue dropped records (the kernel's is 0).
  static constexpr int32_t kOwnDrop = 1;

  struct Chunk {
    int number = -1;  // N of eventN
    // The node was found gone; no records.
    bool gone = false;
    // Records were dropped before these, which begin with SYN_DROPPED.
    bool overflowed = false;
    std::vector<input_event> records;
  };

  DeviceReader();
  ~DeviceReader();
  DeviceReader(const DeviceReader&) = delete;
  DeviceReader& operator=(const DeviceReader&) = delete;

  // Starts the thread; `stop` ends and joins it (what is queued stays to be taken). Nodes added
  // before the start are read once it runs (or by `readNow`).
  void start();
  void stop();
  bool running() const { return thread_.joinable(); }

  int readyDescriptor() const { return ready_; }
  // Empties `readyDescriptor` before the queue is taken.
  void clearReady();

  // Reads the node's descriptor from now on (the caller keeps it open until `remove`).
  // `monotonicStamps`: its records are stamped on the monotonic clock, as other nodes' are.
  void add(int number, int fd, bool monotonicStamps = true);
  // Reads it no longer and forgets what was queued for it; no read of it is under way on return.
  void remove(int number);
  // While one is alive for a node, it is not read (they nest).
  class Paused {
   public:
    Paused(DeviceReader& reader, int number) : reader_(reader), number_(number) { reader_.pause(number_); }
    ~Paused() { reader_.resume(number_); }
    Paused(const Paused&) = delete;
    Paused& operator=(const Paused&) = delete;

   private:
    DeviceReader& reader_;
    int number_;
  };
  void pause(int number);
  void resume(int number);

  // Reads every node not paused on the calling thread, into the queue.
  void readNow();
  // What was queued for one node, then what waits on it, read on the calling thread: all of it
  // until now, in order, taken out of the queue (no read of it by the thread comes between).
  std::vector<Chunk> readAndTake(int number);
  // The chunk stamped first among the oldest of each node, if any.
  std::optional<Chunk> next();
  // The key state as it stood at the report that ended the node's oldest drop not yet made up:
  // what `ask` says (the kernel's now, asked as nothing is read), the keys changed by records
  // read since then as they were before them. Without a drop, what `ask` says.
  using KeyState = std::optional<std::set<uint16_t>>;
  KeyState keysAtResync(int number, const std::function<KeyState()>& ask);
  // The chunks queued for one node, in order, taken out of the queue.
  std::vector<Chunk> take(int number);
  // Records queued for a node now; chunks queued in all.
  size_t queued(int number) const;
  size_t chunks() const;

 private:
  struct Queued {
    uint64_t order = 0;  // of reading, over all nodes
    Chunk chunk;
  };
  struct Node {
    int number = -1;
    int fd = -1;
    bool monotonic = true;
    int paused = 0;
    bool watched = false;  // in the thread's epoll
    bool gone = false;
    bool dropping = false;  // over the bound: reads are dropped until the queue has room
    size_t queued = 0;
    std::deque<Queued> chunks;
    // Drops not yet made up: a drop seen, its ending report not yet (`awaitingReport`); for each
    // ending report queued, where the key records queued after it begin in `keysSince`.
    bool awaitingReport = false;
    std::deque<size_t> resyncPoints;
    std::vector<input_event> keysSince;
  };
  void run();
  // Drains a node (the lock held); whether anything was queued.
  bool drain(Node& node);
  void append(Node& node, const input_event* records, size_t count);
  void queueChunk(Node& node, Chunk chunk);
  void follow(Node& node, const input_event& record);
  void watch(Node& node, bool on);
  void signalReady();
  std::vector<Chunk> takeLocked(int number);

  mutable std::mutex lock;
  std::map<int, Node> nodes_;  // by number
  size_t chunks_ = 0;  // queued over all nodes
  uint64_t order_ = 0;
  bool stopping_ = false;
  int epoll_ = -1;
  int wake_ = -1;  // wakes the thread to stop
  int ready_ = -1;  // wakes the main thread
  std::thread thread_;
};

}  // namespace corvane::live
