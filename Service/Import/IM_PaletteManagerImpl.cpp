/*
 * Turns the palettes, colours, gradients and textures an importer asks for into objects of the
 * program's palette list, and returns their pointers recast as opaque handles. A palette handle is
 * looked up in the list at each use. Colours and gradients are remembered by palette and value, so
 * the FindOrAdd calls can share one object. A palette made here gets an undo step that also covers
 * its colours and gradients; those added to an older palette get steps of their own. ResetUndoRedo
 * ends this bookkeeping and settles the new palettes.
 */
#include "Service/Import/IM_PaletteManagerImpl.h"

#include "Service/Bitmap/BM_PixelMap.h"
#include "Service/Bitmap/BM_PixelTypes.h"
#include "Service/Color/CM_BaseColorObj.h"
#include "Service/Color/CM_Color.h"
#include "Service/Color/CM_GradientData.h"
#include "Service/Color/CM_Palette.h"
#include "Service/Color/CM_PaletteList.h"
#include "Service/Color/CM_PaletteListObserverInterface.h"
#include "Service/Color/CM_Texture.h"
#include "Service/Color/Commands/CUI_ColorCommands.h"
#include "Service/Import/IM_FrameworkImpl.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/UtilitiesSrv/UT_String.h"

#include <QCoreApplication>

#include <algorithm>

namespace {

UT_String ManagerTr(const char* text) { return UT_String(QCoreApplication::translate("QObject", text)); }

// Brings the stop count into 0 to kMaxStops, so a count of -3 becomes 0. Both the lookup and the
// insertion go through here, otherwise a gradient with an excessive count would be stored under
// one key and sought under another.
SDK_Gradient Clamped(const SDK_Gradient& gradient)
{
    SDK_Gradient copy = gradient;
    copy.count = std::clamp(copy.count, 0, SDK_Gradient::kMaxStops);
    return copy;
}

} // namespace

IM_PaletteManagerImpl::IM_PaletteManagerImpl(IM_FrameworkImpl& framework)
    : m_framework(framework)
{}

// Compares the handle by address with the palettes in the list and never dereferences it, so a
// handle that is not listed gives null, and the callers give null in turn.
CM_Palette* IM_PaletteManagerImpl::PaletteOf(SDK_Palette* palette) const
{
    CM_PaletteList* list = m_framework.GetPaletteList();
    if (!palette || !list)
        return nullptr;
    for (unsigned i = 0; i < list->GetPaletteCount(); ++i)
        if (list->GetPalette(i) == reinterpret_cast<CM_Palette*>(palette))
            return list->GetPalette(i);
    return nullptr;
}

SDK_Palette* IM_PaletteManagerImpl::FindOrAddPalette(const char* name)
{
    CM_PaletteList* list = m_framework.GetPaletteList();
    if (!list)
        return nullptr;
    const UT_String wanted(name ? name : "");
    // The first palette with the name is taken, even one that was there before the import. A null
    // name is treated as an empty one.
    for (unsigned i = 0; i < list->GetPaletteCount(); ++i)
        if (list->GetPalette(i)->GetName() == wanted)
            return reinterpret_cast<SDK_Palette*>(list->GetPalette(i));
    return AddPalette(name);
}

SDK_Palette* IM_PaletteManagerImpl::AddPalette(const char* name)
{
    CM_PaletteList* list = m_framework.GetPaletteList();
    if (!list)
        return nullptr;
    // The list settles the final name, so callers should go by the returned handle rather than by
    // the name they asked for.
    CM_Palette* palette = list->CreateNewPalette(list->GetUniqueName(UT_String(name ? name : "")), ManagerTr("Default"));
    if (!palette)
        return nullptr;
    // Undoing this one step removes the palette with its content. Being in m_created is what keeps
    // AddColor and AddGradient from recording further steps for it.
    AddUndoRedo(ePalette, palette, nullptr);
    m_created.insert(palette);
    return reinterpret_cast<SDK_Palette*>(palette);
}

