#include "screen/colour_mapping.h"

namespace {
constexpr int ansiWhite = 7;

// Pairs are numbered background x (colours per pair row) + foreground, except that
// white on black and black on black change places: white on black is pair 0, the
// one pair a terminal keeps for itself, so all 64 combinations fit in 64 pairs.
int pairIndexOf(int foreground, int background, int foregroundsPerRow) {
    const int index = background * foregroundsPerRow + foreground;
    if (index == ansiWhite) return 0;
    if (index == 0) return ansiWhite;
    return index;
}
}  // namespace

int ansiColourOf(int pcColour) {
    const int low = pcColour & 7;
    const int swapped = (low & 2) | ((low & 1) << 2) | ((low & 4) >> 2);
    return (pcColour & 8) | swapped;
}

CellLook lookOf(std::uint8_t attribute, ColourDepth depth) {
    const int foreground = attribute & 15;
    const int background = (attribute >> 4) & 7;
    CellLook look;
    look.blink = (attribute & 128) != 0;
    switch (depth) {
        case ColourDepth::sixteen:
            look.pair = pairIndexOf(ansiColourOf(foreground), ansiColourOf(background), 16);
            break;
        case ColourDepth::eight:
            look.pair = pairIndexOf(ansiColourOf(foreground & 7), ansiColourOf(background), 8);
            look.bold = foreground >= 8;
            break;
        case ColourDepth::none:
            // A light background is shown reversed; on black, white text is bold and
            // dark grey (the shadow) dim.
            if (background != 0) {
                look.reverse = true;
            } else {
                look.bold = foreground >= 9;
                look.dim = foreground == 8;
            }
            break;
    }
    return look;
}

int pairCount(ColourDepth depth) {
    switch (depth) {
        case ColourDepth::sixteen: return 128;
        case ColourDepth::eight: return 64;
        case ColourDepth::none: return 0;
    }
    return 0;
}

PairColours coloursOfPair(int pair, ColourDepth depth) {
    const int perRow = depth == ColourDepth::sixteen ? 16 : 8;
    int index = pair;
    if (index == 0) index = ansiWhite;
    else if (index == ansiWhite) index = 0;
    return {index % perRow, index / perRow};
}

ColourDepth depthFor(bool hasColours, int colours, int pairs) {
    if (!hasColours) return ColourDepth::none;
    if (colours >= 16 && pairs >= pairCount(ColourDepth::sixteen)) return ColourDepth::sixteen;
    if (colours >= 8 && pairs >= pairCount(ColourDepth::eight)) return ColourDepth::eight;
    return ColourDepth::none;
}

std::uint16_t consoleAttributeOf(std::uint8_t attribute) {
    const PairColours colours = coloursOfPair(lookOf(attribute, ColourDepth::sixteen).pair, ColourDepth::sixteen);
    // ansiColourOf swaps bits 0 and 2, so it also turns an ANSI number back into a PC colour.
    return static_cast<std::uint16_t>(ansiColourOf(colours.foreground) | (ansiColourOf(colours.background) << 4));
}
