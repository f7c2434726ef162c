/*
 * Recovers colours from a drawing's table and makes the change undoable. RecoverPalette updates or
 * re-creates the colours and, for the main list, hands the undo manager a command that reverses
 * it. A command captures its objects as a stream when it is built, so it must be built while they
 * still hold the state to keep. Execute reads fresh copies back, applies them to the list and
 * returns a new command for the opposite direction, which is how undo and redo alternate.
 * Observers hear of changed palettes after the changes are made.
 */
#include "Service/Color/CM_ColorCommands.h"

#include "Service/Color/CM_Color.h"
#include "Service/Color/CM_Palette.h"
#include "Service/Color/CM_PaletteList.h"
#include "Service/Color/CM_ProjectAccess.h"
#include "Service/Color/CM_Texture.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/CTypeInfoRepository.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/UtilitiesSrv/UT_ComplexCommand.h"

#include <QCoreApplication>

#include <algorithm>
#include <memory>
#include <utility>

CVN_REGISTER_STORED_CLASS(CM_RecoverColors, "CM_RecoverColors", CM_RecoverColors::kTypeId)

namespace {

UT_String Tr(char const* text)
{
    return UT_String(QCoreApplication::translate("QObject", text));
}

// A record and a palette take at least this many bytes.
constexpr unsigned kSmallestCommandRecord = 16;
constexpr unsigned kSmallestTyped = 2;

void Notify(CM_PaletteList* list, CM_PaletteListData::PaletteListNotif_t kind, CM_Palette const* palette)
{
    CM_PaletteListData data(kind, CM_ColorId_t(palette->GetId()));
    list->UpdateAllObserver(nullptr, data);
}

// Palettes in the order they were first touched.
class TouchedPalettes
{
public:
    void Touch(CM_Palette* palette)
    {
        // Null is ignored and a repeated palette keeps its first place, so each one is announced
        // once.
        if (palette && std::find(m_palettes.begin(), m_palettes.end(), palette) == m_palettes.end())
            m_palettes.push_back(palette);
    }
    void Untouch(CM_Palette* palette)
    {
        // A palette about to leave the list must be taken out here, or NotifyAll would use it
        // after its removal.
        m_palettes.erase(std::remove(m_palettes.begin(), m_palettes.end(), palette), m_palettes.end());
    }
    void NotifyAll(CM_PaletteList* list) const
    {
        for (CM_Palette const* palette : m_palettes)
            Notify(list, CM_PaletteListData::eColorsAdded, palette);
    }

private:
    std::vector<CM_Palette*> m_palettes;
};

// Brings the existing colour up to the record's colour, when both are of
// one kind.
void UpdateColor(CM_BaseColorObj* existing, CM_StyleId const& style, CM_BaseColorObj const* recorded)
{
    auto* plain = dynamic_cast<CM_Color*>(existing);
    auto const* plainRecorded = dynamic_cast<CM_Color const*>(recorded);
    // The source is the recorded colour's version with the lowest style id, since the map is
    // ordered. A record without versions, or of the other kind, leaves the existing colour
    // unchanged.
    if (plain && plainRecorded && !plainRecorded->GetVersions().empty()) {
        plain->ModifyColor(style, plainRecorded->GetVersions().begin()->first, *plainRecorded);
        return;
    }
    auto* texture = dynamic_cast<CM_Texture*>(existing);
    auto const* textureRecorded = dynamic_cast<CM_Texture const*>(recorded);
    if (texture && textureRecorded && !textureRecorded->GetVersions().empty())
        texture->ModifyColor(style, textureRecorded->GetVersions().begin()->first, *textureRecorded);
}

// Reduces a re-created colour to the recorded style, moved onto the
// palette's current one.
void MoveToStyle(CM_BaseColorObj* color, CM_StyleId const& recorded, CM_StyleId const& current)
{
    // The other versions must go before the move, because ChangeStyle keeps a version that the
    // target style already has. With A red and B blue, recorded A and current B, reducing gives A
    // red and moving gives B red; in the reverse order red would be dropped and blue kept.
    if (auto* plain = dynamic_cast<CM_Color*>(color)) {
        plain->RemoveValuesExcept(recorded);
        plain->ChangeStyle(recorded, current);
    } else if (auto* texture = dynamic_cast<CM_Texture*>(color)) {
        texture->RemoveValuesExcept(recorded);
        texture->ChangeStyle(recorded, current);
    }
}

} // namespace

