#include "screen/terminal.h"

#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <deque>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/program_end.h"
#include "platform/ending_signals.h"
#include "screen/colour_mapping.h"
#include "screen/cp437.h"
#include "screen/key_decoding.h"
#include "screen/keys.h"

// Curses last, and without its function-like macros (move, clear, ...), which would
// otherwise rewrite names in the headers above. The terminal capabilities are looked
// up by name (term.h would define a macro for every one of them: tab, lines, tone).
#define NCURSES_WIDECHAR 1
#define NCURSES_NOMACROS 1
#include <curses.h>

namespace {
constexpr int terminalIn = STDIN_FILENO;
constexpr int terminalOut = STDOUT_FILENO;

// ---------------------------------------------------------------------------
// Everything restoreTerminal needs, prepared while the terminal is taken over, so
// that putting it back uses only calls a signal handler may make.

struct LeaveSequence {
    std::array<char, 512> bytes{};
    std::size_t length = 0;
};

struct RestoreState {
    std::atomic<bool> active{false};
    termios shellMode{};
    // Two copies of what is written on the way out; the one in use changes when the
    // terminal's height does (the cursor goes to its bottom line).
    std::array<LeaveSequence, 2> leave{};
    std::atomic<int> leaveInUse{0};
    int parkedStderr = -1;  // unlinked temporary file that stands in for stderr
    int realStderr = -1;
};
RestoreState restoreState;

void writeAll(int fd, const char* data, std::size_t length) {
    while (length > 0) {
        const ssize_t n = ::write(fd, data, length);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;  // the terminal is gone: nothing more can be shown
        data += n;
        length -= static_cast<std::size_t>(n);
    }
}

void replayParkedStderr() {
    RestoreState& s = restoreState;
    if (s.parkedStderr < 0) return;
    while (::dup2(s.realStderr, STDERR_FILENO) < 0 && errno == EINTR) {
    }
    if (::lseek(s.parkedStderr, 0, SEEK_SET) == 0) {
        char buffer[4096];
        for (;;) {
            const ssize_t n = ::read(s.parkedStderr, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            writeAll(STDERR_FILENO, buffer, static_cast<std::size_t>(n));
        }
    }
    ::close(s.parkedStderr);
    ::close(s.realStderr);
    s.parkedStderr = s.realStderr = -1;
}

// Holds back what is written to stderr while the screen is up.
void parkStderr() {
    RestoreState& s = restoreState;
    const char* directory = std::getenv("TMPDIR");
    std::string path = std::string(directory && *directory ? directory : "/tmp") + "/veldra-stderr-XXXXXX";
    const int file = ::mkostemp(path.data(), O_CLOEXEC);
    if (file < 0) return;  // stderr stays as it is
    ::unlink(path.c_str());
    const int real = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
    if (real < 0 || ::dup2(file, STDERR_FILENO) < 0) {
        ::close(file);
        if (real >= 0) ::close(real);
        return;
    }
    s.parkedStderr = file;
    s.realStderr = real;
}

// A string capability of the terminal description, or null when it has none.
const char* capability(const char* name) {
    char* value = tigetstr(name);
    return value == reinterpret_cast<char*>(-1) ? nullptr : value;
}

void appendCapability(LeaveSequence& sequence, const char* bytes) {
    if (bytes == nullptr) return;
    const std::size_t n = std::strlen(bytes);
    if (sequence.length + n > sequence.bytes.size()) return;
    std::memcpy(sequence.bytes.data() + sequence.length, bytes, n);
    sequence.length += n;
}

// Attributes and colours off, the cursor shown in its usual shape on the bottom
// line, the normal screen back.
void prepareLeaveSequence(int terminalLines) {
    RestoreState& s = restoreState;
    const int next = 1 - s.leaveInUse.load();
    LeaveSequence& sequence = s.leave[static_cast<std::size_t>(next)];
    sequence.length = 0;
    appendCapability(sequence, capability("sgr0"));
    appendCapability(sequence, capability("op"));
    appendCapability(sequence, capability("Se"));
    appendCapability(sequence, capability("cnorm"));
    if (const char* move = capability("cup")) appendCapability(sequence, tparm(move, terminalLines - 1, 0));
    appendCapability(sequence, capability("rmcup"));
    s.leaveInUse.store(next);
}

// ---------------------------------------------------------------------------
// How each code page 437 character is put on this terminal.

struct Glyph {
    wchar_t wide = L' ';
    chtype alternate = 0;  // from the alternate character set when non-zero
};

bool localeIsUtf8() { return std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0; }

bool localeCanShow(wchar_t character) {
    char bytes[MB_LEN_MAX];
    std::mbstate_t state{};
    return std::wcrtomb(bytes, character, &state) != static_cast<std::size_t>(-1) && ::wcwidth(character) == 1;
}

std::array<Glyph, 256> glyphTable(bool utf8) {
    std::array<Glyph, 256> table{};
    for (int code = 0; code < 256; ++code) {
        const auto c = static_cast<std::uint8_t>(code);
        const auto unicode = static_cast<wchar_t>(cp437::toUnicode(c));
        Glyph& g = table[static_cast<std::size_t>(code)];
        if (utf8 && ::wcwidth(unicode) == 1) {
            g.wide = unicode;
            continue;
        }
        if (const char letter = cp437::lineDrawingLetterOf(c); letter != 0) {
            g.alternate = NCURSES_ACS(letter);
            if (g.alternate != 0) continue;
        }
        g.wide = localeCanShow(unicode) ? unicode : static_cast<wchar_t>(cp437::asciiFallbackOf(c));
    }
    return table;
}

attr_t videoAttributesOf(const CellLook& look) {
    attr_t a = A_NORMAL;
    if (look.bold) a |= A_BOLD;
    if (look.reverse) a |= A_REVERSE;
    if (look.dim) a |= A_DIM;
    if (look.blink) a |= A_BLINK;
    return a;
}

// The shown cursor: an underline for the lower scan lines, a block when the shape
// reaches into the upper half of the cell.
enum class CursorLook { hidden, underline, block };

CursorLook cursorLookOf(const CursorState& cursor) {
    if (!cursor.visible) return CursorLook::hidden;
    return cursor.firstLine <= 7 ? CursorLook::block : CursorLook::underline;
}

const char tooSmallNotice[] = "Ingrandire la finestra ad almeno 80x25";

// ---------------------------------------------------------------------------

class CursesTerminal : public Terminal {
public:
    CursesTerminal();
    ~CursesTerminal() override { restoreTerminal(); }

    void present(const ScreenCells& cells, const CursorState& cursor) override;
    std::string waitKey() override;
    void tone(int, int) override { ::beep(); }
    bool hasColours() const override { return depth_ != ColourDepth::none; }

private:
    // One thing read from the terminal.
    struct Input {
        enum Kind { character, resize, pause } kind;
        wint_t value = 0;
    };
    Input readInput(int timeoutMs);
    void waitForInput();
    // The next key, or nothing when the terminal changed its size first.
    std::optional<std::string> readKeyText();
    void handleResize();
    bool tooSmall() const { return LINES < screenRows || COLS < screenColumns; }
    void draw();
    // A cell is written over the one there, or inserted in front of it (which
    // pushes the rest of the row one column right).
    enum class CellWrite { over, insert };
    void drawCell(int row, int column, const Cell& cell, CellWrite write = CellWrite::over);
    void showCursor();
    void showNotice();

    ColourDepth depth_ = ColourDepth::none;
    std::array<Glyph, 256> glyphs_{};
    std::vector<KnownSequence> describedKeys_;
    const char* cursorStyle_ = nullptr;  // the terminal's "set cursor style" string
    CursorLook shownCursor_ = CursorLook::underline;
    bool cursorKnown_ = false;

    ScreenCells cells_{};
    CursorState cursor_{};
    bool redrawWhole_ = false;
    KeysWhileTooSmall keysWhileTooSmall_;
};

CursesTerminal::CursesTerminal() {
    ::cbreak();
    ::noecho();
    ::nonl();
    ::intrflush(stdscr, FALSE);
    // The back end decodes every escape sequence itself, so a sequence the terminal
    // description leaves out still comes out as its key and ESC alone acts at once.
    ::keypad(stdscr, FALSE);
    ::leaveok(stdscr, FALSE);

    bool colours = false;
    if (::has_colors() && ::start_color() == OK) colours = true;
    depth_ = depthFor(colours, COLORS, COLOR_PAIRS);
    for (int pair = 1; pair < pairCount(depth_); ++pair) {
        const PairColours c = coloursOfPair(pair, depth_);
        ::init_pair(static_cast<short>(pair), static_cast<short>(c.foreground), static_cast<short>(c.background));
    }

    glyphs_ = glyphTable(localeIsUtf8());
    cursorStyle_ = capability("Ss");

    const struct {
        const char* capability;
        int scanCode;
    } described[] = {
        {"khome", key::home}, {"kend", key::end},     {"kcuu1", key::up},    {"kcud1", key::down},
        {"kcub1", key::left}, {"kcuf1", key::right},  {"kpp", key::pageUp},  {"knp", key::pageDown},
        {"kich1", key::insert}, {"kdch1", key::del},  {"kf1", key::f1},      {"kf2", key::f2},
        {"kf3", key::f3},     {"kf4", key::f4},       {"kf5", key::f5},      {"kf6", key::f6},
        {"kf7", key::f7},     {"kf8", key::f8},       {"kf9", key::f9},      {"kf10", key::f10},
        {"kf11", key::f11},   {"kf12", key::f12},
    };
    for (const auto& d : described) {
        const char* bytes = capability(d.capability);
        if (bytes != nullptr && bytes[0] == '\x1b' && bytes[1] != '\0')
            describedKeys_.push_back({bytes + 1, key::extended(d.scanCode)});
    }
}

void CursesTerminal::present(const ScreenCells& cells, const CursorState& cursor) {
    cells_ = cells;
    cursor_ = cursor;
    draw();
}

void CursesTerminal::draw() {
    if (tooSmall()) {
        showNotice();
        return;
    }
    if (cursorLookOf(cursor_) == CursorLook::hidden) showCursor();  // before drawing: no flicker
    if (redrawWhole_) {
        ::clearok(curscr, TRUE);
        ::werase(stdscr);
        redrawWhole_ = false;
    }
    for (int row = 1; row <= screenRows; ++row)
        for (int column = 1; column <= screenColumns; ++column) {
            if (row == screenRows && column >= screenColumns - 1) continue;
            drawCell(row, column, cells_[static_cast<std::size_t>((row - 1) * screenColumns + column - 1)]);
        }
    // The last two cells of the last row. Writing the terminal's bottom-right cell
    // would move the cursor past the end of the screen, which curses refuses; so the
    // last cell is written one place to the left and the cell before it inserted in
    // front of it, which pushes it into place.
    const Cell& lastButOne = cells_[screenRows * screenColumns - 2];
    const Cell& last = cells_[screenRows * screenColumns - 1];
    if (LINES == screenRows && COLS == screenColumns) {
        drawCell(screenRows, screenColumns - 1, last);
        drawCell(screenRows, screenColumns - 1, lastButOne, CellWrite::insert);
    } else {
        drawCell(screenRows, screenColumns - 1, lastButOne);
        drawCell(screenRows, screenColumns, last);
    }
    ::wmove(stdscr, cursor_.row - 1, cursor_.column - 1);
    ::wrefresh(stdscr);
    if (cursorLookOf(cursor_) != CursorLook::hidden) showCursor();
}

void CursesTerminal::drawCell(int row, int column, const Cell& cell, CellWrite write) {
    const Glyph& g = glyphs_[cell.character];
    const CellLook look = lookOf(cell.attribute, depth_);
    const attr_t attributes = videoAttributesOf(look);
    const int y = row - 1;
    const int x = column - 1;
    if (g.alternate != 0) {
        const chtype shown = g.alternate | attributes | static_cast<chtype>(COLOR_PAIR(look.pair));
        if (write == CellWrite::insert) ::mvinsch(y, x, shown);
        else ::mvaddch(y, x, shown);
        return;
    }
    cchar_t shown{};
    const wchar_t text[2] = {g.wide, L'\0'};
    ::setcchar(&shown, text, attributes, static_cast<short>(look.pair), nullptr);
    if (write == CellWrite::insert) ::mvwins_wch(stdscr, y, x, &shown);
    else ::mvadd_wch(y, x, &shown);
}

void CursesTerminal::showCursor() {
    const CursorLook wanted = cursorLookOf(cursor_);
    if (cursorKnown_ && wanted == shownCursor_) return;
    cursorKnown_ = true;
    shownCursor_ = wanted;
    switch (wanted) {
        case CursorLook::hidden: ::curs_set(0); return;
        case CursorLook::underline: ::curs_set(1); break;
        case CursorLook::block: ::curs_set(2); break;
    }
    if (cursorStyle_ != nullptr) {
        // Steady block (2) or steady underline (4), where the terminal can shape it.
        const char* style = tparm(cursorStyle_, wanted == CursorLook::block ? 2 : 4);
        if (style != nullptr) writeAll(terminalOut, style, std::strlen(style));
    }
}

void CursesTerminal::showNotice() {
    ::curs_set(0);
    cursorKnown_ = false;
    ::werase(stdscr);
    ::attrset(A_NORMAL);
    ::mvaddnstr(0, 0, tooSmallNotice, COLS);
    ::wrefresh(stdscr);
    redrawWhole_ = true;
}

void CursesTerminal::handleResize() {
    prepareLeaveSequence(LINES);
    draw();
}

void CursesTerminal::waitForInput() {
    // Blocks until there is something to read; a terminal that has gone away (the
    // window closed while SIGHUP is ignored) ends the program instead of spinning.
    pollfd in{terminalIn, POLLIN, 0};
    for (;;) {
        const int n = ::poll(&in, 1, -1);
        if (n < 0 && errno == EINTR) return;
        if (n < 0 || (in.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0)
            throw FatalError("il terminale \u00e8 stato chiuso");
        if (n > 0) return;
    }
}

CursesTerminal::Input CursesTerminal::readInput(int timeoutMs) {
    ::wtimeout(stdscr, timeoutMs);
    // Reading that fails again and again while the terminal says there is input
    // would spin: give up after this many failures in a row.
    constexpr int failuresBeforeGivingUp = 1000;
    int failures = 0;
    for (;;) {
        wint_t value = 0;
        errno = 0;
        const int result = ::wget_wch(stdscr, &value);
        if (result == KEY_CODE_YES) {
            if (value == KEY_RESIZE) return {Input::resize, 0};
            continue;  // curses decodes no other keys here
        }
        if (result == OK) return {Input::character, value};
        if (timeoutMs >= 0) return {Input::pause, 0};
        if (errno == EINTR) continue;
        if (++failures == failuresBeforeGivingUp) throw FatalError("impossibile leggere la tastiera");
        waitForInput();
    }
}

std::optional<std::string> CursesTerminal::readKeyText() {
    for (;;) {
        const Input first = readInput(-1);
        if (first.kind == Input::resize) {
            handleResize();
            return std::nullopt;
        }
        if (first.value != key::escape) {
            std::string k = keyForCharacter(static_cast<char32_t>(first.value));
            if (!k.empty()) return k;
            ::beep();  // a character with no code page 437 code
            continue;
        }
        std::string sequence;
        for (;;) {
            const Input next = readInput(escapeSequencePauseMs);
            if (next.kind == Input::pause) return keyAfterPause(sequence);
            if (next.kind == Input::resize) {
                handleResize();
                continue;
            }
            // A non-ASCII character cannot belong to a sequence; it stands in as a
            // byte that ends it as unknown.
            sequence += next.value < 128 ? static_cast<char>(next.value) : '\x80';
            const SequenceMatch match = matchEscapeSequence(sequence, describedKeys_);
            if (match.complete) return match.keyText;
        }
    }
}

std::string CursesTerminal::waitKey() {
    return keysWhileTooSmall_.next([this] { return tooSmall(); }, [this] { return readKeyText(); });
}
}  // namespace

std::unique_ptr<Terminal> openTerminal() {
    answerEndingSignals(restoreTerminal, CrashSignals::answered);
    const char* type = std::getenv("TERM");
    if (type == nullptr || *type == '\0') throw FatalError("TERM non \u00e8 impostata: il tipo di terminale \u00e8 sconosciuto");
    if (::tcgetattr(terminalIn, &restoreState.shellMode) != 0)
        throw FatalError("lo standard input non \u00e8 un terminale");
    SCREEN* screen = ::newterm(nullptr, stdout, stdin);
    if (screen == nullptr)
        throw FatalError(std::string("tipo di terminale \"") + type +
                         "\" (TERM) sconosciuto: nessuna descrizione utilizzabile");
    ::set_term(screen);
    if (capability("cup") == nullptr) {
        // A terminal that cannot place the cursor cannot show the screen.
        ::endwin();
        ::delscreen(screen);
        throw FatalError(std::string("il tipo di terminale \"") + type + "\" (TERM) non sa posizionare il cursore");
    }
    prepareLeaveSequence(LINES);
    restoreState.active.store(true);
    parkStderr();
    return std::make_unique<CursesTerminal>();
}

bool hasTerminal() { return ::isatty(terminalIn) != 0 && ::isatty(terminalOut) != 0; }

void restoreTerminal() {
    RestoreState& s = restoreState;
    if (!s.active.exchange(false)) return;
    const LeaveSequence& sequence = s.leave[static_cast<std::size_t>(s.leaveInUse.load())];
    writeAll(terminalOut, sequence.bytes.data(), sequence.length);
    while (::tcsetattr(terminalIn, TCSADRAIN, &s.shellMode) != 0 && errno == EINTR) {
    }
    replayParkedStderr();
}
