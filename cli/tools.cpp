#include "cli/tools.h"

#include "cli/drawing_tools.h"
#include "cli/solve_tools.h"

namespace {
constexpr const char* solveUsage =
    "Uso: veldra risolvi NOME [-o ALTRO] [--estremi SX,DX] [--rigidezze EI1,...,EIn]\n"
    "\n"
    "Risolve la trave continua su appoggi rigidi (equazione dei tre momenti) per\n"
    "ogni condizione di carico di NOME.cad e ne scrive MS e MD; il resto del file\n"
    "resta com'era. Senza -o riscrive NOME.cad. Stampa i momenti sugli appoggi:\n"
    "l'appoggio 0 è l'estremo sinistro, l'appoggio j sta tra le campate j e j+1.\n"
    "\n"
    "Opzioni:\n"
    "  -o ALTRO              scrive ALTRO.cad invece di NOME.cad\n"
    "  --estremi SX,DX       gli estremi: appoggio (il solito), incastro, sbalzo\n"
    "                        (la campata di estremità è a sbalzo, libera in punta)\n"
    "  --rigidezze EI1,...   EI relativa di ogni campata (di solito tutte 1);\n"
    "                        con la virgola decimale si separano con \";\"\n"
    "\n"
    "Esempio: veldra risolvi TRAVE -o RISOLTA --estremi incastro,appoggio\n";

constexpr const char* combineUsage =
    "Uso: veldra combina NOME -o ALTRO [--estremi SX,DX] [--rigidezze EI1,...,EIn]\n"
    "                    [--gamma-g X] [--gamma-q X] [--gamma-g-fav X]\n"
    "\n"
    "La condizione 1 di NOME.cad è il carico permanente G, la 2 il variabile Q.\n"
    "ALTRO.cad riceve una condizione per disposizione: tutte le campate, le dispari,\n"
    "le pari, le due accanto a ogni appoggio interno (senza ripetizioni). Una campata\n"
    "caricata porta gamma-g G + gamma-q Q, le altre gamma-g-fav G; ogni condizione è\n"
    "risolta come da veldra risolvi. Stampa l'inviluppo dei momenti. ALTRO non può\n"
    "essere NOME.\n"
    "\n"
    "Opzioni:\n"
    "  -o ALTRO              il file da scrivere (obbligatorio)\n"
    "  --estremi SX,DX       come in veldra risolvi\n"
    "  --rigidezze EI1,...   come in veldra risolvi\n"
    "  --gamma-g X           G sulle campate caricate (1,3)\n"
    "  --gamma-q X           Q sulle campate caricate (1,5)\n"
    "  --gamma-g-fav X       G sulle altre campate (come --gamma-g)\n"
    "\n"
    "Esempio: veldra combina TRAVE -o COMBINATA --gamma-g-fav 1\n";
}  // namespace

const std::vector<Tool>& tools() {
    static const std::vector<Tool> all = {
        {"risolvi", "MS e MD di ogni condizione di carico, dalla trave continua", solveUsage, runSolveTool},
        {"combina", "le disposizioni di carico di G e Q e l'inviluppo dei momenti", combineUsage, runCombineTool},
        {"disegna", "il disegno DXF dei diagrammi di un file di dati", drawToolUsage, runDrawTool},
        {"tabella", "i risultati di ogni campata e l'inviluppo, su schermo o in CSV", tableToolUsage, runTableTool},
    };
    return all;
}