void CM_PaletteListCmd::RecoverPalette(CM_PaletteList* list, CM_ColorRecoveryTable& table, AS_DopeSheetId const& scene)
{
    if (!list)
        return;
    const UT_String label = Tr("Recovered");
    std::unique_ptr<UT_ComplexCommand> group;
    std::vector<CM_ColorRecoveryInfo> recreated;
    TouchedPalettes touched;
    bool anyRecreated = false;

    for (auto& [id, record] : table) {
        // A stored object that was no colour leaves nothing to recover.
        if (!record.m_color)
            continue;
        const CM_StylizedColor real = list->GetRealColor(scene, id);
        if (real.GetBaseColorObj()) {
            // With automatic update off, an existing colour stays as it is and only the record's
            // copy is deleted below.
            if (list->GetAutomaticColorUpdate()) {
                CM_Palette* palette = nullptr;
                int position = -1;
                if (list->WhereIsColor(id, palette, position))
                    touched.Touch(palette);
                if (!group)
                    group = std::make_unique<UT_ComplexCommand>();
                // The list owns the colour; recovery changes it in place.
                auto* existing = const_cast<CM_BaseColorObj*>(real.GetBaseColorObj());
                // The command streams the colour in its constructor, so it has to be made before
                // UpdateColor or undo would capture the new values.
                group->AddCommand(new CM_EditColorCommand(list, *existing, scene));
                UpdateColor(existing, real.GetStyleId(), record.m_color);
            }
            delete record.m_color;
            record.m_color = nullptr;
            continue;
        }

        const UT_String paletteName = record.m_paletteName.empty() ? label : record.m_paletteName;
        const UT_String styleName = record.m_styleName.empty() ? label : record.m_styleName;
        CM_Palette* palette = list->GetPaletteByName(paletteName);
        // The first record that names a missing palette creates it and decides its hidden flag;
        // later records with that name find it and leave the flag alone.
        if (!palette) {
            palette = list->CreateNewPalette(paletteName, styleName);
            palette->SetHidden(record.m_hidden);
        }
        touched.Touch(palette);
        CM_BaseColorObj* color = record.m_color;
        if (!color->IsCorrection())
            MoveToStyle(color, record.m_style, palette->GetCurrentStyleId());
        // A copy that carries no id takes the table's key, so that the strokes' id finds it again,
        // and gets a placeholder name.
        if (color->GetColorId() == CM_ColorId_t(-1)) {
            color->SetColorId(id);
            color->SetName(dynamic_cast<CM_Color*>(color) ? Tr("Deleted colour") : Tr("Deleted texture"));
        }
        palette->AddColor(color);
        // The palette owns the colour from here on. The entry only borrows it for the undo
        // command, and clearing the record's pointer keeps the table's holder from deleting it.
        recreated.emplace_back(palette, color, record.m_style);
        record.m_color = nullptr;
        anyRecreated = true;
    }

    if (!anyRecreated && !group)
        return;
    // Other lists are changed as well, but get no undo step; their edit commands are dropped with
    // the group.
    if (list->IsMainList()) {
        std::unique_ptr<UT_Command> undo;
        if (anyRecreated) {
            // The local vector may be passed by address because the constructor streams its
            // contents at once. No palettes are passed, since undoing a recovery only removes
            // colours; palettes emptied by that are found during execution.
            auto* remove = new CM_RecoverColors(&recreated, nullptr, true, list, scene);
            if (group) {
                group->AddCommand(remove);
                undo = std::move(group);
            } else {
                undo.reset(remove);
            }
        } else {
            undo = std::move(group);
        }
        if (UT_UndoRedoManager* manager = CM_ProjectAccess::UndoRedoManager())
            manager->AddUndo(undo, Tr("Colour Recovery"));
    }
    touched.NotifyAll(list);
}

