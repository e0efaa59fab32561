#include "drawing/dxf_writer.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "drawing/diagram.h"
#include "base/number_text.h"

namespace {
char* put(char* out, std::string_view text) {
    std::memcpy(out, text.data(), text.size());
    return out + text.size();
}

constexpr std::size_t longestLayerName = 32;
constexpr std::size_t maxEntityLength = lineHead.size() + longestLayerName + 4 * (maxNumberTextLength + 4);
}  // namespace

// The same value comes again and again: the abscissae of a span's samples in every
// load condition, the axis ordinate of every hatching line. Their rounding and text
// are kept in a small direct-mapped table, keyed by the value's bits; a value is
// worked out only when its slot holds another one.
struct DxfWriter::NumberCache {
    struct Slot {
        std::uint32_t bits = 0;
        bool used = false;
        std::uint8_t length = 0;
        float rounded = 0;
        char text[maxNumberTextLength];
    };
    static constexpr int slotBits = 12;
    Slot slots[1 << slotBits];

    char* write(float& v, char* out) {
        const std::uint32_t bits = std::bit_cast<std::uint32_t>(v);
        Slot& slot = slots[(bits * 0x9E3779B1u) >> (32 - slotBits)];
        if (!slot.used || slot.bits != bits) {
            float rounded = v;
            slot.length = static_cast<std::uint8_t>(writeDxfNumber(rounded, slot.text) - slot.text);
            slot.rounded = rounded;
            slot.bits = bits;
            slot.used = true;
        }
        v = slot.rounded;
        std::memcpy(out, slot.text, maxNumberTextLength);
        return out + slot.length;
    }
};

DxfWriter::DxfWriter(ByteSink& out) : out_(out), cache_(std::make_unique<NumberCache>()) {}
DxfWriter::~DxfWriter() = default;

// One LINE entity into out, the four values rounded in place. Null when a value is
// not finite: nothing of it is to be written.
char* DxfWriter::formatLine(char* out, std::string_view head, float& x1, float& y1, float& x2, float& y2) {
    out = put(out, head);
    *out++ = '\n';
    // A vertical segment (hatching, closing lines) has x2 equal to x1: its rounding
    // and text are those of x1, taken over instead of worked again.
    const bool vertical = std::bit_cast<std::uint32_t>(x1) == std::bit_cast<std::uint32_t>(x2);
    char* const x1Text = out;
    out = cache_->write(x1, out);
    const std::size_t x1Length = static_cast<std::size_t>(out - x1Text);
    out = put(out, "\n20\n");
    // A curve goes on from where the last segment ended: y1 is that end, already
    // rounded. Below 2^13 a rounded value rounds to itself with the same text, so
    // the text written for it then is its text now.
    const bool continues = std::bit_cast<std::uint32_t>(y1) == lastEndBits_ && std::fabs(y1) < 8192;
    if (continues) {
        std::memcpy(out, lastEndText_, maxNumberTextLength);
        out += lastEndLength_;
    } else {
        out = cache_->write(y1, out);
    }
    out = put(out, "\n11\n");
    if (vertical) {
        x2 = x1;
        std::memmove(out, x1Text, x1Length);
        out += x1Length;
    } else {
        out = cache_->write(x2, out);
    }
    out = put(out, "\n21\n");
    // The end ordinate of a curve is new nearly every time: worked out directly.
    char* const y2Text = out;
    out = writeDxfNumber(y2, out);
    lastEndBits_ = std::bit_cast<std::uint32_t>(y2);
    lastEndLength_ = static_cast<std::uint8_t>(out - y2Text);
    std::memcpy(lastEndText_, y2Text, maxNumberTextLength);
    *out++ = '\n';
    if (!std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2)) return nullptr;
    return out;
}


void DxfWriter::writeLine(float& x1, float& y1, float& x2, float& y2) { writeLineWithHead(lineHead, x1, y1, x2, y2); }

void DxfWriter::writeLineWithHead(std::string_view head, float& x1, float& y1, float& x2, float& y2) {
    char entity[maxEntityLength];
    const char* end = formatLine(entity, head, x1, y1, x2, y2);
    if (end != nullptr) out_.write(std::string_view(entity, static_cast<std::size_t>(end - entity)));
}

std::string lineHeadOn(std::string_view layer) {
    return "0\nLINE\n8\n" + std::string(layer.substr(0, longestLayerName)) + "\n10";
}

void DxfWriter::writeDiagrams(const BeamData& beam) {
    auto sink = [this](SegmentKind, float& x1, float& y1, float& x2, float& y2) { writeLine(x1, y1, x2, y2); };
    evaluateDiagrams(beam, sink);
}

void writeDxf(ByteSink& out, const BeamData& beam) {
    DxfWriter writer(out);
    writer.writeHeader();
    writer.writeDiagrams(beam);
    writer.writeTrailer();
}
