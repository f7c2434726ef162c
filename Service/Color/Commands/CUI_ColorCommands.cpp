#include "Service/Color/Commands/CUI_ColorCommands.h"

#include "Service/Color/CM_BaseColorObj.h"
#include "Service/Color/CM_Color.h"
#include "Service/Color/CM_CorrectedColor.h"
#include "Service/Color/CM_Palette.h"
#include "Service/Color/CM_PaletteFile.h"
#include "Service/Color/CM_PaletteList.h"
#include "Service/Color/CM_PaletteListObserverInterface.h"
#include "Service/Color/CM_StylizedColor.h"
#include "Service/Color/CM_Texture.h"
#include "Service/Color/Commands/CM_FavoriteColorBase.h"
#include "Service/UtilitiesSrv/UT_ComplexCommand.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <vector>

void CUI_BaseCommand::Notify(std::int32_t kind, CM_ColorId_t const& colour, int position) const
{
    if (!m_list)
        return;
    CM_PaletteListData data(CM_PaletteListData::PaletteListNotif_t(kind), m_palette);
    data.m_colorId = colour;
    data.m_position = position;
    m_list->UpdateAllObserver(nullptr, data);
}

CM_Palette* CUI_BaseCommand::Palette() const
{
    return m_list ? m_list->GetPalette(m_palette) : nullptr;
}

namespace {

// Where the colour stands in the palette; its end when it is not there.
std::int32_t IndexIn(CM_Palette const* palette, CM_ColorId_t const& colour)
{
    if (!palette)
        return -1;
    return std::int32_t(std::distance(palette->begin(), palette->Find(colour)));
}

CM_Palette::const_iterator PlaceAt(CM_Palette const& palette, std::int32_t index)
{
    if (index < 0 || std::size_t(index) > palette.GetColorCount())
        return palette.end();
    return palette.begin() + index;
}

std::int32_t PaletteIndex(CM_PaletteList const* list, CM_ColorId_t const& palette)
{
    if (!list)
        return -1;
    for (unsigned i = 0; i < list->GetPaletteCount(); ++i)
        if (CM_ColorId_t(list->GetPalette(i)->GetId()) == palette)
            return std::int32_t(i);
    return -1;
}

// A fresh object of the stored class, or null when the bytes do not load.
template<class T>
std::unique_ptr<T> Restored(UT_StreamCommand& command)
{
    std::unique_ptr<CPersistentObjBase> object;
    try {
        object.reset(command.StreamOut());
    } catch (...) {
        return nullptr;
    }
    if (!dynamic_cast<T*>(object.get()))
        return nullptr;
    return std::unique_ptr<T>(static_cast<T*>(object.release()));
}

} // namespace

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
    m_index = IndexIn(Palette(), m_colour);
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

CUI_AddColorCommand::CUI_AddColorCommand(CM_PaletteList* list, CM_ColorId_t const& palette, CM_BaseColorObj* colour,
                                         AS_DopeSheetId const& scene, bool notify)
    : UT_StreamCommand(scene, list)
    , CUI_ColorCommand(list, palette, colour ? colour->GetColorId() : CM_ColorId_t(), scene)
    , m_notify(notify)
{
    if (!colour)
        return;
    StreamIn(colour);
    m_index = IndexIn(Palette(), m_colour);
}

CUI_AddColorCommand::~CUI_AddColorCommand() = default;

UT_Command* CUI_AddColorCommand::Execute()
{
    auto reverse = std::make_unique<CUI_RemoveColorCommand>(m_list, m_palette, m_colour, GetSceneId(), m_notify);
    CM_Palette* palette = Palette();
    std::unique_ptr<CM_BaseColorObj> colour = Restored<CM_BaseColorObj>(*this);
    if (!palette || !colour || palette->GetColor(m_colour))
        return reverse.release();
    palette->InsertColor(colour.release(), PlaceAt(*palette, m_index));
    if (m_notify)
        Notify(CM_PaletteListData::eColorsAdded, CM_ColorId_t(UT_Id()));
    return reverse.release();
}

