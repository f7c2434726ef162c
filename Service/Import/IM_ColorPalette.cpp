/*
 * Fills one palette with solid colours, gradients and textures during an import, and keeps a list
 * that leads from a source colour to its palette colour. Inserts do not consult that list, so a
 * caller has to look a colour up first to avoid a duplicate. Gradients are registered by name and
 * become palette colours later, when a matrix is given. Solid colours, gradients and textures
 * without a name share one counter for their numbers. The methods that add a palette colour give
 * up when there is no palette, which is the case when neither an existing palette nor a list was
 * passed in.
 */
#include "Service/Import/IM_ColorPalette.h"

#include "Service/Color/CM_Color.h"
#include "Service/Color/CM_Palette.h"
#include "Service/Color/CM_PaletteList.h"
#include "Service/Color/CM_Texture.h"
#include "Service/Color/Commands/CUI_ColorCommands.h"
#include "Service/Geometry/GR_Matrix2x3.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/UtilitiesSrv/UT_ComplexCommand.h"

#include <QCoreApplication>

#include <algorithm>
#include <string>

namespace {

UT_String PaletteTr(char const* text)
{
    return UT_String(QCoreApplication::translate("QObject", text));
}

unsigned char Subtract(int black, int ink)
{
    // Both amounts come off 255, and the floor at 0 keeps a heavy mix from wrapping in the cast:
    // black 55 with ink 100 gives 100, while black 200 with ink 100 would be -45 and gives 0.
    return static_cast<unsigned char>(std::max(0, 255 - black - ink));
}

AS_DopeSheetId CurrentSceneId()
{
    CAnimationSetObj* project = CAnimationSetObj::s_pAS;
    CDopeSheetObj* scene = project ? project->GetCurrentDopeSheet() : nullptr;
    return scene ? scene->GetId() : AS_NoDopeSheetId;
}

} // namespace

IM_CMYK::IM_CMYK(unsigned char cyan, unsigned char magenta, unsigned char yellow, unsigned char black)
    : m_cyan(cyan)
    , m_magenta(magenta)
    , m_yellow(yellow)
    , m_black(black)
{}

std::uint32_t IM_CMYK::CmykToRgba() const
{
    return CM_Rgba(Subtract(m_black, m_cyan), Subtract(m_black, m_magenta), Subtract(m_black, m_yellow), 255)
        .Packed();
}

IM_ColorContainer::IM_ColorContainer(std::unique_ptr<IM_CMYK> cmyk, CM_Rgba const& rgba,
                                     UT_SharedPtr<GR_Color> color, UT_String name)
    : m_cmyk(std::move(cmyk))
    , m_rgba(rgba)
    , m_color(std::move(color))
    , m_name(std::move(name))
{}

IM_ColorPalette::IM_ColorPalette(UT_String const& name, CM_PaletteList* list, UT_UndoRedoManager* undo,
                                 CM_Palette* existing)
    : m_lastColorId(std::int64_t(0))
    , m_name(name)
    , m_list(list)
    , m_undo(undo)
{
    if (existing) {
        m_palette = existing;
        m_ownsPalette = false;
        CopyPaletteToList();
    } else if (m_list) {
        m_palette = m_list->CreateNewPalette(m_list->GetUniqueName(name), PaletteTr("Default"));
    }
    // The id is kept apart from the pointer so that the destructor can ask the list for the
    // palette without touching an object that may be gone.
    if (m_palette)
        m_paletteId = CM_ColorId_t(m_palette->GetId());
}

IM_ColorPalette::~IM_ColorPalette()
{
    // An undo may have taken the palette out of the list (and freed it):
    // only a palette the list still holds is looked at.
    if (!m_palette || !m_ownsPalette || !m_list || m_list->GetPalette(m_paletteId) != m_palette)
        return;
    if (m_palette->GetColorCount() == 0) {
        // With the flag set, DeletePalette sends both of its notices, even for a palette that
        // UpdatePaletteList never announced because it stayed empty.
        m_announced = true;
        DeletePalette();
    }
}

UT_String IM_ColorPalette::NextName()
{
    return UT_String(std::to_string(m_nameCounter++));
}

void IM_ColorPalette::Notify(int kind) const
{
    if (!m_list || !m_palette)
        return;
    CM_PaletteListData data(CM_PaletteListData::PaletteListNotif_t(kind), CM_ColorId_t(m_palette->GetId()));
    m_list->UpdateAllObserver(nullptr, data);
}

