/*
 * Builds the tool list on the first call and shares it afterwards.
 */
#include "cli/tools.h"

const std::vector<Tool>& tools() {
    static const std::vector<Tool> all = {solveTool(), combineTool(), drawTool(), tableTool(), computeTool(), exportTool()};
    return all;
}
