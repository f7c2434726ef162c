/*
 * Holds the mouth-shape list and the grammar as text, and returns them with the bigram and the
 * shape entries in one static table for lookup by name.
 */
#include "Service/LipSync/Recogniser/LipSyncData.h"

namespace LipSyncData {

const char fileRecList[17] = "A\nB\nC\nD\nE\nF\nG\nX\n";
// sizeof counts the terminating zero too: 47 characters are served as 48 bytes.
const char fileNetwork[48] = "$vsm = A | B | C | D | E | F | G | X;\n(<$vsm>)\n";

const Resource* Resources(std::size_t& count)
{
    static const Resource table[] = {
        {"reclist", fileRecList, sizeof fileRecList},
        {"bigram", fileBigram, sizeof fileBigram},
        {"network", fileNetwork, sizeof fileNetwork},
        {"A", fileA, sizeof fileA},
        {"B", fileB, sizeof fileB},
        {"C", fileC, sizeof fileC},
        {"D", fileD, sizeof fileD},
        {"E", fileE, sizeof fileE},
        {"F", fileF, sizeof fileF},
        {"G", fileG, sizeof fileG},
        {"X", fileX, sizeof fileX},
    };
    count = sizeof table / sizeof table[0];
    return table;
}

} // namespace LipSyncData
