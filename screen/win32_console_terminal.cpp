// The terminal back end on the Windows console: the only part of the program that
// knows about it. The screens get a console screen buffer of their own, written
// whole as 80x25 cells; the console's own buffer, with what the user had on it, is
// made active again at every way out.

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <array>
#include <atomic>
#include <deque>
#include <optional>
#include <string>

#include "base/program_end.h"
#include "platform/ending_signals.h"
#include "screen/colour_mapping.h"
#include "screen/cp437.h"
#include "screen/key_decoding.h"
#include "screen/keys.h"
#include "screen/terminal.h"

namespace {
// Everything restoreTerminal needs, set while the console is taken over. It runs
// on the thread the console's ending events arrive on, too.
struct RestoreState {
    std::atomic<bool> active{false};
    HANDLE input = INVALID_HANDLE_VALUE;
    HANDLE original = INVALID_HANDLE_VALUE;  // the buffer the user had
    HANDLE screen = INVALID_HANDLE_VALUE;    // the screens' own
    DWORD inputMode = 0;
};
RestoreState restoreState;

const char tooSmallNotice[] = "Ingrandire la finestra ad almeno 80x25";

class ConsoleTerminal : public Terminal {
public:
    ConsoleTerminal() = default;
    ~ConsoleTerminal() override { restoreTerminal(); }

    void present(const ScreenCells& cells, const CursorState& cursor) override;
    std::string waitKey() override;
    void tone(int, int) override { ::MessageBeep(0xFFFFFFFF); }
    bool hasColours() const override { return true; }

private:
    bool tooSmall() const;
    void draw();
    void showNotice();
    // The next key, or nothing when the window changed its size first.
    std::optional<std::string> readKeyText();
    // Waits at most timeoutMs (-1: for ever) for one key-down or size event.
    enum class Got { key, resize, pause };
    Got readEvent(int timeoutMs, KEY_EVENT_RECORD& key);

    ScreenCells cells_{};
    CursorState cursor_{};
    std::deque<std::string> waiting_;  // the further keys of a repeat count
    KeysWhileTooSmall keysWhileTooSmall_;
};

bool ConsoleTerminal::tooSmall() const {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!::GetConsoleScreenBufferInfo(restoreState.screen, &info)) return false;
    const int columns = info.srWindow.Right - info.srWindow.Left + 1;
    const int rows = info.srWindow.Bottom - info.srWindow.Top + 1;
    return columns < screenColumns || rows < screenRows;
}

void ConsoleTerminal::present(const ScreenCells& cells, const CursorState& cursor) {
    cells_ = cells;
    cursor_ = cursor;
    draw();
}

void ConsoleTerminal::draw() {
    const HANDLE out = restoreState.screen;
    if (tooSmall()) {
        showNotice();
        return;
    }
    std::array<CHAR_INFO, screenRows * screenColumns> shown{};
    for (std::size_t i = 0; i < cells_.size(); ++i) {
        shown[i].Char.UnicodeChar = static_cast<WCHAR>(cp437::toUnicode(cells_[i].character));
        shown[i].Attributes = consoleAttributeOf(cells_[i].attribute);
    }
    // The window may show more than 80x25 and may have been scrolled: the cells go
    // to its top-left corner.
    CONSOLE_SCREEN_BUFFER_INFO info{};
    ::GetConsoleScreenBufferInfo(out, &info);
    const SHORT top = info.srWindow.Top;
    const SHORT left = info.srWindow.Left;
    SMALL_RECT region{left, top, static_cast<SHORT>(left + screenColumns - 1), static_cast<SHORT>(top + screenRows - 1)};
    ::WriteConsoleOutputW(out, shown.data(), COORD{screenColumns, screenRows}, COORD{0, 0}, &region);

    // An underline for the lower scan lines, a block when the shape reaches into
    // the upper half of the cell.
    CONSOLE_CURSOR_INFO look{};
    look.bVisible = cursor_.visible ? TRUE : FALSE;
    look.dwSize = cursor_.firstLine <= 7 ? 100 : 25;
    ::SetConsoleCursorInfo(out, &look);
    ::SetConsoleCursorPosition(out, COORD{static_cast<SHORT>(left + cursor_.column - 1),
                                          static_cast<SHORT>(top + cursor_.row - 1)});
}

void ConsoleTerminal::showNotice() {
    const HANDLE out = restoreState.screen;
    CONSOLE_SCREEN_BUFFER_INFO info{};
    ::GetConsoleScreenBufferInfo(out, &info);
    const DWORD size = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y);
    DWORD written = 0;
    ::FillConsoleOutputCharacterW(out, L' ', size, COORD{0, 0}, &written);
    ::FillConsoleOutputAttribute(out, 0x07, size, COORD{0, 0}, &written);
    const COORD corner{info.srWindow.Left, info.srWindow.Top};
    const int columns = info.srWindow.Right - info.srWindow.Left + 1;
    const DWORD length = static_cast<DWORD>(std::min<int>(columns, sizeof tooSmallNotice - 1));
    ::WriteConsoleOutputCharacterA(out, tooSmallNotice, length, corner, &written);
    CONSOLE_CURSOR_INFO hidden{25, FALSE};
    ::SetConsoleCursorInfo(out, &hidden);
}

