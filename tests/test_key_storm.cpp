// A storm of random keys through the whole program: every screen, the help window,
// the data files and the drawing, on real files in a directory of its own. Keys the
// screens take and keys they refuse, F1 and the page keys, phrases that answer the
// start screen and name the files there, ESC only as a session's last key. Each
// session ends when ESC ends the program, when the script runs out or with the
// standard report; anything else is a fault. While it runs the counts stay within
// their tables wherever a screen or a file uses them, and every data file written
// reads back as the record that was saved.
//
// The short run is part of the unit tests: a fixed seed and three fresh ones, each
// printed. A long run of one seed:
//   VELDRA_KEY_STORM_KEYS=1000000 VELDRA_KEY_STORM_SEED=7 build/test_key_storm

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "base/program_end.h"
#include "beam/data_file_format.h"
#include "control/main_flow.h"
#include "drawing/diagram.h"
#include "screen/keys.h"
#include "screens/flow_state.h"
#include "tests/support/beam_samples.h"
#include "tests/support/full_disk.h"
#include "tests/support/scripted_terminal.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {
const fs::path fixtures = fs::path(VELDRA_SOURCE_DIR) / "tests" / "fixtures";

unsigned long long setting(const char* name, unsigned long long otherwise) {
    const char* text = std::getenv(name);
    return text != nullptr && *text != '\0' ? std::strtoull(text, nullptr, 10) : otherwise;
}

// Names the phrases type and the files the directory holds beforehand. No
// backslash anywhere: a name that begins with one is a path from the root of this
// machine, and the storm writes in its own directory only.
const std::vector<std::string> fileNames = {"TRAVE", "T1", "hand_edited", "truncated", "empty", "not_a_number",
                                            "too_many_spans", "too_many_conditions", "reserved", "HOSTILE",
                                            "LONG", "NUOVA"};

// Data files with drawing names a user could never have typed: a way up two
// directories (still inside the storm's own), control bytes, 300 characters.
void plantFiles(const fs::path& directory) {
    for (const auto& entry : fs::directory_iterator(fixtures))
        if (entry.path().extension() == ".cad") fs::copy_file(entry.path(), directory / entry.path().filename());
    BeamData hostile = exampleBeam();
    hostile.options.dxfFileName = "..\\..\\ESCAPED";
    writeWholeFile((directory / "HOSTILE.cad").string(), dataFileBytes(hostile));
    BeamData controls = exampleBeam();
    controls.options.dxfFileName = "T\x07\x1b[2J";
    writeWholeFile((directory / "NUOVA.cad").string(), dataFileBytes(controls));
    BeamData longName = variedBeam(maxSpans, 3);
    longName.options.dxfFileName = std::string(300, 'L');
    longName.spanLengthText[1] = std::string(200, '9');
    writeWholeFile((directory / "LONG.cad").string(), dataFileBytes(longName));
}

class KeySource {
public:
    explicit KeySource(unsigned long long seed) : draw_(seed) {}

