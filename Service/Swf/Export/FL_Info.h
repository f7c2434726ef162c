#pragma once

// FL_Info: what the export keeps for one entry of a frame: its composed
// placement and colour, the filters its groups give it, the context its
// drawing is fetched in (palettes, scene, frame) and, for a matte, how many
// of the following entries it clips.

#include "Service/Canvas/VS_Matrix.h"
#include "Service/Compositing/AS_DopeSheetRenderData.h"
#include "Service/Persistence/AS_DopeSheetId.h"
#include "Service/Swf/Model/FL_Matrix.h"

#include <memory>
#include <utility>
#include <vector>

class AS_DopeSheetLevelObj;
class CM_PaletteList;

class FL_Info
{
public:
    using LevelList = std::vector<std::pair<AS_DopeSheetLevelObj*, std::unique_ptr<FL_Info>>>;

    FL_Info(const float add[4], const float multipliers[4], const VS_Matrix& matrix, const CM_PaletteList* palettes,
            const AS_DopeSheetId& scene, int frame, int maskCount, std::unique_ptr<LevelList> children = nullptr,
            AS_DopeSheetRenderData::DeformationPair* deformation = nullptr);

    void setFilters(const std::vector<flaFilter>& filters) { m_filters = filters; }
    const std::vector<flaFilter>& GetFilters() const { return m_filters; }
    // The multipliers x 256, then the add terms, each truncated toward zero.
    flaColorXForm GetFlaColorTransform() const;

    const VS_Matrix& GetMatrix() const { return m_matrix; }
    const float* GetAdd() const { return m_add; }
    const float* GetMultipliers() const { return m_mul; }
    int GetMaskCount() const { return m_maskCount; }
    // A matte learns how many list entries its group's content took once
    // they are listed.
    void SetMaskCount(int count) { m_maskCount = count; }
    const CM_PaletteList* GetPaletteList() const { return m_palettes; }
    const AS_DopeSheetId& GetSceneId() const { return m_scene; }
    int GetFrame() const { return m_frame; }
    const LevelList* GetChildren() const { return m_children.get(); }
    // The pose of a drawing bent by bones (the compose pass keeps it), or
    // null.
    AS_DopeSheetRenderData::DeformationPair* GetDeformation() const { return m_deformation; }
    // A drop shadow's copy of a bent drawing: the shadow's matrix, which
    // moves the pose's skeleton matrix as it moves the drawing; else null.
    const VS_Matrix* GetDeformationShadow() const { return m_deformationShadow.get(); }
    void SetDeformationShadow(const VS_Matrix& shadow) { m_deformationShadow = std::make_unique<VS_Matrix>(shadow); }
    // A weather effect's particle or background: the compose entry it
    // stands for, whose sprite the export fetches when it places it.
    const AS_DopeSheetRenderData::LevelInfo* GetWeatherEntry() const { return m_weather; }
    void SetWeatherEntry(const AS_DopeSheetRenderData::LevelInfo* entry) { m_weather = entry; }

private:
    std::unique_ptr<LevelList> m_children;
    VS_Matrix m_matrix;
    float m_add[4];
    float m_mul[4];
    int m_maskCount;
    const CM_PaletteList* m_palettes;
    AS_DopeSheetId m_scene;
    int m_frame;
    std::vector<flaFilter> m_filters;
    AS_DopeSheetRenderData::DeformationPair* m_deformation;
    std::unique_ptr<VS_Matrix> m_deformationShadow;
    const AS_DopeSheetRenderData::LevelInfo* m_weather = nullptr;
};
