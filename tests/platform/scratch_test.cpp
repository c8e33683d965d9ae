// Bytes gathered past what is held in memory come back from the disk whole and in order.
#include "platform/scratch.h"

#include <gtest/gtest.h>

#include <string>

namespace kv::platform {
namespace {

TEST(ScratchBytes, GivesBackEveryByteInOrderAndCanBeUsedAgain) {
  ScratchBytes scratch;
  EXPECT_TRUE(scratch.Empty());
  std::string given;
  for (int round = 0; round < 2; ++round) {
    given.clear();
    // Three megabytes in pieces of every length from 1 to 997 bytes, no two pieces alike.
    for (int i = 0; given.size() < (3u << 20); ++i) {
      const std::string piece(1 + i % 997, static_cast<char>('!' + (i * 7) % 90));
      given += piece;
      scratch.Append(piece);
    }
    EXPECT_FALSE(scratch.Empty());
    std::string back;
    std::size_t pieces = 0;
    scratch.Drain([&](std::string_view piece) {
      back += piece;
      ++pieces;
    });
    EXPECT_TRUE(back == given) << "round " << round;
    EXPECT_GT(pieces, 1u);  // from the disk, a megabyte at a time
    EXPECT_TRUE(scratch.Empty());
  }
  scratch.Append("small");
  std::string back;
  scratch.Drain([&](std::string_view piece) { back += piece; });
  EXPECT_EQ(back, "small");
}

}  // namespace
}  // namespace kv::platform