CUI_RemoveColorCommand::CUI_RemoveColorCommand(CM_PaletteList* list, CM_ColorId_t const& palette,
                                               CM_ColorId_t const& colour, AS_DopeSheetId const& scene, bool notify)
    : UT_StreamCommand(scene, list)
    , CUI_ColorCommand(list, palette, colour, scene)
    , m_notify(notify)
{}

CUI_RemoveColorCommand::~CUI_RemoveColorCommand() = default;

UT_Command* CUI_RemoveColorCommand::Execute()
{
    CM_Palette* palette = Palette();
    CM_BaseColorObj* present = palette ? palette->GetColor(m_colour) : nullptr;
    std::unique_ptr<UT_Command> reverse;
    if (present)
        reverse = std::make_unique<CUI_AddColorCommand>(m_list, m_palette, present, GetSceneId(), m_notify);
    // The colour panel removes the colour.
    Notify(CM_PaletteListData::eColorRemoved, m_colour);
    return reverse.release();
}

CUI_EditColorCommand::CUI_EditColorCommand(CM_PaletteList* list, CM_ColorId_t const& palette,
                                           CM_StylizedColor const& colour, AS_DopeSheetId const& scene)
    : UT_StreamCommand(scene, list)
    , CUI_ColorCommand(list, palette, colour.GetBaseColorObj() ? colour.GetBaseColorObj()->GetColorId() : CM_ColorId_t(),
                       scene)
    , m_style(colour.GetStyleId())
{
    // Streaming in only reads the colour.
    if (colour.GetBaseColorObj())
        StreamIn(const_cast<CM_BaseColorObj*>(colour.GetBaseColorObj()));
}

CUI_EditColorCommand::~CUI_EditColorCommand() = default;

UT_Command* CUI_EditColorCommand::Execute()
{
    const CM_StylizedColor live = m_list ? m_list->GetColor(GetSceneId(), m_colour) : CM_StylizedColor();
    auto reverse = std::make_unique<CUI_EditColorCommand>(m_list, m_palette, live, GetSceneId());
    // The live colour as its palette holds it, to change it.
    CM_Palette* owner = m_list ? m_list->GetPaletteForColor(m_colour) : nullptr;
    CM_BaseColorObj* target = owner ? owner->GetColor(m_colour) : nullptr;
    std::unique_ptr<CM_BaseColorObj> saved = Restored<CM_BaseColorObj>(*this);
    if (!target || !saved)
        return reverse.release();
    if (target->GetKindOfColor() == CM_BaseColorObj::eTexture) {
        auto* texture = dynamic_cast<CM_Texture*>(target);
        auto* from = dynamic_cast<CM_Texture*>(saved.get());
        if (texture && from)
            texture->CopyAllVersion(*from);
    } else if (auto* colour = dynamic_cast<CM_Color*>(target)) {
        if (auto* from = dynamic_cast<CM_Color*>(saved.get()))
            colour->ModifyColor(live.GetStyleId(), m_style, *from);
    }
    target->SetName(saved->GetName());
    target->SetDeformable(saved->IsDeformable());
    Notify(CM_PaletteListData::eColorModified, m_colour);
    return reverse.release();
}

CUI_TintPaletteCommand::CUI_TintPaletteCommand(CM_PaletteList* list, CM_ColorId_t const& palette, CM_Palette* state,
                                               AS_DopeSheetId const& scene)
    : UT_StreamCommand(scene, list)
    , CUI_BaseCommand(list, palette, scene)
{
    if (state)
        StreamIn(state);
}

CUI_TintPaletteCommand::~CUI_TintPaletteCommand() = default;

