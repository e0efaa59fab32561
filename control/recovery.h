#pragma once
// The file error recovery: a failed file step is reported in Italian on row 21,
// the user presses Enter, and the recovery says where the main flow goes on.

#include <functional>

#include "beam/beam_data.h"
#include "files/file_errors.h"
#include "screen/text_screen.h"
#include "screens/flow_state.h"

// Where the main flow goes on after a handled file error.
enum class ReentryPoint { startScreenStage, optionsStage, nextStep };

// Thrown by a file step when the recovery named the start screen or the options
// screen; the pass loop catches it and continues there.
struct Reentry {
    ReentryPoint point;
};

// Reports the failure and returns the re-entry chosen by flow.fileStage; for a
// kind it does not handle it throws FatalError with the standard report's text.
ReentryPoint handleFileError(TextScreen& screen, const FlowState& flow, const FileError& error);

// Shows " Attendere Prego " on row 22 while the files are written; the recovery
// takes it away when it reports a failure.
void showWaitMessage(TextScreen& screen);

// Shows the Enter prompt on row 23 and returns when Enter is pressed.
void waitForKey(TextScreen& screen);

// Runs one step of a file operation under the recovery. Returns true when the step
// succeeded, false when it failed and the recovery said to go on with the next
// step; throws Reentry when it named the start screen or the options screen.
bool runFileStep(TextScreen& screen, const FlowState& flow, const std::function<void()>& step);
