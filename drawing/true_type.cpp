/*
 * Reads a TrueType font held in memory and cuts it down to the glyphs a document needs. The
 * constructor finds the required tables, checks their lengths and keeps their offsets, which the
 * later lookups rely on. A character goes through glyphOf to a glyph number, and that number leads
 * to its width, its height or its outline. For a smaller font, subset first adds the components
 * that composite glyphs refer to, then rebuilds the tables and their checksums. Malformed data
 * ends in a FatalError.
 */
#include "drawing/true_type.h"

#include <algorithm>
#include <array>
#include <vector>

#include "base/program_end.h"
#include "drawing/embedded_font.h"

namespace {
[[noreturn]] void malformed(const std::string& what) { throw FatalError("carattere TrueType non valido: " + what); }

// Big-endian reads, every one inside the font's bytes.
std::uint32_t read(std::string_view bytes, std::size_t at, int size) {
    // The position is compared first so that the subtraction cannot wrap. With 10 bytes, a
    // two-byte read at 9 finds 1 byte left and is refused.
    if (at > bytes.size() || bytes.size() - at < static_cast<std::size_t>(size)) malformed("lettura oltre la fine");
    std::uint32_t v = 0;
    // Without the cast to unsigned char, a byte of 0x80 or more could be sign-extended and spoil
    // the bytes already gathered.
    for (int i = 0; i < size; ++i) v = v << 8 | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    return v;
}
std::uint16_t u16(std::string_view b, std::size_t at) { return static_cast<std::uint16_t>(read(b, at, 2)); }
std::int16_t s16(std::string_view b, std::size_t at) { return static_cast<std::int16_t>(read(b, at, 2)); }
std::uint32_t u32(std::string_view b, std::size_t at) { return read(b, at, 4); }

void put16(std::string& out, std::uint32_t v) {
    out += static_cast<char>(v >> 8 & 0xFF);
    out += static_cast<char>(v & 0xFF);
}
void put32(std::string& out, std::uint32_t v) {
    put16(out, v >> 16);
    put16(out, v & 0xFFFF);
}
// Overwrites in place and never lengthens the string, so bytes must already reach at + 1.
void set16(std::string& bytes, std::size_t at, std::uint32_t v) {
    bytes[at] = static_cast<char>(v >> 8 & 0xFF);
    bytes[at + 1] = static_cast<char>(v & 0xFF);
}
void set32(std::string& bytes, std::size_t at, std::uint32_t v) {
    set16(bytes, at, v >> 16);
    set16(bytes, at + 2, v & 0xFFFF);
}

// The sum of a table's big-endian 32-bit words, the last padded with zeros.
std::uint32_t checksum(std::string_view bytes) {
    // The sum wraps modulo 2^32, as the TrueType checksum is defined.
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < bytes.size(); i += 4) {
        std::uint32_t word = 0;
        for (std::size_t k = 0; k < 4; ++k)
            word = word << 8 | (i + k < bytes.size() ? static_cast<unsigned char>(bytes[i + k]) : 0u);
        sum += word;
    }
    return sum;
}

// The flags of a composite glyph's component.
constexpr std::uint16_t argumentsAreWords = 0x0001, haveScale = 0x0008, moreComponents = 0x0020,
                        haveXAndYScale = 0x0040, haveTwoByTwo = 0x0080;
}  // namespace