UT_Command* CUI_TintPaletteCommand::Execute()
{
    CM_Palette* live = Palette();
    auto reverse = std::make_unique<CUI_TintPaletteCommand>(m_list, m_palette, live, GetSceneId());
    std::unique_ptr<CM_Palette> saved = Restored<CM_Palette>(*this);
    if (!live || !saved)
        return reverse.release();
    live->SetCurrentType(saved->GetCurrentType());
    m_list->SetPaletteStyleFor(GetSceneId(), m_palette, live->GetCurrentStyleId());
    const CM_StyleId liveStyle = live->GetCurrentStyleId();
    const CM_StyleId savedStyle = saved->GetCurrentStyleId();
    // The undo order keeps both lists of colours the same, in the same order.
    const std::size_t count = std::min(live->GetColorCount(), saved->GetColorCount());
    for (std::size_t i = 0; i < count; ++i) {
        CM_BaseColorObj* colour = live->GetColorList()[i];
        if (colour->GetKindOfColor() != CM_BaseColorObj::eColor)
            continue;
        auto* target = dynamic_cast<CM_Color*>(colour);
        auto* from = dynamic_cast<CM_Color*>(saved->GetColorList()[i]);
        if (target && from)
            target->ModifyColor(liveStyle, savedStyle, *from);
    }
    Notify(CM_PaletteListData::ePaletteTinted, CM_ColorId_t(UT_Id()));
    return reverse.release();
}

CUI_AddPaletteCommand::CUI_AddPaletteCommand(CM_PaletteList* list, CM_ColorId_t const& palette,
                                             AS_DopeSheetId const& scene)
    : UT_StreamCommand(scene, list)
    , CUI_BaseCommand(list, palette, scene)
{
    m_index = PaletteIndex(list, palette);
    if (CM_Palette* present = Palette())
        StreamIn(present);
    if (list)
        m_sceneStyles = list->GetSceneStyles();
}

CUI_AddPaletteCommand::~CUI_AddPaletteCommand() = default;

bool CUI_AddPaletteCommand::Restore()
{
    std::unique_ptr<CM_Palette> saved = Restored<CM_Palette>(*this);
    if (!m_list || !saved || !m_list->Insert(saved.get(), m_index))
        return false;
    saved.release();
    // The saved assignments entry by entry: the list offers no wholesale
    // replacement, and a scene made since keeps what it has.
    for (auto const& [scene, styles] : m_sceneStyles)
        for (auto const& [palette, style] : styles)
            m_list->SetPaletteStyleFor(scene, palette, style);
    return true;
}

UT_Command* CUI_AddPaletteCommand::Execute()
{
    auto reverse = std::make_unique<CUI_RemovePaletteCommand>(m_list, m_palette, false, GetSceneId());
    if (Restore())
        Notify(CM_PaletteListData::ePaletteAdded, CM_ColorId_t(UT_Id()));
    return reverse.release();
}

CUI_ClonePaletteCommand::CUI_ClonePaletteCommand(CM_PaletteList* list, CM_ColorId_t const& palette,
                                                 AS_DopeSheetId const& scene)
    : CUI_AddPaletteCommand(list, palette, scene)
{}

CUI_ClonePaletteCommand::~CUI_ClonePaletteCommand() = default;

UT_Command* CUI_ClonePaletteCommand::Execute()
{
    auto reverse = std::make_unique<CUI_RemovePaletteCommand>(m_list, m_palette, true, GetSceneId());
    if (!Palette())
        return reverse.release();
    Notify(CM_PaletteListData::ePaletteRemoving, CM_ColorId_t(UT_Id()));
    m_list->RemovePalette(m_palette);
    Restore();
    Notify(CM_PaletteListData::ePaletteRestored, CM_ColorId_t(UT_Id()));
    return reverse.release();
}

CUI_DragColorCommand::CUI_DragColorCommand(CM_PaletteList* list, CM_ColorId_t const& palette, int sourceRow,
                                           int dropRow, AS_DopeSheetId const& scene, CU_ColorListBoxIntrf* rows)
    : CUI_BaseCommand(list, palette, scene)
    , m_source(sourceRow)
    , m_drop(dropRow)
    , m_rows(rows)
{}

CUI_DragColorCommand::~CUI_DragColorCommand() = default;