// CM_EditColorCommand

CM_EditColorCommand::CM_EditColorCommand(CM_PaletteList* list, CM_BaseColorObj const& color,
                                         AS_DopeSheetId const& scene)
    : UT_StreamCommand(scene, list)
    , CM_BaseCommand(list)
    , m_context(scene)
{
    StreamIn(const_cast<CM_BaseColorObj*>(&color));
}

CM_EditColorCommand::~CM_EditColorCommand() = default;

void CM_EditColorCommand::RestoreContext()
{
    m_context.Restore();
}

UT_Command* CM_EditColorCommand::Execute()
{
    // The object read back is a private copy that is deleted on return; its values are copied into
    // the palette's colour, which keeps its identity.
    std::unique_ptr<CPersistentObjBase> object;
    try {
        object.reset(StreamOut());
    } catch (...) {
        return nullptr;
    }
    auto* captured = dynamic_cast<CM_BaseColorObj*>(object.get());
    if (!captured || !m_list)
        return nullptr;
    const AS_DopeSheetId scene = GetDopeSheetId();
    CM_Palette* palette = nullptr;
    int position = -1;
    // Only a palette colour is restored; the built-in colours that answer
    // an id no palette holds stay as they are.
    if (!m_list->WhereIsColor(captured->GetColorId(), palette, position))
        return new CM_EditColorCommand(m_list, *captured, scene);
    const CM_StylizedColor found = m_list->GetColor(scene, captured->GetColorId());
    auto* current = const_cast<CM_BaseColorObj*>(found.GetBaseColorObj());
    // Captures the present state before anything below changes it.
    auto* reverse = new CM_EditColorCommand(m_list, *current, scene);
    // A texture gets all its captured versions back, a plain colour only the one for the style
    // found for this scene.
    if (current->GetKindOfColor() != CM_BaseColorObj::eColor) {
        auto* texture = dynamic_cast<CM_Texture*>(current);
        auto const* capturedTexture = dynamic_cast<CM_Texture const*>(captured);
        if (texture && capturedTexture)
            texture->CopyAllVersion(*capturedTexture);
    } else {
        auto* plain = dynamic_cast<CM_Color*>(current);
        auto const* capturedPlain = dynamic_cast<CM_Color const*>(captured);
        if (plain && capturedPlain)
            plain->ModifyColor(found.GetStyleId(), found.GetStyleId(), *capturedPlain);
    }
    current->SetName(captured->GetName());
    CM_PaletteListData data(CM_PaletteListData::eColorModified, CM_ColorId_t(palette->GetId()));
    data.m_colorId = captured->GetColorId();
    m_list->UpdateAllObserver(nullptr, data);
    return reverse;
}

// CM_RecoverColors

CM_RecoverColors::CM_RecoverColors()
    : UT_StreamCommand(AS_NoDopeSheetId, nullptr)
    , CM_BaseCommand(nullptr)
    , m_context(AS_NoDopeSheetId)
{}

CM_RecoverColors::CM_RecoverColors(std::vector<CM_ColorRecoveryInfo>* records, std::vector<CM_Palette*>* palettes,
                                   bool removeMode, CM_PaletteList* list, AS_DopeSheetId const& scene)
    : UT_StreamCommand(scene, list)
    , CM_BaseCommand(list)
    , m_removeMode(removeMode)
    , m_records(records)
    , m_palettes(palettes)
    , m_context(scene)
{
    // StreamIn comes back to Store, which reads the two vectors through the members. They are
    // borrowed for this call only and must be null afterwards, or the destructor would delete the
    // caller's colours and palettes.
    StreamIn(this);
    m_records = nullptr;
    m_palettes = nullptr;
}