void IM_ColorPalette::SetIsHidden(bool hidden)
{
    if (m_palette)
        m_palette->SetHidden(hidden);
}

bool IM_ColorPalette::IsInMap(CM_Rgba const* rgba) const
{
    return GetSmartPtrFromMap(rgba) != nullptr;
}

UT_SharedPtr<GR_Color> IM_ColorPalette::GetSmartPtrFromMap(CM_Rgba const* rgba) const
{
    // The search runs from the front, so when a source colour was inserted twice the earliest
    // palette colour is returned.
    if (rgba)
        for (auto const& entry : m_colorMap)
            if (entry->m_rgba == *rgba)
                return entry->m_color;
    return nullptr;
}

bool IM_ColorPalette::IsInMap(IM_CMYK const* cmyk) const
{
    return GetSmartPtrFromMap(cmyk) != nullptr;
}

UT_SharedPtr<GR_Color> IM_ColorPalette::GetSmartPtrFromMap(IM_CMYK const* cmyk) const
{
    // Entries made from RGBA alone, or copied from an existing palette, have no CMYK value and are
    // passed over here.
    if (cmyk)
        for (auto const& entry : m_colorMap)
            if (entry->m_cmyk && *entry->m_cmyk == *cmyk)
                return entry->m_color;
    return nullptr;
}

bool IM_ColorPalette::InsertIntoMapAndPalette(UT_String const& name, IM_CMYK const* cmyk, CM_Rgba const* rgba)
{
    if ((!cmyk && !rgba) || !m_palette)
        return false;
    std::unique_ptr<IM_CMYK> cmykCopy = cmyk ? std::make_unique<IM_CMYK>(*cmyk) : nullptr;
    CM_Rgba value;
    if (rgba) {
        value = *rgba;
    } else {
        // The packed value is taken apart from the low byte up. CMYK (0, 255, 255, 0) packs to
        // 0xFF0000FF, which gives red 255, green 0, blue 0, alpha 255.
        const std::uint32_t packed = cmyk->CmykToRgba();
        value = CM_Rgba(packed & 0xFF, (packed >> 8) & 0xFF, (packed >> 16) & 0xFF, (packed >> 24) & 0xFF);
    }
    const UT_String colorName = name.empty() ? NextName() : name;
    const CM_StyleId style{UT_Id()};
    CM_Color temporary(style, colorName, CM_Color::eSolid, -1, false);
    temporary.AddColorMarker(style, CM_GradientData(0.0, value));
    auto* color = new CM_Color(style, colorName, CM_Color::eSolid, -1, false);
    color->CopyValues(temporary);
    m_palette->AddColor(color);
    m_lastColorId = color->GetColorId();
    // The entry keeps the CMYK source next to the RGBA value, so a colour inserted from CMYK is
    // found again by either form.
    m_colorMap.push_back(std::make_unique<IM_ColorContainer>(
        std::move(cmykCopy), value, UT_SharedPtr<GR_Color>(new GR_Color(color->GetColorId())), colorName));
    return true;
}

bool IM_ColorPalette::IsGradientInMap(UT_String const& name) const
{
    return m_gradientMap.count(name) != 0;
}

void IM_ColorPalette::InsertIntoGradMap(UT_String const& name, IM_GradientContainer* gradient)
{
    if (gradient && gradient->m_markers.size() > kMaxGradientStops)
        gradient->m_markers.resize(kMaxGradientStops);
    // The map owns the container from here on, and one stored earlier under the same name is
    // deleted. A null container still creates the key: IsGradientInMap then says true, but
    // InsertGradientIntoPalette refuses it.
    m_gradientMap[name].reset(gradient);
}

