#include "control/file_stages.h"

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>

#include "beam/data_file_format.h"
#include "control/recovery.h"
#include "drawing/dxf_writer.h"
#include "drawing/parallel_dxf.h"
#include "files/file_slot.h"
#include "files/replacing_file.h"
#include "screens/flow_state.h"

namespace {
// Runs the steps of writing one file in order while each succeeds: after the
// first reported failure nothing more is tried, so one full disk is reported once.
// The new file goes before the report waits for Enter: nothing half written stays
// beside the target while the user reads why.
class StepsUntilFailure {
public:
    StepsUntilFailure(TextScreen& screen, const FlowState& flow, ReplacingFile& file)
        : screen_(screen), flow_(flow), file_(file) {}
    bool run(const std::function<void()>& step) {
        going_ = going_ && runFileStep(screen_, flow_, [&] {
                     try {
                         step();
                     } catch (const FileError&) {
                         file_.abandon();
                         throw;
                     }
                 });
        return going_;
    }

private:
    TextScreen& screen_;
    const FlowState& flow_;
    ReplacingFile& file_;
    bool going_ = true;
};
}  // namespace

void writeDataFile(TextScreen& screen, const BeamData& beam, const FlowState& flow) {
    const std::string name = beam.saveFileName + ".cad";
    ReplacingFile file;
    StepsUntilFailure steps(screen, flow, file);
    if (!steps.run([&] { file.openTyped(name); })) return;
    writeDataGroups(beam, [&](std::string_view group) { steps.run([&] { file.slot().write(group); }); });
    steps.run([&] { file.finish(); });
    steps.run([&] { file.replaceTarget(); });
}

void readDataFile(TextScreen& screen, BeamData& beam, const FlowState& flow) {
    const std::string name = beam.loadFileName + ".cad";
    FileSlot slot;
    // The record keeps its values when the file cannot be opened.
    if (!runFileStep(screen, flow, [&] { slot.openForReading(name); })) return;
    readDataGroups([&slot] { return slot.readByte(); }, name, beam,
                   [&](const std::function<void()>& readGroup) { runFileStep(screen, flow, readGroup); });
    runFileStep(screen, flow, [&] { slot.close(); });
}

void writeDrawing(TextScreen& screen, const BeamData& beam, FlowState& flow) {
    const auto started = std::chrono::steady_clock::now();
    const std::string name = beam.options.dxfFileName + ".DXF";
    ReplacingFile file(FileSlot::bufferSize, Durability::toSystem);
    StepsUntilFailure steps(screen, flow, file);
    steps.run([&] { file.openTyped(name); });
    // The text is made on several threads; this one writes it in order, in the
    // slot's blocks, and a failed write is reported here, once the threads are done.
    steps.run([&] { writeDxfInParallel(file.slot(), beam); });
    steps.run([&] { file.finish(); });
    steps.run([&] { file.replaceTarget(); });
    flow.elapsedTimeText = elapsedTimeText(std::chrono::steady_clock::now() - started);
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
