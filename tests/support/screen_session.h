#pragma once
// One data-entry screen under test: a scripted terminal, the text screen and the
// two records as the program starts them, the keys to queue, one run of the
// screen, and readers of the cells it leaves behind.

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "beam/beam_data.h"
#include "control/main_flow.h"
#include "base/program_end.h"
#include "screen/cp437.h"
#include "screen/keys.h"
#include "screens/flow_state.h"
#include "tests/support/key_texts.h"
#include "tests/support/scripted_terminal.h"
#include "screen/text_screen.h"

// How a run of a screen ended: it returned, it was waiting for a key when the
// script ran out (the cursor then shows the field being edited), or ESC ended
// the program.
enum class Outcome { returned, waitingForKey, programEnded };

inline std::ostream& operator<<(std::ostream& out, Outcome outcome) {
    switch (outcome) {
        case Outcome::returned: return out << "returned";
        case Outcome::waitingForKey: return out << "waiting for a key";
        case Outcome::programEnded: return out << "program ended";
    }
    return out;
}

constexpr std::uint8_t fieldAttribute = 0x70;        // black on light grey
constexpr std::uint8_t screenAttribute = 0x1F;       // bright white on blue
constexpr std::uint8_t monochromeAttribute = 0x0F;   // bright white on black
constexpr std::uint8_t dataExitAttribute = 0x07;     // light grey on black
constexpr std::uint8_t startExitAttribute = 0x0F;    // bright white on black

inline std::string shades(int count) { return std::string(static_cast<std::size_t>(count), cp437::shade); }

// Row 25, columns 1 to 30, of the four screens after the start screen.
inline std::string pagedKeyLegend() {
    return std::string("  ") + " ESC " + "  " + " F1 " + "  " + " Pag" + cp437::arrowUp + " " + "  " + " Pag" +
           cp437::arrowDown + " " + " ";
}

// A field's place as the test sees it: the cell the cursor stands on while the
// field waits for its first key.
struct CellPosition {
    int row;
    int column;
    bool operator==(const CellPosition&) const = default;
};
inline std::ostream& operator<<(std::ostream& out, const CellPosition& cell) {
    return out << "(row " << cell.row << ", column " << cell.column << ")";
}

struct ScreenSession {
    using Screen = void (*)(TextScreen&, BeamData&, FlowState&);

    Screen screenUnderTest;
    ScriptedTerminal terminal;
    TextScreen screen{terminal};
    BeamData beam;
    FlowState flow;
    int exitStatus = -1;

    explicit ScreenSession(Screen run, bool colours = true) : screenUnderTest(run), terminal(colours) {
        startUp(screen, beam, flow);
    }

    ScreenSession& keys(const std::vector<std::string>& keyTexts) {
        for (const std::string& k : keyTexts) terminal.press(k);
        return *this;
    }
    ScreenSession& type(const std::string& text) {
        terminal.typeText(text);
        return *this;
    }
    ScreenSession& press(int scanCode) {
        terminal.pressExtended(scanCode);
        return *this;
    }
    ScreenSession& enter() {
        terminal.press(enterKey);
        return *this;
    }
    ScreenSession& escape() {
        terminal.press(escKey);
        return *this;
    }
    // F1 opens the help window and F1 again closes it.
    ScreenSession& helpAndBack() { return press(key::f1).press(key::f1); }

    Outcome run() {
        try {
            screenUnderTest(screen, beam, flow);
            return Outcome::returned;
        } catch (const ScriptExhausted&) {
            return Outcome::waitingForKey;
        } catch (const ProgramExit& exit) {
            exitStatus = exit.status;
            return Outcome::programEnded;
        }
    }