UT_Command* CUI_DragColorCommand::Execute()
{
    // Rows are read from the command's palette, whatever the list shows, and
    // counted as the colour list counts them: without correction colours.
    CM_Palette* palette = Palette();
    std::vector<CM_ColorId_t> rows;
    if (palette)
        for (CM_BaseColorObj const* colour : palette->GetColorList())
            if (colour && !colour->IsCorrection())
                rows.push_back(colour->GetColorId());
    const int count = int(rows.size());
    const auto idAt = [&rows](int row) { return rows[std::size_t(row)]; };
    int source = m_source;
    int drop = m_drop;
    int moved = 0;
    int before = 0;
    if (drop < source) {
        ++source;
        moved = drop;
        before = source;
    } else {
        --drop;
        moved = drop;
        before = source;
    }
    if (moved < 0 || moved >= count || before < 0 || before > count)
        return new CUI_DragColorCommand(m_list, m_palette, m_source, m_drop, GetSceneId(), m_rows);
    const int rowBefore = m_source;
    palette->Dropped(idAt(moved), before < count ? idAt(before) : CM_ColorId_t(UT_Id()));
    Notify(CM_PaletteListData::eColorMoved, CM_ColorId_t(UT_Id()), rowBefore);
    return new CUI_DragColorCommand(m_list, m_palette, drop, source, GetSceneId(), m_rows);
}

CUI_RemovePaletteCommand::CUI_RemovePaletteCommand(CM_PaletteList* list, CM_ColorId_t const& palette, bool styleOnly,
                                                   AS_DopeSheetId const& scene)
    : CUI_BaseCommand(list, palette, scene)
    , m_index(PaletteIndex(list, palette))
    , m_styleOnly(styleOnly)
{}

CUI_RemovePaletteCommand::~CUI_RemovePaletteCommand() = default;

UT_Command* CUI_RemovePaletteCommand::Execute()
{
    std::unique_ptr<UT_Command> reverse;
    if (m_styleOnly)
        reverse = std::make_unique<CUI_ClonePaletteCommand>(m_list, m_palette, GetSceneId());
    else
        reverse = std::make_unique<CUI_AddPaletteCommand>(m_list, m_palette, GetSceneId());
    CM_Palette* palette = Palette();
    if (!palette)
        return reverse.release();
    if (m_styleOnly) {
        m_list->RemovePaletteClone(palette, palette->GetCurrentStyleId());
        Notify(CM_PaletteListData::eStyleRemoved, CM_ColorId_t(UT_Id()));
    } else {
        m_list->RemovePalette(m_palette);
        Notify(CM_PaletteListData::ePaletteRemoved, CM_ColorId_t(UT_Id()));
    }
    return reverse.release();
}

CUI_TypeChangePaletteCommand::CUI_TypeChangePaletteCommand(CM_PaletteList* list, CM_ColorId_t const& palette,
                                                           AS_DopeSheetId const& scene)
    : CUI_BaseCommand(list, palette, scene)
{
    if (CM_Palette* present = Palette())
        m_style = std::int32_t(present->GetCurrentType());
}

CUI_TypeChangePaletteCommand::~CUI_TypeChangePaletteCommand() = default;

UT_Command* CUI_TypeChangePaletteCommand::Execute()
{
    auto reverse = std::make_unique<CUI_TypeChangePaletteCommand>(m_list, m_palette, GetSceneId());
    if (CM_Palette* palette = Palette()) {
        palette->SetCurrentType(unsigned(m_style));
        m_list->SetPaletteStyleFor(GetSceneId(), m_palette, palette->GetCurrentStyleId());
        Notify(CM_PaletteListData::eSceneStyleChanged, CM_ColorId_t(UT_Id()));
    }
    return reverse.release();
}

CUI_RenamePaletteCommand::CUI_RenamePaletteCommand(CM_PaletteList* list, CM_ColorId_t const& palette,
                                                   AS_DopeSheetId const& scene)
    : CUI_BaseCommand(list, palette, scene)
{
    if (CM_Palette* present = Palette())
        m_name = present->GetName();
}

CUI_RenamePaletteCommand::~CUI_RenamePaletteCommand() = default;

