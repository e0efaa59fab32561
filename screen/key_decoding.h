#pragma once
// Turning what a terminal sends into key-pair texts (screen/keys.h). The terminal
// back end reads characters one at a time; an ESC starts an escape sequence, which
// the back end collects and hands to matchEscapeSequence until it is complete or
// the terminal goes quiet. Nothing here knows about curses, so the tables are tested
// on their own.

#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "screen/keys.h"

// How long the terminal may pause inside an escape sequence; an ESC followed by
// silence this long is the ESC key itself.
constexpr int escapeSequencePauseMs = 25;

// One extra escape sequence (without its leading ESC) and the key text it stands
// for; the back end adds those of the terminal description to the built-in ones.
struct KnownSequence {
    std::string bytes;
    std::string keyText;
};

struct SequenceMatch {
    bool complete = false;  // false: the sequence may go on, read another character
    std::string keyText;    // the key when complete (extended 0 for an unknown sequence)
};

// Matches the characters that followed an ESC. Sequences of the common terminals
// (CSI and SS3 forms of the cursor, editing and function keys, the Linux console's
// F1-F5) are built in; `extra` is searched first. Any other complete sequence, or
// ESC followed by an ordinary character (Alt with a key), is an unknown sequence.
SequenceMatch matchEscapeSequence(std::string_view afterEscape, const std::vector<KnownSequence>& extra = {});

// The key when the terminal went quiet after an ESC and these characters: nothing
// after it is the ESC key; a sequence broken off is an unknown sequence, never ESC.
std::string keyAfterPause(std::string_view afterEscape);

// The key text of a character typed on its own (not ESC): Enter from CR and LF,
// Backspace from BS and DEL, other control and printable ASCII characters as they
// are, a non-ASCII character as its code page 437 code. Empty when the character
// has no code page 437 code: the back end refuses it with the tone.
std::string keyForCharacter(char32_t character);

// A key-down event of the Windows console: its virtual-key code, the character it
// types (0 for none), its scan code and whether Ctrl or Alt was held (AltGr, which
// types characters, counts as neither). Nothing when the event is no key of its
// own (Shift, Ctrl, Alt, the locks and the Windows keys alone); otherwise the key
// text as keyForCharacter gives it (empty for a character with no code page 437
// code). ESC is told by its virtual key; the cursor, editing and function keys
// give their PC scan codes, with Ctrl or Alt an unknown key; any other key that
// types nothing gives the scan code the console reports.
std::optional<std::string> keyForConsoleEvent(int virtualKey, char32_t character, int scanCode, bool ctrlOrAlt);

// Keys typed while the window is too small for the screen (the notice is up) wait
// until it is large enough again, and then come first, in the order typed. Each
// back end asks it for the next key the screens get.
class KeysWhileTooSmall {
public:
    // tooSmall() says whether the window is too small now; read() reads the next
    // key, or nothing when the window changed its size first.
    template <typename TooSmall, typename Read>
    std::string next(TooSmall tooSmall, Read read) {
        for (;;) {
            if (!tooSmall() && !held_.empty()) {
                std::string k = held_.front();
                held_.pop_front();
                return k;
            }
            std::optional<std::string> k = read();
            if (!k) continue;
            if (tooSmall()) {
                held_.push_back(*k);
                continue;
            }
            return *k;
        }
    }

private:
    std::deque<std::string> held_;
};
