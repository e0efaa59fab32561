#include "screen/key_decoding.h"

#include <cstddef>
#include <optional>

#include "screen/cp437.h"

namespace {
const SequenceMatch incomplete{false, {}};

SequenceMatch completeWith(std::string keyText) { return {true, std::move(keyText)}; }
SequenceMatch unknown() { return completeWith(key::extended(key::unknownSequence)); }

// A longer run than any key sends: the terminal is sending something else.
constexpr std::size_t longestSequence = 32;

// The parameters of a CSI sequence: "n;m" gives n and m, an empty one gives 1.
struct Parameters {
    int first = 1;
    int modifier = 1;
    bool valid = true;
};

Parameters parametersOf(std::string_view text) {
    Parameters p;
    int index = 0;
    int value = -1;
    auto store = [&] {
        const int v = value < 0 ? 1 : value;
        if (index == 0) p.first = v;
        else if (index == 1) p.modifier = v;
        else p.valid = false;
        ++index;
        value = -1;
    };
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            value = (value < 0 ? 0 : value) * 10 + (c - '0');
            if (value > 9999) p.valid = false;
        } else if (c == ';') {
            store();
        } else {
            p.valid = false;  // private markers and sub-parameters: not a key
            return p;
        }
    }
    store();
    return p;
}

// Shift alone leaves a key as it is (the PC gives the same scan code); Ctrl and Alt
// with a key make another key, which the program does not know.
bool plainOrShifted(const Parameters& p) { return p.valid && (p.modifier == 1 || p.modifier == 2); }

// Cursor and function keys named by a letter, in both the CSI and the SS3 form.
std::optional<std::string> keyOfLetter(char letter) {
    switch (letter) {
        case 'A': return key::extended(key::up);
        case 'B': return key::extended(key::down);
        case 'C': return key::extended(key::right);
        case 'D': return key::extended(key::left);
        case 'H': return key::extended(key::home);
        case 'F': return key::extended(key::end);
        case 'P': return key::extended(key::f1);
        case 'Q': return key::extended(key::f2);
        case 'R': return key::extended(key::f3);
        case 'S': return key::extended(key::f4);
        default: return std::nullopt;
    }
}

// The keys of the "CSI n ~" form (VT220, xterm, tmux, screen, rxvt).
std::optional<std::string> keyOfNumber(int n) {
    switch (n) {
        case 1: case 7: return key::extended(key::home);
        case 2: return key::extended(key::insert);
        case 3: return key::extended(key::del);
        case 4: case 8: return key::extended(key::end);
        case 5: return key::extended(key::pageUp);
        case 6: return key::extended(key::pageDown);
        case 11: return key::extended(key::f1);
        case 12: return key::extended(key::f2);
        case 13: return key::extended(key::f3);
        case 14: return key::extended(key::f4);
        case 15: return key::extended(key::f5);
        case 17: return key::extended(key::f6);
        case 18: return key::extended(key::f7);
        case 19: return key::extended(key::f8);
        case 20: return key::extended(key::f9);
        case 21: return key::extended(key::f10);
        case 23: return key::extended(key::f11);
        case 24: return key::extended(key::f12);
        default: return std::nullopt;
    }
}

// The numeric keypad in application mode sends SS3 and a letter for each key.
std::optional<std::string> keypadKeyOf(char letter) {
    if (letter >= 'p' && letter <= 'y') return key::ordinary(static_cast<unsigned char>('0' + (letter - 'p')));
    switch (letter) {
        case 'M': return key::ordinary(key::enter);
        case 'j': return key::ordinary('*');
        case 'k': return key::ordinary('+');
        case 'l': return key::ordinary(',');
        case 'm': return key::ordinary('-');
        case 'n': return key::ordinary('.');
        case 'o': return key::ordinary('/');
        case 'X': return key::ordinary('=');
        default: return std::nullopt;
    }
}

bool isParameterByte(char c) { return c >= 0x30 && c <= 0x3F; }
bool isIntermediateByte(char c) { return c >= 0x20 && c <= 0x2F; }
bool isFinalByte(char c) { return c >= 0x40 && c <= 0x7E; }

// ESC [ ...: parameters, intermediates, one final byte.
SequenceMatch matchCsi(std::string_view body) {
    if (body.empty()) return incomplete;
    if (body.front() == '[') {  // the Linux console's F1-F5: ESC [ [ A .. E
        if (body.size() == 1) return incomplete;
        const char letter = body[1];
        if (letter >= 'A' && letter <= 'E') return completeWith(key::extended(key::f1 + (letter - 'A')));
        return unknown();
    }
    std::size_t i = 0;
    while (i < body.size() && isParameterByte(body[i])) ++i;
    const std::size_t parametersEnd = i;
    while (i < body.size() && isIntermediateByte(body[i])) ++i;
    if (i == body.size()) return incomplete;
    const char final = body[i];
    if (!isFinalByte(final)) return unknown();  // broken off by a control character
    if (i != parametersEnd) return unknown();   // intermediates: not a key
    const Parameters p = parametersOf(body.substr(0, parametersEnd));
    if (!plainOrShifted(p)) return unknown();
    std::optional<std::string> k;
    if (final == '~') k = keyOfNumber(p.first);
    else if (p.first == 1) k = keyOfLetter(final);
    return k ? completeWith(*k) : unknown();
}

