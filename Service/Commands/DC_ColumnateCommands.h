#pragma once

// The advanced columnate: a run of frames of one element filled by stepping
// through a list of cell names, each held for some frames, looping or going
// back and forth.

#include "Service/Persistence/GUT_CommandContext.h"
#include "Service/Scene/AS_CellLevelInterface.h"

#include <vector>

class AS_CellIterator;
class CAnimationSetObj;
class UT_Command;

// Fills `frames` frames of the iterator's current element from its current
// frame, overwriting them or inserting new ones, with the names from
// (startName, startPart) to (endName, endPart), `hold` frames each and
// `lastHold` for the end one; back and forth walks back to the start before
// looping. Changes the scene at once and returns the command that undoes
// it, the caller's. Null, with nothing changed, for an element without
// named cells, no names or no frames, or a start or end outside the names.
// Holds of 0 count as 1, so that every step fills a frame.
UT_Command* DC_AdvancedColumnate(CAnimationSetObj* set, const AS_CellIterator& it,
                                 const std::vector<AS_MediaName>& names, unsigned int startName,
                                 unsigned int startPart, unsigned int endName, unsigned int endPart,
                                 unsigned int hold, unsigned int lastHold, unsigned int frames,
                                 unsigned int backAndForth, bool insert, const GUT_CommandContext& context);