TrueTypeFont::TrueTypeFont(std::string_view bytes) : bytes_(bytes) {
    head_ = table("head");
    hhea_ = table("hhea");
    maxp_ = table("maxp");
    hmtx_ = table("hmtx");
    loca_ = table("loca");
    glyf_ = table("glyf");
    for (const Table* t : {&head_, &hhea_, &maxp_, &hmtx_, &loca_, &glyf_})
        if (!t->present) malformed("manca una tabella");
    unitsPerEm_ = u16(bytes_, head_.offset + 18);
    if (unitsPerEm_ <= 0) malformed("unitsPerEm");
    box_ = {s16(bytes_, head_.offset + 36), s16(bytes_, head_.offset + 38), s16(bytes_, head_.offset + 40),
            s16(bytes_, head_.offset + 42)};
    // Format 1 stores four-byte offsets in loca; otherwise they are two-byte and halved, which
    // glyphOffset undoes.
    longOffsets_ = s16(bytes_, head_.offset + 50) == 1;
    ascent_ = s16(bytes_, hhea_.offset + 4);
    descent_ = s16(bytes_, hhea_.offset + 6);
    horizontalMetrics_ = u16(bytes_, hhea_.offset + 34);
    glyphCount_ = u16(bytes_, maxp_.offset + 4);
    // At least one full metric keeps the index in advance from going below zero; no more of them
    // than glyphs keeps the difference in the next check from going negative.
    if (horizontalMetrics_ < 1 || horizontalMetrics_ > glyphCount_) malformed("numberOfHMetrics");
    // Full metrics take four bytes, and the remaining glyphs two each for a bearing alone: 3
    // metrics and 5 glyphs need 4 * 3 + 2 * 2 = 16 bytes.
    if (hmtx_.length < static_cast<std::uint32_t>(4 * horizontalMetrics_ + 2 * (glyphCount_ - horizontalMetrics_)))
        malformed("hmtx");
    // One entry more than there are glyphs, because glyphBytes reads the end of a glyph from the
    // entry after it.
    if (loca_.length < static_cast<std::uint32_t>((glyphCount_ + 1) * (longOffsets_ ? 4 : 2))) malformed("loca");
    // The Unicode subtable of format 4: Windows' (3, 1) or a Unicode platform's.
    const Table cmap = table("cmap");
    const int subtables = cmap.present ? u16(bytes_, cmap.offset + 2) : 0;
    // The first match wins. Zero can mean "none found" because the font's own header lies at
    // offset 0.
    for (int i = 0; i < subtables && cmap_ == 0; ++i) {
        const std::size_t record = cmap.offset + 4 + 8 * static_cast<std::size_t>(i);
        const int platform = u16(bytes_, record), encoding = u16(bytes_, record + 2);
        const std::uint32_t at = cmap.offset + u32(bytes_, record + 4);
        if ((platform == 3 && encoding == 1) || platform == 0)
            if (u16(bytes_, at) == 4) cmap_ = at;
    }
}

// Walks the 16-byte directory records after the 12-byte header. An absent tag is not an error
// here: the caller tests present, and the constructor refuses the font only for the tables it
// requires.
TrueTypeFont::Table TrueTypeFont::table(std::string_view tag) const {
    const int count = u16(bytes_, 4);
    for (int i = 0; i < count; ++i) {
        const std::size_t record = 12 + 16 * static_cast<std::size_t>(i);
        if (bytes_.substr(record, 4) != tag) continue;
        Table t{u32(bytes_, record + 8), u32(bytes_, record + 12), true};
        if (t.offset > bytes_.size() || bytes_.size() - t.offset < t.length) malformed(std::string(tag));
        return t;
    }
    return {};
}

std::string_view TrueTypeFont::tableBytes(std::string_view tag) const {
    const Table t = table(tag);
    return t.present ? bytes_.substr(t.offset, t.length) : std::string_view();
}

std::uint16_t TrueTypeFont::glyphOf(char32_t code) const {
    if (code > 0xFFFF || cmap_ == 0) return 0;
    const std::size_t segments = u16(bytes_, cmap_ + 6) / 2u;
    // The extra 2 skips the padding word between the end codes and the start codes.
    const std::size_t ends = cmap_ + 14, starts = ends + 2 * segments + 2, deltas = starts + 2 * segments,
                      ranges = deltas + 2 * segments;
    for (std::size_t i = 0; i < segments; ++i) {
        // Segments are sorted by end code, so the first one ending at or after the code is the
        // only one that can hold it; if it starts later, the character has no glyph.
        if (u16(bytes_, ends + 2 * i) < code) continue;
        const std::uint16_t start = u16(bytes_, starts + 2 * i);
        if (start > code) return 0;
        const std::uint16_t delta = u16(bytes_, deltas + 2 * i), range = u16(bytes_, ranges + 2 * i);
        // The sum is meant to wrap at 16 bits: code 65 with delta 65508 gives 65573, which becomes
        // glyph 37.
        if (range == 0) return static_cast<std::uint16_t>(code + delta);
        // The range offset counts from the place of its own entry in the ranges array, hence
        // ranges + 2 * i in the sum.
        const std::uint16_t glyph = u16(bytes_, ranges + 2 * i + range + 2 * (code - start));
        return glyph == 0 ? 0 : static_cast<std::uint16_t>(glyph + delta);
    }
    return 0;
}

