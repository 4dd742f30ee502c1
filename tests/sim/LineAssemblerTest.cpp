/*
 * Checks how LineAssembler splits a byte stream into pieces. A piece ends only at CR LF, however
 * the stream is split across Feed calls. Reset throws away a partial line. A line longer than
 * kMaxLineBytes comes out once as an Overlong piece of exactly kMaxLineBytes bytes, and the rest
 * is skipped up to its CR LF. Lines turns pieces into strings and flags any piece that is not a
 * Line.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sim/LineAssembler.h"

namespace {

using Kind = LineAssembler::Piece::Kind;

// A piece of another kind fails the test without stopping it, and its bytes are still collected so
// the comparison shows them.
std::vector<std::string> Lines(const std::vector<LineAssembler::Piece>& pieces)
{
    std::vector<std::string> lines;
    for (const auto& piece : pieces) {
        EXPECT_EQ(piece.kind, Kind::Line);
        lines.push_back(piece.bytes);
    }
    return lines;
}

TEST(SimLineAssembler, CutsAtCrLfOnlyWhateverTheChunks)
{
    LineAssembler assembler;
    EXPECT_TRUE(assembler.Feed("QZ_US").empty());
    EXPECT_TRUE(assembler.Feed("ID\r").empty());
    // The CR that ended the second chunk and the LF that starts this one join into one line end.
    // The trailing "QZ_U" stays pending for the next Feed.
    EXPECT_EQ(Lines(assembler.Feed("\nQZ_ETH\r\nQZ_U")),
              (std::vector<std::string>{"QZ_USID\r\n", "QZ_ETH\r\n"}));
    // A lone CR or LF is part of the line, not its end.
    EXPECT_EQ(Lines(assembler.Feed("CID a\rb\nc\r\n")),
              (std::vector<std::string>{"QZ_UCID a\rb\nc\r\n"}));
}

TEST(SimLineAssembler, ResetForgetsAPartialLine)
{
    LineAssembler assembler;
    assembler.Feed("QZ_DEV");
    assembler.Reset();
    EXPECT_EQ(Lines(assembler.Feed("QZ_ETH\r\n")), (std::vector<std::string>{"QZ_ETH\r\n"}));
}

TEST(SimLineAssembler, OverlongLineIsDroppedOnceAndSkippedToItsEnd)
{
    LineAssembler assembler;
    // No CR LF anywhere, so the whole run is one line that is far past the limit.
    const std::string garbage(LineAssembler::kMaxLineBytes + 1000, 'x');
    const auto pieces = assembler.Feed(garbage);
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_EQ(pieces[0].kind, Kind::Overlong);
    EXPECT_EQ(pieces[0].bytes.size(), LineAssembler::kMaxLineBytes);

    // While skipping, a second overlong run gives no further Overlong piece. The final CR waits
    // for its LF in the next chunk.
    EXPECT_TRUE(assembler.Feed(garbage + "\r").empty());
    EXPECT_EQ(Lines(assembler.Feed("\nQZ_ETH\r\n")), (std::vector<std::string>{"QZ_ETH\r\n"}));
}

TEST(SimLineAssembler, LongestLineFitsAndCrLfAtTheLimitEndsTheOverlongOne)
{
    LineAssembler assembler;
    // Content of kMaxLineBytes - 2 bytes plus CR LF is exactly kMaxLineBytes, the longest line
    // that still passes whole.
    const std::string longest(LineAssembler::kMaxLineBytes - 2, 'a');
    EXPECT_EQ(Lines(assembler.Feed(longest + "\r\n")),
              (std::vector<std::string>{longest + "\r\n"}));

    // One byte more: the CR is the limit's last byte, its LF comes next.
    const auto pieces = assembler.Feed(longest + "a\r\nQZ_ETH\r\n");
    // The line after the overlong one comes out whole, so skipping stopped at the CR LF that
    // straddled the limit.
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(pieces[0].kind, Kind::Overlong);
    EXPECT_EQ(pieces[1].bytes, "QZ_ETH\r\n");
}

}  // namespace
