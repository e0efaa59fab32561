#pragma once
// The control values of a run that the screens and the main flow share: the
// screens' flags, the file being probed, the time the last drawing took, the key
// that ended the last field and the colours. Made once by main, passed by
// reference, never cleared.

#include <string>

// Which file the main flow is probing; none also while files are read or written.
enum class FileStage { none = 0, dataFileToRead = 1, dataFileToWrite = 2, dxfFile = 3 };

struct FlowState {
    int showStartScreen = 1;
    int showCountsScreen = 1;
    int showLengthsScreen = 1;
    int showLoadsScreen = 1;
    int showOptionsScreen = 1;
    int loadsFromFirstCondition = 1;  // 0: the loads screen opens on the last condition
    FileStage fileStage = FileStage::none;
    int startScreenShown = 0;
    std::string elapsedTimeText;
    int showElapsedTime = 0;
    int keyCode = 0;  // the key that ended the last field of a data-entry screen
    int scanCode = 0;
    int textColour = 15;
    int backgroundColour = 1;
    int monochrome = 0;  // -1 on a monochrome display
};
