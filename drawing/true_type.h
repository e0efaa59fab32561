#pragma once
// What the PDF writer needs of a TrueType font, read from its bytes:
//   TrueTypeFont   the glyph of a character (the cmap's Unicode subtable of format
//                  4), a glyph's advance (hmtx), the font's box and heights, and
//                  subset: a font file of only the glyphs asked for and the
//                  glyphs their composites are made of, every glyph keeping its id
//   embeddedSans   DejaVu Sans, compiled into the program (drawing/embedded_font.h)
// A font that is not what its tables say is a fault of the program (FatalError):
// the only font read is the one built in.

#include <cstdint>
#include <set>
#include <string>
#include <string_view>

class TrueTypeFont {
public:
    explicit TrueTypeFont(std::string_view bytes);

    // The glyph of a Unicode character of the Basic Multilingual Plane; 0 (the
    // missing glyph) for any other, one the font lacks, or in a font without a
    // Unicode cmap of format 4 (a subset).
    std::uint16_t glyphOf(char32_t code) const;
    // In font units, of which unitsPerEm make the font's size.
    int advance(std::uint16_t glyph) const;
    int unitsPerEm() const { return unitsPerEm_; }
    int glyphCount() const { return glyphCount_; }
    struct Box {
        int xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    };
    Box fontBox() const { return box_; }
    int ascent() const { return ascent_; }
    int descent() const { return descent_; }
    // The height of a glyph's outline above the baseline (that of "H" is the
    // capital height); 0 for a glyph with none.
    int glyphTop(std::uint16_t glyph) const;
    // The glyph's entry in glyf, empty for a glyph with no outline.
    std::string_view outline(std::uint16_t glyph) const;

    // The glyphs and every glyph a composite among them is made of, and glyph 0.
    std::set<std::uint16_t> withComponents(const std::set<std::uint16_t>& glyphs) const;
    // A font file with the outlines of those glyphs (and their components) only:
    // the others are empty, the ids are kept and the glyphs after the last used
    // one are left out. The tables a PDF reader needs of an embedded TrueType font
    // (head, hhea, maxp, hmtx, loca, glyf, the hinting's cvt, fpgm and prep), OS/2,
    // a post table without names, and the name table with the font's copyright and
    // licence, which the licence asks every copy to carry.
    std::string subset(const std::set<std::uint16_t>& glyphs) const;

private:
    struct Table {
        std::uint32_t offset = 0, length = 0;
        bool present = false;
    };
    Table table(std::string_view tag) const;
    std::string_view tableBytes(std::string_view tag) const;
    std::string_view glyphBytes(std::uint16_t glyph) const;
    std::uint32_t glyphOffset(std::uint16_t glyph) const;

    std::string_view bytes_;
    int unitsPerEm_ = 0, glyphCount_ = 0, horizontalMetrics_ = 0;
    bool longOffsets_ = false;
    int ascent_ = 0, descent_ = 0;
    Box box_;
    Table head_, hhea_, maxp_, hmtx_, loca_, glyf_;
    std::uint32_t cmap_ = 0;  // the offset of the format 4 subtable
};

// DejaVu Sans (fonts-dejavu-core), as built into the program.
const TrueTypeFont& embeddedSans();