// Glyphs past the last full metric share its width: with 3 metrics, glyph 4 takes that of record
// 2. The result is in font units.
int TrueTypeFont::advance(std::uint16_t glyph) const {
    const int metric = std::min<int>(glyph, horizontalMetrics_ - 1);
    return u16(bytes_, hmtx_.offset + 4 * static_cast<std::size_t>(metric));
}

std::uint32_t TrueTypeFont::glyphOffset(std::uint16_t glyph) const {
    return longOffsets_ ? u32(bytes_, loca_.offset + 4 * static_cast<std::size_t>(glyph))
                        : 2u * u16(bytes_, loca_.offset + 2 * static_cast<std::size_t>(glyph));
}

std::string_view TrueTypeFont::outline(std::uint16_t glyph) const { return glyphBytes(glyph); }

std::string_view TrueTypeFont::glyphBytes(std::uint16_t glyph) const {
    if (glyph >= glyphCount_) malformed("glifo oltre l'ultimo");
    // Equal offsets mean a glyph without an outline, such as a blank, and give an empty view. The
    // check above keeps glyph + 1 within 16 bits.
    const std::uint32_t from = glyphOffset(glyph), to = glyphOffset(static_cast<std::uint16_t>(glyph + 1));
    if (to < from || to > glyf_.length) malformed("loca");
    return bytes_.substr(glyf_.offset + from, to - from);
}

int TrueTypeFont::glyphTop(std::uint16_t glyph) const {
    const std::string_view g = glyphBytes(glyph);
    return g.empty() ? 0 : s16(g, 8);
}

// Follows composites to any depth with a list of glyphs still to open. Glyph 0, the one for
// missing characters, is always added, so the result is never empty.
std::set<std::uint16_t> TrueTypeFont::withComponents(const std::set<std::uint16_t>& glyphs) const {
    std::set<std::uint16_t> all = glyphs;
    all.insert(0);
    std::vector<std::uint16_t> waiting(all.begin(), all.end());
    while (!waiting.empty()) {
        const std::uint16_t glyph = waiting.back();
        waiting.pop_back();
        const std::string_view g = glyphBytes(glyph);
        if (g.empty() || s16(g, 0) >= 0) continue;  // empty, or simple: contours of its own
        for (std::size_t at = 10;;) {
            const std::uint16_t flags = u16(g, at), component = u16(g, at + 2);
            if (component >= glyphCount_) malformed("componente oltre l'ultimo glifo");
            // Only a component not seen before is queued, so shared components are opened once and
            // a circular reference still ends.
            if (all.insert(component).second) waiting.push_back(component);
            // The record's length depends on its flags: 0x0029 means word arguments, one scale and
            // more to come, so 4 + 4 + 2 = 10 bytes to the next component.
            at += 4 + ((flags & argumentsAreWords) ? 4 : 2);
            if (flags & haveScale) at += 2;
            else if (flags & haveXAndYScale) at += 4;
            else if (flags & haveTwoByTwo) at += 8;
            if (!(flags & moreComponents)) break;
        }
    }
    return all;
}

