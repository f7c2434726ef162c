#pragma once

// AS_DSDrawLevelAbstract: the draw strategy of one level kind. One shared
// instance per kind (UR_Factory) is pointed at the calling renderer on every
// lookup, so a strategy is used only by the pass that just fetched it.

#include "Service/Compositing/AS_DopeSheetRenderData.h"

class AS_DopeSheetRenderer;
class VS_Matrix;

class AS_DSDrawLevelAbstract
{
public:
    explicit AS_DSDrawLevelAbstract(AS_DopeSheetRenderer* renderer)
        : m_renderer(renderer)
    {}
    virtual ~AS_DSDrawLevelAbstract();
    AS_DSDrawLevelAbstract(AS_DSDrawLevelAbstract const&) = delete;
    AS_DSDrawLevelAbstract& operator=(AS_DSDrawLevelAbstract const&) = delete;

    // Draws the entry. When outMatrix is given it receives the model matrix
    // the renderer's current level is drawn with; onion is true for entries
    // of another frame drawn as onion skin.
    virtual void Draw(AS_DopeSheetRenderData::LevelInfo entry, VS_Matrix* outMatrix, bool onion) = 0;

    AS_DopeSheetRenderer* GetRenderer() const { return m_renderer; }
    void SetRenderer(AS_DopeSheetRenderer* renderer) { m_renderer = renderer; }

protected:
    AS_DopeSheetRenderer* m_renderer;
};
