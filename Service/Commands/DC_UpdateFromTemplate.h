#pragma once

// DC_UpdateFromTemplate: drawings that came from library templates, brought
// up to date. The check lists, per level, the drawings whose templates now
// differ; the user authorises entries; the update replaces those drawings
// and gives one reverse for all the levels, which the caller files as an
// already executed step.

#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_CompositionOrder.h"
#include "Service/UtilitiesSrv/UT_Id.h"

#include <vector>

class AS_DrawingLevelObj;
class CAnimationSetObj;
class DD_DrawingUpdateInfoCol;
class UT_ComplexCommand;

class DC_UpdateFromTemplate
{
public:
    DC_UpdateFromTemplate(CAnimationSetObj* set, const AS_CellIterator& it, const AS_COVisIdxCol& levels);

    // Appends the template id of every drawing of the level, then sorts the
    // whole list and keeps each id once.
    static void GetTemplateIds(AS_DrawingLevelObj* level, std::vector<UT_Id>& ids);

    // Fills col with the drawings whose templates differ.
    void CheckChangedDrawings(DD_DrawingUpdateInfoCol& col);
    // Applies what col authorises; the reverse (the caller owns it), or null
    // when nothing was updated.
    UT_ComplexCommand* Update(DD_DrawingUpdateInfoCol& col, bool updateColours);

private:
    UT_ComplexCommand* Walk(DD_DrawingUpdateInfoCol& col, bool update, bool updateColours);

    AS_CellIterator m_it;
    CAnimationSetObj* m_set;
    AS_COVisIdxCol m_levels;
};
