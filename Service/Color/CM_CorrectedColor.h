#pragma once

// CM_CorrectedColor: a palette colour whose values are those of another
// palette colour, the original, with each channel scaled by a factor of its
// own. The edge softener paints translucent rims with the factors
// (1, 1, 1, a). The original is looked up again in the palette list on
// every call, so editing it changes its corrections at once; an original in
// no palette falls back to the built-in colour 2 of the current scene.
// Without a list or an original (or with a texture in its place) the
// colour answers as an empty solid colour with the "NoColor" values.
// Stored as type 126, without a correction table.

#include "Service/Color/CM_Color.h"

class CM_PaletteList;

class CM_CorrectedColor : public CM_Color
{
public:
    static constexpr unsigned short kTypeId = 126;

    // No list, original id -1, the factors 1.
    CM_CorrectedColor();
    // A new id, named "Correction".
    CM_CorrectedColor(double red, double green, double blue, double alpha, CM_StyleId const& style,
                      CM_PaletteList* list, CM_ColorId_t original);
    ~CM_CorrectedColor() override;

    // Original id, the four factors, type, versions, base fields.
    void Store(CPersistentStore& store) const override;
    // Takes the list of the stream's colour context.
    void Load(CPersistentStore& store) override;

    // The original colour; fromScene tells that it is the current scene's
    // colour 2, whose style is then set.
    CM_Color* GetOriginalColor(bool& fromScene, CM_StyleId& style) const;

    int GetKindOfColor() const override;
    bool IsOpaque(CM_StyleId const& style) const override;
    bool IsCorrection() const override { return true; }
    int AddColorMarker(CM_StyleId const& style, CM_GradientData const& marker) override;
    const_iterator RemoveColorMarker(CM_StyleId const& style, int markerId) override;
    CM_GradientData GetColorMarker(CM_StyleId const& style, int markerId) const override;
    void ModifyColorMarker(CM_StyleId const& style, CM_GradientData const& marker, bool final) override;
    enColorType GetColorType() const override;
    void ChangeColorType(enColorType type) override;
    CM_Rgba GetColor(CM_StyleId const& style, double position) const override;
    void GetColors(CM_StyleId const& style, double const* positions, std::size_t count, CM_Rgba* out) const override;
    CM_Rgba GetColor(CM_StyleId const& style) const override;
    const_iterator Begin(CM_StyleId const& style) override;
    const_iterator End(CM_StyleId const& style) override;
    const_iterator Begin(CM_StyleId const& style) const override;
    const_iterator End(CM_StyleId const& style) const override;
    const_reverse_iterator RBegin(CM_StyleId const& style) const override;
    const_reverse_iterator REnd(CM_StyleId const& style) const override;
    void Clear(CM_StyleId const& style) override;
    std::size_t Size(CM_StyleId const& style) const override;
    VS_CanvasObjId GetCanvasObjId() const override { return CM_Color::GetCanvasObjId(); }

    CM_PaletteList* GetPaletteList() const { return m_list; }
    void SetPaletteList(CM_PaletteList* list) { m_list = list; }
    CM_ColorId_t const& GetOriginalId() const { return m_original; }
    double GetFactor(int channel) const { return m_factors[channel]; }

private:
    // The original and the style to pass on for the caller's style.
    CM_Color* Original(CM_StyleId const& style, CM_StyleId& passOn) const;
    const_iterator Scaled(const_iterator it) const;

    CM_PaletteList* m_list = nullptr;
    CM_ColorId_t m_original;
    double m_factors[4] = {1.0, 1.0, 1.0, 1.0};
};
