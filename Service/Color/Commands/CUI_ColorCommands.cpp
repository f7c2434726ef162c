#include "Service/Color/Commands/CUI_ColorCommands.h"

#include "Service/Color/CM_BaseColorObj.h"
#include "Service/Color/CM_CorrectedColor.h"
#include "Service/Color/CM_Palette.h"
#include "Service/Color/CM_PaletteList.h"
#include "Service/Color/CM_PaletteListObserverInterface.h"

#include <iterator>
#include <memory>

void CUI_BaseCommand::Notify(std::int32_t kind, CM_ColorId_t const& colour) const
{
    if (!m_list)
        return;
    CM_PaletteListData data(CM_PaletteListData::PaletteListNotif_t(kind), m_palette);
    data.m_colorId = colour;
    m_list->UpdateAllObserver(nullptr, data);
}

CUI_AddCorrectionColorCommand::CUI_AddCorrectionColorCommand(CM_PaletteList* list, CM_ColorId_t const& palette,
                                                             CM_BaseColorObj* colour, AS_DopeSheetId const& scene,
                                                             bool notify)
    : UT_StreamCommand(scene, list)
    , CUI_ColorCommand(list, palette, colour ? colour->GetColorId() : CM_ColorId_t(), scene)
    , m_notify(notify)
{
    if (!colour)
        return;
    StreamIn(colour);
    if (CM_Palette* owner = list ? list->GetPalette(palette) : nullptr) {
        auto at = owner->Find(m_colour);
        m_index = std::int32_t(std::distance(owner->begin(), at));
    }
}

CUI_AddCorrectionColorCommand::~CUI_AddCorrectionColorCommand() = default;

UT_Command* CUI_AddCorrectionColorCommand::Execute()
{
    auto reverse =
        std::make_unique<CUI_RemoveCorrectionColorCommand>(m_list, m_palette, m_colour, GetSceneId(), m_notify);
    CM_Palette* palette = m_list ? m_list->GetPalette(m_palette) : nullptr;
    std::unique_ptr<CPersistentObjBase> object;
    try {
        object.reset(StreamOut());
    } catch (...) {
        return reverse.release();
    }
    auto* correction = dynamic_cast<CM_CorrectedColor*>(object.get());
    if (!correction || !palette)
        return reverse.release();
    object.release();
    auto before = palette->begin();
    if (m_index >= 0 && std::size_t(m_index) <= palette->GetColorCount())
        std::advance(before, m_index);
    else
        before = palette->end();
    palette->InsertColor(correction, before);
    bool fromScene = false;
    CM_StyleId style;
    if (CM_Color* original = correction->GetOriginalColor(fromScene, style); original && !fromScene)
        original->GetCorrectionTable()[float(correction->GetFactor(3))] = m_colour;
    if (m_notify)
        Notify(CM_PaletteListData::eColorsAdded, CM_ColorId_t(UT_Id()));
    return reverse.release();
}

CUI_RemoveCorrectionColorCommand::CUI_RemoveCorrectionColorCommand(CM_PaletteList* list, CM_ColorId_t const& palette,
                                                                   CM_ColorId_t const& colour,
                                                                   AS_DopeSheetId const& scene, bool notify)
    : UT_StreamCommand(scene, list)
    , CUI_ColorCommand(list, palette, colour, scene)
    , m_notify(notify)
{}

CUI_RemoveCorrectionColorCommand::~CUI_RemoveCorrectionColorCommand() = default;

UT_Command* CUI_RemoveCorrectionColorCommand::Execute()
{
    CM_Palette* palette = m_list ? m_list->GetPalette(m_palette) : nullptr;
    CM_BaseColorObj* present = palette ? palette->GetColor(m_colour) : nullptr;
    std::unique_ptr<UT_Command> reverse;
    if (present)
        reverse = std::make_unique<CUI_AddCorrectionColorCommand>(m_list, m_palette, present, GetSceneId(), m_notify);
    // The colour panel removes the correction.
    Notify(CM_PaletteListData::eCorrectionRemoved, m_colour);
    return reverse.release();
}

CUI_UpdatePalettesCommand::~CUI_UpdatePalettesCommand() = default;

UT_Command* CUI_UpdatePalettesCommand::Execute()
{
    Notify(CM_PaletteListData::eColorsAdded, CM_ColorId_t(UT_Id()));
    return new CUI_UpdatePalettesCommand(m_list, m_palette, GetSceneId());
}
