/*
 * Turns a failed file step into a message and a decision on where the flow goes on. runFileStep
 * catches the FileError, handleFileError reports it and picks a re-entry from the file stage, and
 * the result goes back as false or as a Reentry. The caller must therefore set the stage before
 * the step.
 */
#include "control/recovery.h"

#include <cstdint>
#include <string>
#include <string_view>

#include "base/program_end.h"
#include "screen/cp437.h"
#include "screen/keys.h"
#include "screens/file_error_messages.h"
#include "screens/flow_state.h"

namespace {
constexpr int waitMessageRow = 22;
constexpr int waitMessageColumn = 31;
constexpr std::string_view waitMessage = " Attendere Prego ";

// The wait message promises work under way; a failure reported on row 21 ends it.
void clearWaitMessage(TextScreen& screen, const FlowState& flow) {
    const std::uint8_t blank = attributeFor(flow.textColour, flow.backgroundColour);
    // The message has 17 characters, so columns 31 to 47 are blanked.
    for (std::size_t i = 0; i < waitMessage.size(); ++i)
        screen.cellAt(waitMessageRow, waitMessageColumn + static_cast<int>(i)) = Cell{' ', blank};
}
}  // namespace

void showWaitMessage(TextScreen& screen) {
    screen.moveCursorHidden(waitMessageRow, waitMessageColumn);
    screen.writeText(waitMessage);
    // Presented at once, because the caller goes straight on to writing files.
    screen.present();
}

void waitForKey(TextScreen& screen) {
    screen.moveCursorHidden(23, 27);
    screen.writeText(std::string(" Premi ") + cp437::leftTriangle + cp437::horizontalLine +
                     cp437::lowerRightCorner + " per continuare ");
    while (key::keyCodeOf(awaitKey(screen)) != key::enter) {
    }
}

ReentryPoint handleFileError(TextScreen& screen, const FlowState& flow, const FileError& error) {
    const FileErrorMessage message = messageFor(error.kind);
    // A null text marks a kind without recovery. The FatalError thrown here also leaves
    // runFileStep, which catches only what the step itself throws.
    if (message.text == nullptr) throw FatalError(error.what());

    // Probing a file that is about to be written: not finding it is expected.
    if (error.kind == FileErrorKind::fileNotFound &&
        (flow.fileStage == FileStage::dataFileToWrite || flow.fileStage == FileStage::dxfFile))
        return ReentryPoint::nextStep;

    screen.errorTone();
    clearWaitMessage(screen, flow);
    screen.moveCursorHidden(21, message.column);
    screen.writeText(message.text);
    waitForKey(screen);

    // A probe sends the user back to the screen where the name was typed. With no stage set, as
    // while a drawing is written, the caller just gets false.
    switch (flow.fileStage) {
        case FileStage::dataFileToRead:
        case FileStage::dataFileToWrite: return ReentryPoint::startScreenStage;
        case FileStage::dxfFile: return ReentryPoint::optionsStage;
        case FileStage::none: break;
    }
    return ReentryPoint::nextStep;
}

bool runFileStep(TextScreen& screen, const FlowState& flow, const std::function<void()>& step) {
    try {
        step();
        return true;
    } catch (const FileError& error) {
        const ReentryPoint point = handleFileError(screen, flow, error);
        if (point != ReentryPoint::nextStep) throw Reentry{point};
        // Also reached without any message when a file about to be written does not exist yet.
        return false;
    }
}
