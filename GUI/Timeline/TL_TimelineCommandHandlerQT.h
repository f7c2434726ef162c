/*
 * The slots come largely in pairs: OnX carries a command out, and OnUpdateX receives a GUT_CmdUI
 * and sets how the command's entry shows. The two halves are called separately and share no stored
 * result, so each asks the layer list again, through Layers() or OnlyRow(). The single piece of
 * state is the timeline pointer; selection, rows and cells stay with the layer list. The bodies
 * are spread over more than one source file, with the commands shared with the exposure sheet in
 * the _Shared one. A new command needs its slots declared here, its action, and an enabling rule,
 * normally passed through Enable().
 */
#pragma once

// TL_TimelineCommandHandlerQT: the timeline's commands. Registered as the
// "TimeLine" target, its slots are the named commands of the timeline and
// their update handlers; each forwards to the timeline's layer list (the
// document adapter) and decides only the enabling, check and text rules.
// Without a timeline, or with its layer list bound to no project, every
// command does nothing and every update disables it.

#include "GUI/ScenePlanning/TL_TimelineCommHandlerQTIntr.h"
#include "GUI/Timeline/Base/TL_CommandHandlerQT.h"

class CDopeSheetObj;
class GUT_CmdUI;
class TL_LumwickLayerList;
class TL_LumwickTimeline;