// Loaded records and palettes that no execution took are still this
// command's.
CM_RecoverColors::~CM_RecoverColors()
{
    DiscardLoaded();
}

void CM_RecoverColors::RestoreContext()
{
    m_context.Restore();
}

void CM_RecoverColors::Store(CPersistentStore& store) const
{
    // The count must match the records written, so those without a colour are left out of both:
    // three records with one null colour give a count of 2. The palettes below follow the same
    // rule.
    unsigned int count = 0;
    if (m_records)
        for (CM_ColorRecoveryInfo const& record : *m_records)
            count += record.m_color ? 1 : 0;
    store << count;
    if (m_records)
        for (CM_ColorRecoveryInfo const& record : *m_records)
            if (record.m_color)
                store << record;
    std::vector<CM_Palette const*> palettes;
    if (m_palettes)
        for (CM_Palette const* palette : *m_palettes)
            if (palette)
                palettes.push_back(palette);
    store << static_cast<unsigned int>(palettes.size());
    for (CM_Palette const* palette : palettes)
        store.StoreObject(palette);
}

void CM_RecoverColors::Load(CPersistentStore& store)
{
    // Everything is read into local vectors first, so a failed read leaves the members as they
    // were.
    auto records = std::make_unique<std::vector<CM_ColorRecoveryInfo>>();
    auto palettes = std::make_unique<std::vector<CM_Palette*>>();
    try {
        unsigned int count = 0;
        store >> count;
        // Stops an impossible count before the loop starts. The product is widened first:
        // 268435456 records of 16 bytes make 4294967296, which would wrap to 0 in 32 bits.
        store.CheckBytesLeft(static_cast<unsigned long long>(count) * kSmallestCommandRecord);
        for (unsigned int i = 0; i < count; ++i) {
            CM_ColorRecoveryInfo record;
            store >> record;
            records->push_back(record);
        }
        store >> count;
        store.CheckBytesLeft(static_cast<unsigned long long>(count) * kSmallestTyped);
        for (unsigned int i = 0; i < count; ++i) {
            std::unique_ptr<CPersistentObjBase> object(store.LoadDynamic());
            auto* palette = dynamic_cast<CM_Palette*>(object.get());
            if (palette)
                object.release();
            // An object that is no palette is deleted by its unique_ptr and leaves a null entry,
            // which Execute skips.
            palettes->push_back(palette);
        }
    } catch (...) {
        // The vectors hold raw pointers, so freeing them alone would leak the colours and palettes
        // already read.
        DeleteContents(records.get(), palettes.get());
        throw;
    }
    DiscardLoaded();
    m_records = records.release();
    m_palettes = palettes.release();
}

void CM_RecoverColors::DeleteContents(std::vector<CM_ColorRecoveryInfo>* records, std::vector<CM_Palette*>* palettes)
{
    if (records)
        for (CM_ColorRecoveryInfo& record : *records)
            delete std::exchange(record.m_color, nullptr);
    if (palettes)
        for (CM_Palette*& palette : *palettes)
            delete std::exchange(palette, nullptr);
}

void CM_RecoverColors::DiscardLoaded()
{
    DeleteContents(m_records, m_palettes);
    FreeLoaded();
}

void CM_RecoverColors::FreeLoaded()
{
    delete m_records;
    delete m_palettes;
    m_records = nullptr;
    m_palettes = nullptr;
}

