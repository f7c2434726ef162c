/*
 * Changes single properties of a skeleton level, copies resting positions for its bones, and
 * creates skeletons together with their parameter groups. An update swaps one value: it reads the
 * old one into a new command of the same kind, then writes its own and notifies the observers.
 * Creation collects the ids of the levels it adds, and its reverse is one removal of that list.
 * Updates and resting copies work on the current scene, whereas creation finds its scene by id.
 */
#include "Service/Commands/DC_SkeletonCommands.h"

#include "Service/Commands/DC_LevelNames_p.h"

#include "Service/Commands/DC_LevelCommands.h"
#include "Service/Commands/DC_UpdateBoneCommand.h"
#include "Service/Persistence/AS_DopeSheetUpdateData.h"
#include "Service/Scene/AS_BoneLevelObj.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_DopeSheetLevelObjFactory.h"
#include "Service/Scene/AS_DopeSheetObservable.h"
#include "Service/Scene/AS_ParamGroupLevel.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Scene/AS_SkeletonLevelObj.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/UtilitiesSrv/UT_ComplexCommand.h"
#include "Service/UtilitiesSrv/UT_MessageHandler.h"

#include <QCoreApplication>

#include <memory>
#include <vector>

DC_UpdateSkeletonCommand::DC_UpdateSkeletonCommand(CAnimationSetObj* set, DopeSheetLevelId level,
                                                   enSkeletonDataType kind, stSkeletonData_t data,
                                                   const AS_DopeSheetId& scene)
    : DC_UpdateSkeletonCommand(set, level, kind, data, GUT_CommandContext(scene))
{}

DC_UpdateSkeletonCommand::DC_UpdateSkeletonCommand(CAnimationSetObj* set, DopeSheetLevelId level,
                                                   enSkeletonDataType kind, stSkeletonData_t data,
                                                   const GUT_CommandContext& context)
    : m_kind(kind)
    , m_levelId(level)
    , m_animationSet(set)
    , m_context(context)
{
    // The name arrives as a borrowed pointer, so the text is copied and the pointer cleared below;
    // the command may outlive the caller's string. A rename ignores the other fields of data.
    if (kind == eRename) {
        if (data.m_newName)
            m_newName = *data.m_newName;
    } else {
        m_data = data;
    }
    m_data.m_newName = nullptr;
}

void DC_UpdateSkeletonCommand::RestoreContext()
{
    m_context.Restore();
}

// A rename has no label and gives an empty string. The literals are also the lookup keys for
// translation, so rewording one loses its translated text.
UT_String DC_UpdateSkeletonCommand::GetLabel() const
{
    const char* label = nullptr;
    switch (m_kind) {
    case eColor: label = "Change Skeleton Color"; break;
    case eVectorQuality: label = "Change Vector Quality"; break;
    case eDisableDeformation: label = "Disable Skeleton Deformation"; break;
    case eShowSkeleton: label = "Show Skeleton"; break;
    case eShowPegCurve: label = "Show Skeleton Peg Curve"; break;
    case eShowRoot: label = "Show Skeleton Root"; break;
    case eShowBoneInfluences: label = "Show Bone Influences"; break;
    default: break;
    }
    return label ? UT_String(QCoreApplication::translate("QObject", label)) : UT_String();
}

bool DC_UpdateSkeletonCommand::ValidName(const UT_String& name) const
{
    return DC_LevelNames::FreeInCurrentScene(m_animationSet, name);
}

