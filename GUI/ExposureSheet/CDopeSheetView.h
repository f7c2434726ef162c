#pragma once

// CDopeSheetView: the exposure-sheet window, one per open project. Its
// logic object (DS_DopeSheetViewImpl) builds the grid inside it and keeps
// it in step with the scene; the window itself is the command front: the
// named command target "DopeSheetView", so its menu commands reach it
// wherever the focus is, and the sheet's paste strategy.

#include "GUI/Windows/Commands/GUT_PasteRedirector.h"

#include <QMainWindow>

#include <vector>

class DS_StaticLightTableControl;
class DD_DropMode;
class DS_DopeSheetGrid;
class DS_DopeSheetViewImpl;
class UT_String;
class GUT_CmdUI;

class CDopeSheetView : public QMainWindow, public GUT_PasteStrategyInterface
{
    Q_OBJECT

public:
    explicit CDopeSheetView(QWidget* parent = nullptr);
    ~CDopeSheetView() override;

    void SetLightTableCtrl(DS_StaticLightTableControl* control);
    DS_StaticLightTableControl* GetLightTableCtrl() const { return m_lightTable; }

    DS_DopeSheetViewImpl* GetLogic() const { return m_logic; }
    DS_DopeSheetGrid* GetGrid() const;
    bool IsDoDrag() const;
    // One selection update of the logic per pass of the event loop, scrolling
    // the selection into view when any request asked for it.
    void UpdateSelection_deferred(bool ensureVisible);
    // The grid's current cell one frame on.
    void NextFrame();
    // The previous or next element column, selected whole.
    void PreviousLevel();
    void NextLevel();
    // Makes the project's scene at `index` current; a negative index or the
    // current scene's changes nothing.
    void SetCurrentScene(int index);

public slots:
    void OnTimer();
    void OnShowSceneList();
    void OnShowContextMenu();
    void DoUpdateSelection_deferred();
    // In CDopeSheetView_Names.cpp: the notes of the current element and of
    // the current cell, typed in the note dialog.
    void OnInsertLevelAnnotation();
    void OnUpdateInsertLevelAnnotation(GUT_CmdUI* ui);
    void OnInsertCellAnnotation();
    void OnUpdateInsertCellAnnotation(GUT_CmdUI* ui);

    // Empties the drawings the selection shows in a vector element ("Clear
    // Drawing"); the cells keep them.
    void OnDopeSheetEmptyCell();
    void OnUpdateDopeSheetEmptyCell(GUT_CmdUI* ui);
    // One blank cell before the selection ("Insert Blank Cell").
    void OnInsertBlankFrame();
    void OnUpdateInsertBlankFrame(GUT_CmdUI* ui);
    // Deletes the selected cells, closing the gap ("&Delete Cell").
    void OnClear();
    void OnUpdateClear(GUT_CmdUI* ui);
    // A new cell with a new drawing in the current element, after the
    // current frame or, as configured, after the scene's last frame
    // ("Insert Cell").
    void OnInsertCellAndDrawing();
    void OnUpdateInsertCellAndDrawing(GUT_CmdUI* ui);
    // Removes the selected cells and the current cell's drawing ("Remove
    // Page").
    void OnRemoveCellAndDrawing();
    void OnUpdateRemoveCellAndDrawing(GUT_CmdUI* ui);
    // Removes the pages after frame 0 of the elements named "Foreground"
    // and "Background" and those between them ("Clear Auto Animation").
    void OnClearAutoAnimation();
    void OnUpdateClearAutoAnimation(GUT_CmdUI* ui);

    // The routed Edit commands while the sheet has the focus. Copying puts
    // the selected cells on the clipboard and leaves the undo history;
    // cutting blanks them; pasting overwrites from the current cell.
    void copy();
    void updateCopy(GUT_CmdUI* ui);
    void cut();
    void updateCut(GUT_CmdUI* ui);
    void paste();
    void updatePaste(GUT_CmdUI* ui);
    // Pastes the clipboard's cells as new drawings of their own ("P&aste
    // New Object").
    void OnEditPasteNewObject();
    void OnUpdateEditPasteNewObject(GUT_CmdUI* ui);

