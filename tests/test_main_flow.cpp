/*
 * Runs the main flow with scripted stages and checks the exact order in which screens, file
 * probes, reads, saves and drawings happen. A test sets the data file answers and any failing
 * probes and queues the key that ends each expected screen; run() then prepares the state and lets
 * the flow loop until the script is empty. The stages share one FlowState, whose flags decide
 * which screens are skipped and whose file stage tells which name a failed probe concerned. A
 * screen logs itself before it asks for its key, so the log closes with the screen that found the
 * script empty.
 */
#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "files/file_errors.h"
#include "control/main_flow.h"
#include "screen/keys.h"
#include "screens/flow_state.h"
#include "tests/support/key_texts.h"
#include "tests/support/screen_text.h"
#include "tests/support/scripted_terminal.h"

namespace {
// Ends a scripted run of the endless flow.
struct ScriptDone {};

// Stand-ins for the stages: each screen keeps to the screen-flag rules of the real
// ones and logs what ran; the keys that end the screens come from a script.
struct FlowHarness {
    // Declared before the screen because members are initialised in declaration order and the
    // screen is built on this terminal.
    ScriptedTerminal terminal;
    TextScreen screen{terminal};
    BeamData beam;
    FlowState flow;
    std::vector<std::string> log;
    std::deque<std::pair<std::string, int>> script;  // screen expected next, scan code it ends with
    // Keyed by the full name with its extension, as it is probed. An entry stays, so the same name
    // fails again at a second probe.
    std::map<std::string, FileErrorKind> failingProbes;

    // Gives the scan code that ends the screen now open. With an empty script it throws, which is
    // how a run leaves the flow's loop. A wrong screen is recorded as a failure, and the run goes
    // on with the scripted key.
    int nextKey(const std::string& name) {
        if (script.empty()) throw ScriptDone{};
        auto [expected, scan] = script.front();
        script.pop_front();
        EXPECT_EQ(name, expected) << "a different screen opened";
        return scan;
    }

    // Builds a screen that opens while its flag is not zero. A zero flag skips it once: the flag
    // goes back to 1, and nothing is logged or taken from the script. PgUp clears the listed
    // flags, so the loop passes over those screens until it reaches the wanted one: leaving the
    // lengths skips loads, options and start, and the counts open next.
    Stages::Stage dataScreen(const std::string& name, int FlowState::*flag, std::vector<int FlowState::*> clearedOnPageUp) {
        return [this, name, flag, clearedOnPageUp](TextScreen&, BeamData&, FlowState& f) {
            if (f.*flag == 0) {
                f.*flag = 1;
                return;
            }
            // The flag is 0 while the screen is open and returns to 1 after its key. If the script
            // ends here, the exception leaves it at 0.
            f.*flag = 0;
            std::string entry = name;
            if (name == "options") {
                entry += " stage " + std::to_string(static_cast<int>(f.fileStage));
                // The stage is logged as found and then used up, so a failed probe is seen by one
                // opening of a screen only.
                f.fileStage = FileStage::none;
            }
            if (name == "loads") {
                entry += f.loadsFromFirstCondition ? " first" : " last";
                f.loadsFromFirstCondition = 1;
            }
            log.push_back(entry);
            const int scan = nextKey(name);
            // The paging keys are told by their scan code, with keyCode at 0.
            f.keyCode = 0;
            f.scanCode = scan;
            if (scan == key::pageUp)
                for (int FlowState::*cleared : clearedOnPageUp) f.*cleared = 0;
            f.*flag = 1;
        };
    }

