#pragma once
// The key pair: an ordinary key gives its character code twice, an extended key
// gives 0 and its PC scan code. readKey hands a key over as a text of one or two
// characters; these helpers are the one place that builds and reads that text.

#include <string>

namespace key {
constexpr int backspace = 8;
constexpr int tab = 9;
constexpr int enter = 13;
constexpr int escape = 27;

// Scan codes of the extended keys the program knows.
constexpr int f1 = 59;
constexpr int home = 71;
constexpr int up = 72;
constexpr int pageUp = 73;
constexpr int left = 75;
constexpr int right = 77;
constexpr int end = 79;
constexpr int down = 80;
constexpr int pageDown = 81;
constexpr int insert = 82;
constexpr int del = 83;

// The other function keys arrive as extended keys with their PC scan codes, so the
// screens refuse them with the tone; so does an escape sequence nobody knows (0).
constexpr int f2 = 60;
constexpr int f3 = 61;
constexpr int f4 = 62;
constexpr int f5 = 63;
constexpr int f6 = 64;
constexpr int f7 = 65;
constexpr int f8 = 66;
constexpr int f9 = 67;
constexpr int f10 = 68;
constexpr int f11 = 133;
constexpr int f12 = 134;
constexpr int unknownSequence = 0;

inline std::string ordinary(unsigned char code) { return std::string(1, static_cast<char>(code)); }
inline std::string extended(int scan) { return std::string{'\0', static_cast<char>(scan)}; }

// First and last character codes of a key text (0..255); keyCode is 0 for an extended key.
inline int keyCodeOf(const std::string& k) { return k.empty() ? -1 : static_cast<unsigned char>(k.front()); }
inline int scanCodeOf(const std::string& k) { return k.empty() ? -1 : static_cast<unsigned char>(k.back()); }
}  // namespace key