    // One element of a kind beside the current one, under a unique form
    // of the kind's name ("Add an Element").
    void OnAddVectorElement();
    void OnAddImageElement();
    void OnAddSoundElement();
    void OnAddPegElement();
    void OnAddCameraElement();
    // Refused in a template scene.
    void OnAddMediaElement();
    // Elements of a kind, named and counted in the add-element dialog.
    void OnDopeSheetAddElement();
    // One effect element of a kind before the first column, with its
    // parameter groups. Drop shadows come from the timeline's command.
    void OnAddColorFxElement();
    void OnAddClipFxElement();
    void OnAddBlurFxElement();
    void OnAddShakeFxElement();
    void OnAddWeatherFxElement();
    void OnAddHollywoodFxElement();
    // The current element, while a drawing element stays in the scene.
    void OnDopeSheetDeleteElement();
    void OnUpdateDopeSheetDeleteElement(GUT_CmdUI* ui);
    // A clone of the current element, sharing its drawings.
    void OnCloneColumn();
    void OnUpdateCloneColumn(GUT_CmdUI* ui);
    // The current element's place among the columns: the front is the last.
    void OnElementBringToFront();
    void OnUpdateElementBringToFront(GUT_CmdUI* ui);
    void OnElementBringForward();
    void OnUpdateElementBringForward(GUT_CmdUI* ui);
    void OnElementSendBackward();
    void OnUpdateElementSendBackward(GUT_CmdUI* ui);
    void OnElementSendToBack();
    void OnUpdateElementSendToBack(GUT_CmdUI* ui);
    // Hiding keeps at least one column.
    void OnHideThisElement();
    void OnUpdateHideThisElement(GUT_CmdUI* ui);
    void OnHideAllOthers();
    void OnUpdateHideAllOthers(GUT_CmdUI* ui);
    void OnShowAllElements();
    void OnUpdateShowAllElements(GUT_CmdUI* ui);

    // Locks the drawings of the selection in a vector element, or unlocks
    // them when all are locked; mixed states change nothing.
    void OnLockDrawing();
    void OnUpdateLockDrawing(GUT_CmdUI* ui);
    // The drawings of the selected elements whose library templates changed,
    // ticked by the user in a check list, take their templates' content as
    // one step ("Update Drawings").
    void OnUpdateDrawingsFromTemplate();
    void OnUpdateUpdateDrawingsFromTemplate(GUT_CmdUI* ui);
    // Lets the media under the selection run to its end ("Reset Media").
    void OnMediaExtend();
    void OnUpdateMediaExtend(GUT_CmdUI* ui);

    // The exposure of the drawing at the selection's top-left cell one frame
    // longer or shorter (never below one frame), and the exposures of the
    // selected frames set to 1, 2 or 3 frames each.
    void OnAddExposure();
    void OnUpdateAddExposure(GUT_CmdUI* ui);
    void OnRemoveExposure();
    void OnUpdateRemoveExposure(GUT_CmdUI* ui);
    void OnSetExposureTo1();
    void OnUpdateSetExposureTo1(GUT_CmdUI* ui);
    void OnSetExposureTo2();
    void OnUpdateSetExposureTo2(GUT_CmdUI* ui);
    void OnSetExposureTo3();
    void OnUpdateSetExposureTo3(GUT_CmdUI* ui);
    // The same, with the length asked for.
    void OnSetExposure();
    void OnUpdateSetExposure(GUT_CmdUI* ui);
    // The drawing above or at the selection's top runs down to the
    // selection's bottom, or to a frame asked for when one drawn cell is
    // selected.
    void OnExtendExposure();
    void OnUpdateExtendExposure(GUT_CmdUI* ui);

    // In CDopeSheetView_Cells.cpp: the selected frames again below them,
    // as many times as the main window's multiplier says, with new
    // drawings copied from theirs ("Duplicate Frame").
    void OnFrameDeepCopy();
    void OnUpdateFrameDeepCopy(GUT_CmdUI* ui);
    // The selected cells pasted again below the selection, as many cycles
    // as the dialog asks ("Create Cycle").
    void OnCreateCycle();
    void OnUpdateCreateCycle(GUT_CmdUI* ui);
    void CreateCycle(int cycles);
    // The current element filled with a run of its names, as the advanced
    // columnate dialog asks; the dialog does the work.
    void OnCreateAdvancedCycle();
    void OnUpdateCreateAdvancedCycle(GUT_CmdUI* ui);

    // In CDopeSheetView_Cells.cpp: cells inserted before or after the
    // selection, named with new drawings or blank, asked for with the
    // create-cell dialog when one cell or a whole element is selected.
    void OnInsertCells();
    void OnUpdateInsertCells(GUT_CmdUI* ui);

