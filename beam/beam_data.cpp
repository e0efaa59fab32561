#include "beam/beam_data.h"

#include <string>

void throwIndexOutOfRange(const char* table, int index, int capacity) {
    throw FatalError(std::string("index out of range: ") + table + " " + std::to_string(index) +
                     " (capacity " + std::to_string(capacity) + ")");
}