    // The lambdas hold this, so the harness must stay where it is while the flow runs. Each list
    // of flags leaves out the screen itself and the one before it, which is the one PgUp has to
    // open.
    Stages stages() {
        Stages s;
        s.startScreen = [this](TextScreen&, BeamData&, FlowState& f) {
            // Cleared ahead of the skip test, so a pass that skips the start screen leaves it at
            // 0.
            f.startScreenShown = 0;
            if (f.showStartScreen == 0) {
                f.showStartScreen = 1;
                return;
            }
            f.startScreenShown = 1;
            log.push_back("start stage " + std::to_string(static_cast<int>(f.fileStage)));
            f.fileStage = FileStage::none;
            // The key is taken from the script but not passed on, since this screen sets no key
            // codes.
            nextKey("start");
        };
        s.countsScreen = dataScreen("counts", &FlowState::showCountsScreen,
                                    {&FlowState::showLengthsScreen, &FlowState::showLoadsScreen,
                                     &FlowState::showOptionsScreen});
        s.lengthsScreen = dataScreen("lengths", &FlowState::showLengthsScreen,
                                     {&FlowState::showStartScreen, &FlowState::showLoadsScreen,
                                      &FlowState::showOptionsScreen});
        s.loadsScreen = dataScreen("loads", &FlowState::showLoadsScreen,
                                   {&FlowState::showStartScreen, &FlowState::showCountsScreen,
                                    &FlowState::showOptionsScreen});
        // The last entry is no screen flag: cleared with the others, it makes the loads screen
        // open on its last condition.
        s.optionsScreen = dataScreen("options", &FlowState::showOptionsScreen,
                                     {&FlowState::showStartScreen, &FlowState::showCountsScreen,
                                      &FlowState::showLengthsScreen, &FlowState::loadsFromFirstCondition});
        s.readDataFile = [this](TextScreen&, BeamData&, FlowState& f) {
            // The stage set for the probes has to be back at none before the read.
            EXPECT_EQ(f.fileStage, FileStage::none);
            log.push_back("read");
        };
        s.writeDataFile = [this](TextScreen&, BeamData&, FlowState&) { log.push_back("save"); };
        s.writeDrawing = [this](TextScreen& scr, BeamData&, FlowState& f) {
            // The waiting notice, 17 characters with its outer blanks, must be on the screen
            // before the drawing is written.
            EXPECT_EQ(rowText(scr, 22, 31, 17), " Attendere Prego ");
            EXPECT_EQ(f.fileStage, FileStage::none);
            log.push_back("draw");
        };
        // A probe receives only a name, so the stage is read from the harness's own flow, the
        // object that run() hands to runMainFlow. Logging comes before the throw, so a failed
        // probe is in the log too.
        s.probeFile = [this](const std::string& name) {
            log.push_back("probe " + name + " stage " + std::to_string(static_cast<int>(flow.fileStage)));
            auto failing = failingProbes.find(name);
            if (failing != failingProbes.end()) throw FileError(failing->second, name, "test");
        };
        return s;
    }

    void forward() {
        for (const char* name : {"start", "counts", "lengths", "loads", "options"}) script.push_back({name, key::pageDown});
    }

    // The file names are set after startUp, so its initial values cannot replace them. Only
    // ScriptDone is caught; a FatalError passes through to the test.
    std::vector<std::string> run() {
        startUp(screen, beam, flow);
        beam.options.dxfFileName = "TRAVE";
        beam.loadFileName = "IN";
        beam.saveFileName = "OUT";
        try {
            runMainFlow(screen, beam, flow, stages());
        } catch (const ScriptDone&) {
        }
        EXPECT_TRUE(script.empty());
        return log;
    }
};

using Log = std::vector<std::string>;
}  // namespace

// Colour support decides two values: with it monochrome is 0 and the background 1, without it -1
// and 0.
TEST(MainFlow, StartUpValues) {
    for (bool colours : {true, false}) {
        ScriptedTerminal terminal(colours);
        TextScreen screen(terminal);
        BeamData beam;
        FlowState flow;
        startUp(screen, beam, flow);
        EXPECT_EQ(beam.options.drawShear, "S");
        EXPECT_EQ(beam.options.hatched, "S");
        EXPECT_EQ(flow.textColour, 15);
        EXPECT_EQ(flow.monochrome, colours ? 0 : -1);
        EXPECT_EQ(flow.backgroundColour, colours ? 1 : 0);
        EXPECT_EQ(beam.spanCount, 0);
        EXPECT_EQ(beam.options.dxfFileName, "");
        EXPECT_EQ(flow.showElapsedTime, 0);
    }
}

TEST(MainFlow, PassOrderWithoutDataFiles) {
    FlowHarness h;
    h.beam.useDataFile = h.beam.saveDataFile = "N";
    h.forward();
    // Five keys give six screen entries, because the second start screen logs itself and then ends
    // the run. The DXF name is probed even when no data file is used.
    EXPECT_EQ(h.run(), (Log{"start stage 0", "counts", "lengths", "loads first", "options stage 0",
                            "probe TRAVE.DXF stage 3", "draw", "start stage 0"}));
    EXPECT_EQ(h.flow.showElapsedTime, 1);
}

TEST(MainFlow, PassOrderWithBothDataFiles) {
    FlowHarness h;
    h.beam.useDataFile = h.beam.saveDataFile = "S";
    h.forward();
    // Both data file names are probed before the read, and the DXF name before the save, so a bad
    // name is found before anything is written.
    EXPECT_EQ(h.run(), (Log{"start stage 0", "probe IN.cad stage 1", "probe OUT.cad stage 2", "read", "counts",
                            "lengths", "loads first", "options stage 0", "probe TRAVE.DXF stage 3", "save", "draw",
                            "start stage 0"}));
}