    // In CDopeSheetView_Sound.cpp: the current sound element's mouth
    // shapes mapped onto the drawings of a drawing element, one frame each.
    void OnApplyLipsync();
    void OnPlaySound();
    void OnUpdatePlaySound(GUT_CmdUI* ui);
    void OnPlayOneSound();
    void OnUpdatePlayOneSound(GUT_CmdUI* ui);
    void OnStopSound();
    void OnUpdateStopSound(GUT_CmdUI* ui);
    void OnStopAllSound();
    // The clip at the current cell of a sound element ("Remove Sound").
    void OnRemoveSound();
    void OnUpdateRemoveSound(GUT_CmdUI* ui);
    // The mouths of the clip at the current cell shown or hidden, computed
    // afresh, or one frame's mouth set by hand (A to G, then X). Without a
    // recogniser nothing that has to compute is offered.
    void OnActiveLipSync();
    void OnUpdateActiveLipSync(GUT_CmdUI* ui);
    void OnRecomputeLipSync();
    void OnUpdateRecomputeLipSync(GUT_CmdUI* ui);
    void OnLipSyncMouthA() { SetUserLipSync(1); }
    void OnLipSyncMouthB() { SetUserLipSync(2); }
    void OnLipSyncMouthC() { SetUserLipSync(3); }
    void OnLipSyncMouthD() { SetUserLipSync(4); }
    void OnLipSyncMouthE() { SetUserLipSync(5); }
    void OnLipSyncMouthF() { SetUserLipSync(6); }
    void OnLipSyncMouthG() { SetUserLipSync(7); }
    void OnLipSyncMouthX() { SetUserLipSync(8); }
    void OnUpdateLipSyncMouth(GUT_CmdUI* ui);
    void OnUpdateLipSyncMouthA(GUT_CmdUI* ui) { OnUpdateLipSyncMouth(ui); }
    void OnUpdateLipSyncMouthB(GUT_CmdUI* ui) { OnUpdateLipSyncMouth(ui); }
    void OnUpdateLipSyncMouthC(GUT_CmdUI* ui) { OnUpdateLipSyncMouth(ui); }
    void OnUpdateLipSyncMouthD(GUT_CmdUI* ui) { OnUpdateLipSyncMouth(ui); }
    void OnUpdateLipSyncMouthE(GUT_CmdUI* ui) { OnUpdateLipSyncMouth(ui); }
    void OnUpdateLipSyncMouthF(GUT_CmdUI* ui) { OnUpdateLipSyncMouth(ui); }
    void OnUpdateLipSyncMouthG(GUT_CmdUI* ui) { OnUpdateLipSyncMouth(ui); }
    void OnUpdateLipSyncMouthX(GUT_CmdUI* ui) { OnUpdateLipSyncMouth(ui); }
    void SetUserLipSync(int code);
    void OnSelectSound();
    void OnUpdateSelectSound(GUT_CmdUI* ui);
    void OnSelectSoundFromBegin();
    void OnSelectSoundToEnd();
    void OnUpdateSelectSoundRange(GUT_CmdUI* ui);
    void OnUpdateSelectSoundFromBegin(GUT_CmdUI* ui) { OnUpdateSelectSoundRange(ui); }
    void OnUpdateSelectSoundToEnd(GUT_CmdUI* ui) { OnUpdateSelectSoundRange(ui); }
    // Selects in the grid the clip at the current cell, from its start or to its end.
    void SelectCurrentSound(bool fromBeginning, bool toEnd);
    // A clip of a selected sound element over a selected frame is playing.
    bool IsSoundPlaying() const;
    // All players, or every clip of the current sound element.
    void StopSound(bool all);
    // The clip under the selection's top frame, up to its bottom frame.
    void PlaySound(bool);
    void OnUpdateApplyLipsync(GUT_CmdUI* ui);
    // The sound inside the current media element, from the selection; a
    // new request replaces the one playing.
    void OnPlayMediaSound();
    void OnUpdatePlayMediaSound(GUT_CmdUI* ui);
    void OnStopMediaSound();
    void OnUpdateStopMediaSound(GUT_CmdUI* ui);
    void PlayMediaSoundPlayer();
    void StopMediaSoundPlayer();
    bool IsMediaSoundPlaying() const;

