#include "cli/tools.h"

#include "cli/drawing_tools.h"

const std::vector<Tool>& tools() {
    static const std::vector<Tool> all = {
        {"disegna", "il disegno DXF dei diagrammi di un file di dati", drawToolUsage, runDrawTool},
        {"tabella", "i risultati di ogni campata e l'inviluppo, su schermo o in CSV", tableToolUsage, runTableTool},
    };
    return all;
}