TEST(MainFlow, PagingBackOpensTheScreenBefore) {
    struct Case {
        const char* leftWithPageUp;
        Log expected;
    } cases[] = {
        {"counts", {"start stage 0", "probe IN.cad stage 1", "read", "counts", "start stage 0"}},
        // The data file is probed again but not read: the start screen was skipped.
        {"lengths", {"start stage 0", "probe IN.cad stage 1", "read", "counts", "lengths",
                     "probe IN.cad stage 1", "counts"}},
        {"loads", {"start stage 0", "probe IN.cad stage 1", "read", "counts", "lengths", "loads first",
                   "probe IN.cad stage 1", "lengths"}},
        // PgUp never probes the DXF name; the loads screen opens on its last condition.
        {"options", {"start stage 0", "probe IN.cad stage 1", "read", "counts", "lengths", "loads first",
                     "options stage 0", "probe IN.cad stage 1", "loads last"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.leftWithPageUp);
        FlowHarness h;
        h.beam.useDataFile = "S";
        h.beam.saveDataFile = "N";
        // The script stops at the screen left with PgUp, so the next one to open is logged and
        // ends the run.
        for (const char* name : {"start", "counts", "lengths", "loads", "options"}) {
            const bool back = std::string(name) == c.leftWithPageUp;
            h.script.push_back({name, back ? key::pageUp : key::pageDown});
            if (back) break;
        }
        EXPECT_EQ(h.run(), c.expected);
    }
}

// A data file whose probe fails with a shown error: one tone, and the start screen
// sees the stage of the probe and opens on the name of that file.
TEST(MainFlow, DataFileProbeFailureReturnsToItsName) {
    struct Case {
        const char* name;
        std::string useDataFile;
        std::string saveDataFile;
        std::string failingFile;
        FileErrorKind kind;
        Log expected;
    } cases[] = {
        {"the file to read is missing", "S", "N", "IN.cad", FileErrorKind::fileNotFound,
         {"start stage 0", "probe IN.cad stage 1", "start stage 1"}},
        {"the file to write is inaccessible", "N", "S", "OUT.cad", FileErrorKind::pathFileAccessError,
         {"start stage 0", "probe OUT.cad stage 2", "start stage 2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FlowHarness h;
        h.beam.useDataFile = c.useDataFile;
        h.beam.saveDataFile = c.saveDataFile;
        h.failingProbes[c.failingFile] = c.kind;
        h.script.push_back({"start", key::pageDown});
        // Enter goes to the terminal and not to the script, because the error message is not one
        // of the scripted stages.
        h.terminal.press(enterKey);
        EXPECT_EQ(h.run(), c.expected);
        EXPECT_EQ(h.terminal.toneCount(), 1u);
    }
}

// A file to write need not exist yet: the flow goes on to the counts without a tone and still
// saves at the end of the pass.
TEST(MainFlow, DataFileToWriteMissingPassesSilently) {
    FlowHarness h;
    h.beam.useDataFile = "N";
    h.beam.saveDataFile = "S";
    h.failingProbes["OUT.cad"] = FileErrorKind::fileNotFound;
    h.forward();
    EXPECT_EQ(h.run(), (Log{"start stage 0", "probe OUT.cad stage 2", "counts", "lengths", "loads first",
                            "options stage 0", "probe TRAVE.DXF stage 3", "save", "draw", "start stage 0"}));
    EXPECT_EQ(h.terminal.toneCount(), 0u);
}

TEST(MainFlow, BadDxfNameReturnsToTheOptionsWithInputKept) {
    FlowHarness h;
    h.beam.useDataFile = h.beam.saveDataFile = "N";
    h.failingProbes["TRAVE.DXF"] = FileErrorKind::pathNotFound;
    h.forward();
    h.terminal.press(enterKey);
    h.script.push_back({"options", key::pageUp});  // then back to the loads screen on its last condition
    // The options open twice with no other screen between them, the second time at stage 3, and
    // neither a save nor a drawing is logged.
    EXPECT_EQ(h.run(), (Log{"start stage 0", "counts", "lengths", "loads first", "options stage 0",
                            "probe TRAVE.DXF stage 3", "options stage 3", "loads last"}));
    EXPECT_EQ(h.terminal.toneCount(), 1u);
}

// This kind of error is not shown to the user: it leaves the flow as a FatalError, with no tone
// and no Enter queued.
TEST(MainFlow, UnhandledProbeFailureEndsTheProgram) {
    FlowHarness h;
    h.beam.useDataFile = "S";
    h.failingProbes["IN.cad"] = FileErrorKind::other;
    h.script.push_back({"start", key::pageDown});
    EXPECT_THROW(h.run(), FatalError);
    EXPECT_EQ(h.terminal.toneCount(), 0u);
}
