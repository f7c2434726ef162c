#pragma once

// DT_VectorToolContext: the context of vector and page levels. Besides what
// every context carries it owns the editing machinery the vector tools
// share: one drawing access and one text access pointed at the drawing of
// the current cell, a 2048 x 2048 vectorisation canvas, the paste offsets of the drawing
// clipboard, the shared selection, and the layer policy applied after a new layer was drawn.

#include "GUI/ToolFramework/DT_Selection.h"
#include "GUI/ToolFramework/DT_TextAccess.h"
#include "GUI/ToolFramework/DT_ToolContext.h"
#include "Service/Geometry/Access/GR_DrawingAccess.h"
#include "Service/Geometry/GR_Point2d.h"
#include "Service/Persistence/AS_DrawingKey.h"
#include "Service/UtilitiesSrv/UT_Id.h"

#include <map>
#include <memory>
#include <utility>

class VS_VectorizationCanvas;

class DT_VectorToolContext : public DT_ToolContext
{
public:
    DT_VectorToolContext(DT_DrawingToolManager& manager, DT_ToolsSettings& settings);
    ~DT_VectorToolContext() override;

    // Passes the ops on to the drawing access.
    void SetGrOps(CGraphicOps* ops) override;

    // The selection the vector tools share.
    DT_Selection& GetSelection() { return m_selection; }
    DT_Selection const& GetSelection() const { return m_selection; }
    VS_VectorizationCanvas* GetVectCanvas() const { return m_vectCanvas.get(); }
    // Point the drawing access at the manager's current drawing and the
    // text access at the same drawing, then return the one asked for.
    GR_DrawingAccess* GetCurrentDrawingAccess();
    // The access as it stands, pointed at nothing new.
    GR_DrawingAccess& GetAccess() { return m_access; }
    DT_TextAccess* GetCurrentTextAccess();
    // Merges the layer just drawn with the one below, or moves it to the
    // bottom, as the settings say; merging wins.
    void MergeLastTwoLayersPolicy();

    using PasteOffsets = std::pair<GR_Vector2d, GR_Vector2d>;
    void SetPasteID(UT_Id const& id) { m_pasteId = id; }
    UT_Id const& GetPasteID() const { return m_pasteId; }
    // False, with the pair untouched, for a drawing never pasted into.
    bool GetPasteInfo(AS_DrawingKey const& key, PasteOffsets& offsets) const;
    void SetPasteOffsetMap(AS_DrawingKey const& key, PasteOffsets const& offsets);
    void ClearPasteOffsetMap() { m_pasteOffsets.clear(); }

private:
    struct KeyLess
    {
        bool operator()(AS_DrawingKey const& a, AS_DrawingKey const& b) const;
    };

    GR_DrawingAccess m_access;
    DT_TextAccess m_textAccess;
    DT_Selection m_selection;
    std::unique_ptr<VS_VectorizationCanvas> m_vectCanvas;
    UT_Id m_pasteId;
    std::map<AS_DrawingKey, PasteOffsets, KeyLess> m_pasteOffsets;
};
