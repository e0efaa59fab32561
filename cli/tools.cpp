#include "cli/tools.h"

const std::vector<Tool>& tools() {
    static const std::vector<Tool> all = {};
    return all;
}
