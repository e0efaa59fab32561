#pragma once
// The DXF drawing: one ENTITIES section holding LINE entities on layer "0", fed
// segment by segment by the diagram evaluator and written at once to a byte sink.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "base/number_text.h"
#include "beam/beam_data.h"
#include "files/byte_sink.h"

// The fixed bytes of the file. Lines end with LF; only the last "EOF" with CR LF.
constexpr std::string_view dxfHeader = "0\nSECTION\n2\nENTITIES\n";
constexpr std::string_view dxfTrailer = "0\nENDSEC\n0\nEOF\r\n";
// The first five lines of every LINE entity (layer "0"), up to the group code of x1.
constexpr std::string_view lineHead = "0\nLINE\n8\n0\n10";

// Writes the parts of the file in order: header, the entities, trailer. A failed
// write raises the sink's FileError; what was written stays written.
class DxfWriter {
public:
    explicit DxfWriter(ByteSink& out);
    ~DxfWriter();
    DxfWriter(const DxfWriter&) = delete;
    DxfWriter& operator=(const DxfWriter&) = delete;

    void writeHeader() { out_.write(dxfHeader); }
    // One LINE entity from (x1, y1) to (x2, y2). Each value is rounded to thousandths
    // in place, in the order x1, y1, x2, y2. An entity with a value that rounds to
    // infinity or is undefined is not written.
    void writeLine(float& x1, float& y1, float& x2, float& y2);
    // The same on another layer: head is lineHeadOn(layer).
    void writeLineWithHead(std::string_view head, float& x1, float& y1, float& x2, float& y2);
    // The bytes writeLine would write, put at out instead, which has room for
    // longestLine of them; returns their end (out itself for an entity not written).
    static constexpr std::size_t longestLine = lineHead.size() + 4 * (maxNumberTextLength + 4);
    char* putLine(char* out, float& x1, float& y1, float& x2, float& y2) {
        char* end = formatLine(out, lineHead, x1, y1, x2, y2);
        return end != nullptr ? end : out;
    }
    // Every segment of the beam's drawing, in the evaluator's order.
    void writeDiagrams(const BeamData& beam);
    void writeTrailer() { out_.write(dxfTrailer); }

private:
    struct NumberCache;
    char* formatLine(char* out, std::string_view head, float& x1, float& y1, float& x2, float& y2);

    ByteSink& out_;
    std::unique_ptr<NumberCache> cache_;
    // The end ordinate of the last entity, rounded, and its text.
    std::uint32_t lastEndBits_ = 0xFFFFFFFFu;  // no float of a written entity has these bits
    std::uint8_t lastEndLength_ = 0;
    char lastEndText_[maxNumberTextLength] = {};
};

// The first lines of a LINE entity on the layer (at most 32 characters of its name),
// up to the group code of x1.
std::string lineHeadOn(std::string_view layer);

// The whole drawing of the beam: header, diagrams, trailer.
void writeDxf(ByteSink& out, const BeamData& beam);
