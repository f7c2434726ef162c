#pragma once

// AS_DSComposeLevelAbstract: the compose strategy of one level kind. One
// shared instance per kind (UR_Factory) is pointed at the calling
// compositor on every lookup, so a strategy is used only by the pass that
// just fetched it and keeps nothing that matters between calls.

#include "Service/Compositing/AS_DopeSheetCompositor.h"
#include "Service/Compositing/AS_DopeSheetRenderData.h"
#include "Service/Compositing/Context/VL_ViewType.h"
#include "Service/Scene/AS_DopeSheetLevelType.h"

class AS_CompositionOrder;
class AS_DopeSheetLevelObj;

class AS_DSComposeLevelAbstract
{
public:
    explicit AS_DSComposeLevelAbstract(AS_DopeSheetCompositor* compositor)
        : m_compositor(compositor)
    {}
    virtual ~AS_DSComposeLevelAbstract();
    AS_DSComposeLevelAbstract(AS_DSComposeLevelAbstract const&) = delete;
    AS_DSComposeLevelAbstract& operator=(AS_DSComposeLevelAbstract const&) = delete;

    // Adds what the level at index (of depth depth) shows at the frame to
    // data, and pushes the state its children are composed under. state is
    // the working state, entry the record shared by the whole walk. Returns
    // how many of the levels that follow it consumed itself.
    virtual int Compose(AS_CompositionOrder& order, AS_DopeSheetLevelObj* level, AS_DopeSheetRenderData* data,
                        unsigned index, VL_ViewType::ViewType viewType, int depth, DopeSheetLevelId currentLevel,
                        int frame, AS_DopeSheetCompositor::RenderState& state,
                        AS_DopeSheetRenderData::LevelInfo& entry) = 0;
    // Composition through a cell iterator: entry already holds the level,
    // its number and data. True when entry is to be inserted; the base
    // declines.
    virtual bool ComposeDM(AS_DopeSheetLevelObj* level, AS_DopeSheetRenderData* data,
                           AS_DopeSheetRenderData::LevelInfo& entry);

    AS_DopeSheetCompositor* GetCompositor() const { return m_compositor; }
    void SetCompositor(AS_DopeSheetCompositor* compositor) { m_compositor = compositor; }

protected:
    AS_DopeSheetCompositor* m_compositor;
};
