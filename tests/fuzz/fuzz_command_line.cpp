// libFuzzer target: any bytes as the words of a command line (split at NUL
// bytes), read by every tool as it reads its own: each word and value is stored
// or refused with a UsageError; no other way out, and no work is done. The
// corpus (tests/fuzz/command_lines) holds the hostile command lines of the tests.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "cli/tool_support.h"
#include "cli/tools.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> words(1);
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0)
            words.emplace_back();
        else
            words.back() += static_cast<char>(data[i]);
    }
    for (const Tool& tool : tools()) {
        try {
            tool.check(words);
        } catch (const UsageError&) {
        }
    }
    return 0;
}