// Q_OBJECT makes the order of the bases matter: moc needs the QObject-derived base to come first,
// so TL_CommandHandlerQT has to stay ahead of the two interfaces. The slots are themselves the
// command names, so renaming one changes the command it answers to, which the compiler won't
// report at places that use the name as text.
class TL_TimelineCommandHandlerQT : public TL_CommandHandlerQT,
                                    public TL_TimelineCommHandlerQTIntr,
                                    public TL_DockCommandTarget
{
    Q_OBJECT

public:
    TL_TimelineCommandHandlerQT();

    // Stores a plain pointer and takes no ownership: this class declares no destructor that would
    // delete it. Null is a valid argument and puts the handler back in its unbound state. Whoever
    // sets a timeline must set null or another one before that timeline is destroyed, because
    // later commands go through this pointer.
    void SetTimeline(TL_LumwickTimeline* timeline) { m_timeline = timeline; }
    TL_LumwickTimeline* GetTimeline() const { return m_timeline; }
    // The scene follows the timeline's own binding.
    void SetDopeSheet(CDopeSheetObj*) {}

    // What the scene-planning tools ask of the timeline.
    bool IsDeletePossible() override;
    void OnDelete() override;
    void OnMotionCaptureStart() override;
    void OnMotionCaptureEnd() override;
    void OnMotionCaptureFrame(int frame) override;

public slots:
    void OnSelectAll() override;
    void OnDeselectAll() override;
    void OnUpdateDeselectAll(GUT_CmdUI* cmdUI) override;

    // Rows.
    void OnDopeSheetDeleteElement();
    void OnUpdateDopeSheetDeleteElement(GUT_CmdUI* cmdUI);
    void OnDopeSheetRenameElement();
    void OnUpdateDopeSheetRenameElement(GUT_CmdUI* cmdUI);
    void OnCloneColumn();
    void OnUpdateCloneColumn(GUT_CmdUI* cmdUI);
    void OnDuplicateColumn();
    void OnUpdateDuplicateColumn(GUT_CmdUI* cmdUI);

    // Selection and navigation.
    void OnSelectParent();
    void OnUpdateSelectParent(GUT_CmdUI* cmdUI);
    void OnSelectChild();
    void OnUpdateSelectChild(GUT_CmdUI* cmdUI);
    void OnSelectNextChild();
    void OnUpdateSelectNextChild(GUT_CmdUI* cmdUI);
    void OnSelectPreviousChild();
    void OnUpdateSelectPreviousChild(GUT_CmdUI* cmdUI);
    void OnShowAll();
    void OnUpdateShowAll(GUT_CmdUI* cmdUI);
    void OnHideAll();
    void OnUpdateHideAll(GUT_CmdUI* cmdUI);
    void OnSelectChilds();
    void OnUpdateSelectChilds(GUT_CmdUI* cmdUI);

    // Colours and stacking order.
    void OnDefaultElementColor();
    void OnUpdateDefaultElementColor(GUT_CmdUI* cmdUI);
    void OnElementBringToFront();
    void OnUpdateElementBringToFront(GUT_CmdUI* cmdUI);
    void OnElementBringForward();
    void OnUpdateElementBringForward(GUT_CmdUI* cmdUI);
    void OnElementSendBackward();
    void OnUpdateElementSendBackward(GUT_CmdUI* cmdUI);
    void OnElementSendToBack();
    void OnUpdateElementSendToBack(GUT_CmdUI* cmdUI);

    // Hierarchy and display state.
    void OnAttachToNextObject();
    void OnUpdateAttachToNextObject(GUT_CmdUI* cmdUI);
    void OnDetachFromParent();
    void OnUpdateDetachFromParent(GUT_CmdUI* cmdUI);
    void OnSelectChildren();
    void OnUpdateSelectChildren(GUT_CmdUI* cmdUI);
    void OnCollapseExpand();
    void OnUpdateCollapseExpand(GUT_CmdUI* cmdUI);
    void OnShowEffectParameters();
    void OnUpdateShowEffectParameters(GUT_CmdUI* cmdUI);
    void OnShowAllEffectsParameters();
    void OnUpdateShowAllEffectsParameters(GUT_CmdUI* cmdUI);
    void OnHideAllEffectsParameters();
    void OnUpdateHideAllEffectsParameters(GUT_CmdUI* cmdUI);
    void OnShowAllNoteLevels();
    void OnUpdateShowAllNoteLevels(GUT_CmdUI* cmdUI);
    void OnHideAllNoteLevels();
    void OnUpdateHideAllNoteLevels(GUT_CmdUI* cmdUI);
    void OnShowHide();
    void OnUpdateShowHide(GUT_CmdUI* cmdUI);
    void OnFileImport();
    void OnUpdateFileImport(GUT_CmdUI* cmdUI);
    void OnLockAll();
    void OnUpdateLockAll(GUT_CmdUI* cmdUI);
    void OnUnlockAll();
    void OnUpdateUnlockAll(GUT_CmdUI* cmdUI);
    void OnUnlock();
    void OnUpdateUnlock(GUT_CmdUI* cmdUI);
    void OnLock();
    void OnUpdateLock(GUT_CmdUI* cmdUI);
    void OnLockOthers();
    void OnUpdateLockOthers(GUT_CmdUI* cmdUI);
    void OnSetAsNoteLevel();
    void OnUpdateSetAsNoteLevel(GUT_CmdUI* cmdUI);
    void OnUnsetAsNoteLevel();
    void OnUpdateUnsetAsNoteLevel(GUT_CmdUI* cmdUI);

    // Sound.
    void OnShowSoundWaveforms();
    void OnUpdateShowSoundWaveforms(GUT_CmdUI* cmdUI);
    void OnSoundPlayback();
    void OnUpdateSoundPlayback(GUT_CmdUI* cmdUI);
    void OnSoundScrubbing();
    void OnUpdateSoundScrubbing(GUT_CmdUI* cmdUI);
    void OnRecordSound();
    void OnUpdateRecordSound(GUT_CmdUI* cmdUI);

    // The current frame and the playback range, through the tracks view.
    void OnChangeCurrentFrame();
    void OnPlaybackRangeFree();
    void OnUpdatePlaybackRangeFree(GUT_CmdUI* cmdUI);
    void OnPlaybackRangeAutomaticFit();
    void OnUpdatePlaybackRangeAutomaticFit(GUT_CmdUI* cmdUI);
    void OnChangePlaybackStartFrame();
    void OnUpdateChangePlaybackStartFrame(GUT_CmdUI* cmdUI);
    void OnChangePlaybackEndFrame();
    void OnUpdateChangePlaybackEndFrame(GUT_CmdUI* cmdUI);

    // Keyframes.
    void OnAddExposureKeyframe();
    void OnUpdateAddExposureKeyframe(GUT_CmdUI* cmdUI);
    void OnRemoveExposureKeyframe();
    void OnUpdateRemoveExposureKeyframe(GUT_CmdUI* cmdUI);
    void OnClearPeg() {}
    void OnUpdateClearPeg(GUT_CmdUI*) {}
    void OnRemoveAllKeyframes();
    void OnUpdateRemoveAllKeyframes(GUT_CmdUI* cmdUI);
    void OnResetSelectedElement();
    void OnUpdateResetSelectedElement(GUT_CmdUI* cmdUI);
    void OnToggleConstantZ();
    void OnUpdateToggleConstantZ(GUT_CmdUI* cmdUI);
    void OnSetNonConstantKeyframe();
    void OnUpdateSetNonConstantKeyframe(GUT_CmdUI* cmdUI);
    void OnSetConstantKeyframe();
    void OnUpdateSetConstantKeyframe(GUT_CmdUI* cmdUI);
    void OnUniformLeftKeyframe();
    void OnUpdateUniformLeftKeyframe(GUT_CmdUI* cmdUI);
    void OnUniformRightKeyframe();
    void OnUpdateUniformRightKeyframe(GUT_CmdUI* cmdUI);
    void OnAddDefaultKeyframe();
    void OnUpdateAddDefaultKeyframe(GUT_CmdUI* cmdUI);

    // Cells and exposures; the edit commands come through the dock frame.
    void OnCut() override;
    void OnUpdateCut(GUT_CmdUI* cmdUI) override;
    void OnCutSpecial() override;
    void OnUpdateCutSpecial(GUT_CmdUI* cmdUI) override;
    void OnCopy() override;
    void OnUpdateCopy(GUT_CmdUI* cmdUI) override;
    void OnPaste() override;
    void OnUpdatePaste(GUT_CmdUI* cmdUI) override;
    void OnPasteSpecial() override;
    void OnUpdatePasteSpecial(GUT_CmdUI* cmdUI) override;
    void OnPasteSpecialAgain() override;
    void OnUpdatePasteSpecialAgain(GUT_CmdUI* cmdUI) override;
    // The update half of OnDelete, which is declared further up with the calls the scene-planning
    // tools make.
    void OnUpdateDelete(GUT_CmdUI* cmdUI) override;
    // Both tracks views.
    void OnZoomIn() override;
    void OnUpdateZoomIn(GUT_CmdUI* cmdUI) override;
    void OnZoomOut() override;
    void OnUpdateZoomOut(GUT_CmdUI* cmdUI) override;
    void OnSetExposureTo1();
    void OnUpdateSetExposureTo1(GUT_CmdUI* cmdUI);
    void OnSetExposureTo2();
    void OnUpdateSetExposureTo2(GUT_CmdUI* cmdUI);
    void OnSetExposureTo3();
    void OnUpdateSetExposureTo3(GUT_CmdUI* cmdUI);
    void OnSetExposure();
    void OnUpdateSetExposure(GUT_CmdUI* cmdUI);
    void OnAddExposure();
    void OnUpdateAddExposure(GUT_CmdUI* cmdUI);
    void OnRemoveExposure();
    void OnUpdateRemoveExposure(GUT_CmdUI* cmdUI);
    void OnInsertBlankFrame();
    void OnUpdateInsertBlankFrame(GUT_CmdUI* cmdUI);
    void OnRemoveBlankFrame();
    void OnUpdateRemoveBlankFrame(GUT_CmdUI* cmdUI);
    void OnDuplicateDrawing();
    void OnUpdateDuplicateDrawing(GUT_CmdUI* cmdUI);

    // Bar timing and colours from the context menus.
    void OnChangeBarStartFrame();
    void OnUpdateChangeBarStartFrame(GUT_CmdUI* cmdUI);
    void OnChangeNumberOfLoops();
    void OnUpdateChangeNumberOfLoops(GUT_CmdUI* cmdUI);
    void OnChangeDuration();
    void OnUpdateChangeDuration(GUT_CmdUI* cmdUI);
    void OnChangeElementBkColor();
    void OnUpdateChangeElementBkColor(GUT_CmdUI* cmdUI);
    // No capture device is supported: shown, never enabled.
    void OnFileCaptureDevice() {}
    void OnUpdateFileCaptureDevice(GUT_CmdUI* cmdUI);

    // Elements only the timeline adds.
    void OnAddNoteVectorElement();
    // Like OnAddNoteVectorElement, this has no update slot declared beside it, so this class
    // declares no enabling rule of its own for either command.
    void OnAddSkeletonElement();
    void OnAddPegReparent();
    void OnUpdateAddPegReparent(GUT_CmdUI* cmdUI);

    // Commands the exposure sheet shares: they reach whichever of the two
    // has the focus.
    void OnDopeSheetAddElement();
    // The one add command whose update handler itself compares the number of levels with the layer
    // list's maximum.
    void OnUpdateDopeSheetAddElement(GUT_CmdUI* cmdUI);
    void OnAddVectorElement();
    // This pair and those for image, sound, peg, camera, colour, clip, drop shadow, blur and shake
    // elements are generated by a macro in the _Shared source. Searching for the full slot name
    // finds no definition there; search for the part after "On", such as AddVectorElement. The
    // names declared here must match what the macro builds.
    void OnUpdateAddVectorElement(GUT_CmdUI* cmdUI);
    void OnAddImageElement();
    void OnUpdateAddImageElement(GUT_CmdUI* cmdUI);
    void OnAddSoundElement();
    void OnUpdateAddSoundElement(GUT_CmdUI* cmdUI);
    void OnAddPegElement();
    void OnUpdateAddPegElement(GUT_CmdUI* cmdUI);
    void OnAddCameraElement();
    void OnUpdateAddCameraElement(GUT_CmdUI* cmdUI);
    void OnAddMediaElement();
    // Written out by hand rather than generated, because its rule depends on the project's current
    // dope sheet and not just on a bound layer list.
    void OnUpdateAddMediaElement(GUT_CmdUI* cmdUI);
    void OnAddColorFxElement();
    void OnUpdateAddColorFxElement(GUT_CmdUI* cmdUI);
    void OnAddClipFxElement();
    void OnUpdateAddClipFxElement(GUT_CmdUI* cmdUI);
    void OnAddDropShadowFxElement();
    void OnUpdateAddDropShadowFxElement(GUT_CmdUI* cmdUI);
    void OnAddBlurFxElement();
    void OnUpdateAddBlurFxElement(GUT_CmdUI* cmdUI);
    void OnAddShakeFxElement();
    void OnUpdateAddShakeFxElement(GUT_CmdUI* cmdUI);
    void OnAddWeatherFxElement();
    // Weather and Hollywood elements also have their own bodies: their commands bring up the
    // property window after adding.
    void OnUpdateAddWeatherFxElement(GUT_CmdUI* cmdUI);
    void OnAddHollywoodFxElement();
    void OnUpdateAddHollywoodFxElement(GUT_CmdUI* cmdUI);
    void OnChangeElementColor();
    // Needs exactly one selected row. With none or with several, OnlyRow() gives -1, the entry is
    // disabled and the command does nothing.
    void OnUpdateChangeElementColor(GUT_CmdUI* cmdUI);
    void OnInsertLevelAnnotation();
    // Sets the entry's text as well as its state, so the same command reads as adding a note or as
    // updating the one already there.
    void OnUpdateInsertLevelAnnotation(GUT_CmdUI* cmdUI);
    void OnInsertCells();
    // Also rewrites the text, but only while the command is possible; a disabled entry keeps the
    // text it last had.
    void OnUpdateInsertCells(GUT_CmdUI* cmdUI);
    void OnExtendExposure();
    void OnUpdateExtendExposure(GUT_CmdUI* cmdUI);
    void OnCreateCycle();
    void OnUpdateCreateCycle(GUT_CmdUI* cmdUI);
    void OnCreateAdvancedCycle();
    // Follows the same rule as the plain cycle command, so the two entries are enabled and
    // disabled together.
    void OnUpdateCreateAdvancedCycle(GUT_CmdUI* cmdUI);
    // Despite its prefix this is a command, not an update handler: it updates drawings from their
    // template and takes no GUT_CmdUI. Its update handler is the next slot, with "Update" twice in
    // the name. Keep both spellings when adding or renaming slots around here.
    void OnUpdateDrawingsFromTemplate();
    void OnUpdateUpdateDrawingsFromTemplate(GUT_CmdUI* cmdUI);
    void OnCenterSelectedLevel();
    // Enabled by the globally current level rather than by the timeline's selection, though a
    // bound layer list is still required.
    void OnUpdateCenterSelectedLevel(GUT_CmdUI* cmdUI);
    void OnLipSync();
    // The exception to the unbound rule: lip-sync opens an application window and uses no layer
    // list, so it stays enabled without a timeline.
    void OnUpdateLipSync(GUT_CmdUI* cmdUI);

private:
    // The bound layer list, or null.
    TL_LumwickLayerList* Layers() const;
    // Exactly one selected row: its internal index, else -1.
    int OnlyRow() const;
    // Enabled by the rule while bound; disabled otherwise.
    void Enable(GUT_CmdUI* cmdUI, bool rule) const;

    // Null until SetTimeline() is called. Code that dereferences it directly, as
    // OnChangeElementColor() does, relies on an earlier check such as OnlyRow() >= 0, so OnlyRow()
    // must keep returning -1 while this is null.
    TL_LumwickTimeline* m_timeline = nullptr;
};
