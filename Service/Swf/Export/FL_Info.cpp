/*
 * Holds what one list entry needs; the palettes and the pose are kept as plain pointers, so both
 * must outlive the entry.
 */
#include "Service/Swf/Export/FL_Info.h"

FL_Info::FL_Info(const float add[4], const float multipliers[4], const VS_Matrix& matrix,
                 const CM_PaletteList* palettes, const AS_DopeSheetId& scene, int frame, int maskCount,
                 std::unique_ptr<LevelList> children, AS_DopeSheetRenderData::DeformationPair* deformation)
    : m_children(std::move(children))
    , m_matrix(matrix)
    , m_maskCount(maskCount)
    , m_palettes(palettes)
    , m_scene(scene)
    , m_frame(frame)
    , m_deformation(deformation)
{
    for (int c = 0; c < 4; ++c) {
        m_add[c] = add[c];
        m_mul[c] = multipliers[c];
    }
}

flaColorXForm FL_Info::GetFlaColorTransform() const
{
    // A multiplier of 1.0 becomes 256 and 0.5 becomes 128; nothing clamps here, so every scaled
    // value must already fit a short.
    return flaColorXForm(short(m_mul[0] * 256.0f), short(m_mul[1] * 256.0f), short(m_mul[2] * 256.0f),
                         short(m_mul[3] * 256.0f), short(m_add[0]), short(m_add[1]), short(m_add[2]),
                         short(m_add[3]));
}
