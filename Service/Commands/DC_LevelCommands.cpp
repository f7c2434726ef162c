/*
 * Creates, removes, puts back and clones levels of a scene, each as a command whose run returns
 * its own reverse. Creating and cloning return a removal. A removal first builds the command that
 * puts the levels back, whose constructor saves them into a memory stream, and then deletes them;
 * running that command reads the stream and returns a removal again. Levels are known by id
 * throughout, so the ids must survive the round trip. Creation, and a removal or putting back
 * where set to do so, also move the application's shared selection.
 */
#include "Service/Commands/DC_LevelCommands.h"

#include "Service/Commands/DC_ApplicationInterface.h"
#include "Service/Commands/DC_Level.h"
#include "Service/Commands/DC_LevelOrderCommands.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/CTypeInfoRepository.h"
#include "Service/Persistence/DB_Exception.h"
#include "Service/Persistence/DB_Messages.h"
#include "Service/Scene/AS_ClonableLevel.h"
#include "Service/Scene/AS_DopeSheetObservable.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/UtilitiesSrv/UT_ComplexCommand.h"
#include "Service/UtilitiesSrv/UT_MessageHandler.h"

#include <memory>
#include <utility>

namespace {

// The saved levels live only in memory, their drawings inside the stream.
constexpr bool kSavedLevelsInMemory = true;

// The application's selection changed: its followers redraw.
void AnnounceLevelSelection()
{
    AS_CellIteratorObserverData data(AS_CellIteratorObserverData::eSelectionChanged);
    data.value = -1;
    data.flag = 0;
    data.extra = 0;
    AS_GlobalCellIteratorObservable::GetInstance().UpdateAllObserver(nullptr, data);
}

// The level list can hold entries marked deleted, so finding the id is not enough. An id that is
// not listed counts as not live.
bool IsLiveLevel(const CDopeSheetObj& scene, DopeSheetLevelId id)
{
    for (int i = 0; i < scene.GetNumberOfLevel(); ++i) {
        const CDopeSheetObj::LevelListElem& e = scene.GetLevelListElem(i);
        if (e.GetLevel()->GetLevelId() == id)
            return !e.IsDeleted();
    }
    return false;
}

// The listed level's clone that stays or comes back before it: a live one
// neither it nor after it in the list.
AS_DopeSheetLevelObj* CloneBrother(const CDopeSheetObj& scene, const std::vector<DopeSheetLevelId>& ids,
                                   std::size_t i)
{
    // The search leaves out the ids from i to the end. For ids {4, 6} that are clones of each
    // other and of nothing else, level 4 finds no brother, since 6 is left out, and is saved whole
    // with the shared data; level 6 then finds 4 and is saved as a clone of it.
    return scene.FindCloneBrotherLevel(ids[i], ids.data() + i, ids.data() + ids.size());
}

std::vector<std::int32_t> LevelIdsAsInts(const std::vector<DopeSheetLevelId>& ids)
{
    return std::vector<std::int32_t>(ids.begin(), ids.end());
}

} // namespace

// Creation.

DC_CreateLevelCommand::DC_CreateLevelCommand(CAnimationSetObj* set, bool notify, unsigned int count,
                                             const UT_String& name, const AS_DopeSheetLevelType& kind, bool asNote,
                                             const AS_COVisIdx& position, int factoryValue,
                                             const AS_DopeSheetId& scene, bool before)
    : DC_Command(set, notify, scene)
    , m_count(count)
    , m_name(name)
    , m_kind(kind)
    , m_position(position)
    , m_factoryValue(factoryValue)
    , m_before(before)
    , m_asNote(asNote)
{}

// Plain creation asks for no linking; Create still links the new levels under the reference when
// PlaceBeside reports a parameter group.
UT_Command* DC_CreateLevelCommand::Execute()
{
    return Create(false, false);
}

// Called by Create once the ids are known. The selection handed on is the one from before the
// creation, so undoing brings it back.
UT_Command* DC_CreateLevelCommand::GetReverseCommand(const std::vector<DopeSheetLevelId>& ids)
{
    return new DC_RemoveLevelCommand(m_animationSet, m_notify, GetSceneId(), ids, m_selection);
}