ConsoleTerminal::Got ConsoleTerminal::readEvent(int timeoutMs, KEY_EVENT_RECORD& key) {
    for (;;) {
        const DWORD wait = ::WaitForSingleObject(restoreState.input, timeoutMs < 0 ? INFINITE : DWORD(timeoutMs));
        if (wait == WAIT_TIMEOUT) return Got::pause;
        if (wait != WAIT_OBJECT_0) throw FatalError("impossibile leggere la tastiera");
        INPUT_RECORD record{};
        DWORD read = 0;
        if (!::ReadConsoleInputW(restoreState.input, &record, 1, &read))
            throw FatalError("impossibile leggere la tastiera");
        if (read == 0) continue;
        if (record.EventType == WINDOW_BUFFER_SIZE_EVENT) return Got::resize;
        if (record.EventType != KEY_EVENT || !record.Event.KeyEvent.bKeyDown) continue;
        key = record.Event.KeyEvent;
        return Got::key;
    }
}

bool ctrlOrAltOf(DWORD state) {
    const bool altGr = (state & RIGHT_ALT_PRESSED) != 0 && (state & LEFT_CTRL_PRESSED) != 0;
    return !altGr && (state & (LEFT_CTRL_PRESSED | RIGHT_CTRL_PRESSED | LEFT_ALT_PRESSED | RIGHT_ALT_PRESSED)) != 0;
}

std::optional<std::string> ConsoleTerminal::readKeyText() {
    if (!waiting_.empty()) {
        std::string k = waiting_.front();
        waiting_.pop_front();
        return k;
    }
    for (;;) {
        KEY_EVENT_RECORD event{};
        if (readEvent(-1, event) == Got::resize) {
            draw();
            return std::nullopt;
        }
        const std::optional<std::string> k =
            keyForConsoleEvent(event.wVirtualKeyCode, event.uChar.UnicodeChar, event.wVirtualScanCode,
                               ctrlOrAltOf(event.dwControlKeyState));
        if (!k) continue;
        if (k->empty()) {
            ::MessageBeep(0xFFFFFFFF);  // a character with no code page 437 code
            continue;
        }
        if (*k != key::ordinary(key::escape)) {
            for (WORD i = 1; i < event.wRepeatCount; ++i) waiting_.push_back(*k);
            return k;
        }
        // A console driven by a terminal (Wine's, over ssh) may hand over the keys
        // that have no console event of their own as the characters of their escape
        // sequence, straight after the ESC; the ESC key alone is followed by silence.
        std::string sequence;
        for (;;) {
            KEY_EVENT_RECORD next{};
            const Got got = readEvent(escapeSequencePauseMs, next);
            if (got == Got::pause) return keyAfterPause(sequence);
            if (got == Got::resize) {
                draw();
                continue;
            }
            const wchar_t c = next.uChar.UnicodeChar;
            if (c == 0 && !keyForConsoleEvent(next.wVirtualKeyCode, 0, next.wVirtualScanCode, false)) continue;
            sequence += c > 0 && c < 128 ? static_cast<char>(c) : '\x80';
            const SequenceMatch match = matchEscapeSequence(sequence);
            if (match.complete) return match.keyText;
        }
    }
}

std::string ConsoleTerminal::waitKey() {
    return keysWhileTooSmall_.next([this] { return tooSmall(); }, [this] { return readKeyText(); });
}
}  // namespace

bool hasTerminal() {
    DWORD mode = 0;
    return ::GetConsoleMode(::GetStdHandle(STD_INPUT_HANDLE), &mode) &&
           ::GetConsoleMode(::GetStdHandle(STD_OUTPUT_HANDLE), &mode);
}

std::unique_ptr<Terminal> openTerminal() {
    RestoreState& s = restoreState;
    s.input = ::GetStdHandle(STD_INPUT_HANDLE);
    s.original = ::GetStdHandle(STD_OUTPUT_HANDLE);
    if (!::GetConsoleMode(s.input, &s.inputMode)) throw FatalError("lo standard input non \u00e8 una console");
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!::GetConsoleScreenBufferInfo(s.original, &info))
        throw FatalError("lo standard output non \u00e8 una console");
    s.screen = ::CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                           CONSOLE_TEXTMODE_BUFFER, nullptr);
    if (s.screen == INVALID_HANDLE_VALUE) throw FatalError("impossibile aprire un nuovo schermo della console");
    // At least 80x25 cells, and no more rows than the window shows, so nothing scrolls.
    const SHORT columns = std::max<SHORT>(screenColumns, info.srWindow.Right - info.srWindow.Left + 1);
    const SHORT rows = std::max<SHORT>(screenRows, info.srWindow.Bottom - info.srWindow.Top + 1);
    ::SetConsoleScreenBufferSize(s.screen, COORD{columns, rows});

    // Ctrl+C, the window closed and a crash put the user's buffer back, after the
    // new file of a save under way is removed.
    answerEndingSignals(restoreTerminal, CrashSignals::answered);
    // Ctrl+C stays an ending event, as on a terminal; echo and line editing go.
    ::SetConsoleMode(s.input, ENABLE_PROCESSED_INPUT | ENABLE_WINDOW_INPUT | ENABLE_EXTENDED_FLAGS);
    ::SetConsoleActiveScreenBuffer(s.screen);
    s.active.store(true);
    return std::make_unique<ConsoleTerminal>();
}

void restoreTerminal() {
    RestoreState& s = restoreState;
    if (!s.active.exchange(false)) return;
    ::SetConsoleActiveScreenBuffer(s.original);
    ::SetConsoleMode(s.input, s.inputMode);
}