// Glyphs keep their numbers, so component references inside outlines stay valid. Asking for glyph
// 5 gives 6 glyphs, 0 to 5, those not needed being empty. No cmap is written: the result must be
// addressed by glyph number.
std::string TrueTypeFont::subset(const std::set<std::uint16_t>& asked) const {
    const std::set<std::uint16_t> glyphs = withComponents(asked);
    const int count = *glyphs.rbegin() + 1;
    const int metrics = std::min(count, horizontalMetrics_);

    // The outlines of the glyphs kept, each on a four-byte boundary, and where each
    // glyph starts (long offsets).
    std::string glyf, loca;
    for (int g = 0; g < count; ++g) {
        // Written before the skip below, so a dropped glyph starts where the next one does and
        // reads as empty.
        put32(loca, static_cast<std::uint32_t>(glyf.size()));
        if (glyphs.count(static_cast<std::uint16_t>(g)) == 0) continue;
        glyf += glyphBytes(static_cast<std::uint16_t>(g));
        while (glyf.size() % 4 != 0) glyf += '\0';
    }
    put32(loca, static_cast<std::uint32_t>(glyf.size()));

    std::string hmtx(bytes_.substr(hmtx_.offset, 4 * static_cast<std::size_t>(metrics)));
    for (int g = metrics; g < count; ++g)
        put16(hmtx, u16(bytes_, hmtx_.offset + 4 * static_cast<std::size_t>(horizontalMetrics_) +
                                    2 * static_cast<std::size_t>(g - horizontalMetrics_)));

    std::string head(tableBytes("head")), hhea(tableBytes("hhea")), maxp(tableBytes("maxp"));
    set32(head, 8, 0);    // checkSumAdjustment, worked out at the end
    // Must be set whatever the source font used, since loca was rebuilt with put32.
    set16(head, 50, 1);   // long offsets in loca
    set16(hhea, 34, static_cast<std::uint32_t>(metrics));
    set16(maxp, 4, static_cast<std::uint32_t>(count));
    // post version 3: no glyph names, the rest of its header as it was.
    std::string post(tableBytes("post").substr(0, 32));
    if (post.size() == 32) set32(post, 0, 0x00030000);

    // In the order of their tags, as the table directory lists them.
    std::vector<std::pair<std::string, std::string>> tables = {
        {"OS/2", std::string(tableBytes("OS/2"))}, {"cvt ", std::string(tableBytes("cvt "))},
        {"fpgm", std::string(tableBytes("fpgm"))}, {"glyf", glyf},
        {"head", head},                            {"hhea", hhea},
        {"hmtx", hmtx},                            {"loca", loca},
        {"maxp", maxp},                            {"name", std::string(tableBytes("name"))},
        {"post", post},                            {"prep", std::string(tableBytes("prep"))},
    };
    // Tables the source lacks came back empty and must not be listed in the directory.
    tables.erase(std::remove_if(tables.begin(), tables.end(), [](const auto& t) { return t.second.empty(); }),
                 tables.end());

    const auto tableCount = static_cast<std::uint32_t>(tables.size());
    // Search fields of the header: 12 tables give power 8 and log 3, so 128, 3 and 192 - 128 = 64
    // are written.
    std::uint32_t power = 1, log = 0;
    while (power * 2 <= tableCount) {
        power *= 2;
        ++log;
    }
    std::string font;
    put32(font, 0x00010000);
    put16(font, tableCount);
    put16(font, power * 16);
    put16(font, log);
    put16(font, tableCount * 16 - power * 16);
    std::uint32_t offset = 12 + 16 * tableCount;
    std::size_t headAt = 0;
    for (const auto& [tag, data] : tables) {
        if (tag == "head") headAt = offset;
        font += tag;
        put32(font, checksum(data));
        put32(font, offset);
        put32(font, static_cast<std::uint32_t>(data.size()));
        // Rounded up to four bytes, 10 to 12, exactly as the padding in the next loop does; the
        // two must agree or the offsets just written point wrong.
        offset += static_cast<std::uint32_t>((data.size() + 3) / 4 * 4);
    }
    for (const auto& [tag, data] : tables) {
        font += data;
        while (font.size() % 4 != 0) font += '\0';
    }
    // Must come last, with the field still zero: the adjustment makes the whole file sum to
    // 0xB1B0AFBA, so a later change to any byte would spoil it.
    set32(font, headAt + 8, 0xB1B0AFBAu - checksum(font));
    return font;
}

const TrueTypeFont& embeddedSans() {
    // Built and checked on the first call, then shared by later ones.
    static const TrueTypeFont font(
        std::string_view(reinterpret_cast<const char*>(embeddedSansBytes), embeddedSansSize));
    return font;
}