// Makes the levels, builds the reverse, places and links the levels, then selects and announces
// them. With reparent set, underReference decides the direction of the link: the new levels go
// under the reference level, or the reference goes under the new level. Null means nothing was
// created and there is nothing to undo.
UT_Command* DC_CreateLevelCommand::Create(bool reparent, bool underReference)
{
    const auto waiting = DC_ApplicationInterface::ShowWaitCursor();
    CDopeSheetObj* scene = m_animationSet ? m_animationSet->GetDopeSheet(GetSceneId()) : nullptr;
    AS_SPCompositionOrder* order = scene ? scene->GetSPCompositionOrder() : nullptr;
    if (!order)
        return nullptr;
    AS_GlobalCellIteratorObservable& global = AS_GlobalCellIteratorObservable::GetInstance();
    // Copied before the new levels become the selection further down.
    m_selection = static_cast<const AS_CellIterator&>(global);
    // Read before any level is added, because m_position is a visible index and may point at
    // another level afterwards.
    const DopeSheetLevelId reference = order->GetVisibleLevelId(m_position);

    std::vector<DopeSheetLevelId> ids;
    std::vector<AS_CommonLevelId> commons;
    if (!DC_Level::DC_CreateLevel(scene, m_count, m_name, m_kind, m_factoryValue, ids, commons) || ids.empty())
        return nullptr;
    m_created = ids;
    // Built after the creation, as it needs the ids, but before any parent changes: the
    // reparenting variant records the order here as it was before the joining.
    UT_Command* reverse = GetReverseCommand(ids);

    const auto node = [&](DopeSheetLevelId id) { return order->GetIdxFromLevelId(id); };
    bool link = reparent;
    // Under a parameter group the members belong beneath the reference level, so this overrides
    // both arguments.
    if (DC_Level::PlaceBeside(*order, ids, m_kind, m_position, reference, m_before, m_asNote)) {
        link = true;
        underReference = true;
    }
    if (link && reference != AS_NoLevelId)
        for (DopeSheetLevelId id : ids) {
            // The first argument is the child, the second its new parent. Indexes are looked up
            // for each call because a change of parent can shift them.
            if (underReference)
                order->ChangeParent(node(id), node(reference));
            else
                order->ChangeParent(node(reference), node(id));
        }

    // The new levels become the selection, whether or not the caller announces.
    if (AS_SPCompositionOrder* shown = global.GetCompositionOrder()) {
        // The order on show is the one the shared selection works on. If the new levels are not
        // visible in it, their indexes are negative and the selection stays as it was.
        const AS_COVisIdx first = shown->GetVisIdxFromLevelId(m_position.group, ids.front());
        const AS_COVisIdx last = shown->GetVisIdxFromLevelId(m_position.group, ids.back());
        if (first.index >= 0 && last.index >= 0) {
            global.SetSelection(0, first, 0, last);
            global.SetCurrentPos(0, first);
            AnnounceLevelSelection();
        }
    }
    // Sent last, when the levels already have their final place, parent and selection.
    if (m_notify)
        m_animationSet->GetDopeSheetNotifProxy()->NotifyLevelList(nullptr, AS_DopeSheetUpdateData::eLevelsCreated,
                                                                  *scene, LevelIdsAsInts(ids), LevelIdsAsInts(commons));
    return reverse;
}

// Creates exactly one level, before the position and not as a note, since the joining is between
// one new level and the reference.
DC_CreateLevelReparentCommand::DC_CreateLevelReparentCommand(CAnimationSetObj* set, bool notify,
                                                             const UT_String& name, const AS_DopeSheetLevelType& kind,
                                                             const AS_COVisIdx& position, int factoryValue,
                                                             const AS_CellIterator& selection,
                                                             const AS_DopeSheetId& scene, bool underReference)
    : DC_CreateLevelCommand(set, notify, 1, name, kind, false, position, factoryValue, scene, true)
    , m_reparentSelection(selection)
    , m_underReference(underReference)
{}

UT_Command* DC_CreateLevelReparentCommand::Execute()
{
    return Create(true, m_underReference);
}

// Replaces the plain removal, because taking the new level away does not by itself give the
// reference level its former parent back.
UT_Command* DC_CreateLevelReparentCommand::GetReverseCommand(const std::vector<DopeSheetLevelId>& ids)
{
    // Run last to first: the order before the joining, then the removal.
    auto* reverse = new UT_ComplexCommand;
    reverse->AddCommand(new DC_RemoveLevelCommand(m_animationSet, m_notify, GetSceneId(), ids, m_selection));
    InitCellIterator(m_reparentSelection);
    reverse->AddCommand(new DC_ReSwitchLevelCommand(m_animationSet, m_notify, m_reparentSelection, GetSceneId()));
    return reverse;
}