    // One key text, or a short phrase of them.
    std::vector<std::string> next() {
        const int pick = below(100);
        // Now and then a screen answered whole, so the storm reaches the files.
        if (pick < 6) return answers();
        if (pick < 14) return {key::ordinary(key::enter)};
        if (pick < 22) return {key::extended(key::pageDown)};
        if (pick < 25) return {key::extended(key::pageUp)};
        if (pick < 27) return {key::extended(key::f1)};
        if (pick < 35) return {key::extended(oneOf(editingScanCodes))};
        if (pick < 38) return {key::extended(below(256))};  // many no screen takes
        if (pick < 45) return typed(oneOf(std::vector<std::string>{"S", "N", "s", "n"}));
        if (pick < 52) return typed(oneOf(fileNames));
        if (pick < 65) return typed(oneOf(numbers));
        if (pick < 72) return {key::ordinary(key::backspace)};
        if (pick < 90) return typed(std::string(1, oneOf(ordinaryKeys)));
        // Any byte but ESC (kept for the end) and the backslash (see fileNames).
        int code = 1 + below(255);
        while (code == key::escape || code == '\\') code = 1 + below(255);
        return {key::ordinary(code)};
    }

private:
    std::vector<std::string> answers() {
        const std::string enter = key::ordinary(key::enter);
        const std::string pageDown = key::extended(key::pageDown);
        const std::string up = key::extended(key::up);
        const auto name = [this] { return oneOf(fileNames); };
        const auto count = [this](int most) { return std::to_string(1 + below(most)); };
        switch (below(6)) {
            case 0: return join({"S", enter, name(), enter, "S", enter, name(), pageDown});
            case 1: return join({"N", enter, "S", enter, name(), pageDown});
            case 2: return join({"S", enter, name(), enter, "N", pageDown});
            case 3: return join({count(19), enter, count(57), pageDown});
            case 4: return join({up, name(), pageDown});
            default: return join({pageDown, pageDown, pageDown});
        }
    }
    // Texts of one character or more are typed key by key; key texts go as they are.
    static std::vector<std::string> join(const std::vector<std::string>& parts) {
        std::vector<std::string> keys;
        for (const std::string& part : parts) {
            if (part.size() > 1 && static_cast<unsigned char>(part[0]) == 0) {
                keys.push_back(part);
                continue;
            }
            for (char c : part) keys.push_back(std::string(1, c));
        }
        return keys;
    }
    int below(int n) { return static_cast<int>(draw_() % static_cast<unsigned>(n)); }
    template <class T>
    const T& oneOf(const std::vector<T>& items) {
        return items[static_cast<std::size_t>(below(static_cast<int>(items.size())))];
    }
    static std::vector<std::string> typed(const std::string& text) {
        std::vector<std::string> keys;
        for (char c : text) keys.push_back(std::string(1, c));
        return keys;
    }

    std::mt19937_64 draw_;
    const std::vector<int> editingScanCodes = {key::up,   key::down,  key::left,   key::right, key::home,
                                               key::end,  key::del,   key::insert, key::pageUp, key::pageDown};
    const std::vector<std::string> numbers = {"1", "2", "3", "19", "20", "57", "58", "0", "-1", "4.5", ".5", "100",
                                              "50", "1.5", "--1", "1..2", "99999", "0.001", "7", "-20", "1e3"};
    const std::vector<char> ordinaryKeys = {'0', '1', '5', '9', '.', '-', ' ', 'A', 'T', 'x', ':', '/', ',', 'E'};
};

struct StormTally {
    unsigned long long keys = 0;
    unsigned long long sessions = 0;
    unsigned long long endedByEscape = 0;
    unsigned long long scriptRanOut = 0;
    unsigned long long standardReports = 0;
    unsigned long long dataFilesChecked = 0;
    unsigned long long drawings = 0;
    unsigned long long drawingsTooLarge = 0;
    std::uintmax_t largestDrawing = 0;
    std::vector<BeamData> runawayDrawings;
};

// Far more than the largest beam of ordinary spans draws: 19 spans, 57 conditions,
// both diagrams hatched come to a few megabytes.
constexpr unsigned long long largestDrawing = 64 << 20;

// A generous bound on the bytes of a beam's drawing, from its spans alone: every
// condition's curve has at most L / h + 2 pieces, each hatching L / 2.5h + 1 lines,
// every LINE entity fewer than 100 bytes. Random keys can make spans of hundreds of
// kilometres, whose drawings are finite but far too large to write here.
double drawingBytesBound(const BeamData& beam) {
    const int spans = static_cast<int>(beam.spanCount);
    const double h = samplingStepFor(beam, spans);
    double lines = 4;
    for (int s = 1; s <= spans; ++s) {
        const double length = std::fabs(static_cast<double>(beam.spanLength[s]));
        lines += (length / h + 2) + 2 * (length / (2.5 * h) + 1) + 5;
    }
    return 100 * 1.25 * lines * beam.conditionCount;
}