UT_Command* CM_RecoverColors::Execute()
{
    // StreamOut refills m_records and m_palettes through Load, with fresh copies that this
    // execution must hand on or delete.
    if (!m_list || !StreamOut(this)) {
        DiscardLoaded();
        return nullptr;
    }
    std::vector<CM_ColorRecoveryInfo>& records = *m_records;
    std::vector<CM_Palette*> emptied;
    std::vector<std::unique_ptr<CM_BaseColorObj>> setAside;
    TouchedPalettes touched;

    if (m_removeMode) {
        for (CM_ColorRecoveryInfo const& record : records) {
            if (!record.m_color)
                continue;
            CM_Palette* palette = nullptr;
            int position = -1;
            // The palette's colour is found by id, as the record holds a separate copy. If the
            // colour is already gone, the record still goes into the reverse command.
            if (m_list->WhereIsColor(record.m_color->GetColorId(), palette, position)) {
                palette->RemoveColor(record.m_color->GetColorId());
                // A palette losing its last two colours is touched after the first (one left),
                // then moved to emptied after the second (none left).
                if (palette->GetColorCount() > 0) {
                    touched.Touch(palette);
                } else {
                    touched.Untouch(palette);
                    if (std::find(emptied.begin(), emptied.end(), palette) == emptied.end())
                        emptied.push_back(palette);
                }
            }
            // The copy is kept until the reverse command has streamed it.
            setAside.emplace_back(record.m_color);
        }
        // A removal brings no palettes back.
        DeleteContents(nullptr, m_palettes);
    } else {
        // A palette comes back from the stream visible, whatever it was: the
        // hidden flag of the palette the colours came from is in the records.
        std::vector<CM_Palette*> reinserted;
        // Palettes go in before the colours, so that the look-up by name below finds them instead
        // of creating new ones.
        for (CM_Palette* palette : *m_palettes) {
            if (!palette)
                continue;
            if (m_list->Insert(palette, int(m_list->GetPaletteCount())))
                reinserted.push_back(palette);
            else
                delete palette;
        }
        for (CM_ColorRecoveryInfo& record : records) {
            if (!record.m_color)
                continue;
            CM_Palette* target = nullptr;
            int position = -1;
            if (m_list->WhereIsColor(record.m_color->GetColorId(), target, position)) {
                // The colour is back already; a second one of its id would
                // shadow nothing and be lost to lookups.
                touched.Touch(target);
                // The loaded copy is surplus. The record is pointed at the palette's own colour,
                // which the reverse command then captures.
                setAside.emplace_back(record.m_color);
                record.m_color = target->GetColor(setAside.back()->GetColorId());
                continue;
            }
            target = m_list->GetPaletteByName(record.m_paletteName);
            if (!target) {
                target = m_list->CreateNewPalette(record.m_paletteName, Tr("Recovered"));
                // Only a palette created or reinserted by this execution takes the recorded flag;
                // one that was in the list all along keeps its own.
                target->SetHidden(record.m_hidden);
            } else if (std::find(reinserted.begin(), reinserted.end(), target) != reinserted.end()) {
                target->SetHidden(record.m_hidden);
            }
            touched.Touch(target);
            target->AddColor(record.m_color);
        }
    }

    // Must come before the two steps below: it streams the set-aside colours and the emptied
    // palettes, which are then destroyed or removed.
    auto* reverse = new CM_RecoverColors(&records, &emptied, !m_removeMode, m_list, m_context.GetSceneId());
    setAside.clear();
    for (CM_Palette* palette : emptied) {
        // The id is copied because the second notification goes out after the palette has left the
        // list.
        const CM_ColorId_t id(palette->GetId());
        Notify(m_list, CM_PaletteListData::ePaletteRemoving, palette);
        m_list->RemovePalette(id);
        CM_PaletteListData removed(CM_PaletteListData::ePaletteRemoved, id);
        m_list->UpdateAllObserver(nullptr, removed);
    }
    touched.NotifyAll(m_list);
    // Only the vectors are freed. Their pointers now refer to colours and palettes that the list
    // holds, or to ones already deleted, so DiscardLoaded would be wrong here.
    FreeLoaded();
    return reverse;
}