// Removal.

DC_RemoveLevelCommand::DC_RemoveLevelCommand(CAnimationSetObj* set, bool notify, const AS_DopeSheetId& scene,
                                             const std::vector<DopeSheetLevelId>& ids,
                                             const AS_CellIterator& selection)
    : DC_Command(set, notify, scene)
    , m_ids(ids)
    , m_selection(selection)
    , m_hasSelection(true)
{}

// Without a selection, Execute leaves the current one alone, and the reverse it returns does not
// carry one either.
DC_RemoveLevelCommand::DC_RemoveLevelCommand(CAnimationSetObj* set, bool notify, const AS_DopeSheetId& scene,
                                             const std::vector<DopeSheetLevelId>& ids)
    : DC_Command(set, notify, scene)
    , m_ids(ids)
    , m_hasSelection(false)
{}

// The order matters: save, announce, delete, announce again, and last the selection. Nothing in
// the scene has changed until the saving has succeeded.
UT_Command* DC_RemoveLevelCommand::Execute()
{
    CDopeSheetObj* scene = m_animationSet ? m_animationSet->GetDopeSheet(GetSceneId()) : nullptr;
    if (!scene)
        return nullptr;
    // Levels already gone are not saved again.
    std::vector<DopeSheetLevelId> ids;
    for (DopeSheetLevelId id : m_ids)
        if (IsLiveLevel(*scene, id))
            ids.push_back(id);
    std::unique_ptr<DC_AddLevelCommand> reverse;
    try {
        // Constructing the reverse saves the levels, so they must still be in the scene. If saving
        // throws, the command stops before any deletion and returns null.
        reverse = m_hasSelection
                      ? std::make_unique<DC_AddLevelCommand>(m_animationSet, m_notify, GetSceneId(), ids, m_selection)
                      : std::make_unique<DC_AddLevelCommand>(m_animationSet, m_notify, GetSceneId(), ids);
    } catch (const DB_Exception&) {
        UT_MessageBox(UT_MessageHandler::eError, UT_String("Error"),
                      UT_String("Unable to complete the operation, insufficient memory"));
        return nullptr;
    }
    // Shared data that goes with its last clone.
    std::vector<std::int32_t> commons;
    // Worked out before the deletion, while the levels and their brothers can still be found. Of
    // two clones removed together one id is reported; if a third clone stays in the scene, none
    // is.
    for (std::size_t i = 0; i < ids.size(); ++i)
        if (!CloneBrother(*scene, ids, i))
            commons.push_back(scene->GetLevelPtr(ids[i])->GetCommonLevelId());
    AS_DopeSheetNotifProxy* proxy = m_animationSet->GetDopeSheetNotifProxy();
    // Sent while the levels are still in the scene, so observers can look them up by id; the
    // second notice follows when they are gone.
    if (m_notify)
        proxy->NotifyLevelList(nullptr, AS_DopeSheetUpdateData::eLevelsRemoving, *scene, LevelIdsAsInts(ids), commons);
    for (DopeSheetLevelId id : ids)
        scene->DeleteLevel(id, true);
    if (m_notify)
        proxy->NotifyLevel(nullptr, AS_DopeSheetUpdateData::eLevelRemoved, *scene, nullptr);
    if (m_hasSelection) {
        // Done after the deletion, so the selection that comes back is the one meant for the scene
        // without these levels.
        AS_GlobalCellIteratorObservable::GetInstance().CopySelection(m_selection);
        AnnounceLevelSelection();
    }
    return reverse.release();
}

// Putting back.

DC_AddLevelCommand::DC_AddLevelCommand(CAnimationSetObj* set, bool notify, const AS_DopeSheetId& scene,
                                       const std::vector<DopeSheetLevelId>& ids, const AS_CellIterator& selection)
    : DC_Command(set, notify, scene)
    , m_ids(ids)
    , m_selection(selection)
    , m_hasSelection(true)
{
    // The levels are saved on construction, not on Execute, so the command must be made before
    // they are deleted. A DB_Exception from Save leaves the constructor, and the removal that
    // makes this command catches it.
    Save();
}

DC_AddLevelCommand::DC_AddLevelCommand(CAnimationSetObj* set, bool notify, const AS_DopeSheetId& scene,
                                       const std::vector<DopeSheetLevelId>& ids)
    : DC_Command(set, notify, scene)
    , m_ids(ids)
    , m_hasSelection(false)
{
    Save();
}

