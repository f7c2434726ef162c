#pragma once

// IM_PaletteManagerImpl: the program's SDK_PaletteManager. Import plug-ins
// and our own readers find or make palettes by name and add solid colours,
// gradients and textures to them; within one import each colour asked for
// is made once, and every palette and colour added to a palette that was
// there before gets the undo entry that removes it again. ResetUndoRedo
// ends an import: an empty palette it made is removed, the others are
// announced. The one instance is the plug-in framework's; palette and
// colour handles are the project's own palette and colour objects.

#include "Service/Import/SDK/SDK_Importer.h"

#include <map>
#include <set>
#include <tuple>
#include <utility>

class CM_BaseColorObj;
class CM_Palette;
class IM_FrameworkImpl;

class IM_PaletteManagerImpl : public SDK_PaletteManager
{
public:
    enum UndoRedoType { ePalette = 0, eColor = 1 };

    // A texture of more pixels than this is refused.
    static constexpr long long kMaxTexturePixels = 1ll << 26;

    explicit IM_PaletteManagerImpl(IM_FrameworkImpl& framework);

    SDK_Palette* FindOrAddPalette(const char* name) override;
    SDK_Palette* AddPalette(const char* name) override;
    SDK_ColorID* FindOrAddColor(SDK_Palette* palette, const SDK_RGBA_Base<unsigned char>& color) override;
    SDK_ColorID* AddColor(SDK_Palette* palette, const SDK_RGBA_Base<unsigned char>& color) override;
    SDK_GradientID* FindOrAddGradient(SDK_Palette* palette, const SDK_Gradient& gradient) override;
    SDK_GradientID* AddGradient(SDK_Palette* palette, const SDK_Gradient& gradient) override;
    SDK_TextureID* AddTexture(SDK_Palette* palette, int width, int height, const SDK_RGBA_Base<unsigned char>* pixels,
                              bool tile) override;

    void ResetUndoRedo();
    void AddUndoRedo(UndoRedoType type, CM_Palette* palette, CM_BaseColorObj* colour);

private:
    // A palette handle of the project's palette list, or none.
    CM_Palette* PaletteOf(SDK_Palette* palette) const;

    using Rgba = std::tuple<unsigned char, unsigned char, unsigned char, unsigned char>;
    IM_FrameworkImpl& m_framework;
    std::set<CM_Palette*> m_created;
    std::map<std::pair<CM_Palette*, Rgba>, CM_BaseColorObj*> m_colors;
    std::map<std::pair<CM_Palette*, SDK_Gradient>, CM_BaseColorObj*> m_gradients;
};