SDK_ColorID* IM_PaletteManagerImpl::FindOrAddColor(SDK_Palette* handle, const SDK_RGBA_Base<unsigned char>& color)
{
    CM_Palette* palette = PaletteOf(handle);
    if (!palette)
        return nullptr;
    const Rgba key{color.r, color.g, color.b, color.a};
    // The palette is part of the key: the same red in two palettes makes two entries.
    auto found = m_colors.find({palette, key});
    if (found != m_colors.end())
        return reinterpret_cast<SDK_ColorID*>(found->second);
    // A palette made here needs no search: its colours came through AddColor and are in m_colors,
    // so a miss above means the colour is new. An older palette can hold a match the map does not
    // know yet.
    if (!m_created.count(palette)) {
        const CM_StyleId style = palette->GetCurrentStyleId();
        for (CM_BaseColorObj* object : *palette) {
            if (!object || object->GetKindOfColor() != CM_BaseColorObj::eColor)
                continue;
            auto* solid = static_cast<CM_Color*>(object);
            if (solid->GetColorType() != CM_Color::eSolid)
                continue;
            // Matched in the palette's current style and on all four channels: 255, 0, 0, 255 does
            // not match 255, 0, 0, 128.
            const CM_Rgba rgba = solid->GetColor(style);
            if (rgba.Red() == color.r && rgba.Green() == color.g && rgba.Blue() == color.b &&
                rgba.Alpha() == color.a) {
                m_colors[{palette, key}] = object;
                return reinterpret_cast<SDK_ColorID*>(object);
            }
        }
    }
    return AddColor(handle, color);
}

// Makes a new colour even when an equal one exists; the newest then takes over the map entry, and
// FindOrAddColor returns it from there on.
SDK_ColorID* IM_PaletteManagerImpl::AddColor(SDK_Palette* handle, const SDK_RGBA_Base<unsigned char>& color)
{
    CM_Palette* palette = PaletteOf(handle);
    if (!palette)
        return nullptr;
    // Readers hand over values, not names: the colour is named by its value.
    const UT_String name = CM_Color::NameOfValue(CM_Rgba(color.r, color.g, color.b, color.a));
    const CM_StyleId style{UT_Id()};
    CM_Color temporary(style, name, CM_Color::eSolid, -1, false);
    temporary.AddColorMarker(style, CM_GradientData(0.0, CM_Rgba(color.r, color.g, color.b, color.a)));
    auto* made = new CM_Color(style, name, CM_Color::eSolid, -1, false);
    // The colour gets its values before it joins the palette, so the palette never receives it
    // without them.
    made->CopyValues(temporary);
    palette->AddColor(made);
    m_colors[{palette, Rgba{color.r, color.g, color.b, color.a}}] = made;
    if (!m_created.count(palette))
        AddUndoRedo(eColor, palette, made);
    return reinterpret_cast<SDK_ColorID*>(made);
}

SDK_GradientID* IM_PaletteManagerImpl::FindOrAddGradient(SDK_Palette* handle, const SDK_Gradient& gradient)
{
    CM_Palette* palette = PaletteOf(handle);
    if (!palette)
        return nullptr;
    // Only gradients made through this object are found. Unlike colours, those already in an older
    // palette are not compared.
    auto found = m_gradients.find({palette, Clamped(gradient)});
    if (found != m_gradients.end())
        return reinterpret_cast<SDK_GradientID*>(found->second);
    return AddGradient(handle, gradient);
}