// Follows the length of the saved stream, so a step that holds large levels counts for more in the
// undo history.
int DC_AddLevelCommand::GetSize()
{
    return static_cast<int>(m_stream.GetLength()) + 116;
}

// Writes one record for each id, in list order, then the composition order. A record is a tag
// followed by either the whole level, or a type mark, the level without its common data and the
// brother's id. Execute reads the same sequence, so the two must be changed together.
void DC_AddLevelCommand::Save()
{
    CDopeSheetObj* scene = m_animationSet ? m_animationSet->GetDopeSheet(GetSceneId()) : nullptr;
    // The stream stays empty, which Execute recognises by its zero length.
    if (!scene)
        return;
    CPersistentStore out(&m_stream, kSavedLevelsInMemory);
    // Kept so that the store's own context can be put back once the levels are written.
    CM_PaletteList* const palettes = out.GetPalettes();
    const AS_DopeSheetId context = out.GetDopeSheetId();
    out.SetColorContext(scene->GetPalList(), GetSceneId());
    for (std::size_t i = 0; i < m_ids.size(); ++i) {
        auto* level = dynamic_cast<AS_ClonableLevel*>(scene->GetLevelPtr(m_ids[i]));
        // Also reached when the id has no level at all, since the cast of null gives null.
        if (!level)
            throw DB_Exception(DB_Messages::Translate("Unable to save data of an unregistered kind."));
        // The brother either stays in the scene or stands earlier in the list, so the shared data
        // need not be written again.
        if (AS_DopeSheetLevelObj* brother = CloneBrother(*scene, m_ids, i)) {
            out << static_cast<unsigned short>(eClone);
            // Marks the type in the stream, which Execute needs to create an empty object of the
            // right class before loading it.
            if (!CTypeInfoRepository::MarkInstance(out, level))
                throw DB_Exception(DB_Messages::Translate("Unable to save data of an unregistered kind."));
            level->StoreWithoutCommon(out);
            out << brother->GetLevelId();
        } else {
            out << static_cast<unsigned short>(eWholeLevel);
            out.StoreObject(level);
        }
    }
    out.SetColorContext(palettes, context);
    // Stored while the levels are still part of it, so their places and parents can be given back.
    scene->GetSPCompositionOrder()->Store(out);
    // Back to the start, where Execute begins to read.
    m_stream.Reset();
}

