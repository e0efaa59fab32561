#pragma once
// A terminal back end for tests: keys come from a queue, tones are recorded, and
// nothing is shown. When the queue runs dry waitKey throws ScriptExhausted, so a
// test that expects more keys than it queued fails instead of hanging.

#include <deque>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "screen/terminal.h"

struct ScriptExhausted : std::runtime_error {
    ScriptExhausted() : std::runtime_error("the key script ran out") {}
};

struct RecordedTone {
    int frequency;
    int ticks;
    bool operator==(const RecordedTone&) const = default;
};

class ScriptedTerminal : public Terminal {
public:
    explicit ScriptedTerminal(bool colours = true) : colours_(colours) {}

    // Queues each character of the text as an ordinary key.
    void typeText(const std::string& text);
    // Queues one key text (key::ordinary, key::extended).
    void press(const std::string& keyText);
    void pressExtended(int scanCode);
    std::size_t keysLeft() const { return keys_.size(); }

    const std::vector<RecordedTone>& tones() const { return tones_; }
    std::size_t toneCount() const { return tones_.size(); }
    void clearTones() { tones_.clear(); }
    int presentCount() const { return presents_; }
    // Called each time a key is asked for, before it is taken: a test looks at the
    // screen and the disk as the user would while the program waits.
    void whileWaiting(std::function<void()> look) { look_ = std::move(look); }
    // The cursor as it was when the last key was asked for.
    const CursorState& cursorAtLastKey() const { return cursorAtKey_; }

    void present(const ScreenCells& cells, const CursorState& cursor) override;
    std::string waitKey() override;
    void tone(int frequency, int ticks) override { tones_.push_back({frequency, ticks}); }
    bool hasColours() const override { return colours_; }

private:
    bool colours_;
    std::deque<std::string> keys_;
    std::vector<RecordedTone> tones_;
    CursorState lastCursor_{};
    CursorState cursorAtKey_{};
    int presents_ = 0;
    std::function<void()> look_;
};