SDK_GradientID* IM_PaletteManagerImpl::AddGradient(SDK_Palette* handle, const SDK_Gradient& given)
{
    CM_Palette* palette = PaletteOf(handle);
    if (!palette)
        return nullptr;
    const SDK_Gradient gradient = Clamped(given);
    const auto rgba = [&](int i) {
        const SDK_RGBA_Base<unsigned char>& c = gradient.colors[i];
        return CM_Rgba(c.r, c.g, c.b, c.a);
    };
    // With no stops, the last index would be -1, hence the fixed name.
    const UT_String name =
        gradient.count > 0 ? CM_Color::NameOfGradient(rgba(0), rgba(gradient.count - 1)) : UT_String("Gradient");
    // Any type other than 0 takes the second branch, so an unexpected value is accepted rather
    // than refused.
    const auto type = gradient.type == 0 ? CM_Color::enColorType(2) : CM_Color::enColorType(1);
    const CM_StyleId style{UT_Id()};
    CM_Color temporary(style, name, type, -1, false);
    for (int i = 0; i < gradient.count; ++i) {
        const SDK_RGBA_Base<unsigned char>& c = gradient.colors[i];
        // Stops are added in the order and at the positions given; nothing here sorts them or
        // limits their range.
        temporary.AddColorMarker(style, CM_GradientData(double(gradient.positions[i]), CM_Rgba(c.r, c.g, c.b, c.a)));
    }
    auto* made = new CM_Color(style, name, type, -1, false);
    made->CopyValues(temporary);
    palette->AddColor(made);
    m_gradients[{palette, gradient}] = made;
    if (!m_created.count(palette))
        AddUndoRedo(eColor, palette, made);
    return reinterpret_cast<SDK_GradientID*>(made);
}

SDK_TextureID* IM_PaletteManagerImpl::AddTexture(SDK_Palette* handle, int width, int height,
                                                 const SDK_RGBA_Base<unsigned char>* pixels, bool tile)
{
    CM_Palette* palette = PaletteOf(handle);
    // The product is formed in long long because 70000 by 70000 is 4.9 billion, too much for a
    // 32-bit int, and must still compare as over the limit.
    if (!palette || !pixels || width <= 0 || height <= 0 || (long long)width * height > kMaxTexturePixels)
        return nullptr;
    auto* bitmap = new BM_PixelMap<BM_PixelRgba32>(unsigned(width), unsigned(height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Rows follow each other without padding, so the caller must supply width times height
            // pixels: at width 4, x 1 and y 2 is element 9.
            const SDK_RGBA_Base<unsigned char>& p = pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)];
            *bitmap->GetPixelAt(unsigned(x), unsigned(y)) = BM_PixelRgba32{p.r, p.g, p.b, p.a};
        }
    auto* texture = new CM_Texture(CM_StyleId(UT_Id()), UT_String("Texture"), bitmap, tile);
    palette->AddColor(texture);
    return reinterpret_cast<SDK_TextureID*>(texture);
}

void IM_PaletteManagerImpl::AddUndoRedo(UndoRedoType type, CM_Palette* palette, CM_BaseColorObj* colour)
{
    CM_PaletteList* list = m_framework.GetPaletteList();
    UT_UndoRedoManager* undo = m_framework.GetUndoRedoManager();
    CAnimationSetObj* project = m_framework.GetCurrentProject();
    CDopeSheetObj* scene = project ? project->GetCurrentDopeSheet() : nullptr;
    // Without an undo manager the object stays in place and just gets no step. A scene is
    // optional: its id falls back to AS_NoDopeSheetId.
    if (!list || !undo || !palette)
        return;
    const AS_DopeSheetId sceneId = scene ? scene->GetId() : AS_NoDopeSheetId;
    if (type == ePalette)
        undo->AddUndo(new CUI_RemovePaletteCommand(list, CM_ColorId_t(palette->GetId()), false, sceneId),
                      ManagerTr("Remove Palette"));
    else if (type == eColor && colour)
        undo->AddUndo(new CUI_AddColorCommand(list, CM_ColorId_t(palette->GetId()), colour, sceneId, true),
                      ManagerTr("Remove Colour"));
}

void IM_PaletteManagerImpl::ResetUndoRedo()
{
    CM_PaletteList* list = m_framework.GetPaletteList();
    for (CM_Palette* palette : m_created) {
        if (!list)
            break;
        const CM_ColorId_t id(palette->GetId());
        // The palettes have their content by now, so one still without colours is dropped and the
        // others are announced to the observers.
        if (palette->GetColorCount() == 0)
            list->RemovePalette(id);
        else
            list->UpdateAllObserver(nullptr, CM_PaletteListData(CM_PaletteListData::ePaletteAdded, id));
    }
    // Cleared even when there is no list, because these hold plain pointers that a later import
    // must not match. From here on the palettes count as older ones, and colours added to them
    // record their own undo steps.
    m_created.clear();
    m_colors.clear();
    m_gradients.clear();
}
