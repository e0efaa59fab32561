#include "drawing/pdf_picture.h"

#include <cmath>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "base/number_text.h"
#include "drawing/picture_lines.h"
#include "drawing/true_type.h"

// A PDF of our own making: one page, no compression, every number through
// base/number_text.h, so the file is the same on every system. No library
// writes a PDF both builds have, with a font subset, in the same bytes.

namespace {
constexpr double pointsPerMm = 72 / 25.4;

// At most three decimals, no trailing zeros: "12.5", "-3", "0.283".
std::string pdfNumber(double v) {
    std::string text = fixedDecimalText(v, 3);
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
    if (text == "-0") text = "0";
    return text;
}

// A size in millimetres as the messages write it: "1234,5".
std::string mmText(double mm) {
    std::string text = decimalCommaText(mm, 1);
    if (text.size() > 2 && text.compare(text.size() - 2, 2, ",0") == 0) text.resize(text.size() - 2);
    return text;
}

std::string paperText(double widthMm, double heightMm) { return mmText(widthMm) + " x " + mmText(heightMm) + " mm"; }

std::string scaleText(const BeamData& record) {
    std::string text = decimalCommaText(std::fabs(static_cast<double>(record.options.lengthScale)), 3);
    while (text.back() == '0') text.pop_back();
    if (text.back() == ',') text.pop_back();
    return text;
}

// Millimetres of paper a drawing unit stands for at the sheet's length scale.
double millimetresPerUnit(const BeamData& record) {
    return 1.0 / static_cast<double>(unitsPerMm(record.options.lengthScale));
}

// The next code point of UTF-8 text; U+FFFD for a byte that starts none.
char32_t nextCodePoint(std::string_view text, std::size_t& i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    const int more = lead < 0x80 ? 0 : (lead & 0xE0) == 0xC0 ? 1 : (lead & 0xF0) == 0xE0 ? 2 : (lead & 0xF8) == 0xF0 ? 3 : -1;
    if (more < 0 || i + static_cast<std::size_t>(more) >= text.size()) {
        ++i;
        return 0xFFFD;
    }
    char32_t code = more == 0 ? lead : lead & (0x3F >> more);
    for (int k = 1; k <= more; ++k) {
        if ((byte(i + static_cast<std::size_t>(k)) & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        code = code << 6 | (byte(i + static_cast<std::size_t>(k)) & 0x3F);
    }
    i += static_cast<std::size_t>(more) + 1;
    return code;
}

std::string hex4(std::uint32_t v) {
    static const char digits[] = "0123456789ABCDEF";
    std::string text(4, '0');
    for (int k = 3; k >= 0; --k, v >>= 4) text[static_cast<std::size_t>(k)] = digits[v & 0xF];
    return text;
}

// The file as it is written: where each object starts, and a hash of every byte
// for the /ID (two FNV-1a hashes of 64 bits).
class PdfFile {
public:
    explicit PdfFile(ByteSink& out) : out_(out) {}
    void write(std::string_view bytes) {
        for (const char c : bytes) {
            const auto b = static_cast<unsigned char>(c);
            first_ = (first_ ^ b) * 0x100000001B3ull;
            second_ = (second_ ^ b) * 0x100000001B3ull;
        }
        offset_ += bytes.size();
        out_.write(bytes);
    }
    void beginObject(int number) {
        if (offsets_.size() < static_cast<std::size_t>(number) + 1) offsets_.resize(static_cast<std::size_t>(number) + 1);
        offsets_[static_cast<std::size_t>(number)] = offset_;
        write(std::to_string(number) + " 0 obj\n");
    }
    void object(int number, std::string_view body) {
        beginObject(number);
        write(body);
        write("\nendobj\n");
    }
    void stream(int number, std::string_view dictionary, std::string_view data) {
        beginObject(number);
        write("<< " + std::string(dictionary) + " /Length " + std::to_string(data.size()) + " >>\nstream\n");
        write(data);
        write("\nendstream\nendobj\n");
    }
    std::size_t offset() const { return offset_; }
    // The cross-reference table and the trailer.
    void finish(int root, int info) {
        const std::size_t xref = offset_;
        std::string text = "xref\n0 " + std::to_string(offsets_.size()) + "\n0000000000 65535 f \n";
        for (std::size_t i = 1; i < offsets_.size(); ++i) {
            std::string at = std::to_string(offsets_[i]);
            text += std::string(10 - at.size(), '0') + at + " 00000 n \n";
        }
        std::string id;
        for (const std::uint64_t h : {first_, second_})
            for (int k = 3; k >= 0; --k) id += hex4(static_cast<std::uint32_t>(h >> (16 * k) & 0xFFFF));
        text += "trailer\n<< /Size " + std::to_string(offsets_.size()) + " /Root " + std::to_string(root) +
                " 0 R /Info " + std::to_string(info) + " 0 R /ID [<" + id + "> <" + id + ">] >>\nstartxref\n" +
                std::to_string(xref) + "\n%%EOF\n";
        write(text);
    }

private:
    ByteSink& out_;
    std::size_t offset_ = 0;
    std::vector<std::size_t> offsets_;
    std::uint64_t first_ = 0xCBF29CE484222325ull, second_ = 0x84222325CBF29CE4ull;
};

// Drawing units to the page's points.
struct PageMap {
    double scale = 1;  // points a unit
    double dx = 0, dy = 0;
    double x(float u) const { return static_cast<double>(u) * scale + dx; }
    double y(float u) const { return static_cast<double>(u) * scale + dy; }
};

std::string colourOf(LayerName layer, const char* op) {
    const std::string_view hex = drawingLayer(layer).svgColour;  // "#rrggbb"
    std::string text;
    for (std::size_t k = 0; k < 3; ++k) {
        const int value = std::stoi(std::string(hex.substr(1 + 2 * k, 2)), nullptr, 16);
        text += pdfNumber(value / 255.0) + " ";
    }
    return text + op + "\n";
}

// The pen of each layer, in millimetres on paper.
double lineWidthMm(LayerName layer) {
    switch (layer) {
        case LayerName::hatching: return 0.09;
        case LayerName::axes:
        case LayerName::dimensions:
        case LayerName::loads: return 0.18;
        case LayerName::envelope: return 0.35;
        default: return 0.25;
    }
}

// The page's way of writing the picture's lines (drawing/picture_lines.h), what the
// SVG picture draws, in page points: a stroke per run of one layer in its colour and
// pen, a subpath per line; handed to the file in pieces of some tens of kilobytes.
class PdfPathWriter {
public:
    explicit PdfPathWriter(PdfFile& file) : file_(file) {}
    void startLayer(LayerName layer) {
        text_ += colourOf(layer, "RG") + pdfNumber(lineWidthMm(layer) * pointsPerMm) + " w\n";
    }
    template <class Points>
    void line(const Points& points) {
        for (std::size_t i = 0; i < points.size(); ++i)
            text_ += pdfNumber(points[i].x) + " " + pdfNumber(points[i].y) + (i == 0 ? " m\n" : " l\n");
        if (text_.size() > 60000) flush();
    }
    void endLayer() {
        text_ += "S\n";
        flush();
    }

private:
    void flush() {
        file_.write(text_);
        text_.clear();
    }
    PdfFile& file_;
    std::string text_;
};
using PdfPaths = PictureLines<double, PdfPathWriter>;

// The glyphs of the page's texts: each glyph's width as the font file's W array
// gives it (thousandths of the size) and the character it stands for.
class Glyphs {
public:
    explicit Glyphs(const TrueTypeFont& font) : font_(font) {}

    // The text's glyph ids, each as four hex digits, and its width in thousandths.
    std::string encode(std::string_view utf8, long& width) {
        std::string hex;
        width = 0;
        for (std::size_t i = 0; i < utf8.size();) {
            char32_t code = nextCodePoint(utf8, i);
            if (code < 0x20) code = 0x20;  // a text is one line
            const std::uint16_t glyph = font_.glyphOf(code);
            if (used_.insert(glyph).second && glyph != 0) unicode_[glyph] = code;
            width += widthOf(glyph);
            hex += hex4(glyph);
        }
        return hex;
    }

    long widthOf(std::uint16_t glyph) const {
        const long em = font_.unitsPerEm();
        return (static_cast<long>(font_.advance(glyph)) * 1000 + em / 2) / em;
    }
    const std::set<std::uint16_t>& used() const { return used_; }
    const std::map<std::uint16_t, char32_t>& unicode() const { return unicode_; }

private:
    const TrueTypeFont& font_;
    std::set<std::uint16_t> used_{0};
    std::map<std::uint16_t, char32_t> unicode_;
};

std::string utf16(char32_t code) {
    if (code < 0x10000) return hex4(code);
    code -= 0x10000;
    return hex4(0xD800 + (code >> 10)) + hex4(0xDC00 + (code & 0x3FF));
}

std::string toUnicodeCMap(const std::map<std::uint16_t, char32_t>& unicode) {
    std::string text =
        "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
        "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
        "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
        "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
    auto it = unicode.begin();
    while (it != unicode.end()) {
        std::string block;
        int n = 0;
        for (; it != unicode.end() && n < 100; ++it, ++n) block += "<" + hex4(it->first) + "> <" + utf16(it->second) + ">\n";
        text += std::to_string(n) + " beginbfchar\n" + block + "endbfchar\n";
    }
    return text + "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
}

// The glyphs' widths, runs of consecutive ids together: [3 [600 620] 17 [300]].
std::string widthArray(const Glyphs& glyphs) {
    std::string text = "[";
    int previous = -2;
    for (const std::uint16_t g : glyphs.used()) {
        if (g != previous + 1) text += (previous < 0 ? "" : "] ") + std::to_string(g) + " [";
        else text += " ";
        text += std::to_string(glyphs.widthOf(g));
        previous = g;
    }
    return text + "]]";
}

// Six capital letters of the glyphs used, the subset's mark before its name.
std::string subsetTag(const std::set<std::uint16_t>& glyphs) {
    std::uint64_t h = 0xCBF29CE484222325ull;
    for (const std::uint16_t g : glyphs) h = ((h ^ (g & 0xFF)) * 0x100000001B3ull ^ (g >> 8)) * 0x100000001B3ull;
    std::string tag;
    for (int k = 0; k < 6; ++k, h /= 26) tag += static_cast<char>('A' + h % 26);
    return tag;
}

std::string fontUnits(const TrueTypeFont& font, int v) { return pdfNumber(v * 1000.0 / font.unitsPerEm()); }
}  // namespace

Outcome<PaperSize> sheetPage(const LabelledSheet& sheet) {
    if (sheet.paper) return *sheet.paper;
    const double mm = millimetresPerUnit(sheet.layout);
    const double width = (static_cast<double>(sheet.page.right) - sheet.page.left) * mm;
    const double height = (static_cast<double>(sheet.page.top) - sheet.page.bottom) * mm;
    const std::string size = !sheet.page.empty && std::isfinite(width) && std::isfinite(height)
                                 ? "misura " + paperText(width, height)
                                 : "non ha una misura finita";
    const PaperSize& a0 = paperSizes().back();
    return Refusal{"la tavola alla scala 1:" + scaleText(sheet.layout) + " con la cornice e il cartiglio " + size +
                   ": non sta nemmeno in un foglio " + a0.name + " (" + paperText(a0.widthMm, a0.heightMm) + ")"};
}

Outcome<std::size_t> writePdf(ByteSink& out, const BeamData& layoutRecord, const LabelledSheet& sheet) {
    const Outcome<PaperSize> page = sheetPage(sheet);
    if (!page) return page.refused();
    const double pageWidth = page->widthMm * pointsPerMm, pageHeight = page->heightMm * pointsPerMm;
    // The paper's edge on the page's: its lower left corner at the page's origin.
    PageMap map;
    map.scale = millimetresPerUnit(layoutRecord) * pointsPerMm;
    map.dx = -static_cast<double>(sheet.page.left) * map.scale;
    map.dy = -static_cast<double>(sheet.page.bottom) * map.scale;

    // 1 catalogue, 2 page tree, 3 page, 4 its contents, 5 their length, 6 the font,
    // 7 its glyphs, 8 its descriptor, 9 the font file, 10 the characters of its
    // glyphs, 11 the document's information.
    PdfFile file(out);
    file.write("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
    file.object(1, "<< /Type /Catalog /Pages 2 0 R >>");
    file.object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    file.object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + pdfNumber(pageWidth) + " " + pdfNumber(pageHeight) +
                       "] /Resources << /Font << /F1 6 0 R >> >> /Contents 4 0 R >>");
    file.beginObject(4);
    file.write("<< /Length 5 0 R >>\nstream\n");
    const std::size_t contentStart = file.offset();
    file.write("1 J 1 j\n");

    PdfPathWriter pathWriter(file);
    PdfPaths paths(pathWriter, 0.1 * pointsPerMm);
    struct Lines : SegmentSinkOfCurves {
        PdfPaths& paths;
        const PageMap& map;
        Lines(PdfPaths& p, const PageMap& m) : paths(p), map(m) {}
        void segment(LayerName layer, SheetPoint from, SheetPoint to) override {
            paths.segment(layer, map.x(from.x), map.y(from.y), map.x(to.x), map.y(to.y));
        }
    } lines(paths, map);
    const std::size_t dropped = drawSheetCurves(layoutRecord, sheet, lines);
    for (const SheetLine& l : sheet.extras.lines) lines.line(l.layer, l.from, l.to);
    paths.close();

    const TrueTypeFont& font = embeddedSans();
    Glyphs glyphs(font);
    std::string text;
    const auto put = [&](const SheetText& t) {
        long width = 0;
        const std::string hex = glyphs.encode(t.text, width);
        if (hex.empty()) return;
        const double size = static_cast<double>(t.height) * map.scale;
        double x = map.x(t.at.x);
        if (t.align == TextAlign::centre) x -= width * size / 2000;
        if (t.align == TextAlign::right) x -= width * size / 1000;
        text += colourOf(t.layer, "rg") + "BT /F1 " + pdfNumber(size) + " Tf " + pdfNumber(x) + " " +
                pdfNumber(map.y(t.at.y)) + " Td <" + hex + "> Tj ET\n";
        if (text.size() > 60000) {
            file.write(text);
            text.clear();
        }
    };
    for (const DrawingLabel& label : sheet.labels) put(textOf(label, sheet.textHeight));
    for (const SheetText& t : sheet.extras.texts) put(t);
    file.write(text);
    const std::size_t contentLength = file.offset() - contentStart;
    file.write("\nendstream\nendobj\n");
    file.object(5, std::to_string(contentLength));

    const std::string name = "/" + subsetTag(glyphs.used()) + "+DejaVuSans";
    file.object(6, "<< /Type /Font /Subtype /Type0 /BaseFont " + name +
                       " /Encoding /Identity-H /DescendantFonts [7 0 R] /ToUnicode 10 0 R >>");
    file.object(7, "<< /Type /Font /Subtype /CIDFontType2 /BaseFont " + name +
                       " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >>"
                       " /FontDescriptor 8 0 R /CIDToGIDMap /Identity /DW " +
                       std::to_string(glyphs.widthOf(0)) + " /W " + widthArray(glyphs) + " >>");
    const TrueTypeFont::Box box = font.fontBox();
    file.object(8, "<< /Type /FontDescriptor /FontName " + name + " /Flags 32 /FontBBox [" + fontUnits(font, box.xMin) +
                       " " + fontUnits(font, box.yMin) + " " + fontUnits(font, box.xMax) + " " +
                       fontUnits(font, box.yMax) + "] /ItalicAngle 0 /Ascent " + fontUnits(font, font.ascent()) +
                       " /Descent " + fontUnits(font, font.descent()) + " /CapHeight " +
                       fontUnits(font, font.glyphTop(font.glyphOf(U'H'))) + " /StemV 80 /FontFile2 9 0 R >>");
    const std::string subset = font.subset(glyphs.used());
    file.stream(9, "/Length1 " + std::to_string(subset.size()), subset);
    file.stream(10, "", toUnicodeCMap(glyphs.unicode()));
    file.object(11, "<< /Producer (VELDRA) >>");
    file.finish(1, 11);
    return dropped;
}