UT_Command* DC_UpdateSkeletonCommand::Execute()
{
    // A refused name returns null before anything changes. The reverse of a rename passes the same
    // test, so undo needs the old name to be free again.
    if (m_kind == eRename && !ValidName(m_newName))
        return nullptr;
    // The level is looked up in the current scene, so the scene holding the skeleton must be
    // current when this runs.
    CDopeSheetObj* scene = m_animationSet ? m_animationSet->GetCurrentDopeSheet() : nullptr;
    auto* skeleton = scene ? dynamic_cast<AS_SkeletonLevelObj*>(scene->GetLevelPtr(m_levelId)) : nullptr;
    // Relies on eColor being the first and eRename the last enumerator; a kind added outside that
    // range would get no reverse.
    const bool known = m_kind >= eColor && m_kind <= eRename;

    // Receives the value being replaced. Only the field belonging to m_kind is filled, and the
    // reverse reads no other.
    stSkeletonData_t r;
    UT_String name;
    if (skeleton) {
        AS_SkeletonLevelObj::Attributes& a = skeleton->GetAttributes();
        switch (m_kind) {
        case eColor:
            r.m_color[0] = a.red;
            r.m_color[1] = a.green;
            r.m_color[2] = a.blue;
            r.m_color[3] = a.alpha;
            break;
        case eVectorQuality: r.m_vectorQuality = a.vectorQuality; break;
        case eDisableDeformation: r.m_disableDeformation = a.deformationDisabled; break;
        case eShowSkeleton: r.m_skeletonFlag = a.skeletonHidden; break;
        case eShowPegCurve: r.m_showPegCurve = a.pegCurveHidden; break;
        case eShowRoot: r.m_showRoot = a.rootHidden; break;
        case eShowBoneInfluences: r.m_showInfluences = a.influenceShown; break;
        case eRename: name = skeleton->GetLevelName(); break;
        }
        // Points at a local string, which is enough because the constructor called next copies the
        // text.
        r.m_newName = &name;
    }
    std::unique_ptr<DC_UpdateSkeletonCommand> reverse(
        known ? new DC_UpdateSkeletonCommand(m_animationSet, m_levelId, m_kind, r, m_context) : nullptr);
    // With no such skeleton in the scene nothing is changed or announced, yet the result is
    // non-null for a known kind.
    if (!skeleton)
        return reverse.release();

    AS_SkeletonLevelObj::Attributes& a = skeleton->GetAttributes();
    const stSkeletonData_t& d = m_data;
    switch (m_kind) {
    case eColor:
        a.red = d.m_color[0];
        a.green = d.m_color[1];
        a.blue = d.m_color[2];
        a.alpha = d.m_color[3];
        break;
    case eVectorQuality: a.vectorQuality = d.m_vectorQuality; break;
    case eDisableDeformation: a.deformationDisabled = d.m_disableDeformation; break;
    // The skeleton, peg curve and root values go unchanged into hidden flags, so true hides them.
    // The bone influence value is the opposite: true shows them.
    case eShowSkeleton: a.skeletonHidden = d.m_skeletonFlag; break;
    case eShowPegCurve: a.pegCurveHidden = d.m_showPegCurve; break;
    case eShowRoot: a.rootHidden = d.m_showRoot; break;
    case eShowBoneInfluences: a.influenceShown = d.m_showInfluences; break;
    case eRename: skeleton->SetLevelName(m_newName); break;
    }
    // Sent with a null origin after the value is in place, so observers that read the skeleton see
    // the new state.
    AS_DopeSheetUpdateData data;
    data.scene = scene;
    data.sceneId = scene->GetId();
    data.level = skeleton;
    data.subject = AS_DopeSheetUpdateData::eSceneElementSubject;
    data.kind = AS_DopeSheetUpdateData::eElementChanged;
    m_animationSet->GetDopeSheetNotifProxy()->UpdateAllObserver(nullptr, data);
    return reverse.release();
}

namespace {

// The bones that descend from the skeleton, in the order of the
// application's composition order.
std::vector<AS_BoneLevelObj*> BonesUnder(CAnimationSetObj* set, DopeSheetLevelId skeleton)
{
    std::vector<AS_BoneLevelObj*> bones;
    CDopeSheetObj* scene = set ? set->GetCurrentDopeSheet() : nullptr;
    AS_SPCompositionOrder* order = AS_GlobalCellIteratorObservable::GetInstance().GetCompositionOrder();
    // The order is the application's and the level comes from the current scene, so both must know
    // the id. A level that is not a skeleton gives an empty list.
    if (!scene || !order || !dynamic_cast<AS_SkeletonLevelObj*>(scene->GetLevelPtr(skeleton)))
        return bones;
    const int root = order->GetIdxFromLevelId(skeleton);
    if (root < 0)
        return bones;
    // Descendants follow their ancestor directly in the order, so the scan ends at the first node
    // outside the skeleton. With the skeleton at 4 and descendants at 5 to 8, it stops at 9.
    // Descendants that are not bones, such as the parameter groups, are passed over.
    for (int i = root + 1; i < order->GetSize() && order->IsAncestorOf(root, i); ++i)
        if (auto* bone = dynamic_cast<AS_BoneLevelObj*>(order->GetLevelPtr(unsigned(i))))
            bones.push_back(bone);
    return bones;
}

// Runs copy for each bone, and each call adds its own undo commands to the shared group. The
// caller owns the returned group. Null means there was no bone or no call added anything, so an
// empty step never reaches the history.
template <class Copy>
UT_ComplexCommand* CopyResting(CAnimationSetObj* set, DopeSheetLevelId skeleton, Copy copy)
{
    const std::vector<AS_BoneLevelObj*> bones = BonesUnder(set, skeleton);
    if (bones.empty())
        return nullptr;
    auto undo = std::make_unique<UT_ComplexCommand>();
    for (AS_BoneLevelObj* bone : bones)
        copy(undo.get(), bone);
    return undo->IsEmpty() ? nullptr : undo.release();
}

} // namespace

