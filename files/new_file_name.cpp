/*
 * Builds a sibling name for a target by cutting its last component to 200 bytes and adding a
 * marked suffix, random unless another source is set. It only makes the string; creating the file
 * and drawing again when the name is taken are the caller's work.
 */
#include "files/new_file_name.h"

#include <algorithm>
#include <functional>
#include <random>

#include "files/replacing_file.h"

namespace {
std::string randomSuffix() {
    static std::random_device seed;
    static std::mt19937_64 draw(seed());
    static constexpr char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::string suffix;
    // The subtraction leaves out the terminating null, so the index runs from 0 to 61.
    for (int i = 0; i < 10; ++i) suffix += letters[draw() % (sizeof letters - 1)];
    return suffix;
}

std::function<std::string()>& suffixSource() {
    static std::function<std::string()> source;
    return source;
}
}  // namespace

void setNameSuffixSource(std::function<std::string()> source) { suffixSource() = std::move(source); }

std::string newFileNameBeside(const std::string& target, std::string_view separators) {
    constexpr std::size_t keptOfTheName = 200;
    const std::size_t separator = target.find_last_of(separators);
    // For "/a/b.txt" and "/" the name starts at 3 and all 5 bytes are kept; without a separator it
    // starts at 0.
    const std::size_t nameStart = separator == std::string::npos ? 0 : separator + 1;
    const std::size_t kept = std::min(target.size() - nameStart, keptOfTheName);
    return target.substr(0, nameStart + kept) + ".tmp-" + (suffixSource() ? suffixSource()() : randomSuffix());
}