    // In CDopeSheetView_Names.cpp: the current element's name, and the name
    // of the drawing in the current cell within its element.
    void OnDopeSheetRenameElement();
    void OnDefaultElementColor();
    // The colour picker on the current element's colour.
    void OnChangeElementColor();
    void OnResetWidth();
    void OnUpdateDopeSheetRenameElement(GUT_CmdUI* ui);
    void OnDopeSheetRenameCell();
    void OnUpdateDopeSheetRenameCell(GUT_CmdUI* ui);
    // The layers of every element of the current page, by their place.
    void OnSelectAllPageElementLayer1() { OnSelectAllPageElementLayerX(1); }
    void OnSelectAllPageElementLayer2() { OnSelectAllPageElementLayerX(2); }
    void OnSelectAllPageElementLayer3() { OnSelectAllPageElementLayerX(3); }
    void OnSelectAllPageElementLayer4() { OnSelectAllPageElementLayerX(4); }
    void OnSelectAllPageElementLayer5() { OnSelectAllPageElementLayerX(5); }
    void OnUpdateSelectAllPageElementLayer1(GUT_CmdUI* ui) { OnUpdateSelectAllPageElementLayerX(1, ui); }
    void OnUpdateSelectAllPageElementLayer2(GUT_CmdUI* ui) { OnUpdateSelectAllPageElementLayerX(2, ui); }
    void OnUpdateSelectAllPageElementLayer3(GUT_CmdUI* ui) { OnUpdateSelectAllPageElementLayerX(3, ui); }
    void OnUpdateSelectAllPageElementLayer4(GUT_CmdUI* ui) { OnUpdateSelectAllPageElementLayerX(4, ui); }
    void OnUpdateSelectAllPageElementLayer5(GUT_CmdUI* ui) { OnUpdateSelectAllPageElementLayerX(5, ui); }
    void OnToggleVisibilityAllPageElementLayer1() { OnToggleVisibilityAllPageElementLayerX(1); }
    void OnToggleVisibilityAllPageElementLayer2() { OnToggleVisibilityAllPageElementLayerX(2); }
    void OnToggleVisibilityAllPageElementLayer3() { OnToggleVisibilityAllPageElementLayerX(3); }
    void OnToggleVisibilityAllPageElementLayer4() { OnToggleVisibilityAllPageElementLayerX(4); }
    void OnToggleVisibilityAllPageElementLayer5() { OnToggleVisibilityAllPageElementLayerX(5); }
    void OnUpdateToggleVisibilityAllPageElementLayer1(GUT_CmdUI* ui)
    {
        OnUpdateToggleVisibilityAllPageElementLayerX(1, ui);
    }
    void OnUpdateToggleVisibilityAllPageElementLayer2(GUT_CmdUI* ui)
    {
        OnUpdateToggleVisibilityAllPageElementLayerX(2, ui);
    }
    void OnUpdateToggleVisibilityAllPageElementLayer3(GUT_CmdUI* ui)
    {
        OnUpdateToggleVisibilityAllPageElementLayerX(3, ui);
    }
    void OnUpdateToggleVisibilityAllPageElementLayer4(GUT_CmdUI* ui)
    {
        OnUpdateToggleVisibilityAllPageElementLayerX(4, ui);
    }
    void OnUpdateToggleVisibilityAllPageElementLayer5(GUT_CmdUI* ui)
    {
        OnUpdateToggleVisibilityAllPageElementLayerX(5, ui);
    }
    // In CDopeSheetView_PageLayers.cpp.
    void OnSelectAllPageElementLayerX(int n);
    void OnUpdateSelectAllPageElementLayerX(int n, GUT_CmdUI* ui);
    void OnToggleVisibilityAllPageElementLayerX(int n);
    void OnUpdateToggleVisibilityAllPageElementLayerX(int n, GUT_CmdUI* ui);

    // In CDopeSheetView_Display.cpp: what the grid shows and which side
    // panels are open.
    void OnDopeSheetShowBmp();
    void OnUpdateDopeSheetShowBmp(GUT_CmdUI* ui);
    void OnDopeSheetShowLevelName();
    void OnUpdateDopeSheetShowLevelName(GUT_CmdUI* ui);
    void OnDopeSheetExposureWithText();
    void OnUpdateDopeSheetExposureWithText(GUT_CmdUI* ui);
    void OnUpdateToggleAnnotation(GUT_CmdUI* ui);
    void OnHideStaticLigthTable();
    void OnUpdateHideStaticLigthTable(GUT_CmdUI* ui);
    void OnHideQVXListBox();
    void OnUpdateHideQVXListBox(GUT_CmdUI* ui);
    // Pins the drawings of the selection in a drawing or image element.
    void OnSendSelectionToSLT();
    void OnUpdateSendSelectionToSLT(GUT_CmdUI* ui);
    void OnUpdateallthumbnails();
    void OnUpdateUpdateallthumbnails(GUT_CmdUI* ui);

