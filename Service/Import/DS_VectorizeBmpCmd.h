#pragma once

// The undoable vectorisations of the exposure sheet. DS_VectorizeBmpCmd
// puts the bitmaps a vectoriser holds into new cells at the iterator's
// position; DS_VectorizeBmpLevelCmd turns every bitmap drawing of the
// current level into a new drawing level beside it, with the same placement
// and timing. Neither owns the vectoriser, the iterator or the progress.

#include "Service/Commands/DC_Command.h"
#include "Service/UtilitiesSrv/UT_ComplexCommand.h"
#include "Service/UtilitiesSrv/UT_String.h"

class AS_CellIterator;
class BM_BmpVectorizeBase;
class UT_Progress;

class DS_VectorizeBmpCmd : public DC_Command
{
public:
    DS_VectorizeBmpCmd(CAnimationSetObj* set, bool notify, const AS_DopeSheetId& scene, AS_CellIterator& cells,
                       BM_BmpVectorizeBase* vectorizer, UT_Progress* progress);

    // Null when the vectoriser holds no bitmap; otherwise the reverse, empty
    // when nothing was made.
    UT_ComplexCommand* Execute() override;

private:
    BM_BmpVectorizeBase* m_vectorizer;
    AS_CellIterator* m_cells;
    UT_Progress* m_progress;
};

class DS_VectorizeBmpLevelCmd : public DC_Command
{
public:
    // An empty name gives the new level the name "Drawing", made unique.
    DS_VectorizeBmpLevelCmd(CAnimationSetObj* set, bool notify, const AS_DopeSheetId& scene, AS_CellIterator& cells,
                            BM_BmpVectorizeBase* vectorizer, UT_String levelName, UT_Progress* progress);

    // Null, changing nothing, when the level holds no bitmap drawing.
    UT_ComplexCommand* Execute() override;

private:
    BM_BmpVectorizeBase* m_vectorizer;
    AS_CellIterator* m_cells;
    UT_Progress* m_progress;
    UT_String m_levelName;
};
