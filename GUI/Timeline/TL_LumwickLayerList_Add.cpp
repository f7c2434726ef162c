/*
 * Adds elements and effects to the current scene, either one of a fixed kind or a number chosen in
 * a dialog. The fixed kinds pass through AddNamedElement, which settles the name, to AddElement
 * with arguments, which hands effects to undoable commands and other kinds to the file importer.
 * Cameras take more steps inside one undo mark: the level is made, SelectAdded brings the row
 * selection up to date, and AddPegReparent puts a peg over the selected rows. That order matters,
 * because AddPegReparent finds its levels through m_selection.
 */
#include "GUI/Timeline/TL_LumwickLayerList.h"

#include "GUI/ExposureSheet/DS_AddLevelDlg.h"
#include "GUI/Windows/GUT_MessageHandler.h"
#include "Service/Commands/DC_AbstractFileImporter.h"
#include "Service/Commands/DC_EffectCommands.h"
#include "Service/Commands/DC_LevelCommands.h"
#include "Service/Effects/FX_Factory.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/UtilitiesSrv/UT_ComplexCommand.h"
#include "Service/UtilitiesSrv/UT_MessageHandler.h"

#include <QCoreApplication>

#include <algorithm>
#include <memory>

namespace {

UT_String AddText(const char* text)
{
    return UT_String(QCoreApplication::translate("TL_LumwickLayerList", text));
}

// The effect kinds, which are the effect factory's types.
bool IsEffectKind(int kind)
{
    // The last test is a range over the factory's enum, so it depends on the order there: a type
    // placed between eBlur and eBlockbusterParticles counts as an effect without a change here.
    return kind == FX_Factory::eColorTransform || kind == FX_Factory::eClip || kind == FX_Factory::eDropShadow ||
           (kind >= FX_Factory::eBlur && kind <= FX_Factory::eBlockbusterParticles);
}

} // namespace

bool TL_LumwickLayerList::AddElement(int count, const UT_String& name, int kind, bool note, int length)
{
    CDopeSheetObj* scene = CurrentScene();
    if (!scene || !m_animationSet || count <= 0)
        return false;
    const int levels = scene->GetNumberOfLevel();
    // The layer limit trims a request rather than refusing it. With 98 levels, a limit of 100 and
    // a count of 5, target is 100 and two levels are made; at 100 levels target equals levels and
    // the call returns false.
    const int target = std::min(GetMaxNumberOfLayers(), levels + count);
    if (target <= levels)
        return false;
    AS_GlobalCellIteratorObservable& global = AS_GlobalCellIteratorObservable::GetInstance();
    bool made = false;
    if (IsEffectKind(kind)) {
        const AS_COVisIdx at = global.GetCurrentLevelIdx(AS_COVisIdx::eGroup1);
        // The position handed to the commands is never below 0, while the raw index still tells,
        // in the next test, whether there is a current element to wrap.
        const AS_COVisIdx beside(AS_COVisIdx::eGroup1, std::max(0, at.index));
        // One effect goes over the current element, which it then acts on.
        if (target - levels == 1 && at.index >= 0)
            made = Execute(new DC_CreateEffectAroundCommand(m_animationSet, true, name, kind, beside, scene->GetId()),
                           AddText("Add an Element"));
        else
            made = Execute(new DC_CreateEffectCommand(m_animationSet, true, name, target - levels, kind, beside,
                                                      scene->GetId()),
                           AddText("Add an Element"));
    } else if (DC_AbstractFileImporter* importer = DC_AbstractFileImporter::_instance) {
        // Without an importer instance made stays false, so nothing is announced and the caller
        // gets false.
        made = importer->AddElement(target - levels, name, kind, note, length, global, true, nullptr, true);
    }
    if (made) {
        // Observers hear of a changed selection only after a success, and before the list is
        // marked for its own update.
        AS_CellIteratorObserverData data(AS_CellIteratorObserverData::eSelectionChanged);
        global.UpdateAllObserver(nullptr, data);
        MarkForUpdate(true);
    }
    return made;
}

