// SPDX-License-Identifier: MIT
#include "text/output_stream.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "tests/support/test_support.h"

namespace vorelta {
namespace {

using vorelta_test::RecordingSink;

using Writes = std::vector<std::string>;

TEST(OutputStreamTest, ImmediateHandsOnEveryWrite) {
  RecordingSink sink;
  OutputStream out(sink.sink(), OutputStream::Mode::kWriteThrough);
  out.write("H_DISP     = ");
  out.write("640");
  out.writeLineEnd();
  EXPECT_EQ(sink.writes, (Writes{"H_DISP     = ", "640", "\r\n"}));
}

TEST(OutputStreamTest, HeldTextGoesOutAtFlushOnly) {
  RecordingSink sink;
  OutputStream out(sink.sink(), OutputStream::Mode::kBuffered);
  out.write("a");
  out.write("b");
  EXPECT_TRUE(sink.writes.empty());
  out.flush();
  out.flush();  // nothing held: no empty write
  EXPECT_EQ(sink.writes, (Writes{"ab"}));
}

TEST(OutputStreamTest, FullBufferIsHandedOnBeforeItOverflows) {
  RecordingSink sink;
  OutputStream out(sink.sink(), OutputStream::Mode::kBuffered);
  const std::string piece(300, 'x');
  out.write(piece);
  out.write(piece);                  // does not fit beside the first
  out.write(std::string(600, 'y'));  // larger than the buffer
  out.flush();
  EXPECT_EQ(sink.writes, (Writes{piece, piece, std::string(600, 'y')}));
}

TEST(OutputStreamTest, RoomIsOnlyGivenWhereHeldTextFits) {
  RecordingSink sink;
  OutputStream out(sink.sink(), OutputStream::Mode::kBuffered);
  out.write("a");
  char* room = out.roomFor(3);
  ASSERT_NE(room, nullptr);
  room[0] = 'b';
  room[1] = 'c';
  out.keep(2);  // less than asked for
  EXPECT_EQ(out.roomFor(OutputStream::kCapacity - 2), nullptr);
  EXPECT_NE(out.roomFor(OutputStream::kCapacity - 3), nullptr);
  out.flush();
  EXPECT_EQ(sink.writes, (Writes{"abc"}));
  out.setMode(OutputStream::Mode::kWriteThrough);
  EXPECT_EQ(out.roomFor(1), nullptr);
}

TEST(OutputStreamTest, FlushFirstKeepsTheOrderOfTwoStreams) {
  RecordingSink sink;
  OutputStream records(sink.sink(), OutputStream::Mode::kBuffered);
  OutputStream dialogue(sink.sink(), OutputStream::Mode::kWriteThrough,
                        &records);
  records.write("record\r\n");
  dialogue.write("message\n");
  EXPECT_EQ(sink.writes, (Writes{"record\r\n", "message\n"}));
}

TEST(OutputStreamTest, FirstFailureIsKeptAndLaterTextDropped) {
  RecordingSink sink;
  sink.failFrom = 1;
  OutputStream out(sink.sink(), OutputStream::Mode::kBuffered);
  out.write("one");
  out.flush();
  out.write("two");
  out.flush();
  sink.failFrom = SIZE_MAX;  // the disk has room again: nothing more goes
  out.write("three");
  out.flush();
  EXPECT_EQ(sink.writes, (Writes{"one"}));
  EXPECT_EQ(out.firstError(), ENOSPC);
}

TEST(OutputStreamTest, BlocksGoOutFullAndPassOverFlushingPoints) {
  RecordingSink sink;
  OutputStream out(sink.sink(), OutputStream::Mode::kBlocks);
  const std::string piece(40 * 1024, 'x');
  out.write(piece);
  out.flush();
  EXPECT_TRUE(sink.writes.empty());
  ASSERT_NE(out.roomFor(OutputStream::kBlockCapacity - piece.size()), nullptr);
  out.write(piece);  // does not fit beside the first
  out.write("y");
  EXPECT_EQ(sink.writes, (Writes{piece}));
  EXPECT_EQ(out.written(), 2 * piece.size() + 1);
  out.handOnAll();
  EXPECT_EQ(sink.writes, (Writes{piece, piece + "y"}));
}

}  // namespace
}  // namespace vorelta
