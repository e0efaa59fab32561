// What a Windows user reads when a file cannot be replaced, on real files: the
// tools' line on standard error (veldra.exe run as a process while this one holds
// the target open, as a CAD program holds its drawing), and the screens' report,
// with row 22 and the directory as they stand while it waits for Enter.

#include <gtest/gtest.h>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "control/file_stages.h"
#include "control/recovery.h"
#include "screen/cp437.h"
#include "screen/keys.h"
#include "screens/flow_state.h"
#include "screens/screen_frame.h"
#include "tests/support/beam_samples.h"
#include "tests/support/scripted_terminal.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {
std::wstring wide(const std::string& utf8) {
    const int n = ::MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, nullptr, 0);
    std::wstring out(static_cast<std::size_t>(n), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, out.data(), n);
    out.pop_back();
    return out;
}

// Holds a file open as a CAD program does: others may read it, not remove or replace it.
class HeldOpen {
public:
    explicit HeldOpen(const std::string& path)
        : handle_(::CreateFileW(wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr)) {}
    ~HeldOpen() {
        if (handle_ != INVALID_HANDLE_VALUE) ::CloseHandle(handle_);
    }
    HeldOpen(const HeldOpen&) = delete;
    HeldOpen& operator=(const HeldOpen&) = delete;
    bool held() const { return handle_ != INVALID_HANDLE_VALUE; }

private:
    HANDLE handle_;
};

struct ExeRun {
    DWORD status = 0xFFFFFFFF;
    std::string err;
};

// veldra.exe with the arguments, in the directory, standard error into a file of
// its own directory; standard input and output the null device.
ExeRun runVeldra(const std::string& arguments, const std::string& directory) {
    TempDir streams;
    SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    const HANDLE err = ::CreateFileW(wide(streams.file("stderr")).c_str(), GENERIC_WRITE, FILE_SHARE_READ,
                                     &inherited, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    const HANDLE nul = ::CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                     &inherited, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ExeRun run;
    if (err == INVALID_HANDLE_VALUE || nul == INVALID_HANDLE_VALUE) return run;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = nul;
    startup.hStdOutput = nul;
    startup.hStdError = err;
    PROCESS_INFORMATION process{};
    const std::wstring program = fs::path(VELDRA_WINDOWS_EXE).make_preferred().wstring();
    std::wstring commandLine = L"\"" + program + L"\" " + wide(arguments);
    if (::CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr,
                         wide(directory).c_str(), &startup, &process)) {
        ::WaitForSingleObject(process.hProcess, 60000);
        ::GetExitCodeProcess(process.hProcess, &run.status);
        ::CloseHandle(process.hThread);
        ::CloseHandle(process.hProcess);
    }
    ::CloseHandle(err);
    ::CloseHandle(nul);
    run.err = readWholeFile(streams.file("stderr"));
    return run;
}

const std::string accessError = " Errore di accesso al percorso di ricerca del file ";
const std::string enterPrompt = std::string(" Premi ") + cp437::leftTriangle + cp437::horizontalLine +
                                cp437::lowerRightCorner + " per continuare ";

// A saving stage as the pass begins it (" Attendere Prego " on row 22), with Enter
// presses to spare; what row 22 and the directory hold while the report waits.
struct StageRun {
    static constexpr std::size_t queuedEnters = 3;
    ScriptedTerminal terminal;
    TextScreen screen{terminal};
    FlowState flow;
    std::string row22WhileWaiting = "(no wait)";
    std::vector<std::string> filesWhileWaiting;

    explicit StageRun(const fs::path& directory) {
        clearForScreen(screen, flow);
        showWaitMessage(screen);
        for (std::size_t i = 0; i < queuedEnters; ++i) terminal.press(key::ordinary(key::enter));
        terminal.whileWaiting([this, directory] {
            row22WhileWaiting = text(22, 1, 80);
            filesWhileWaiting = filesIn(directory);
        });
    }
    std::string text(int row, int column, std::size_t length) const {
        std::string t;
        for (std::size_t i = 0; i < length; ++i) t += static_cast<char>(screen.charAt(row, column + static_cast<int>(i)));
        return t;
    }
    std::size_t entersTaken() const { return queuedEnters - terminal.keysLeft(); }
};

struct Stage {
    const char* name;
    const char* target;
    std::function<void(TextScreen&, BeamData&, FlowState&)> run;
};
const std::vector<Stage> stages = {
    {"the data file", "TRAVE.cad", [](TextScreen& s, BeamData& b, FlowState& f) { writeDataFile(s, b, f); }},
    {"the drawing", "TRAVE.DXF", [](TextScreen& s, BeamData& b, FlowState& f) { writeDrawing(s, b, f); }},
};
}  // namespace