    // In CDopeSheetView_Imports.cpp: files brought in at the current cell
    // through the program's file importer.
    void OnImportMovie();
    void OnUpdateImportMovie(GUT_CmdUI* ui);
    void OnDopeSheetImportImages();
    void OnUpdateDopeSheetImportImages(GUT_CmdUI* ui);
    void OnDopeSheetImportImagesWithKeying();
    void OnImportFromPlugin();
    void OnUpdateImportFromPlugin(GUT_CmdUI* ui);
    void OnImportSound();
    void OnUpdateImportSound(GUT_CmdUI* ui);
    void OnImportSoundAsNewLevel();
    void OnUpdateImportSoundAsNewLevel(GUT_CmdUI* ui);
    // The vectorising imports, which need a bitmap vectoriser.
    void OnImportAndVectorize();
    void OnUpdateImportAndVectorize(GUT_CmdUI* ui);
    void OnMenuImportAndVectorize();
    void OnUpdateMenuImportAndVectorize(GUT_CmdUI* ui);
    void OnVectorizeBitmapLevel();
    void OnUpdateVectorizeBitmapLevel(GUT_CmdUI* ui);
    void OnTWAINAcquireAndVectorize();
    void OnUpdateTWAINAcquireAndVectorize(GUT_CmdUI* ui);
    void OnMenuTWAINAcquireAndVectorize();
    void OnImportAndVectorizeToPanel();
    void OnUpdateImportAndVectorizeToPanel(GUT_CmdUI* ui);
    // Scanned images into an image element, the current one or a new one;
    // the scanner chosen from the connected ones.
    void OnTWAINAcquire();
    void OnUpdateTWAINAcquire(GUT_CmdUI* ui);
    void OnMenuTWAINAcquire();
    void OnTWAINSelectSource();
    void OnUpdateTWAINSelectSource(GUT_CmdUI* ui);
    // Commands of other capture modes, kept for their menus; they do nothing.
    void OnImportFromWendrelDraw();
    void OnUpdateImportFromWendrelDraw(GUT_CmdUI* ui);
    void OnGrabberSelectDevice() {}
    void OnUpdateGrabberSelectDevice(GUT_CmdUI*) {}
    void OnGrabberWithoutUI() {}
    void OnUpdateGrabberWithoutUI(GUT_CmdUI*) {}
    void OnGrabberWithUI() {}
    void OnUpdateGrabberWithUI(GUT_CmdUI*) {}
    void OnTwainMode() {}
    void OnUpdateTwainMode(GUT_CmdUI*) {}
    void OnVfwMode() {}
    void OnUpdateVfwMode(GUT_CmdUI*) {}
    void OnMuteSound() {}
    void OnUpdateMuteSound(GUT_CmdUI*) {}
    // Blank cells in a drawing element, asked for with the create-cell
    // dialog for one cell.
    void OnDopeSheetAddUnNamedCell();
    void OnUpdateDopeSheetAddUnNamedCell(GUT_CmdUI* ui);
    // Clear, offered on an empty cell.
    void OnRemoveBlankFrame();
    void OnUpdateRemoveBlankFrame(GUT_CmdUI* ui);
    // The in-place editor on the current cell.
    void OnEditCell();
    void OnUpdateEditCell(GUT_CmdUI* ui);

public:
    // The sheet's paste through the paste redirector.
    bool updatePasteStrategy(GUT_CmdUI* ui) override;
    void pasteStrategy() override;
    // The clipboard's cells from the current cell on, with the progress
    // window; true when anything was pasted.
    bool Paste(bool asNewObject);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void MoveToLevel(bool next);
    // One element of a kind under the unique form of the name.
    void AddElement(const char* name, int kind, int factoryValue);
    void AddFxElement(const char* name, int effectType);
    // Enabled on a drawing, image, media or page element whose selection
    // holds cells.
    void EnableWhenExposed(GUT_CmdUI* ui) const;

    DS_DopeSheetViewImpl* m_logic = nullptr; // owned
    bool m_selectionUpdatePending = false;
    bool m_pendingEnsureVisible = false;
    int m_timerTicks = 0;
    DS_StaticLightTableControl* m_lightTable = nullptr;
    // The page-element layer the last Current Layer command chose.
};
