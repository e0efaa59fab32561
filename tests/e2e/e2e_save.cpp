// The safe save of the real program: a disk that fills in the middle of the
// drawing is reported once, and SIGTERM while that report waits for Enter (the new
// file still open beside the earlier drawing) ends the program through its own
// handler, which leaves no new file behind.

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "beam/data_file_format.h"
#include "tests/e2e/tmux_harness.h"
#include "tests/support/beam_samples.h"

namespace {
using namespace e2e;
namespace fs = std::filesystem;

std::vector<std::string> newFilesIn(const fs::path& directory) {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(directory))
        if (entry.path().filename().string().find(".tmp-") != std::string::npos)
            found.push_back(entry.path().filename().string());
    return found;
}

void put(const Session& session, const std::string& name, const std::string& bytes) {
    std::ofstream(session.directory() / name, std::ios::binary) << bytes;
}

constexpr int conditions = 4;

// A session whose files may not grow past 20480 bytes, with a large beam to read
// and an earlier drawing of the name the beam draws under.
struct FullDiskSession {
    Session session{[] {
        SessionOptions options;
        options.fileSizeLimitBlocks = 40;
        return options;
    }()};
    const std::string earlier = std::string(3000, 'e');

    FullDiskSession() {
        BeamData beam = variedBeam(maxSpans, conditions);
        beam.options.dxfFileName = "TRAVE";
        beam.options.drawShear = "S";
        put(session, "GRANDE.cad", dataFileBytes(beam));
        put(session, "TRAVE.DXF", earlier);
    }

    // Reads the beam and pages through every screen to the drawing.
    ::testing::AssertionResult drawUntilTheDiskIsFull() {
        if (!session.waitForText(5, 12, startTitle)) return ::testing::AssertionFailure() << session.describe();
        session.type("S");
        session.press("Enter");
        session.type("GRANDE");
        session.press("Enter");
        session.type("N");
        // The start screen, the counts, the lengths, every load condition, the options.
        for (int page = 0; page < 4 + conditions; ++page) session.press("NPage");
        if (!session.waitForText(21, 33, " Disco pieno "))
            return ::testing::AssertionFailure() << "no full disk report\n" << session.describe();
        return ::testing::AssertionSuccess();
    }
};
}  // namespace

TEST(Save, SigtermWhileAFullDiskIsReportedLeavesNoNewFile) {
    FullDiskSession run;
    ASSERT_TRUE(run.drawUntilTheDiskIsFull());
    // The half-written drawing went before the report began to wait; a signal
    // while it waits ends the program with the earlier drawing as it was.
    ASSERT_EQ(newFilesIn(run.session.directory()), std::vector<std::string>{}) << "the new drawing is gone";

    run.session.signal(SIGTERM);
    const std::optional<int> status = run.session.waitForExit();
    ASSERT_TRUE(status.has_value()) << run.session.describe();
    EXPECT_EQ(*status, 128 + SIGTERM);
    EXPECT_EQ(newFilesIn(run.session.directory()), std::vector<std::string>{});
    EXPECT_EQ(run.session.readFile("TRAVE.DXF"), run.earlier);
    expectTerminalRestored(run.session);
}

TEST(Save, AFullDiskInTheMiddleOfTheDrawingIsReportedOnceAndKeepsTheEarlierDrawing) {
    FullDiskSession run;
    ASSERT_TRUE(run.drawUntilTheDiskIsFull());
    run.session.waitForQuiet();
    const int bells = run.session.bellCount();
    EXPECT_EQ(bells, 1);
    run.session.press("Enter");
    // The drawing ends there and the start screen shows its time.
    ASSERT_TRUE(run.session.waitForText(20, 20, "Tempo Di Elaborazione")) << run.session.describe();
    run.session.waitForQuiet();
    EXPECT_EQ(run.session.bellCount(), bells) << "one report";
    EXPECT_EQ(newFilesIn(run.session.directory()), std::vector<std::string>{});
    EXPECT_EQ(run.session.readFile("TRAVE.DXF"), run.earlier);
    run.session.press("Enter");
    ASSERT_TRUE(run.session.waitForText(20, 19, std::string(46, ' '))) << run.session.describe();
    run.session.press("Escape");
    const std::optional<int> status = run.session.waitForExit();
    ASSERT_TRUE(status.has_value()) << run.session.describe();
    EXPECT_EQ(*status, 0);
    EXPECT_EQ(run.session.stderrText(), "");
}