// Leaves the work on each bone to DC_UpdateBoneCommand and gathers the undo commands of the whole
// skeleton into one step.
UT_ComplexCommand* DC_UpdateSkeletonCommand::copyRestingPositionAllFramesAndReturnUndoCommand(CAnimationSetObj* set,
                                                                                              DopeSheetLevelId skeleton)
{
    return CopyResting(set, skeleton, [set](UT_ComplexCommand* undo, AS_BoneLevelObj* bone) {
        DC_UpdateBoneCommand::copyRestingBonePositionAllFramesAndAddUndoCommandToComplexCommand(undo, set, bone);
    });
}

// Works like the all-frames variant, but hands the given frame to each bone's copy.
UT_ComplexCommand* DC_UpdateSkeletonCommand::copyRestingPositionCurrentFrameAndReturnUndoCommand(
    CAnimationSetObj* set, DopeSheetLevelId skeleton, int frame)
{
    return CopyResting(set, skeleton, [set, frame](UT_ComplexCommand* undo, AS_BoneLevelObj* bone) {
        DC_UpdateBoneCommand::copyRestingBonePositionCurrentFrameAndAddUndoCommandToComplexCommand(undo, set, bone,
                                                                                                   frame);
    });
}

// Creating skeletons.

DC_CreateSkeletonCommand::DC_CreateSkeletonCommand(CAnimationSetObj* set, bool notify, const UT_String& name,
                                                   int count, int, AS_COVisIdx position, int factoryValue,
                                                   const AS_DopeSheetId& scene)
    : DC_Command(set, notify, scene)
    , m_name(name)
    , m_position(position)
    , m_count(count)
    , m_factoryValue(factoryValue)
{}

