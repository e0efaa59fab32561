#pragma once
// The tools that work the beam out: `risolvi` writes the support moments of every
// load condition into MS and MD, `combina` makes the load patterns of a permanent
// and a variable load and prints their envelope.

#include <string>
#include <vector>

// veldra risolvi NOME [-o ALTRO] [--estremi SX,DX] [--rigidezze EI1,...,EIn]
int runSolveTool(const std::vector<std::string>& words);

// veldra combina NOME -o ALTRO [--estremi SX,DX] [--rigidezze ...] [--gamma-g X]
//                [--gamma-q X] [--gamma-g-fav X]
int runCombineTool(const std::vector<std::string>& words);
