#include "drawing/dxf_writer.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "control/file_errors.h"
#include "drawing/diagram.h"
#include "drawing/number_text.h"

namespace {
char* put(char* out, std::string_view text) {
    std::memcpy(out, text.data(), text.size());
    return out + text.size();
}

constexpr std::size_t maxEntityLength = lineHead.size() + 4 * (maxNumberTextLength + 4);

// One LINE entity into out, the four values rounded in place. Null when a value is
// not finite: nothing of it is to be written.
char* formatLine(char* out, float& x1, float& y1, float& x2, float& y2) {
    out = put(out, lineHead);
    *out++ = '\n';
    // A vertical segment (hatching, closing lines) has x2 equal to x1: its rounding
    // and text are those of x1, taken over instead of worked again.
    const bool vertical = std::bit_cast<std::uint32_t>(x1) == std::bit_cast<std::uint32_t>(x2);
    char* const x1Text = out;
    out = writeDxfNumber(x1, out);
    const std::size_t x1Length = static_cast<std::size_t>(out - x1Text);
    out = put(out, "\n20\n");
    out = writeDxfNumber(y1, out);
    out = put(out, "\n11\n");
    if (vertical) {
        x2 = x1;
        std::memmove(out, x1Text, x1Length);
        out += x1Length;
    } else {
        out = writeDxfNumber(x2, out);
    }
    out = put(out, "\n21\n");
    out = writeDxfNumber(y2, out);
    *out++ = '\n';
    if (!std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2)) return nullptr;
    return out;
}

}  // namespace

void writeLine(FileSlot& slot, float& x1, float& y1, float& x2, float& y2) {
    char entity[maxEntityLength];
    const char* end = formatLine(entity, x1, y1, x2, y2);
    if (end != nullptr) slot.write(std::string_view(entity, static_cast<std::size_t>(end - entity)));
}

std::string elapsedTimeText(std::chrono::nanoseconds elapsed) {
    if (elapsed < std::chrono::nanoseconds::zero()) elapsed = std::chrono::nanoseconds::zero();
    const long long seconds =
        std::chrono::duration_cast<std::chrono::seconds>(elapsed + std::chrono::milliseconds(500)).count();
    const std::string hours = std::to_string(seconds / 3600);
    char minutesAndSeconds[8];
    std::snprintf(minutesAndSeconds, sizeof minutesAndSeconds, "%02d:%02d", static_cast<int>(seconds / 60 % 60),
                  static_cast<int>(seconds % 60));
    return (hours.size() < 2 ? "0" + hours : hours) + ":" + minutesAndSeconds;
}

void writeDrawing(TextScreen& screen, const BeamData& beam, FlowState& flow) {
    const auto started = std::chrono::steady_clock::now();
    FileSlot slot;
    const std::string name = beam.options.dxfFileName + ".DXF";

    // Each step runs only while every step before it succeeded: after the first
    // reported failure the drawing ends, so one full disk is reported once.
    bool going = runFileStep(screen, flow, [&] { slot.createForWriting(name); });
    going = going && runFileStep(screen, flow, [&] { slot.write(dxfHeader); });
    going = going && runFileStep(screen, flow, [&] {
                auto sink = [&slot](SegmentKind, float& x1, float& y1, float& x2, float& y2) { writeLine(slot, x1, y1, x2, y2); };
                evaluateDiagrams(beam, sink);
            });
    going = going && runFileStep(screen, flow, [&] { slot.write(dxfTrailer); });
    if (slot.isOpen()) {
        if (going) {
            runFileStep(screen, flow, [&] { slot.close(); });
        } else {
            try {
                slot.close();
            } catch (const FileError&) {
                // Already reported once; the file is closed all the same.
            }
        }
    }
    flow.elapsedTimeText = elapsedTimeText(std::chrono::steady_clock::now() - started);
}