// Call this between adding a level and working on it through m_selection. The rows have to exist
// before the scene's selection can be mapped onto them, so the two calls can't change places.
void TL_LumwickLayerList::SelectAdded()
{
    // The rows of the new levels, then the scene's selection of them.
    Update(false);
    ReflectCellIteratorSelection();
}

// Translation comes before UniqLevelName, so uniqueness is tested on the text the user will see.
// With translate false the name is used as given.
void TL_LumwickLayerList::AddNamedElement(const char* name, int kind, bool note, int length, bool translate)
{
    CDopeSheetObj* scene = CurrentScene();
    if (!scene)
        return;
    AddElement(1, scene->UniqLevelName(translate ? AddText(name) : UT_String(name)), kind, note, length);
}

void TL_LumwickLayerList::AddMediaElement()
{
    // The dialog path in AddElement has the same rule with its own message code; a change to one
    // needs the same change in the other.
    if (m_animationSet && m_animationSet->IsCurrDSaTemplate()) {
        UT_WarningMessage(AddText("Not allowed in template edit mode.\n[E1166]"));
        return;
    }
    AddNamedElement("Media", eMediaLinkLevel, false, 10);
}

void TL_LumwickLayerList::AddCameraElement()
{
    if (!m_animationSet)
        return;
    UT_UndoRedoManager* undo = m_animationSet->GetUndoRedoManager();
    // From here to CloseUndoMark there must be no early return, or the mark would stay open and
    // take in later edits.
    undo->OpenUndoMark();
    AddNamedElement("Camera", eCameraLevel, false, 10);
    // The new camera is selected: it gets its parent peg in the same step.
    SelectAdded();
    AddPegReparent();
    undo->CloseUndoMark(AddText("Add New Camera"), nullptr);
}

void TL_LumwickLayerList::AddVectorElement(bool note)
{
    // A note level is named with a bare number, which must not go through translation.
    if (note)
        AddNamedElement("1", eVectorDrawingLevel, true, 10, false);
    else
        AddNamedElement("Drawing", eVectorDrawingLevel, false, 10);
}

// Works in two passes. The ids of the selected levels are collected first, since each new peg can
// shift the positions of the levels after it; the second pass looks each level up again by its id.
void TL_LumwickLayerList::AddPegReparent()
{
    CDopeSheetObj* scene = CurrentScene();
    AS_CompositionOrder* order = Order();
    AS_SPCompositionOrder* spOrder = scene ? scene->GetSPCompositionOrder() : nullptr;
    if (!scene || !order || !spOrder || !m_animationSet || !m_cellIterator)
        return;
    // The top-most rows only; the current element when nothing is selected.
    AS_COVisIdxCol range;
    if (!GetSelectedLayerRange(m_selection, range, false, true, true, false) || range.empty())
        return;
    std::vector<DopeSheetLevelId> ids;
    for (const AS_COVisIdx& position : range) {
        const int node = order->GetIdxFromVisIdx(position);
        if (AS_DopeSheetLevelObj* level = node >= 0 ? order->GetLevelPtr(unsigned(node)) : nullptr)
            ids.push_back(level->GetLevelId());
    }
    auto group = std::make_unique<UT_ComplexCommand>();
    const int frame = m_cellIterator->GetCurrentFrame();
    for (const DopeSheetLevelId& id : ids) {
        const int node = order->GetIdxFromLevelId(id);
        AS_DopeSheetLevelObj* level = node >= 0 ? order->GetLevelPtr(unsigned(node)) : nullptr;
        if (!level)
            continue;
        const AS_COVisIdx at = spOrder->GetVisIdxFromLevelId(AS_COVisIdx::eGroup1, id);
        // A copy is moved to the level, so the scene's own current frame and selection stay where
        // they are while the pegs are made.
        AS_CellIterator it(*m_cellIterator);
        it.SetCurrentPos(frame, at);
        it.SetSelectionToCurrentPos();
        // The peg takes the level's name with a suffix, so "Camera" gives "Camera-P", which
        // UniqLevelName then adjusts if it is taken.
        DC_CreateLevelReparentCommand create(m_animationSet, true,
                                             scene->UniqLevelName(level->GetLevelName() + UT_String("-P")),
                                             ePegLevel, at, 0, it, scene->GetId(), false);
        // Execute hands back the command that reverses the step, and that is what the group keeps
        // for the undo; the command itself can live on the stack.
        if (UT_Command* reverse = create.Execute())
            group->AddCommand(reverse);
    }
    // An empty group is dropped here, so the user never meets an undo step that does nothing.
    if (group->IsEmpty())
        return;
    m_animationSet->GetUndoRedoManager()->AddUndo(group.release(), AddText("Add new Elements"));
    MarkForUpdate(true);
}