// The counts a screen or a file goes by once the counts screen is behind.
::testing::AssertionResult countsWithinTables(const BeamData& beam, const char* stage) {
    if (!isWholeCount(beam.spanCount, 1, maxSpans) || !isWholeCount(beam.conditionCount, 1, maxConditions))
        return ::testing::AssertionFailure() << stage << " with " << beam.spanCount << " spans and "
                                             << beam.conditionCount << " conditions";
    return ::testing::AssertionSuccess();
}

// The stages of the program, watched: the counts where they are used and every
// data file written read back.
Stages watchedStages(StormTally& tally) {
    Stages stages = defaultStages();
    // A screen whose show flag is down is passed over and uses nothing.
    const auto checkingCounts = [](Stages::Stage stage, int FlowState::*shown, const char* name) {
        return [stage, shown, name](TextScreen& s, BeamData& b, FlowState& f) {
            if (f.*shown == 1) {
                EXPECT_TRUE(countsWithinTables(b, name));
            }
            stage(s, b, f);
        };
    };
    stages.lengthsScreen = checkingCounts(stages.lengthsScreen, &FlowState::showLengthsScreen, "the lengths screen");
    stages.loadsScreen = checkingCounts(stages.loadsScreen, &FlowState::showLoadsScreen, "the loads screen");
    // A drawing that never ends writes for ever: the file size limit turns it into
    // a full disk, which the program reports and the storm counts as a fault.
    stages.writeDrawing = [&tally, draw = stages.writeDrawing](TextScreen& s, BeamData& b, FlowState& f) {
        EXPECT_TRUE(countsWithinTables(b, "the drawing"));
        if (drawingBytesBound(b) > static_cast<double>(largestDrawing)) {
            ++tally.drawingsTooLarge;
            return;
        }
        ++tally.drawings;
        const auto ranAway = [&] {
            std::string row;
            for (int c = 33; c < 46; ++c) row += static_cast<char>(s.charAt(21, c));
            return row == " Disco pieno ";
        };
        try {
            const FileSizeLimit limit(largestDrawing);
            draw(s, b, f);
        } catch (const ScriptExhausted&) {
            if (ranAway()) tally.runawayDrawings.push_back(b);
            throw;
        }
        if (ranAway()) tally.runawayDrawings.push_back(b);
        std::error_code ignored;
        const std::uintmax_t size = fs::file_size(b.options.dxfFileName + ".DXF", ignored);
        if (!ignored) tally.largestDrawing = std::max(tally.largestDrawing, size);
    };
    stages.writeDataFile = [&tally, save = stages.writeDataFile](TextScreen& s, BeamData& b, FlowState& f) {
        EXPECT_TRUE(countsWithinTables(b, "the save"));
        const std::string name = b.saveFileName + ".cad";
        // A save puts a new file in place: another file under the name is its work.
        const auto identity = [&name] {
            struct stat info {};
            return ::stat(name.c_str(), &info) == 0 ? std::make_pair(info.st_dev, info.st_ino)
                                                     : std::make_pair(dev_t{}, ino_t{});
        };
        const auto before = identity();
        save(s, b, f);
        if (!fs::is_regular_file(name) || identity() == before) return;
        ++tally.dataFilesChecked;
        BeamData readBack;
        try {
            readDataBytes(readWholeFile(name), name, readBack);
        } catch (const FatalError& error) {
            ADD_FAILURE() << name << " does not read back: " << error.what();
            return;
        }
        EXPECT_EQ(dataFileBytes(readBack), readWholeFile(name)) << name;
        EXPECT_EQ(readBack.spanCountText, b.spanCountText) << name;
        EXPECT_EQ(readBack.options.dxfFileName, b.options.dxfFileName) << name;
        EXPECT_EQ(readBack.spanCount, b.spanCount) << name;
        EXPECT_EQ(readBack.conditionCount, b.conditionCount) << name;
    };
    return stages;
}

int wholeNumbersOf(float count) { return isWholeCount(count, 1, maxSpans) ? static_cast<int>(count) : 0; }