// The manual's promise: the file held by another program is named as such, not as
// "accesso negato"; the earlier file stays and nothing is left beside it.
TEST(WindowsTools, AFileHeldByAnotherProgramIsSaidSoOnStandardError) {
    struct Case {
        const char* arguments;
        const char* target;
    };
    const std::vector<Case> cases = {
        {"disegna ESEMPIO -o T.DXF", "T.DXF"},
        {"disegna ESEMPIO --etichette -o E.DXF --svg T.svg", "T.svg"},
        {"tabella ESEMPIO --csv T.csv", "T.csv"},
        {"risolvi ESEMPIO -o T", "T.cad"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        TempDir dir;
        fs::copy_file(fs::path(VELDRA_SOURCE_DIR) / "esempi" / "ESEMPIO.cad", dir.path() / "ESEMPIO.cad");
        writeWholeFile(dir.file(c.target), "earlier");
        ExeRun run;
        {
            const HeldOpen holder(dir.file(c.target));
            ASSERT_TRUE(holder.held());
            run = runVeldra(c.arguments, dir.path().string());
        }
        EXPECT_EQ(run.status, 1u);
        EXPECT_EQ(run.err, "veldra: " + std::string(c.target) +
                               ": il file \u00e8 aperto in un altro programma: chiuderlo e riprovare\n");
        EXPECT_EQ(readWholeFile(dir.file(c.target)), "earlier");
        for (const std::string& name : filesIn(dir.path()))
            EXPECT_EQ(name.find(".tmp-"), std::string::npos) << name << " left behind";
    }
}

// The screens after a save or a drawing onto a file held open: one report of the
// access error on row 21, row 22 blank and the new file already gone while it
// waits, the earlier file kept.
TEST(WindowsScreens, AHeldTargetIsReportedWithNothingLeftWhileTheReportWaits) {
    for (const Stage& stage : stages) {
        SCOPED_TRACE(stage.name);
        TempDir dir;
        writeWholeFile(dir.file(stage.target), "earlier");
        BeamData beam = exampleBeam();
        beam.saveFileName = dir.file("TRAVE");
        beam.options.dxfFileName = dir.file("TRAVE");
        StageRun run(dir.path());
        {
            const HeldOpen holder(dir.file(stage.target));
            ASSERT_TRUE(holder.held());
            stage.run(run.screen, beam, run.flow);
        }
        EXPECT_EQ(run.entersTaken(), 1u);
        EXPECT_EQ(run.terminal.toneCount(), 1u);
        EXPECT_EQ(run.text(21, 14, accessError.size()), accessError);
        EXPECT_EQ(run.text(23, 27, enterPrompt.size()), enterPrompt);
        EXPECT_EQ(run.row22WhileWaiting, std::string(80, ' '));
        EXPECT_EQ(run.filesWhileWaiting, std::vector<std::string>{stage.target});
        EXPECT_EQ(readWholeFile(dir.file(stage.target)), "earlier");
        EXPECT_EQ(filesIn(dir.path()), std::vector<std::string>{stage.target});
    }
}

// A read-only target is refused before anything is written: the report stands
// alone on the screen.
TEST(WindowsScreens, AReadOnlyTargetIsReportedWithoutTheWaitMessage) {
    for (const Stage& stage : stages) {
        SCOPED_TRACE(stage.name);
        TempDir dir;
        writeWholeFile(dir.file(stage.target), "earlier");
        ASSERT_TRUE(::SetFileAttributesW(wide(dir.file(stage.target)).c_str(), FILE_ATTRIBUTE_READONLY));
        BeamData beam = exampleBeam();
        beam.saveFileName = dir.file("TRAVE");
        beam.options.dxfFileName = dir.file("TRAVE");
        StageRun run(dir.path());
        stage.run(run.screen, beam, run.flow);
        ::SetFileAttributesW(wide(dir.file(stage.target)).c_str(), FILE_ATTRIBUTE_NORMAL);
        EXPECT_EQ(run.entersTaken(), 1u);
        EXPECT_EQ(run.text(21, 14, accessError.size()), accessError);
        EXPECT_EQ(run.row22WhileWaiting, std::string(80, ' '));
        EXPECT_EQ(run.filesWhileWaiting, std::vector<std::string>{stage.target});
        EXPECT_EQ(readWholeFile(dir.file(stage.target)), "earlier");
    }
}