void TL_LumwickLayerList::AddElement()
{
    CDopeSheetObj* scene = CurrentScene();
    if (!scene || !m_animationSet)
        return;
    CAddLevelDlg dialog(GUT_MessageHandler::GetMainWindow());
    // The project's name, at most 16 characters, never half a surrogate pair.
    UT_String proposal = m_animationSet->Get_AnimationSet_Name().substr(0, 16);
    if (!proposal.empty() && proposal.back() >= 0xD800 && proposal.back() <= 0xDBFF)
        proposal.pop_back();
    dialog.SetName(scene->UniqLevelName(proposal));
    dialog.SetNumber(1);
    dialog.SetType(0);
    dialog.Attach(scene);
    if (dialog.Exec() != 1)
        return;
    // A number of zero or less from the dialog becomes one, as AddElement refuses such a count.
    const int count = std::max(1, dialog.GetNumber());
    const int type = dialog.GetType();
    if (type == eMediaLinkLevel && m_animationSet->IsCurrDSaTemplate()) {
        UT_WarningMessage(AddText("Not allowed in template edit mode.\n[E1165]"));
        return;
    }
    // Follows AddCameraElement, but with the dialog's name and count and a length of 20 instead of
    // 10.
    if (type == eCameraLevel) {
        UT_UndoRedoManager* undo = m_animationSet->GetUndoRedoManager();
        undo->OpenUndoMark();
        AddElement(count, dialog.GetName(), type, dialog.GetIsNoteLevel(), 20);
        SelectAdded();
        AddPegReparent();
        undo->CloseUndoMark(AddText("Add New Camera"), nullptr);
        return;
    }
    // Pegs and bones are requested with length 0, the other kinds with 20.
    AddElement(count, dialog.GetName(), type, dialog.GetIsNoteLevel(), type == ePegLevel || type == eBoneLevel ? 0 : 20);
}

void TL_LumwickLayerList::AddSkeletonElement()
{
    AddNamedElement("Skeleton Effect", eSkeletonLevel, false, 0);
}

void TL_LumwickLayerList::AddSoundElement()
{
    AddNamedElement("Sound", eSoundLevel, false, 10);
}

void TL_LumwickLayerList::AddImageElement()
{
    AddNamedElement("Image", eBitmapLevel, false, 10);
}

// The effect methods share the base name "Effect" and differ by kind alone. A kind that
// IsEffectKind doesn't recognise would go to the importer instead.
void TL_LumwickLayerList::AddDropShadowFxElement()
{
    AddNamedElement("Effect", FX_Factory::eDropShadow, false, 20);
}

void TL_LumwickLayerList::AddColorFxElement()
{
    AddNamedElement("Effect", FX_Factory::eColorTransform, false, 20);
}

void TL_LumwickLayerList::AddClipFxElement()
{
    AddNamedElement("Effect", FX_Factory::eClip, false, 20);
}

void TL_LumwickLayerList::AddBlurFxElement()
{
    AddNamedElement("Effect", FX_Factory::eBlur, false, 20);
}

void TL_LumwickLayerList::AddShakeFxElement()
{
    AddNamedElement("Effect", FX_Factory::eShake, false, 20);
}

void TL_LumwickLayerList::AddWeatherFxElement()
{
    AddNamedElement("Effect", FX_Factory::eNatureParticles, false, 20);
}

void TL_LumwickLayerList::AddHollywoodFxElement()
{
    AddNamedElement("Effect", FX_Factory::eBlockbusterParticles, false, 20);
}

void TL_LumwickLayerList::AddPegElement()
{
    AddNamedElement("Peg", ePegLevel, false, 0);
}