// Each round makes one skeleton, places it beside the level at m_position and hangs its groups
// under it. Observers hear of all new levels in one notification at the end, when the order is
// final.
UT_Command* DC_CreateSkeletonCommand::Execute()
{
    CDopeSheetObj* scene = m_animationSet ? m_animationSet->GetDopeSheet(GetSceneId()) : nullptr;
    AS_SPCompositionOrder* order = scene ? scene->GetSPCompositionOrder() : nullptr;
    if (!order)
        return nullptr;
    // The neighbour is remembered by id because adding and moving levels shifts the indexes. For
    // the same reason node looks an index up anew at each use; storing its result across a change
    // of the order would address the wrong level.
    const DopeSheetLevelId reference = order->GetVisibleLevelId(m_position);
    const auto node = [&](DopeSheetLevelId id) { return order->GetIdxFromLevelId(id); };
    // Two parallel lists: entry g of one names the group whose type is entry g of the other.
    const std::vector<UT_String> groupNames = AS_SkeletonLevelObj::GetGroupList();
    const std::vector<std::int32_t> groupTypes = AS_SkeletonLevelObj::GetGroupListTypes();

    std::vector<DopeSheetLevelId> ids;
    std::vector<AS_CommonLevelId> commons;
    std::vector<std::int32_t> skeletons;
    for (int n = 0; n < m_count; ++n) {
        const UT_String name = scene->UniqLevelName(m_name);
        if (name.empty()) {
            // The skeletons of earlier rounds go again: a null result clears
            // the history, which must not leave them behind.
            if (!ids.empty()) {
                // Removed without notification, since these levels were not announced either.
                DC_RemoveLevelCommand remove(m_animationSet, false, GetSceneId(), ids);
                // The removal returns a reverse of its own; the temporary pointer destroys it at
                // once.
                std::unique_ptr<UT_Command>(remove.Execute());
            }
            UT_ErrorMessage(UT_String(QCoreApplication::translate(
                "DC_CreateSkeletonCommand", "Unable to create the level(s) using the given name.\n[E1174]")));
            return nullptr;
        }
        AS_DopeSheetLevelObj* skeleton = AS_DopeSheetLevelObjFactory::_instance.CreateLevel(
            eSkeletonLevel, name, scene->GetNextLevelId(), m_factoryValue, 0, 0);
        // Skeletons from earlier rounds are kept and the command finishes with those. If the first
        // one fails, the result is null.
        if (!skeleton)
            break;
        // The level has to join the scene before it can be placed, as the steps below find it in
        // the order by its id.
        scene->AddLevel(skeleton, false);
        const DopeSheetLevelId id = skeleton->GetLevelId();
        if (reference != AS_NoLevelId) {
            // The new skeleton becomes a sibling of the reference level by taking the same parent.
            // A reference without a parent leaves the skeleton's parent as it is.
            const int parent = order->GetParentIdx(node(reference));
            const DopeSheetLevelId parentId = parent >= 0 ? order->GetLevelId(parent) : AS_NoLevelId;
            if (parentId != AS_NoLevelId)
                order->ChangeParent(node(id), node(parentId));
            // Both visible indexes are read after the change of parent, which may have moved the
            // levels. If either level is not visible in this group, the visible order is left
            // alone.
            const AS_COVisIdx at = order->GetVisIdxFromLevelId(m_position.group, id);
            const AS_COVisIdx beside = order->GetVisIdxFromLevelId(m_position.group, reference);
            if (at.index >= 0 && beside.index >= 0) {
                order->SetNoteLevel(node(id), false);
                const bool underGroup = dynamic_cast<AS_ParamGroupLevel*>(scene->GetLevelPtr(parentId)) != nullptr;
                order->ReorderVisibleLevel(at, beside.index, !underGroup);
                // The reordering has moved levels, so the indexes in at and beside no longer hold
                // and are looked up again.
                if (underGroup)
                    order->ChangeVisibleParent(order->GetVisIdxFromLevelId(m_position.group, id),
                                               order->GetVisIdxFromLevelId(m_position.group, reference));
            }
        }
        // The skeleton's id goes in ahead of those of its groups, and DC_SceneLevelImporter
        // selects the first id as the new element. Two skeletons with two groups each give
        // skeleton, group, group, skeleton, group, group. commons is filled in step, so equal
        // positions mean the same level.
        ids.push_back(id);
        commons.push_back(skeleton->GetCommonLevelId());
        // Stops at the shorter list, so a name without a type makes no group.
        for (std::size_t g = 0; g < groupNames.size() && g < groupTypes.size(); ++g) {
            AS_DopeSheetLevelObj* group = AS_DopeSheetLevelObjFactory::_instance.CreateGroup(
                eParameterGroupLevel, AS_ParamGroupLevel::GroupType(groupTypes[g]), groupNames[g],
                scene->GetNextLevelId());
            // A group that cannot be made is left out; the skeleton and its other groups stay.
            if (!group)
                continue;
            scene->AddLevel(group, false);
            ids.push_back(group->GetLevelId());
            commons.push_back(group->GetCommonLevelId());
            order->SetSceneVisible(node(group->GetLevelId()), true);
            // Hanging the group under the skeleton makes it a descendant, which BonesUnder later
            // walks through in its scan.
            order->ChangeParent(node(group->GetLevelId()), node(id));
        }
    }
    // Reached with no ids when m_count is zero or negative, or when the first skeleton could not
    // be made.
    if (ids.empty())
        return nullptr;
    if (m_notify) {
        std::vector<std::int32_t> levelIds(ids.begin(), ids.end());
        std::vector<std::int32_t> commonIds(commons.begin(), commons.end());
        m_animationSet->GetDopeSheetNotifProxy()->NotifyLevelList(nullptr, AS_DopeSheetUpdateData::eLevelsCreated,
                                                                  *scene, levelIds, commonIds);
    }
    // Kept so that the caller can ask for the new ids after Execute.
    m_created = ids;
    // The list names the groups as well as the skeletons, so undo removes each level added here.
    return new DC_RemoveLevelCommand(m_animationSet, m_notify, GetSceneId(), ids);
}
