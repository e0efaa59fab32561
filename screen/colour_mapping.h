#pragma once
// How an attribute byte of the screen (PC colours: bits 0-3 foreground, 4-6
// background, 7 blink) is shown on a terminal: a colour pair and video attributes.
// The colour pairs are numbered here so that the back end can set every one of them
// up from the same table it draws with.

#include <cstdint>

// What the terminal can do with colours.
enum class ColourDepth {
    none,     // no colours: reverse, bold and dim stand in for them
    eight,    // 8 colours, 64 pairs: bold gives the bright foregrounds
    sixteen,  // 16 colours, at least 128 pairs
};

// The ANSI number (0 black, 1 red, 2 green, 3 yellow, 4 blue, 5 magenta, 6 cyan,
// 7 white, +8 bright) of a PC colour (0 black, 1 blue, 2 green, 3 cyan, 4 red,
// 5 magenta, 6 brown, 7 light grey, +8 bright): bits 0 and 2 change places.
int ansiColourOf(int pcColour);

struct CellLook {
    int pair = 0;  // 0 is the terminal's white on black, which cannot be changed
    bool bold = false;
    bool reverse = false;
    bool dim = false;
    bool blink = false;
};

CellLook lookOf(std::uint8_t attribute, ColourDepth depth);

// How many colour pairs a depth uses (pairs 1 .. count-1 are set up).
int pairCount(ColourDepth depth);

struct PairColours {
    int foreground;  // ANSI numbers
    int background;
};
// The colours of a pair that lookOf hands out.
PairColours coloursOfPair(int pair, ColourDepth depth);

// The depth a terminal with this many colours and pairs is used at.
ColourDepth depthFor(bool hasColours, int colours, int pairs);

// The character attribute of a Windows console cell (its colour bits are the PC's:
// blue 1, green 2, red 4, bright 8, the background the same four bits higher) that
// shows the attribute byte as a 16-colour terminal shows it: the foreground and
// background of its colour pair. Blink has no console counterpart and is left out,
// so the background never turns bright.
std::uint16_t consoleAttributeOf(std::uint8_t attribute);
