#include "Service/Scene/AS_DrawingLevelObj.h"

#include "Service/Geometry/GR_DrawingObj.h"

AS_DrawingLevelObj::AS_DrawingLevelObj(DopeSheetLevelId const& id, AS_DopeSheetLevelType const& kind)
    : AS_DopeSheetLevelObj(id, kind)
{}

AS_DrawingLevelObj::~AS_DrawingLevelObj() = default;

AS_DopeSheetDrawingObj* AS_DrawingLevelObj::AddDrawing(DopeSheetDrawingId id, std::unique_ptr<GR_DrawingObj> drawing)
{
    auto& slot = m_drawings[id];
    slot = std::make_unique<AS_DopeSheetDrawingObj>();
    slot->SetDrawingId(id);
    slot->SetDrawingObj(drawing.release());
    return slot.get();
}

void AS_DrawingLevelObj::SetExposure(unsigned int frame, DopeSheetDrawingId id)
{
    if (frame >= m_exposures.size())
        m_exposures.resize(std::size_t(frame) + 1, AS_NoDrawingId);
    m_exposures[frame] = id;
    while (!m_exposures.empty() && m_exposures.back() == AS_NoDrawingId)
        m_exposures.pop_back();
}

int AS_DrawingLevelObj::LastFrame() const
{
    return m_exposures.empty() ? 0 : unsigned(m_exposures.size() - 1);
}

DopeSheetDrawingId AS_DrawingLevelObj::ExposedAt(int frame) const
{
    return frame >= 0 && std::size_t(frame) < m_exposures.size() ? m_exposures[std::size_t(frame)] : AS_NoDrawingId;
}

AS_DopeSheetDrawingObj* AS_DrawingLevelObj::GetDrawing(unsigned int frame) const
{
    auto it = m_drawings.find(ExposedAt(int(frame)));
    return it == m_drawings.end() ? nullptr : it->second.get();
}

int AS_DrawingLevelObj::GetCurrentExposure(int& frame) const
{
    if (frame < 0 || std::size_t(frame) >= m_exposures.size())
        return 1;
    const DopeSheetDrawingId id = m_exposures[std::size_t(frame)];
    while (frame > 0 && ExposedAt(frame - 1) == id)
        --frame;
    int length = 1;
    while (ExposedAt(frame + length) == id && std::size_t(frame + length) < m_exposures.size())
        ++length;
    return length;
}