    // Runs the screen, expecting ESC to end the program with status 0 on a screen
    // of blanks in the exit colours.
    ::testing::AssertionResult endsByEscape(std::uint8_t exitAttribute) {
        const Outcome outcome = run();
        if (outcome != Outcome::programEnded) return ::testing::AssertionFailure() << "the screen " << outcome;
        if (exitStatus != 0) return ::testing::AssertionFailure() << "exit status " << exitStatus;
        if (!clearedIn(exitAttribute)) return ::testing::AssertionFailure() << "the screen is not cleared";
        return ::testing::AssertionSuccess();
    }

    // With its show flag down the screen is passed over: it re-arms the flag and
    // returns at once, drawing nothing, reading no key and keeping the key pair.
    ::testing::AssertionResult passedOverWithFlagDown(int FlowState::*showFlag) {
        flow.*showFlag = 0;
        flow.keyCode = 0;
        flow.scanCode = key::pageUp;
        const Outcome outcome = run();
        if (outcome != Outcome::returned) return ::testing::AssertionFailure() << "the screen " << outcome;
        if (flow.*showFlag != 1) return ::testing::AssertionFailure() << "the flag is " << flow.*showFlag;
        if (!leftWith(key::pageUp)) return ::testing::AssertionFailure() << "the key pair changed";
        if (!clearedIn(0x07)) return ::testing::AssertionFailure() << "something was drawn";
        return ::testing::AssertionSuccess();
    }

    // The two title lines in the screen colours and " VELDRA " in the field colours,
    // as the start and counts screens open.
    ::testing::AssertionResult showsProgramHeading(std::uint8_t titleAttribute) const {
        const std::string first = "PROGRAMMA PER IL TRACCIAMENTO DEI DIAGRAMMI DEL MOMENTO";
        const std::string second = "E DEL TAGLIO DI UNA TRAVE (MAX 19 CAMPATE)  CON AUTOCAD ";
        if (textAt(5, 12, 55) != first) return ::testing::AssertionFailure() << "row 5: " << textAt(5, 12, 55);
        if (textAt(6, 12, 56) != second) return ::testing::AssertionFailure() << "row 6: " << textAt(6, 12, 56);
        if (!attributesAre(5, 12, 55, titleAttribute) || !attributesAre(6, 12, 56, titleAttribute))
            return ::testing::AssertionFailure() << "the title is not in the screen colours";
        if (textAt(2, 36, 8) != " VELDRA " || !attributesAre(2, 36, 8, fieldAttribute))
            return ::testing::AssertionFailure() << "row 2: " << textAt(2, 36, 8);
        return ::testing::AssertionSuccess();
    }

    // The five screen flags and loadsFromFirstCondition, to compare with a row of
    // the paging table.
    std::string flags() const {
        return "start " + std::to_string(flow.showStartScreen) + ", counts " + std::to_string(flow.showCountsScreen) +
               ", lengths " + std::to_string(flow.showLengthsScreen) + ", loads " +
               std::to_string(flow.showLoadsScreen) + ", options " + std::to_string(flow.showOptionsScreen) +
               ", from first condition " + std::to_string(flow.loadsFromFirstCondition);
    }
    bool leftWith(int scanCode) const { return flow.keyCode == 0 && flow.scanCode == scanCode; }

    CellPosition cursor() const { return {screen.cursorRow(), screen.cursorColumn()}; }
    std::size_t tones() const { return terminal.toneCount(); }

    std::string textAt(int row, int column, int length) const {
        std::string text;
        for (int c = column; c < column + length; ++c) text += static_cast<char>(screen.charAt(row, c));
        return text;
    }
    std::uint8_t attributeAt(int row, int column) const { return screen.cellAt(row, column).attribute; }
    // True when every cell from column to column + length - 1 has the attribute.
    bool attributesAre(int row, int column, int length, std::uint8_t attribute) const {
        for (int c = column; c < column + length; ++c)
            if (attributeAt(row, c) != attribute) return false;
        return true;
    }
    // True when every cell of the screen is a blank in the attribute.
    bool clearedIn(std::uint8_t attribute) const {
        for (const Cell& cell : screen.cells())
            if (cell.character != ' ' || cell.attribute != attribute) return false;
        return true;
    }
};
