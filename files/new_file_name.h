#pragma once
// The name of the new file that will replace a target, for the safe replace of
// every platform.

#include <string>
#include <string_view>

// The target's path, its name cut to leave room for the rest within any file
// system's limit of 255 bytes, then ".tmp-" and ten random letters and digits (a
// name nobody can plant in advance), or what setNameSuffixSource gives. separators
// are the characters that end a directory in a path of this platform.
std::string newFileNameBeside(const std::string& target, std::string_view separators);