// Whole levels join the scene as they are read, while clones wait until the last record has been
// read, because they need a brother in the scene. The saved composition order is applied after
// that, and the reverse is a removal of the same ids.
UT_Command* DC_AddLevelCommand::Execute()
{
    const auto waiting = DC_ApplicationInterface::ShowWaitCursor();
    CDopeSheetObj* scene = m_animationSet ? m_animationSet->GetDopeSheet(GetSceneId()) : nullptr;
    if (!scene || m_stream.GetLength() == 0)
        return nullptr;
    std::vector<std::int32_t> commons;
    // Each waiting clone is paired with the id of the brother it was saved against.
    std::vector<std::pair<std::unique_ptr<AS_ClonableLevel>, DopeSheetLevelId>> clones;
    {
        CPersistentStore in(&m_stream, kSavedLevelsInMemory);
        for (std::size_t i = 0; i < m_ids.size(); ++i) {
            unsigned short tag = 0;
            in >> tag;
            // Whole levels are loaded with the scene's palettes as context, which is cleared again
            // after each one.
            if (tag != eClone) {
                in.SetColorContext(scene->GetPalList(), GetSceneId());
                std::unique_ptr<CPersistentObjBase> object(in.LoadDynamic());
                in.SetColorContext(nullptr, AS_NoDopeSheetId);
                auto* level = dynamic_cast<AS_DopeSheetLevelObj*>(object.get());
                if (!level)
                    throw DB_Exception(DB_Messages::UnexpectedData(in.GetStreamName(), "E1026"));
                // Released after the check, so an object of the wrong kind is still freed when the
                // exception is thrown; from here on the scene holds the level.
                object.release();
                scene->AddLevel(level, false);
                // Collected just for whole levels, as these bring their common data back with
                // them; a clone joins data that is already there.
                commons.push_back(level->GetCommonLevelId());
                continue;
            }
            CPersistentTypeBase* type = CTypeInfoRepository::GetPersistentType(in);
            std::unique_ptr<CPersistentObjBase> object(type ? type->CreateObject() : nullptr);
            auto* clone = dynamic_cast<AS_ClonableLevel*>(object.get());
            // An unknown type gives a null object and ends here as well.
            if (!clone)
                throw DB_Exception(DB_Messages::UnexpectedData(in.GetStreamName(), "E1026"));
            object.release();
            // Handed to the list before loading, so the clone is freed if reading it throws. The
            // raw pointer stays valid, because the list moves the owner and not the object.
            clones.emplace_back(std::unique_ptr<AS_ClonableLevel>(clone), AS_NoLevelId);
            clone->LoadWithoutCommon(in);
            in >> clones.back().second;
        }
        // Later clones name earlier levels as brothers, so they go back first.
        for (auto it = clones.rbegin(); it != clones.rend(); ++it) {
            auto* brother = dynamic_cast<AS_ClonableLevel*>(scene->GetLevelPtr(it->second));
            if (!brother || !brother->GetCommon())
                continue; // its drawings went with a save since; it cannot come back alone
            // Connected before it is added, so the level enters the scene with its common data in
            // place.
            it->first->SetCloneBrother(brother);
            scene->AddLevel(it->first.release(), false);
        }
        // Comes last both in the stream and in time: the saved order refers to levels that must be
        // in the scene again.
        scene->GetSPCompositionOrder()->Update(in);
    }
    m_stream.Reset();

    if (m_notify) {
        AS_GlobalCellIteratorObservable& global = AS_GlobalCellIteratorObservable::GetInstance();
        if (AS_SPCompositionOrder* shown = global.GetCompositionOrder(); shown && !m_ids.empty()) {
            // Just the first level of the list is selected, and only if it is visible in the order
            // on show.
            const AS_COVisIdx first = shown->GetVisIdxFromLevelId(AS_COVisIdx::eGroup3, m_ids.front());
            if (first.index >= 0) {
                global.SetSelection(0, first, 0, first);
                global.SetCurrentPos(0, first);
            }
        }
        m_animationSet->GetDopeSheetNotifProxy()->NotifyLevelList(nullptr, AS_DopeSheetUpdateData::eLevelsAdded,
                                                                  *scene, LevelIdsAsInts(m_ids), commons);
    }
    // The ids are passed on unfiltered. A clone that could not come back does no harm there, since
    // the removal drops ids that are not live.
    if (m_hasSelection)
        return new DC_RemoveLevelCommand(m_animationSet, m_notify, GetSceneId(), m_ids, m_selection);
    return new DC_RemoveLevelCommand(m_animationSet, m_notify, GetSceneId(), m_ids);
}

// Clones and copies.

DC_CloneLevelCommand::DC_CloneLevelCommand(CAnimationSetObj* set, bool notify, const AS_CellIterator& selection,
                                           const AS_DopeSheetId& scene, const DopeSheetLevelId& source)
    : DC_Command(set, notify, scene)
    , m_selection(selection)
    , m_source(source)
{}

void DC_CloneLevelCommand::RestoreContext()
{
    DC_Command::RestoreContext();
    InitCellIterator(m_selection);
}

// Duplicates() chooses between an independent copy and a clone that shares its common data with
// the source. A source that is missing or marked deleted, or a copy that fails, gives null and no
// undo step.
UT_Command* DC_CloneLevelCommand::Execute()
{
    CDopeSheetObj* scene = m_animationSet ? m_animationSet->GetDopeSheet(GetSceneId()) : nullptr;
    if (!scene || !IsLiveLevel(*scene, m_source))
        return nullptr;
    const DopeSheetLevelId made = Duplicates() ? scene->DuplicateLevel(m_source, AS_NoLevelId, true)
                                               : scene->CloneLevel(m_source, AS_NoLevelId, true);
    if (made == AS_NoLevelId)
        return nullptr;
    std::vector<std::int32_t> commons;
    // A duplicate has common data of its own, which is reported as new; for a clone the list stays
    // empty.
    if (Duplicates())
        commons.push_back(scene->GetLevelPtr(made)->GetCommonLevelId());
    if (m_notify)
        m_animationSet->GetDopeSheetNotifProxy()->NotifyLevelList(nullptr, AS_DopeSheetUpdateData::eLevelsAdded,
                                                                  *scene, {made}, commons);
    // Made without a selection, so undoing the clone does not move the current one.
    return new DC_RemoveLevelCommand(m_animationSet, m_notify, GetSceneId(), {made});
}
