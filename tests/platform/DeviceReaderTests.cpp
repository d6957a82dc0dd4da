// The reader of the input nodes over fake nodes whose buffer is as small as a kernel's: what it
// keeps while the main thread takes nothing, how a pause holds a node still, a node's end, and the
// bound of its queue.
#ifdef CORVANE_HAS_LIVE

#include <gtest/gtest.h>

#include <poll.h>

#include "platform/live/DeviceReader.h"
#include "platform/sim/TemporaryFolder.h"
#include "tests/support/FakeEvdevNodes.h"

namespace corvane::live {
namespace device_reader_tests {

FakeEvdevNodes::Device mouse() {
  FakeEvdevNodes::Device d{"Example Mouse", BUS_USB, 0x046d, 0xc077, "", {}};
  d.capabilities.keys = {BTN_LEFT, BTN_RIGHT};
  d.capabilities.relative = {REL_X, REL_Y};
  return d;
}

// A report of its own distance, stamped at its number in milliseconds.
std::vector<input_event> report(int n) {
  const auto at = static_cast<uint64_t>(n) * 1000;
  return {evdevRecord(EV_REL, REL_X, n, at), evdevRecord(EV_REL, REL_Y, -n, at), evdevRecord(EV_SYN, SYN_REPORT, 0, at)};
}

std::vector<input_event> takeAll(DeviceReader& reader, std::vector<DeviceReader::Chunk>* chunks = nullptr) {
  std::vector<input_event> out;
  while (auto chunk = reader.next()) {
    out.insert(out.end(), chunk->records.begin(), chunk->records.end());
    if (chunks) chunks->push_back(std::move(*chunk));
  }
  return out;
}

struct Fixture {
  sim::TemporaryFolder temp;
  FakeEvdevNodes nodes{temp.path()};
  DeviceReader reader;
  int open(int number) { return nodes.open(nodes.deviceFolder() / "input" / ("event" + std::to_string(number))); }
};

// The main thread takes nothing while twenty buffers' worth come: every record is kept, whole,
// with its stamp, in the order sent, and the node's buffer never overflows.
TEST(DeviceReaderTest, KeepsEveryRecordInOrderThroughAStallLongerThanTheNodesBuffer) {
  Fixture f;
  f.nodes.setBufferRecords(128);
  const int number = f.nodes.plug(mouse());
  f.reader.add(number, f.open(number));
  f.reader.start();
  constexpr int kReports = 860;  // 2,580 records
  for (int n = 1; n <= kReports; ++n) {
    ASSERT_TRUE(f.nodes.send(number, report(n)));
    if (n % 20 == 0) ASSERT_TRUE(f.nodes.awaitRead(number)) << "the reader fell behind at report " << n;
  }
  ASSERT_TRUE(f.nodes.awaitRead(number));
  f.reader.stop();
  EXPECT_EQ(f.nodes.droppedRecords(), 0u);
  std::vector<input_event> expected;
  for (int n = 1; n <= kReports; ++n) {
    const auto r = report(n);
    expected.insert(expected.end(), r.begin(), r.end());
  }
  const auto got = takeAll(f.reader);
  ASSERT_EQ(got.size(), expected.size());
  for (size_t i = 0; i < got.size(); ++i) {
    ASSERT_EQ(got[i].type, expected[i].type) << i;
    ASSERT_EQ(got[i].code, expected[i].code) << i;
    ASSERT_EQ(got[i].value, expected[i].value) << i;
    ASSERT_EQ(got[i].input_event_sec, expected[i].input_event_sec) << i;
    ASSERT_EQ(got[i].input_event_usec, expected[i].input_event_usec) << i;
  }
}

// A paused node is not read: what came before the pause is taken out of the queue for it alone,
// what comes during the pause waits on the node for the main thread's own read, and reading
// goes on once the last pause ends. Another node is read meanwhile.
TEST(DeviceReaderTest, APausedNodeWaitsForTheMainThreadsOwnRead) {
  Fixture f;
  const int a = f.nodes.plug(mouse());
  const int b = f.nodes.plug(mouse());
  const int fdA = f.open(a);
  f.reader.add(a, fdA);
  f.reader.add(b, f.open(b));
  f.reader.start();
  for (int n : {1, 2}) {
    ASSERT_TRUE(f.nodes.send(a, report(n)));
    ASSERT_TRUE(f.nodes.awaitRead(a));
  }
  {
    DeviceReader::Paused outer(f.reader, a);
    DeviceReader::Paused inner(f.reader, a);
    ASSERT_TRUE(f.nodes.send(a, report(3)));
    ASSERT_TRUE(f.nodes.send(b, report(10)));
    ASSERT_TRUE(f.nodes.awaitRead(b));
    const auto before = f.reader.take(a);
    ASSERT_EQ(before.size(), 2u);
    EXPECT_EQ(before[0].records[0].value, 1);
    EXPECT_EQ(before[1].records[0].value, 2);
    EXPECT_EQ(f.reader.queued(a), 0u);
    input_event waiting[8];
    ASSERT_EQ(::read(fdA, waiting, sizeof waiting), static_cast<ssize_t>(3 * sizeof(input_event)))
        << "a record sent during the pause was not left on the node";
    EXPECT_EQ(waiting[0].value, 3);
  }
  ASSERT_TRUE(f.nodes.send(a, report(14)));
  ASSERT_TRUE(f.nodes.awaitRead(a)) << "not read again after the pause";
  f.reader.stop();
  std::vector<int> values;
  for (const auto& r : takeAll(f.reader))
    if (r.type == EV_REL && r.code == REL_X) values.push_back(r.value);
  EXPECT_EQ(values, (std::vector<int>{10, 14}));
}

// Several nodes read in one go (the main thread's own read goes node by node): their reports are
// handed out in the order the kernel stamped them, each node's in its own order; a node stamped on
// a clock of its own keeps the order read. Table: which nodes have comparable stamps.
TEST(DeviceReaderTest, ReportsOfSeveralNodesComeInTheOrderTheKernelStampedThem) {
  struct Case {
    const char* name;
    bool keyboardMonotonic;
    std::vector<int> expected;
  };
  for (const Case& c : {Case{"both on the monotonic clock", true, {1, 101, 2, 102, 3}},
                        Case{"the keyboard on its own clock", false, {1, 2, 3, 101, 102}}}) {
    SCOPED_TRACE(c.name);
    Fixture f;
    const int mouseNode = f.nodes.plug(mouse());
    const int keyboardNode = f.nodes.plug(mouse());
    f.reader.add(mouseNode, f.open(mouseNode));
    f.reader.add(keyboardNode, f.open(keyboardNode), c.keyboardMonotonic);
    // The mouse at 1, 3 and 5 ms, the keyboard at 2 and 4 ms, the mouse's first two in one read.
    auto at = [](int value, uint64_t ms) {
      return std::vector<input_event>{evdevRecord(EV_REL, REL_X, value, ms * 1000), evdevRecord(EV_SYN, SYN_REPORT, 0, ms * 1000)};
    };
    auto both = at(1, 1);
    for (const auto& r : at(2, 3)) both.push_back(r);
    ASSERT_TRUE(f.nodes.send(mouseNode, both));
    ASSERT_TRUE(f.nodes.send(keyboardNode, at(101, 2)));
    ASSERT_TRUE(f.nodes.send(keyboardNode, at(102, 4)));
    ASSERT_TRUE(f.nodes.send(mouseNode, at(3, 5)));
    f.reader.readNow();  // the mouse's node first: its number is lower
    std::vector<int> values;
    for (const auto& r : takeAll(f.reader))
      if (r.type == EV_REL) values.push_back(r.value);
    EXPECT_EQ(values, c.expected);
  }
}

// A node found gone queues its end after what it sent, and the main thread is woken for it.
TEST(DeviceReaderTest, ANodeFoundGoneQueuesItsEndAfterItsRecords) {
  Fixture f;
  const int number = f.nodes.plug(mouse());
  f.reader.add(number, f.open(number));
  f.reader.start();
  ASSERT_TRUE(f.nodes.send(number, report(1)));
  f.nodes.unplug(number);
  std::vector<DeviceReader::Chunk> chunks;
  for (int round = 0; round < 100 && (chunks.empty() || !chunks.back().gone); ++round) {
    pollfd ready{f.reader.readyDescriptor(), POLLIN, 0};
    ASSERT_EQ(::poll(&ready, 1, 10'000), 1) << "the main thread was not woken";
    f.reader.clearReady();
    (void)takeAll(f.reader, &chunks);
  }
  ASSERT_EQ(chunks.size(), 2u);
  EXPECT_FALSE(chunks[0].gone);
  EXPECT_EQ(chunks[0].records.size(), 3u);
  EXPECT_TRUE(chunks[1].gone);
  EXPECT_EQ(chunks[1].number, number);
}

// Beyond its bound a node's queue keeps the oldest records, drops what comes and says so with a
// SYN_DROPPED of its own; once the main thread has taken them, records are kept again.
TEST(DeviceReaderTest, AQueueOverItsBoundDropsWhatComesAndSaysSo) {
  Fixture f;
  const int number = f.nodes.plug(mouse());
  f.reader.add(number, f.open(number));
  f.reader.start();
  const size_t reports = DeviceReader::kQueuedPerNode / 3 + 10;
  for (size_t n = 1; n <= reports; ++n) {
    ASSERT_TRUE(f.nodes.send(number, report(static_cast<int>(n))));
    if (n % 20 == 0) ASSERT_TRUE(f.nodes.awaitRead(number));
  }
  ASSERT_TRUE(f.nodes.awaitRead(number));
  ASSERT_TRUE(f.nodes.send(number, report(0)));
  ASSERT_TRUE(f.nodes.awaitRead(number));
  EXPECT_LE(f.reader.queued(number), DeviceReader::kQueuedPerNode + 1);
  std::vector<DeviceReader::Chunk> chunks;
  const auto kept = takeAll(f.reader, &chunks);
  ASSERT_FALSE(chunks.empty());
  EXPECT_TRUE(chunks.back().overflowed);
  ASSERT_EQ(chunks.back().records.size(), 1u);
  EXPECT_EQ(chunks.back().records[0].code, SYN_DROPPED);
  EXPECT_EQ(chunks.back().records[0].value, DeviceReader::kOwnDrop);
  EXPECT_EQ(kept.size(), DeviceReader::kQueuedPerNode / 3 * 3 + 1) << "not the whole reports that fit, then the drop";
  EXPECT_EQ(kept.front().value, 1);
  ASSERT_TRUE(f.nodes.send(number, report(7)));
  ASSERT_TRUE(f.nodes.awaitRead(number));
  f.reader.stop();
  const auto after = takeAll(f.reader);
  ASSERT_EQ(after.size(), 3u) << "records were still dropped once there was room";
  EXPECT_EQ(after[0].value, 7);
}

}  // namespace device_reader_tests
}  // namespace corvane::live

#endif
