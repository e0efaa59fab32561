/*
 * Tests how a PC attribute byte becomes what a terminal can show: a colour pair with bold, blink,
 * reverse or dim, or a Windows console attribute. The number of colours and pairs first settles a
 * ColourDepth; lookOf then turns a byte into a look at that depth, and coloursOfPair gives back
 * the colours of its pair. The tests run the last two against each other, so a pair's number and
 * its colours have to agree.
 */
#include "screen/colour_mapping.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {
// The two numberings swap the bits of red and blue: 1 is blue on the PC and red in ANSI, 4 the
// reverse. Green (2) and brightness (8) keep their place, so 3 becomes 6, 14 becomes 11, and 0, 2,
// 5 and 7 stay as they are.
TEST(ColourMapping, PcColoursBecomeAnsiColours) {
    struct Case {
        const char* name;
        int pc;
        int ansi;
    };
    const std::vector<Case> cases = {
        {"black", 0, 0},          {"blue", 1, 4},          {"green", 2, 2},          {"cyan", 3, 6},
        {"red", 4, 1},            {"magenta", 5, 5},       {"brown", 6, 3},          {"light grey", 7, 7},
        {"dark grey", 8, 8},      {"light blue", 9, 12},   {"light green", 10, 10},  {"light cyan", 11, 14},
        {"light red", 12, 9},     {"light magenta", 13, 13}, {"yellow", 14, 11},     {"white", 15, 15},
    };
    for (const Case& c : cases) EXPECT_EQ(ansiColourOf(c.pc), c.ansi) << c.name;
}

// Every attribute byte, at every colour depth, shows the colours it names: the
// pair it is given was set up with those colours, and bold makes up for the
// missing bright colours on an 8-colour terminal.
TEST(ColourMapping, EveryAttributeShowsItsColours) {
    for (ColourDepth depth : {ColourDepth::eight, ColourDepth::sixteen}) {
        const bool eight = depth == ColourDepth::eight;
        for (int attribute = 0; attribute < 256; ++attribute) {
            // Bits 0 to 3 are the foreground, 4 to 6 the background and 7 the blinking: 0x9F is
            // foreground 15 on background 1, blinking.
            const int foreground = attribute & 15;
            const int background = (attribute >> 4) & 7;
            const CellLook look = lookOf(static_cast<std::uint8_t>(attribute), depth);
            const std::string row = (eight ? "8 colours, attribute " : "16 colours, attribute ") +
                                    std::to_string(attribute);
            // The range is asserted first because the pair's number is looked up right after.
            ASSERT_GE(look.pair, 0) << row;
            ASSERT_LT(look.pair, pairCount(depth)) << row;
            const PairColours colours = coloursOfPair(look.pair, depth);
            EXPECT_EQ(colours.background, ansiColourOf(background)) << row;
            // With 8 colours the brightness bit moves into bold: light red, 12, uses the pair of
            // red, 4, and is shown bold.
            if (eight) {
                EXPECT_EQ(colours.foreground, ansiColourOf(foreground & 7)) << row;
                EXPECT_EQ(look.bold, foreground >= 8) << row;
            } else {
                EXPECT_EQ(colours.foreground, ansiColourOf(foreground)) << row;
                EXPECT_FALSE(look.bold) << row;
            }
            EXPECT_EQ(look.blink, attribute >= 128) << row;
            EXPECT_FALSE(look.reverse) << row;
        }
    }
}

TEST(ColourMapping, DistinctColoursGetDistinctPairsAndPairZeroIsWhiteOnBlack) {
    for (ColourDepth depth : {ColourDepth::eight, ColourDepth::sixteen}) {
        std::set<int> pairs;
        // Stops at 127 because the blink bit has no part in the pair. With 8 colours the bright
        // half repeats the dark one, so 128 attributes fall on 64 pairs.
        for (int attribute = 0; attribute < 128; ++attribute) {
            const int foreground = depth == ColourDepth::eight ? attribute & 7 : attribute & 15;
            const int background = (attribute >> 4) & 7;
            const CellLook look = lookOf(static_cast<std::uint8_t>(background * 16 + foreground), depth);
            pairs.insert(look.pair);
        }
        // 8 x 8 combinations in 64 pairs, 16 x 8 in 128: each one its own.
        EXPECT_EQ(static_cast<int>(pairs.size()), pairCount(depth));
        const PairColours zero = coloursOfPair(0, depth);
        EXPECT_EQ(zero.foreground, 7);
        EXPECT_EQ(zero.background, 0);
    }
    // The program's screens: bright white on blue, black on light grey.
    EXPECT_EQ(lookOf(0x1F, ColourDepth::eight).pair, 4 * 8 + 7);
    EXPECT_TRUE(lookOf(0x1F, ColourDepth::eight).bold);
    EXPECT_EQ(lookOf(0x70, ColourDepth::eight).pair, 7 * 8 + 0);
    EXPECT_FALSE(lookOf(0x70, ColourDepth::eight).bold);
    // By background x 8 + foreground this would be pair 7, but light grey on black has to be pair
    // 0, as checked above.
    EXPECT_EQ(lookOf(0x07, ColourDepth::eight).pair, 0);
}

