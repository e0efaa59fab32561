#include "screen/key_decoding.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "screen/keys.h"

namespace {
std::string describe(const std::string& keyText) {
    if (keyText.empty()) return "(refused)";
    if (keyText.size() == 2 && keyText[0] == '\0')
        return "extended " + std::to_string(static_cast<unsigned char>(keyText[1]));
    return "ordinary " + std::to_string(static_cast<unsigned char>(keyText[0]));
}

// Feeds the characters after ESC one at a time, as the back end does, and returns
// the key of the first complete match, or the key after the terminal went quiet.
struct Fed {
    std::string keyText;
    std::size_t used = 0;  // characters taken before the match was complete
};

Fed feed(const std::string& afterEscape, const std::vector<KnownSequence>& extra = {}) {
    for (std::size_t n = 1; n <= afterEscape.size(); ++n) {
        const SequenceMatch m = matchEscapeSequence(afterEscape.substr(0, n), extra);
        if (m.complete) return {m.keyText, n};
    }
    return {keyAfterPause(afterEscape), afterEscape.size()};
}

struct SequenceCase {
    const char* name;
    std::string afterEscape;
    std::string key;
};

const std::string unknownKey = key::extended(key::unknownSequence);

TEST(KeyDecoding, EscapeSequencesOfTheCommonTerminals) {
    const std::vector<SequenceCase> cases = {
        // Cursor keys in normal and application mode.
        {"up CSI", "[A", key::extended(key::up)},
        {"down CSI", "[B", key::extended(key::down)},
        {"right CSI", "[C", key::extended(key::right)},
        {"left CSI", "[D", key::extended(key::left)},
        {"up SS3", "OA", key::extended(key::up)},
        {"down SS3", "OB", key::extended(key::down)},
        {"right SS3", "OC", key::extended(key::right)},
        {"left SS3", "OD", key::extended(key::left)},
        // Home and End in all the forms: tmux and screen send CSI 1~ and 4~.
        {"home CSI H", "[H", key::extended(key::home)},
        {"end CSI F", "[F", key::extended(key::end)},
        {"home SS3 H", "OH", key::extended(key::home)},
        {"end SS3 F", "OF", key::extended(key::end)},
        {"home 1~", "[1~", key::extended(key::home)},
        {"end 4~", "[4~", key::extended(key::end)},
        {"home rxvt 7~", "[7~", key::extended(key::home)},
        {"end rxvt 8~", "[8~", key::extended(key::end)},
        {"insert", "[2~", key::extended(key::insert)},
        {"delete", "[3~", key::extended(key::del)},
        {"page up", "[5~", key::extended(key::pageUp)},
        {"page down", "[6~", key::extended(key::pageDown)},
        // Function keys: F1 opens the help, the others arrive with their PC scan codes.
        {"F1 SS3", "OP", key::extended(key::f1)},
        {"F1 CSI 11~", "[11~", key::extended(key::f1)},
        {"F1 Linux console", "[[A", key::extended(key::f1)},
        {"F5 Linux console", "[[E", key::extended(key::f5)},
        {"F2 SS3", "OQ", key::extended(key::f2)},
        {"F3 SS3", "OR", key::extended(key::f3)},
        {"F4 SS3", "OS", key::extended(key::f4)},
        {"F2 CSI", "[12~", key::extended(60)},
        {"F5", "[15~", key::extended(63)},
        {"F6", "[17~", key::extended(64)},
        {"F9", "[20~", key::extended(67)},
        {"F10", "[21~", key::extended(68)},
        {"F11", "[23~", key::extended(133)},
        {"F12", "[24~", key::extended(134)},
        // Shift leaves a key as it is; Ctrl and Alt make keys the program does not know.
        {"shift up", "[1;2A", key::extended(key::up)},
        {"shift delete", "[3;2~", key::extended(key::del)},
        {"shift F1 old xterm", "O2P", key::extended(key::f1)},
        {"ctrl up", "[1;5A", unknownKey},
        {"alt page down", "[6;3~", unknownKey},
        // Keypad in application mode.
        {"keypad enter", "OM", key::ordinary(key::enter)},
        {"keypad 0", "Op", key::ordinary('0')},
        {"keypad 9", "Oy", key::ordinary('9')},
        {"keypad point", "On", key::ordinary('.')},
        {"keypad minus", "Om", key::ordinary('-')},
    };
    for (const SequenceCase& c : cases) {
        const Fed fed = feed(c.afterEscape);
        EXPECT_EQ(describe(fed.keyText), describe(c.key)) << c.name;
        EXPECT_EQ(fed.used, c.afterEscape.size()) << c.name << ": the match must take the whole sequence";
    }
}

// What no terminal description lists must never come out as ESC, which ends the
// program, and must be taken whole so its tail is not typed into a field.
TEST(KeyDecoding, UnknownSequencesAreAnUnknownExtendedKeyAndAreTakenWhole) {
    const std::vector<SequenceCase> cases = {
        {"unknown number", "[99~", unknownKey},
        {"unknown final", "[1;2z", unknownKey},
        {"private marker", "[?1;2c", unknownKey},
        {"intermediate byte", "[2 q", unknownKey},
        {"mouse report", "[<0;10;5M", unknownKey},
        {"alt with a letter", "x", unknownKey},
        {"alt with a digit", "5", unknownKey},
        {"alt with a cursor key", "\x1b[A", unknownKey},
        {"SS3 unknown letter", "OZ", unknownKey},
        {"Linux console unknown", "[[Z", unknownKey},
        {"broken by a control character", "[1\r", unknownKey},
        {"non-ASCII after ESC", "\x80", unknownKey},
    };
    for (const SequenceCase& c : cases) {
        const Fed fed = feed(c.afterEscape);
        EXPECT_EQ(describe(fed.keyText), describe(c.key)) << c.name;
        EXPECT_EQ(fed.used, c.afterEscape.size()) << c.name;
    }
}

TEST(KeyDecoding, PauseAfterEscapeIsTheEscKeyOnlyWhenNothingFollowed) {
    EXPECT_EQ(describe(keyAfterPause("")), describe(key::ordinary(key::escape)));
    const std::vector<std::string> brokenOff = {"[", "O", "[1", "[1;", "[[", "\x1b", "\x1b[", "O2"};
    for (const std::string& s : brokenOff) {
        EXPECT_FALSE(matchEscapeSequence(s).complete) << "'" << s << "' may still go on";
        EXPECT_EQ(describe(keyAfterPause(s)), describe(unknownKey)) << "'" << s << "' broken off";
    }
}

TEST(KeyDecoding, OverlongSequenceEndsAsUnknown) {
    const std::string endless = "[" + std::string(40, '1');
    const Fed fed = feed(endless);
    EXPECT_EQ(describe(fed.keyText), describe(unknownKey));
    EXPECT_LT(fed.used, endless.size());
}

TEST(KeyDecoding, SequencesOfTheTerminalDescriptionComeFirst) {
    // A terminal whose description gives F1 as ESC [ 25 ~ and Home as ESC [ 9 $.
    const std::vector<KnownSequence> extra = {{"[25~", key::extended(key::f1)},
                                              {"[9$", key::extended(key::home)}};
    EXPECT_EQ(describe(feed("[25~", extra).keyText), describe(key::extended(key::f1)));
    // ESC [ 9 $ completes nothing built in; the description's sequence does.
    EXPECT_EQ(describe(feed("[9$", extra).keyText), describe(key::extended(key::home)));
    // Built-in sequences still work beside them.
    EXPECT_EQ(describe(feed("[1~", extra).keyText), describe(key::extended(key::home)));
    EXPECT_EQ(describe(feed("[25~").keyText), describe(unknownKey));
}

struct CharacterCase {
    const char* name;
    char32_t character;
    std::string key;
};

TEST(KeyDecoding, TypedCharacters) {
    const std::vector<CharacterCase> cases = {
        {"carriage return is Enter", U'\r', key::ordinary(key::enter)},
        {"line feed is Enter", U'\n', key::ordinary(key::enter)},
        {"^H is Backspace", U'\b', key::ordinary(key::backspace)},
        {"DEL is Backspace", 127, key::ordinary(key::backspace)},
        {"tab", U'\t', key::ordinary(key::tab)},
        {"ctrl-A", 1, key::ordinary(1)},
        {"ctrl-@ is no key of the program", 0, unknownKey},
        {"space", U' ', key::ordinary(' ')},
        {"digit", U'7', key::ordinary('7')},
        {"letter", U'S', key::ordinary('S')},
        {"backslash", U'\\', key::ordinary('\\')},
        {"tilde", U'~', key::ordinary('~')},
        {"a grave becomes 133", U'\u00E0', key::ordinary(133)},
        {"e acute becomes 130", U'\u00E9', key::ordinary(130)},
        {"degree becomes 248", U'\u00B0', key::ordinary(248)},
        {"medium shade becomes 177", U'\u2592', key::ordinary(177)},
        {"no-break space becomes 255", U'\u00A0', key::ordinary(255)},
        {"euro sign has no code", U'\u20AC', ""},
        {"C1 control has no code", 0x85, ""},
        {"CJK has no code", U'\u4E2D', ""},
    };
    for (const CharacterCase& c : cases) EXPECT_EQ(describe(keyForCharacter(c.character)), describe(c.key)) << c.name;
}

// Key-down events as the Windows console hands them over: virtual key, typed
// character, the scan code of the key (the PC keyboard's set 1) and Ctrl or Alt.
struct ConsoleEventCase {
    const char* name;
    int virtualKey;
    char32_t character;
    int scanCode;
    bool ctrlOrAlt;
    std::optional<std::string> key;
};

TEST(KeyDecoding, ConsoleEvents) {
    const std::vector<ConsoleEventCase> cases = {
        {"Shift alone", 0x10, 0, 0x2A, false, std::nullopt},
        {"Ctrl alone", 0x11, 0, 0x1D, true, std::nullopt},
        {"Alt alone", 0x12, 0, 0x38, true, std::nullopt},
        {"right Ctrl alone", 0xA3, 0, 0x1D, true, std::nullopt},
        {"Caps Lock", 0x14, 0, 0x3A, false, std::nullopt},
        {"Num Lock", 0x90, 0, 0x45, false, std::nullopt},
        {"left Windows key", 0x5B, 0, 0x5B, false, std::nullopt},
        {"ESC by its virtual key", 0x1B, 27, 0x01, false, key::ordinary(key::escape)},
        {"ESC without a character", 0x1B, 0, 0x01, false, key::ordinary(key::escape)},
        {"Enter", 0x0D, U'\r', 0x1C, false, key::ordinary(key::enter)},
        {"Backspace", 0x08, U'\b', 0x0E, false, key::ordinary(key::backspace)},
        {"Tab", 0x09, U'\t', 0x0F, false, key::ordinary(key::tab)},
        {"letter", 0x53, U's', 0x1F, false, key::ordinary('s')},
        {"numeric keypad 7 with Num Lock", 0x67, U'7', 0x47, false, key::ordinary('7')},
        {"a grave on the Italian keyboard", 0xDE, U'\u00E0', 0x28, false, key::ordinary(133)},
        {"AltGr and the e key: euro sign, no code", 0x45, U'\u20AC', 0x12, false, std::string()},
        {"Home", 0x24, 0, 0x47, false, key::extended(key::home)},
        {"End", 0x23, 0, 0x4F, false, key::extended(key::end)},
        {"Up", 0x26, 0, 0x48, false, key::extended(key::up)},
        {"Down", 0x28, 0, 0x50, false, key::extended(key::down)},
        {"Left", 0x25, 0, 0x4B, false, key::extended(key::left)},
        {"Right", 0x27, 0, 0x4D, false, key::extended(key::right)},
        {"PgUp", 0x21, 0, 0x49, false, key::extended(key::pageUp)},
        {"PgDn", 0x22, 0, 0x51, false, key::extended(key::pageDown)},
        {"Ins", 0x2D, 0, 0x52, false, key::extended(key::insert)},
        {"Del", 0x2E, 0, 0x53, false, key::extended(key::del)},
        {"numeric keypad Home without Num Lock", 0x24, 0, 0x47, false, key::extended(key::home)},
        {"F1", 0x70, 0, 0x3B, false, key::extended(key::f1)},
        {"F2", 0x71, 0, 0x3C, false, key::extended(key::f2)},
        {"F10", 0x79, 0, 0x44, false, key::extended(key::f10)},
        {"F11 is 133, not its scan code 87", 0x7A, 0, 0x57, false, key::extended(key::f11)},
        {"F12 is 134, not its scan code 88", 0x7B, 0, 0x58, false, key::extended(key::f12)},
        {"Ctrl+Home is no key of the program", 0x24, 0, 0x47, true, unknownKey},
        {"Alt+F1 is no key of the program", 0x70, 0, 0x3B, true, unknownKey},
        {"numeric keypad 5 without Num Lock: its scan code", 0x0C, 0, 0x4C, false, key::extended(0x4C)},
        {"Pause: its scan code", 0x13, 0, 0x45, false, key::extended(0x45)},
    };
    for (const ConsoleEventCase& c : cases) {
        const std::optional<std::string> got = keyForConsoleEvent(c.virtualKey, c.character, c.scanCode, c.ctrlOrAlt);
        ASSERT_EQ(got.has_value(), c.key.has_value()) << c.name;
        if (got) {
            EXPECT_EQ(describe(*got), describe(*c.key)) << c.name;
        }
    }
}
}  // namespace

namespace {
// After "a" the window shrinks: "b" and "c" are typed while the notice is up, the
// window grows back, then "d" is typed. The screens get a, b, c, d: the held keys
// once the window is back, in order, before any key typed after.
TEST(KeyDecoding, KeysTypedWhileTheWindowIsTooSmallComeOnceItIsBack) {
    struct Step {
        std::optional<std::string> read;  // nothing: the window changed its size
        bool tooSmallAfter;
    };
    const std::vector<Step> steps = {
        {"a", false}, {"b", true}, {"c", true}, {std::nullopt, false}, {"d", false},
    };
    std::size_t at = 0;
    bool small = false;
    const auto read = [&]() -> std::optional<std::string> {
        const Step& step = steps.at(at++);
        small = step.tooSmallAfter;
        return step.read;
    };
    KeysWhileTooSmall keys;
    std::vector<std::string> got;
    for (int i = 0; i < 4; ++i) got.push_back(keys.next([&] { return small; }, read));
    EXPECT_EQ(got, (std::vector<std::string>{"a", "b", "c", "d"}));
    EXPECT_EQ(at, steps.size()) << "every key read once, none left";
}
}  // namespace