// ESC O letter, or ESC O with a modifier before the letter (older xterms).
SequenceMatch matchSs3(std::string_view body) {
    std::size_t i = 0;
    while (i < body.size() && ((body[i] >= '0' && body[i] <= '9') || body[i] == ';')) ++i;
    if (i == body.size()) return incomplete;
    if (i + 1 != body.size()) return unknown();
    const char letter = body[i];
    if (i > 0) {
        const Parameters p = parametersOf(body.substr(0, i));
        const Parameters modified{1, p.first, p.valid};
        if (!plainOrShifted(i == 1 ? modified : p)) return unknown();
    }
    if (auto k = keyOfLetter(letter)) return completeWith(*k);
    if (i == 0)
        if (auto k = keypadKeyOf(letter)) return completeWith(*k);
    return unknown();
}

SequenceMatch matchBuiltIn(std::string_view afterEscape) {
    if (afterEscape.empty()) return incomplete;
    if (afterEscape.size() > longestSequence) return unknown();
    const char lead = afterEscape.front();
    const std::string_view body = afterEscape.substr(1);
    if (lead == '[') return matchCsi(body);
    if (lead == 'O') return body.empty() ? incomplete : matchSs3(body);
    if (lead == '\x1b') {
        // ESC ESC ...: Alt with a cursor key; no key of the program.
        const SequenceMatch inner = matchBuiltIn(body);
        return inner.complete ? unknown() : incomplete;
    }
    return unknown();  // Alt with an ordinary key
}
}  // namespace

SequenceMatch matchEscapeSequence(std::string_view afterEscape, const std::vector<KnownSequence>& extra) {
    bool longerKnown = false;
    for (const KnownSequence& s : extra) {
        if (s.bytes == afterEscape) return completeWith(s.keyText);
        if (s.bytes.size() > afterEscape.size() && std::string_view(s.bytes).starts_with(afterEscape))
            longerKnown = true;
    }
    SequenceMatch match = matchBuiltIn(afterEscape);
    if (longerKnown && match.complete && match.keyText == key::extended(key::unknownSequence)) return incomplete;
    return match;
}

std::string keyAfterPause(std::string_view afterEscape) {
    if (afterEscape.empty()) return key::ordinary(key::escape);
    return key::extended(key::unknownSequence);
}

std::string keyForCharacter(char32_t character) {
    if (character == U'\r' || character == U'\n') return key::ordinary(key::enter);
    if (character == U'\b' || character == 127) return key::ordinary(key::backspace);
    if (character == 0) return key::extended(key::unknownSequence);  // Ctrl-@: no key of the program
    if (character < 127) return key::ordinary(static_cast<unsigned char>(character));
    const int code = cp437::fromUnicode(character);
    if (code < 0) return {};
    return key::ordinary(static_cast<unsigned char>(code));
}

namespace {
// Virtual-key codes of the Windows console, as its headers number them.
namespace vk {
constexpr int escape = 0x1B;
constexpr int pageUp = 0x21, pageDown = 0x22, end = 0x23, home = 0x24;
constexpr int left = 0x25, up = 0x26, right = 0x27, down = 0x28;
constexpr int insert = 0x2D, del = 0x2E;
constexpr int f1 = 0x70, f10 = 0x79, f11 = 0x7A, f12 = 0x7B;
}  // namespace vk

bool isModifierOrLock(int virtualKey) {
    switch (virtualKey) {
        case 0x10: case 0x11: case 0x12:              // Shift, Ctrl, Alt
        case 0x14: case 0x90: case 0x91:              // Caps, Num and Scroll Lock
        case 0xA0: case 0xA1: case 0xA2: case 0xA3: case 0xA4: case 0xA5:  // left and right of each
        case 0x5B: case 0x5C:                          // the Windows keys
            return true;
        default: return false;
    }
}

std::optional<int> scanCodeOfVirtualKey(int virtualKey) {
    switch (virtualKey) {
        case vk::home: return key::home;
        case vk::up: return key::up;
        case vk::pageUp: return key::pageUp;
        case vk::left: return key::left;
        case vk::right: return key::right;
        case vk::end: return key::end;
        case vk::down: return key::down;
        case vk::pageDown: return key::pageDown;
        case vk::insert: return key::insert;
        case vk::del: return key::del;
        case vk::f11: return key::f11;
        case vk::f12: return key::f12;
        default:
            if (virtualKey >= vk::f1 && virtualKey <= vk::f10) return key::f1 + (virtualKey - vk::f1);
            return std::nullopt;
    }
}
}  // namespace

std::optional<std::string> keyForConsoleEvent(int virtualKey, char32_t character, int scanCode, bool ctrlOrAlt) {
    if (isModifierOrLock(virtualKey)) return std::nullopt;
    if (virtualKey == vk::escape) return key::ordinary(key::escape);
    if (const std::optional<int> scan = scanCodeOfVirtualKey(virtualKey)) {
        if (ctrlOrAlt) return key::extended(key::unknownSequence);
        return key::extended(*scan);
    }
    if (character != 0) return keyForCharacter(character);
    return key::extended(scanCode & 0xFF);
}