// Runs sessions of random keys until `keys` have been queued.
StormTally runStorm(unsigned long long seed, unsigned long long keys, std::size_t keysPerSession) {
    TempDir dir;
    // Two levels down, so that the way up of a hostile name stays inside.
    const fs::path work = dir.path() / "a" / "b";
    fs::create_directories(work);
    plantFiles(work);
    const fs::path previous = fs::current_path();
    fs::current_path(work);

    StormTally tally;
    KeySource source(seed);
    const Stages stages = watchedStages(tally);
    while (tally.keys < keys && !::testing::Test::HasFailure()) {
        ScriptedTerminal terminal;
        std::size_t queued = 0;
        while (queued < keysPerSession) {
            for (const std::string& k : source.next()) {
                terminal.press(k);
                ++queued;
            }
        }
        terminal.press(key::ordinary(key::escape));
        tally.keys += queued + 1;
        ++tally.sessions;

        TextScreen screen(terminal);
        BeamData beam;
        FlowState flow;
        startUp(screen, beam, flow);
        try {
            runMainFlow(screen, beam, flow, stages);
        } catch (const ProgramExit& exit) {
            EXPECT_EQ(exit.status, 0);
            ++tally.endedByEscape;
        } catch (const ScriptExhausted&) {
            ++tally.scriptRanOut;
        } catch (const FatalError&) {
            ++tally.standardReports;  // a bad data file read, as the program reports it
        } catch (const std::exception& error) {
            ADD_FAILURE() << "session " << tally.sessions << " of seed " << seed << " ended with " << error.what();
        }
        if (::testing::Test::HasFailure()) std::printf("failed in session %llu of seed %llu\n", tally.sessions, seed);
    }
    fs::current_path(previous);
    // Nothing went up past the storm's own directory.
    EXPECT_FALSE(fs::exists(dir.path() / "ESCAPED.DXF"));
    return tally;
}
}  // namespace

// The seeds of a run: the one VELDRA_KEY_STORM_SEED names, or else a fixed one and
// fresh ones that change with every run, each printed before its storm so that
// a failure can be replayed.
std::vector<unsigned long long> stormSeeds() {
    if (const unsigned long long named = setting("VELDRA_KEY_STORM_SEED", 0); named != 0) return {named};
    std::random_device fresh;
    return {20240611, fresh(), fresh(), fresh()};
}

TEST(KeyStorm, RandomKeysThroughTheWholeProgram) {
    for (const unsigned long long seed : stormSeeds()) {
        SCOPED_TRACE("replay with VELDRA_KEY_STORM_SEED=" + std::to_string(seed));
        std::printf("key storm seed %llu\n", seed);
        std::fflush(stdout);
        const unsigned long long keys = setting("VELDRA_KEY_STORM_KEYS", 100000);
        const StormTally tally = runStorm(seed, keys, 1000);
        std::printf("seed %llu: %llu keys in %llu sessions; %llu ended by ESC, %llu ran out of keys, %llu standard "
                    "reports; %llu data files read back, %llu drawings, the largest %ju bytes, %llu too large to draw here\n",
                    seed, tally.keys, tally.sessions, tally.endedByEscape, tally.scriptRanOut, tally.standardReports,
                    tally.dataFilesChecked, tally.drawings, tally.largestDrawing, tally.drawingsTooLarge);
        for (const BeamData& beam : tally.runawayDrawings) {
            std::string lengths;
            for (int span = 1; span <= wholeNumbersOf(beam.spanCount); ++span)
                lengths += " " + beam.spanLengthText[span] + " (" + std::to_string(beam.spanLength[span]) + ")";
            ADD_FAILURE() << "a drawing that grew past its bound (it never ended): spans" << lengths << ", length scale "
                          << beam.options.lengthScaleText;
        }
        // A storm that never saved or drew would have proved little.
        EXPECT_GT(tally.dataFilesChecked, 0u);
        EXPECT_GT(tally.drawings, 0u);
    }
}