TEST(ColourMapping, WithoutColoursVideoAttributesStandIn) {
    struct Case {
        const char* name;
        std::uint8_t attribute;
        bool reverse, bold, dim;
    };
    // A background other than black turns into reverse and takes precedence: white on blue is
    // reversed without bold. On black, white is told by bold and dark grey by dim.
    const std::vector<Case> cases = {
        {"light grey on black", 0x07, false, false, false},
        {"white on black", 0x0F, false, true, false},
        {"black on light grey (fields)", 0x70, true, false, false},
        {"shadow, dark grey on black", 0x08, false, false, true},
        {"white on blue", 0x1F, true, false, false},
    };
    for (const Case& c : cases) {
        const CellLook look = lookOf(c.attribute, ColourDepth::none);
        EXPECT_EQ(look.pair, 0) << c.name;
        EXPECT_EQ(look.reverse, c.reverse) << c.name;
        EXPECT_EQ(look.bold, c.bold) << c.name;
        EXPECT_EQ(look.dim, c.dim) << c.name;
    }
}

TEST(ColourMapping, DepthFollowsColoursAndPairs) {
    struct Case {
        const char* name;
        bool hasColours;
        int colours, pairs;
        ColourDepth depth;
    };
    // A depth needs both its colours and its pairs. 16 colours with only 64 pairs fall back to
    // eight, and 8 colours with 16 pairs to none.
    const std::vector<Case> cases = {
        {"no colours", false, 0, 0, ColourDepth::none},
        {"screen: 8 colours, 64 pairs", true, 8, 64, ColourDepth::eight},
        {"xterm-16color", true, 16, 256, ColourDepth::sixteen},
        {"256 colours", true, 256, 65536, ColourDepth::sixteen},
        {"16 colours but 64 pairs", true, 16, 64, ColourDepth::eight},
        {"8 colours, too few pairs", true, 8, 16, ColourDepth::none},
        {"colours claimed but none counted", true, 0, 0, ColourDepth::none},
    };
    // The casts make a failure print the depths as plain numbers.
    for (const Case& c : cases)
        EXPECT_EQ(static_cast<int>(depthFor(c.hasColours, c.colours, c.pairs)), static_cast<int>(c.depth)) << c.name;
}

// The console's colour bits are the PC's own (FOREGROUND_BLUE 1, GREEN 2, RED 4,
// INTENSITY 8, the background's 16, 32, 64, 128): every attribute keeps its
// foreground and background, and the blink bit, which the console would show as a
// bright background, is dropped.
TEST(ColourMapping, ConsoleAttributesAreThePcColoursWithoutBlink) {
    struct Case {
        const char* name;
        std::uint8_t attribute;
        std::uint16_t console;
    };
    const std::vector<Case> cases = {
        {"light grey on black", 0x07, 0x0007},  {"white on blue (the frame)", 0x1F, 0x001F},
        {"yellow on red", 0x4E, 0x004E},        {"black on light grey", 0x70, 0x0070},
        {"blinking white on blue", 0x9F, 0x001F}, {"dark grey on black (the shadow)", 0x08, 0x0008},
    };
    for (const Case& c : cases) EXPECT_EQ(consoleAttributeOf(c.attribute), c.console) << c.name;
    for (int attribute = 0; attribute < 256; ++attribute)
        EXPECT_EQ(consoleAttributeOf(static_cast<std::uint8_t>(attribute)), attribute & 0x7F) << attribute;
}
}  // namespace
