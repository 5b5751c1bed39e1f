// The telnet filter of a relay on port 23: data kept in order, commands answered, and
// commands cut at a block's end taken up by the next block.

#include <gtest/gtest.h>

#include <vector>

#include "halvoranlink/transport/telnetfilter.h"

namespace halvoranlink {
namespace {

using Bytes = std::vector<uint8_t>;

// A fresh carry for each call, so the block stands alone: a command cut at its end is not
// completed by a later call. Tests that need two blocks keep their own carry and call FilterTelnet
// directly.
TelnetOutput Filter(const Bytes& block) {
    TelnetCarry carry;
    return FilterTelnet(carry, block.data(), block.size());
}

// The three command bytes become three reply bytes, and only the 0x41 behind them is left as data.
TEST(TelnetFilter, DoEchoIsAnsweredWillEchoAndTheDataStays) {
    const TelnetOutput out = Filter({0xFF, 0xFD, 0x01, 0x41});
    EXPECT_EQ(out.data, Bytes{0x41});
    EXPECT_EQ(out.reply, (Bytes{0xFF, 0xFB, 0x01}));
}

struct AnswerCase {
    const char* name;
    Bytes command;
    Bytes answer;
};
// GoogleTest finds this by argument lookup, so it has to stay in the namespace of AnswerCase.
// Without it a failure would show the raw bytes of the struct instead of the case's name.
void PrintTo(const AnswerCase& c, std::ostream* out) {
    *out << c.name;
}

class TelnetCommand : public testing::TestWithParam<AnswerCase> {};

TEST_P(TelnetCommand, IsAnsweredAsTheTableSays) {
    const TelnetOutput out = Filter(GetParam().command);
    EXPECT_EQ(out.reply, GetParam().answer);
    // Each case is a command and nothing else, so a single byte of data here means that part of a
    // command leaked through.
    EXPECT_TRUE(out.data.empty());
}

// Options 1 and 3 are agreed to where the other side offers or asks, and other options are
// refused: 251 with 3 gives 253, with 24 it gives 254. The names become test names, so they must
// be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, TelnetCommand,
    testing::Values(
        AnswerCase{"will_echo", {0xFF, 251, 1}, {0xFF, 253, 1}},
        AnswerCase{"will_suppress_go_ahead", {0xFF, 251, 3}, {0xFF, 253, 3}},
        AnswerCase{"will_other", {0xFF, 251, 24}, {0xFF, 254, 24}},
        AnswerCase{"wont_echo", {0xFF, 252, 1}, {0xFF, 254, 1}},
        AnswerCase{"wont_other", {0xFF, 252, 31}, {0xFF, 254, 31}},
        AnswerCase{"do_suppress_go_ahead", {0xFF, 253, 3}, {0xFF, 251, 3}},
        AnswerCase{"do_other", {0xFF, 253, 24}, {0xFF, 252, 24}},
        AnswerCase{"dont_echo", {0xFF, 254, 1}, {0xFF, 252, 1}},
        AnswerCase{"dont_other", {0xFF, 254, 5}, {0xFF, 252, 5}},
        AnswerCase{"sb_send", {0xFF, 250, 24, '1', 0xFF, 0xF0}, {0xFF, 250, 24, '0', 0xFF, 0xF0}},
        AnswerCase{"sb_other", {0xFF, 250, 24, 0x00, 'x', 0xFF, 0xF0}, {}},
        AnswerCase{"sb_without_body", {0xFF, 250, 0xF0}, {}},
        AnswerCase{"other_command", {0xFF, 241}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TelnetFilter, AllAnswersOfABlockComeInOneReplyBetweenTheData) {
    const TelnetOutput out =
        Filter({'a', 0xFF, 253, 1, 'b', 0xFF, 0xFF, 'c', 0xFF, 251, 3, 0xFF, 244, 'd'});
    // The doubled 0xFF is one data byte of that value, and 0xFF 244 vanishes without an answer: 14
    // bytes in, 5 of data and 6 of reply out.
    EXPECT_EQ(out.data, (Bytes{'a', 'b', 0xFF, 'c', 'd'}));
    EXPECT_EQ(out.reply, (Bytes{0xFF, 251, 1, 0xFF, 253, 3}));
}

TEST(TelnetFilter, SubnegotiationsAreHandedOutForTheTrace) {
    const Bytes sb = {0xFF, 250, 24, '1', 0xFF, 0xF0};
    Bytes block = {'x'};
    block.insert(block.end(), sb.begin(), sb.end());
    const TelnetOutput out = Filter(block);
    ASSERT_EQ(out.subnegotiations.size(), 1u);
    // Handed out with its framing, from the opening 0xFF 250 to the closing 0xFF 0xF0.
    EXPECT_EQ(out.subnegotiations[0], sb);
    EXPECT_EQ(out.data, Bytes{'x'});
}

TEST(TelnetFilter, CommandCutAtAnyPointIsTakenUpByTheNextBlock) {
    const Bytes stream = {'a', 0xFF, 253, 1, 'b', 0xFF, 250, 24, '1', 0xFF, 0xF0, 'c', 0xFF, 0xFF};
    const TelnetOutput whole = Filter(stream);
    // Both ends count: cut 0 gives an empty first block, cut 14 an empty second one. Cut 13 parts
    // the doubled 0xFF, whose first half alone could still begin a command.
    for (size_t cut = 0; cut <= stream.size(); ++cut) {
        SCOPED_TRACE(cut);
        TelnetCarry carry;
        TelnetOutput first = FilterTelnet(carry, stream.data(), cut);
        const TelnetOutput second = FilterTelnet(carry, stream.data() + cut, stream.size() - cut);
        first.data.insert(first.data.end(), second.data.begin(), second.data.end());
        first.reply.insert(first.reply.end(), second.reply.begin(), second.reply.end());
        EXPECT_EQ(first.data, whole.data);
        EXPECT_EQ(first.reply, whole.reply);
        // The stream ends on a finished pair, so nothing may be left waiting.
        EXPECT_TRUE(carry.partial.empty());
    }
}

TEST(TelnetFilter, OverLongSubnegotiationIsDroppedUpToItsEnd) {
    TelnetCarry carry;
    Bytes start = {'a', 0xFF, 250, 24, '1'};
    // The filling alone is as long as the limit, so with its four opening bytes the subnegotiation
    // is over it.
    start.resize(start.size() + kTelnetSbLimit, 'z');
    const TelnetOutput first = FilterTelnet(carry, start.data(), start.size());
    EXPECT_EQ(first.data, Bytes{'a'});
    EXPECT_TRUE(carry.partial.empty()) << "nothing beyond the limit is kept";
    // The partial buffer is empty by now, yet these bytes must still be dropped up to 0xFF 0xF0,
    // so the dropping has to be remembered apart from it.
    const Bytes rest = {'z', 'z', 0xFF, 0xF0, 'b'};
    const TelnetOutput second = FilterTelnet(carry, rest.data(), rest.size());
    EXPECT_EQ(second.data, Bytes{'b'});
    EXPECT_TRUE(second.reply.empty());
    EXPECT_TRUE(second.subnegotiations.empty());
}

}  // namespace
}  // namespace halvoranlink
