#pragma once
// The characters of a file name as the screens take it (letters, digits, the drive
// colon and the "\" separator), and whether a text is a name a name field of that
// width could have handed back: only those characters (a blank cell is left out of
// what it hands back) and no more than its cells. Names that come from elsewhere, a
// data file, are held to this before they are used.

#include <algorithm>
#include <string_view>

constexpr std::string_view typedNameCharacters = "ABCDEFGHILMNOPQRSTUVZWYJKXabcdefghilmnopqrstuvzwyjkx:\\1234567890";

// The DXF name field of the options screen holds this many characters.
constexpr int dxfNameWidth = 36;

inline bool isTypedName(std::string_view text, int width) {
    if (text.size() > static_cast<std::size_t>(std::max(width, 0))) return false;
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return typedNameCharacters.find(c) != std::string_view::npos; });
}

// A name that stays in the working directory: typed characters without the drive
// colon and the "\" separator, so only letters and digits. A name that comes
// from a data file someone else may have written is held to this where it would
// choose a file by itself.
inline bool isPlainTypedName(std::string_view text, int width) {
    return isTypedName(text, width) && text.find_first_of(":\\") == std::string_view::npos;
}
