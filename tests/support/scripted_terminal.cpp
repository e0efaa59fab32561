/*
 * Feeds queued keys to the code under test one per waitKey call, while present keeps just a count
 * and the latest cursor.
 */
#include "tests/support/scripted_terminal.h"

#include "screen/keys.h"

void ScriptedTerminal::typeText(const std::string& text) {
    for (char c : text) keys_.push_back(std::string(1, c));
}

void ScriptedTerminal::press(const std::string& keyText) { keys_.push_back(keyText); }

void ScriptedTerminal::pressExtended(int scanCode) { keys_.push_back(key::extended(scanCode)); }

void ScriptedTerminal::present(const ScreenCells&, const CursorState& cursor) {
    ++presents_;
    lastCursor_ = cursor;
}

std::string ScriptedTerminal::waitKey() {
    // Runs before the queue is checked, so the look happens even when the script has run out.
    if (look_) look_();
    if (keys_.empty()) throw ScriptExhausted();
    cursorAtKey_ = lastCursor_;
    std::string k = keys_.front();
    keys_.pop_front();
    return k;
}