UT_Command* CUI_RenamePaletteCommand::Execute()
{
    auto reverse = std::make_unique<CUI_RenamePaletteCommand>(m_list, m_palette, GetSceneId());
    if (CM_Palette* palette = Palette()) {
        palette->SetName(m_name);
        Notify(CM_PaletteListData::ePaletteRenamed, CM_ColorId_t(UT_Id()));
    }
    return reverse.release();
}

CUI_RenameFlavourCommand::CUI_RenameFlavourCommand(CM_PaletteList* list, CM_ColorId_t const& palette,
                                                   AS_DopeSheetId const& scene)
    : CUI_BaseCommand(list, palette, scene)
{
    if (CM_Palette* present = Palette()) {
        m_style = std::int32_t(present->GetCurrentType());
        m_name = present->GetStyleName(present->GetCurrentStyleId());
    }
}

CUI_RenameFlavourCommand::~CUI_RenameFlavourCommand() = default;

UT_Command* CUI_RenameFlavourCommand::Execute()
{
    auto reverse = std::make_unique<CUI_RenameFlavourCommand>(m_list, m_palette, GetSceneId());
    if (CM_Palette* palette = Palette()) {
        palette->SetCurrentType(unsigned(m_style));
        m_list->SetPaletteStyleFor(GetSceneId(), m_palette, palette->GetCurrentStyleId());
        palette->SetStyleName(m_name);
        Notify(CM_PaletteListData::eStyleRenamed, CM_ColorId_t(UT_Id()));
    }
    return reverse.release();
}

CUI_ImportPaletteCommand::CUI_ImportPaletteCommand(CM_PaletteList* list, CM_ColorId_t const& palette,
                                                   AS_DopeSheetId const& scene, PL_FileSpec const& file)
    : CUI_BaseCommand(list, palette, scene)
    , m_file(file)
{}

CUI_ImportPaletteCommand::~CUI_ImportPaletteCommand() = default;

UT_Command* CUI_ImportPaletteCommand::Execute()
{
    if (!m_list)
        return nullptr;
    std::list<CM_Palette*> read;
    CM_PaletteFileReader reader(m_file, m_list);
    reader.GetPaletteList(read, false);
    std::list<CM_ColorId_t> inserted;
    for (CM_Palette* palette : read) {
        palette->SetName(m_list->GetUniqueName(palette->GetName()));
        const CM_ColorId_t id(palette->GetId());
        if (m_list->Insert(palette, int(m_list->GetPaletteCount())))
            inserted.push_back(id);
        else
            delete palette;
    }
    if (inserted.empty())
        return nullptr;
    CM_PaletteListData data(CM_PaletteListData::ePaletteAdded, inserted.back());
    m_list->UpdateAllObserver(nullptr, data);
    return GetReverseCommand(inserted);
}

UT_Command* CUI_ImportPaletteCommand::GetReverseCommand(std::list<CM_ColorId_t> const& inserted) const
{
    if (inserted.empty())
        return nullptr;
    auto reverse = std::make_unique<UT_ComplexCommand>();
    for (CM_ColorId_t const& id : inserted)
        reverse->AddCommand(new CUI_RemovePaletteCommand(m_list, id, false, GetSceneId()));
    return reverse.release();
}

CUI_EditFavoriteColorCommand::CUI_EditFavoriteColorCommand(CM_FavoriteColorBase* slot, CM_Rgba const& colour,
                                                           UT_Point const& position)
    : m_slot(slot)
    , m_colour(colour)
    , m_position(position)
{}

CUI_EditFavoriteColorCommand::~CUI_EditFavoriteColorCommand() = default;

UT_Command* CUI_EditFavoriteColorCommand::Execute()
{
    if (!m_slot)
        return nullptr;
    auto* reverse = new CUI_EditFavoriteColorCommand(m_slot, m_slot->GetColor(), m_slot->GetColorPos());
    m_slot->InitColor(m_colour);
    m_slot->SetColorPos(m_position);
    m_slot->Activated();
    return reverse;
}
