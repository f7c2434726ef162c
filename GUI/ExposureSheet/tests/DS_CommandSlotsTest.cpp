// The exposure sheet's command slots as the command routing finds them: each
// command the sheet offers is a slot of its window, and each that reports its
// state has the update slot named after it, taking the command's interface.

#include "GUI/ExposureSheet/CDopeSheetView.h"

#include <QMetaObject>

#include <gtest/gtest.h>

#include <string>

namespace {

// Pairs a command with its update slot by bare name, with no parameter list. The test adds "()" to
// the first and "(GUT_CmdUI*)" to the second, and SheetHasSlot looks the result up in the class's
// static meta-object, so no window is created and no slot runs. The row for copy, for example,
// asks for copy() and updateCopy(GUT_CmdUI*). A slot that is renamed, given other parameters or no
// longer declared as a slot makes its row fail.
struct SheetSlot
{
    // The spelling must match the declared slot letter for letter, odd ones such as
    // OnHideStaticLigthTable included, because Qt compares names as text and the compiler cannot
    // notice a mismatch.
    const char* command;
    const char* update; // empty: the command is always enabled
};

// Every command slot with its update slot.
const SheetSlot kSheetSlots[] = {
    {"OnAddVectorElement", ""},
    {"OnAddImageElement", ""},
    {"OnAddSoundElement", ""},
    {"OnAddPegElement", ""},
    {"OnAddCameraElement", ""},
    {"OnAddMediaElement", ""},
    {"OnAddColorFxElement", ""},
    {"OnAddClipFxElement", ""},
    {"OnAddBlurFxElement", ""},
    {"OnAddShakeFxElement", ""},
    {"OnAddWeatherFxElement", ""},
    {"OnAddHollywoodFxElement", ""},
    {"OnDopeSheetAddElement", ""},
    {"OnDopeSheetRenameElement", "OnUpdateDopeSheetRenameElement"},
    {"OnDopeSheetDeleteElement", "OnUpdateDopeSheetDeleteElement"},
    {"OnCloneColumn", "OnUpdateCloneColumn"},
    {"OnInsertLevelAnnotation", "OnUpdateInsertLevelAnnotation"},
    {"OnElementBringToFront", "OnUpdateElementBringToFront"},
    {"OnElementBringForward", "OnUpdateElementBringForward"},
    {"OnElementSendToBack", "OnUpdateElementSendToBack"},
    {"OnElementSendBackward", "OnUpdateElementSendBackward"},
    {"OnHideThisElement", "OnUpdateHideThisElement"},
    {"OnHideAllOthers", "OnUpdateHideAllOthers"},
    {"OnShowAllElements", "OnUpdateShowAllElements"},
    {"OnChangeElementColor", ""},
    {"OnDefaultElementColor", ""},
    {"OnResetWidth", ""},
    {"OnInsertCells", "OnUpdateInsertCells"},
    {"OnDopeSheetAddUnNamedCell", "OnUpdateDopeSheetAddUnNamedCell"},
    {"OnInsertBlankFrame", "OnUpdateInsertBlankFrame"},
    {"OnRemoveBlankFrame", "OnUpdateRemoveBlankFrame"},
    {"OnInsertCellAndDrawing", "OnUpdateInsertCellAndDrawing"},
    {"OnRemoveCellAndDrawing", "OnUpdateRemoveCellAndDrawing"},
    {"OnDopeSheetRenameCell", "OnUpdateDopeSheetRenameCell"},
    {"OnDopeSheetEmptyCell", "OnUpdateDopeSheetEmptyCell"},
    {"OnInsertCellAnnotation", "OnUpdateInsertCellAnnotation"},
    {"OnEditCell", "OnUpdateEditCell"},
    {"OnLockDrawing", "OnUpdateLockDrawing"},
    {"OnFrameDeepCopy", "OnUpdateFrameDeepCopy"},
    {"OnSetExposureTo1", "OnUpdateSetExposureTo1"},
    {"OnSetExposureTo2", "OnUpdateSetExposureTo2"},
    {"OnSetExposureTo3", "OnUpdateSetExposureTo3"},
    {"OnSetExposure", "OnUpdateSetExposure"},
    {"OnAddExposure", "OnUpdateAddExposure"},
    {"OnRemoveExposure", "OnUpdateRemoveExposure"},
    {"OnExtendExposure", "OnUpdateExtendExposure"},
    {"OnCreateCycle", "OnUpdateCreateCycle"},
    {"OnCreateAdvancedCycle", "OnUpdateCreateAdvancedCycle"},
    {"OnMediaExtend", "OnUpdateMediaExtend"},
    {"OnSendSelectionToSLT", "OnUpdateSendSelectionToSLT"},
    {"OnUpdateDrawingsFromTemplate", "OnUpdateUpdateDrawingsFromTemplate"},
    {"OnClearAutoAnimation", "OnUpdateClearAutoAnimation"},
    {"copy", "updateCopy"},
    {"cut", "updateCut"},
    {"paste", "updatePaste"},
    {"OnClear", "OnUpdateClear"},
    {"OnImportSound", "OnUpdateImportSound"},
    {"OnImportSoundAsNewLevel", "OnUpdateImportSoundAsNewLevel"},
    {"OnPlaySound", "OnUpdatePlaySound"},
    {"OnPlayOneSound", "OnUpdatePlayOneSound"},
    {"OnStopSound", "OnUpdateStopSound"},
    {"OnStopAllSound", ""},
    {"OnMuteSound", "OnUpdateMuteSound"},
    {"OnRemoveSound", "OnUpdateRemoveSound"},
    {"OnSelectSound", "OnUpdateSelectSound"},
    {"OnSelectSoundFromBegin", "OnUpdateSelectSoundFromBegin"},
    {"OnSelectSoundToEnd", "OnUpdateSelectSoundToEnd"},
    {"OnApplyLipsync", "OnUpdateApplyLipsync"},
    {"OnActiveLipSync", "OnUpdateActiveLipSync"},
    {"OnRecomputeLipSync", "OnUpdateRecomputeLipSync"},
    {"OnLipSyncMouthA", "OnUpdateLipSyncMouthA"},
    {"OnLipSyncMouthB", "OnUpdateLipSyncMouthB"},
    {"OnLipSyncMouthC", "OnUpdateLipSyncMouthC"},
    {"OnLipSyncMouthD", "OnUpdateLipSyncMouthD"},
    {"OnLipSyncMouthE", "OnUpdateLipSyncMouthE"},
    {"OnLipSyncMouthF", "OnUpdateLipSyncMouthF"},
    {"OnLipSyncMouthG", "OnUpdateLipSyncMouthG"},
    {"OnLipSyncMouthX", "OnUpdateLipSyncMouthX"},
    {"OnPlayMediaSound", "OnUpdatePlayMediaSound"},
    {"OnStopMediaSound", "OnUpdateStopMediaSound"},
    {"OnImportMovie", "OnUpdateImportMovie"},
    {"OnDopeSheetImportImages", "OnUpdateDopeSheetImportImages"},
    {"OnDopeSheetImportImagesWithKeying", ""},
    {"OnImportFromPlugin", "OnUpdateImportFromPlugin"},
    {"OnImportAndVectorize", "OnUpdateImportAndVectorize"},
    {"OnMenuImportAndVectorize", "OnUpdateMenuImportAndVectorize"},
    {"OnImportAndVectorizeToPanel", "OnUpdateImportAndVectorizeToPanel"},
    {"OnImportFromWendrelDraw", "OnUpdateImportFromWendrelDraw"},
    {"OnVectorizeBitmapLevel", "OnUpdateVectorizeBitmapLevel"},
    {"OnTWAINAcquire", "OnUpdateTWAINAcquire"},
    {"OnMenuTWAINAcquire", ""},
    {"OnTWAINAcquireAndVectorize", "OnUpdateTWAINAcquireAndVectorize"},
    {"OnMenuTWAINAcquireAndVectorize", ""},
    {"OnTWAINSelectSource", "OnUpdateTWAINSelectSource"},
    {"OnGrabberSelectDevice", "OnUpdateGrabberSelectDevice"},
    {"OnGrabberWithoutUI", "OnUpdateGrabberWithoutUI"},
    {"OnGrabberWithUI", "OnUpdateGrabberWithUI"},
    {"OnTwainMode", "OnUpdateTwainMode"},
    {"OnVfwMode", "OnUpdateVfwMode"},
    {"OnDopeSheetShowBmp", "OnUpdateDopeSheetShowBmp"},
    {"OnDopeSheetShowLevelName", "OnUpdateDopeSheetShowLevelName"},
    {"OnDopeSheetExposureWithText", "OnUpdateDopeSheetExposureWithText"},
    {"OnHideStaticLigthTable", "OnUpdateHideStaticLigthTable"},
    {"OnHideQVXListBox", "OnUpdateHideQVXListBox"},
    {"OnUpdateallthumbnails", "OnUpdateUpdateallthumbnails"},
    {"OnShowSceneList", ""},
    {"OnShowContextMenu", ""},
    {"OnSelectAllPageElementLayer1", "OnUpdateSelectAllPageElementLayer1"},
    {"OnToggleVisibilityAllPageElementLayer1", "OnUpdateToggleVisibilityAllPageElementLayer1"},
    {"OnSelectAllPageElementLayer2", "OnUpdateSelectAllPageElementLayer2"},
    {"OnToggleVisibilityAllPageElementLayer2", "OnUpdateToggleVisibilityAllPageElementLayer2"},
    {"OnSelectAllPageElementLayer3", "OnUpdateSelectAllPageElementLayer3"},
    {"OnToggleVisibilityAllPageElementLayer3", "OnUpdateToggleVisibilityAllPageElementLayer3"},
    {"OnSelectAllPageElementLayer4", "OnUpdateSelectAllPageElementLayer4"},
    {"OnToggleVisibilityAllPageElementLayer4", "OnUpdateToggleVisibilityAllPageElementLayer4"},
    {"OnSelectAllPageElementLayer5", "OnUpdateSelectAllPageElementLayer5"},
    {"OnToggleVisibilityAllPageElementLayer5", "OnUpdateToggleVisibilityAllPageElementLayer5"},
};

// Expects a full signature, name and parameter types, and answers from the meta-object alone.
// Slots inherited from base classes count too, since Qt's search goes on into the parent classes.
// A slot with default arguments is also found under its shorter forms, because Qt registers each
// of them.
bool SheetHasSlot(const std::string& signature)
{
    // indexOfSlot compares text and needs the normalized form, without needless spaces, so the
    // signature is normalized first. It returns -1 when nothing matches, and 0 is a valid index,
    // hence the test for zero or more. The temporary byte array lives until the whole expression
    // is done.
    return CDopeSheetView::staticMetaObject.indexOfSlot(QMetaObject::normalizedSignature(signature.c_str())) >= 0;
}

} // namespace

// Guards the link by name between commands and window. It checks that the slots exist with the
// right parameters and says nothing about what they do; the states they report are checked by the
// tests that call them.
TEST(DopeSheetCommandSlots, every_command_and_update_slot_is_in_the_windows_meta_object)
{
    // The checks in the loop are not fatal, so one run lists each missing slot by name instead of
    // stopping at the first. A new command is covered by adding a row to the table.
    for (const SheetSlot& s : kSheetSlots) {
        // Commands are looked up without parameters. One that gained a required argument would no
        // longer match, even with its name unchanged.
        EXPECT_TRUE(SheetHasSlot(std::string(s.command) + "()")) << s.command;
        // Tests the first character, so "" skips the update check for that row. The field is read
        // without a null check and therefore has to be a string in each row, never a null pointer.
        if (*s.update) {
            // The parameter type is matched as written, so a slot taking a reference or a const
            // pointer to GUT_CmdUI would not be found.
            EXPECT_TRUE(SheetHasSlot(std::string(s.update) + "(GUT_CmdUI*)")) << s.update;
        }
    }
    // The lip-sync mouths share one update slot besides their own.
    EXPECT_TRUE(SheetHasSlot("OnUpdateLipSyncMouth(GUT_CmdUI*)"));
}
