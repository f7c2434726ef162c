#pragma once

// Drawing levels: the levels whose cells expose drawings, frame by frame,
// and the drawings they hold (AS_DopeSheetDrawingObj, by id within the
// level). So far the least that the vectorisation batches read: the
// exposures and the drawing of each.

#include "Service/Scene/AS_DopeSheetDrawingObj.h"
#include "Service/Scene/AS_DopeSheetLevelObj.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class GR_DrawingObj;

class AS_DrawingLevelObj : public AS_DopeSheetLevelObj
{
public:
    AS_DrawingLevelObj(DopeSheetLevelId const& id, AS_DopeSheetLevelType const& kind);
    ~AS_DrawingLevelObj() override;

    // A drawing of the level under its id (replacing one of that id).
    AS_DopeSheetDrawingObj* AddDrawing(DopeSheetDrawingId id, std::unique_ptr<GR_DrawingObj> drawing);
    // Exposes the drawing at the frame; AS_NoDrawingId empties the cell.
    void SetExposure(unsigned int frame, DopeSheetDrawingId id);

    // The last frame that exposes a drawing; 0 when none does.
    int LastFrame() const override;
    // The drawing exposed at the frame; null for an empty cell or a frame
    // past the end.
    AS_DopeSheetDrawingObj* GetDrawing(unsigned int frame) const;
    // The length of the run of frames showing the same drawing that holds
    // the frame (1 past the end), and the frame moved to its first frame.
    int GetCurrentExposure(int& frame) const;

private:
    DopeSheetDrawingId ExposedAt(int frame) const;

    std::map<DopeSheetDrawingId, std::unique_ptr<AS_DopeSheetDrawingObj>> m_drawings;
    std::vector<DopeSheetDrawingId> m_exposures;
};

class AS_BitmapLevelObj : public AS_DrawingLevelObj
{
public:
    explicit AS_BitmapLevelObj(DopeSheetLevelId const& id)
        : AS_DrawingLevelObj(id, eBitmapLevel)
    {}
};