bool IM_ColorPalette::InsertGradientIntoPalette(GR_Matrix2x3 const& matrix, UT_String const& name,
                                                UT_SharedPtr<GR_Color>& out)
{
    auto found = m_gradientMap.find(name);
    if (found == m_gradientMap.end() || !found->second || !m_palette)
        return false;
    IM_GradientContainer const& gradient = *found->second;
    const auto type = CM_Color::enColorType(gradient.m_colorType);
    const CM_StyleId style{UT_Id()};
    // The gradient's own name in the file.
    const UT_String colorName = name.empty() ? NextName() : name;
    CM_Color temporary(style, colorName, type, -1, false);
    for (CM_GradientData const& marker : gradient.m_markers)
        temporary.AddColorMarker(style, marker);
    auto* color = new CM_Color(style, colorName, type, -1, false);
    color->CopyValues(temporary);
    m_palette->AddColor(color);
    m_lastColorId = color->GetColorId();
    // The matrix goes into the returned reference, not into the palette colour. The gradient also
    // stays in the map, so each further call for the name adds another palette colour.
    out = UT_SharedPtr<GR_Color>(new GR_Color(color->GetColorId(), matrix));
    return true;
}

CM_StylizedColor IM_ColorPalette::InsertIntoPalette(CM_Rgba const* rgba, long long id, bool keepId)
{
    if (!rgba || !m_palette)
        return CM_StylizedColor();
    // This path leaves m_colorMap and m_lastColorId as they are, so a later IsInMap does not find
    // the colour.
    const UT_String name = NextName();
    const CM_StyleId style{UT_Id()};
    CM_Color temporary(style, name, CM_Color::eSolid, id, keepId);
    temporary.AddColorMarker(style, CM_GradientData(0.0, *rgba));
    auto* color = new CM_Color(style, name, CM_Color::eSolid, id, keepId);
    color->CopyValues(temporary);
    m_palette->AddColor(color);
    return CM_StylizedColor(color, m_palette->GetCurrentStyleId());
}

CM_StylizedColor IM_ColorPalette::InsertTextureIntoPalette(BM_Bitmap* bitmap)
{
    if (!bitmap || !m_palette) {
        // The bitmap belongs to this method on every path, so it is deleted when no texture can
        // take it.
        delete bitmap;
        return CM_StylizedColor();
    }
    auto* texture = new CM_Texture(CM_StyleId(UT_Id()), NextName(), bitmap, false);
    m_palette->AddColor(texture);
    return CM_StylizedColor(texture, m_palette->GetCurrentStyleId());
}

bool IM_ColorPalette::UpdatePaletteList()
{
    if (!m_palette || m_palette->GetColorCount() == 0 || m_announced)
        return false;
    Notify(kAnnounced);
    m_announced = true;
    return true;
}

void IM_ColorPalette::AddUndoCommand(UT_ComplexCommand* command)
{
    if (!m_palette || !m_list)
        return;
    // The command needs exactly one owner: the caller's command if given, else the undo manager.
    // With neither, it is deleted again.
    auto* remove = new CUI_RemovePaletteCommand(m_list, CM_ColorId_t(m_palette->GetId()), false, CurrentSceneId());
    if (command)
        command->AddCommand(remove);
    else if (m_undo)
        m_undo->AddUndo(remove, PaletteTr("Remove Palette"));
    else
        delete remove;
}

void IM_ColorPalette::DeletePalette()
{
    if (!m_ownsPalette || !m_palette)
        return;
    // The id is copied because the pointer must not be used after RemovePalette. The first notice
    // reads the id through the palette and so has to go out before the removal; the second is
    // built from the copy.
    const CM_ColorId_t id = m_paletteId;
    if (m_announced)
        Notify(kRemoving);
    if (m_list)
        m_list->RemovePalette(id);
    if (m_announced && m_list) {
        CM_PaletteListData data(CM_PaletteListData::ePaletteRemoved, id);
        m_list->UpdateAllObserver(nullptr, data);
    }
    m_palette = nullptr;
    m_announced = false;
}

bool IM_ColorPalette::CopyPaletteToList()
{
    if (!m_palette)
        return true;
    const CM_StyleId style = m_palette->GetCurrentStyleId();
    for (CM_BaseColorObj* object : *m_palette) {
        // Gradients, textures and other kinds are skipped, since the list matches on a single RGBA
        // value, taken here in the palette's current style.
        auto* color = object && object->GetKindOfColor() == CM_BaseColorObj::eColor ? static_cast<CM_Color*>(object)
                                                                                     : nullptr;
        if (!color)
            continue;
        m_colorMap.push_back(std::make_unique<IM_ColorContainer>(
            nullptr, color->GetColor(style), UT_SharedPtr<GR_Color>(new GR_Color(color->GetColorId())),
            color->GetName()));
    }
    return true;
}
