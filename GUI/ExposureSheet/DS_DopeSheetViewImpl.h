#pragma once

// DS_DopeSheetViewImpl: the logic behind the exposure-sheet window. It
// builds the window's inside (the grid, the element list, the static-light-
// table strip, the tool bar), keeps the grid in step with the scene model,
// and carries the grid's selection into the application-wide cell iterator
// and back. Everything runs on the GUI thread; every programmatic change of
// the grid's size, current cell or selection is made with its signals
// blocked, so the grid raises no event for it.

#include "GUI/ColorPanels/Picker/CUI_ColorPickerListener.h"
#include "GUI/ExposureSheet/DS_LumwickGridObservable.h"
#include "Service/Persistence/AS_DopeSheetObserverInterface.h"
#include "Service/Color/CM_ColorId_t.h"
#include "Service/Color/CM_PaletteListObserverInterface.h"
#include "Service/Scene/AS_CellIteratorObserverInterface.h"

#include <QObject>
#include <QPointer>

#include <memory>
#include <string>
#include <vector>

class AS_DopeSheetCellIterator;
class AS_DopeSheetLevelObj;
class AS_SoundLevel;
class AS_CellIterator;
class UT_TWAIN;
class CAnimationSetObj;
class CDopeSheetObj;
class CDopeSheetView;
class DS_StaticLightTableControl;
class MMX_MediaSoundPlayer;
class CQVXListBox;
class CThumbnailDrawingMgr;
class DS_RefreshThumbSys;
class DS_ButtonBar;
class DS_DopeSheetGrid;
class DS_SLTListBox;
class QLabel;
class UT_Command;
class UT_String;
class QSplitter;
class QTimer;

class DS_DopeSheetViewImpl : public QObject,
                             public CM_ColorEditorObserverInterface,
                             public AS_DopeSheetObserverInterface,
                             public AS_CellIteratorObserverInterface,
                             public DS_LumwickGridObserverInterface,
                             public CUI_ColorPickerListener
{
    Q_OBJECT

public:
    DS_DopeSheetViewImpl();
    ~DS_DopeSheetViewImpl() override;

    void SetOwnerWindow(CDopeSheetView* window) { m_owner = window; }
    CDopeSheetView* GetOwnerWindow() const { return m_owner; }
    void SetShowElementList(bool show) { m_showElementList = show; }
    void SetShowStaticLightTable(bool show) { m_showStaticLightTable = show; }

    // Builds the window's widgets and registers with the model.
    void CreateDopeSheetView();
    void Register();
    void UnRegister();
    bool IsRegistered() const { return m_registered; }

    void OnUpdateDopeSheetObj(const AS_DopeSheetUpdateData& data) override;
    void UpdateForDopeSheet(const AS_DopeSheetUpdateData& data);
    void UpdateForLevel(const AS_DopeSheetUpdateData& data);
    void OnUpdateCellIterator(const AS_CellIteratorObserverData& data) override;
    void OnUpdateLumwickGrid(const DS_LumwickGridUpdateData& data) override;
    // A palette colour changed: with thumbnails shown, the current cell's
    // picture when its drawing uses the colour, and the refresh list.
    void OnUpdateColorEditor(const CM_ColorUpdateData& data) override;

    // The grid's frame count.
    void UpdateGrid();
    void AddMissingFrames();
    // The grid's element columns again from the current scene.
    void InternalUpdate();
    // Shows the model's selection in the grid.
    void UpdateSelection(bool ensureVisible);
    // Takes the grid's selection into the model.
    void SelectionChange();
    void ReloadListBox();
    void UpdateOneElement(AS_DopeSheetLevelObj* level);
    void UpdateAllElement(const AS_DopeSheetCellIterator& cells);
    // The current element's colour back to its kind's and its width to 100
    // (display settings, not undoable); the other observers are told.
    void DefaultElementColor();
    // Every stored column width forgotten, the grid's columns re-fitted.
    void ResetWidth();
    // Opens the program's colour picker on the current element's colour,
    // with this object listening; each pick becomes the element's colour
    // (display settings, not undoable), its width kept.
    void ChangeColorUI();
    void OnColorPickerChange(const CM_SingleVersionColor& colour) override;
    void OnAdvancedColorPickerClosed(const CM_SingleVersionColor&) override {}
    void OnColorTypeChange(bool) override {}
    // The drawing view's static light table, which the strip fills.
    void SetLightTableCtrl(DS_StaticLightTableControl* control);
    DS_StaticLightTableControl* GetLightTableCtrl() const { return m_lightTable; }

    // Why a refresh list is built: thumbnails switched, grid rebuilt, the
    // grid asked, a palette colour changed.
    enum refreshThumbType { eThumbnailsSwitched = 0, eGridRebuilt = 1, eGridAsked = 2, eColorChanged = 4 };
    // The refresh queue again, outwards from the current cell.
    void UpdateRefreshList(int type, const CM_ColorId_t& color);
    void AddToRefreshListTail(AS_COVisIdx column, long frame, AS_DopeSheetCellIterator* cells, int type,
                              const CM_ColorId_t& color);
    // One timer step: the current cell and at most one queued cell.
    void UpdateRandomThumbnail();
    void UpdateAllunSynchronizedThumbnails();
    void UpdateCurrentThumbnail(int column, int frame, bool force);
    void ResetThumbnails(int column);
    // Pins the drawings of the selection on the static light table.
    bool SendSelectionToSLT();
    // Thumbnails on or off: the waveforms first, the rows' height, the
    // pictures and the refresh timer.
    void DopeSheetShowBmp(bool show);
    // The display toggles: each is kept in the project's display settings,
    // which then count as modified.
    void DopeSheetShowBmp();
    void DopeSheetShowLevelName();
    void DopeSheetExposureWithText();

    // In DS_DopeSheetViewImpl_GridEvents.cpp: what the grid's and the
    // element list's events ask for, each edit one undo step. Indices are
    // composition indices unless named columns.
    void DopeSheetGridReorder(const char* label, int from, int to);
    void DopeSheetListReorder(int from, int to);
    // The current cell's label, or to the end of its hold; a lip-sync name
    // in a sound element.
    void RenameCell(const UT_String& label, bool renameExposure);
    void HideShowColumn(const std::vector<DopeSheetLevelId>& ids, bool show, const UT_String& label);
    // The hold starting at or over `startFrame` in the column made to end
    // at `lastFrame`.
    void DragExposureCallBack(int column, long startFrame, int, long lastFrame);
    // A drag of the selected cells, run to its end as one undo step named
    // by the kind of drop; nothing when the selection cannot be edited.
    void StartCellDrag();
    // Whether every selected element can be edited over the selected frames.
    bool IsEditable() const;
    // Whether every selected element shows nothing over the selected frames;
    // elements without cells (pegs, cameras, effects) never count as empty.
    bool IsEmpty() const;
    // The cells of the running or last drag.
    const AS_CellIterator* GetDragSourceCells() const { return m_dragSource.get(); }
    // A drop onto the grid (DS_DopeSheetViewImpl_Drops.cpp): cells and
    // library files at once, one undo step; files from the desktop are
    // kept and imported by DropExtFile once the drag has ended.
    void DropDrag(const DS_LumwickGridUpdateData& data);
    bool HasPendingFileDrop() const { return m_pendingFileDrop != nullptr; }
    static const char* const kDropUndoLabel;
    // The grid's current cell moved to the element, at the current frame.
    void ScrollToLevel(int index);
    // A sound the sound-buffer factory knows, at the current cell of the
    // current sound element.
    void ImportSound(const UT_String& name);

    // In DS_DopeSheetViewImpl_Imports.cpp: files chosen by the user brought
    // in at the current cell through the program's file importer, each
    // import one "Insert Files" step; what the importer refused is listed
    // at the end. False when nothing was imported.
    static constexpr unsigned kIllustratorFamily = 50;
    bool DopeSheetImportImages();
    // The keying dialog's pictures, each keyed by its saved sets, into the
    // current image element one frame after the other, one undo step.
    bool DopeSheetImportImagesWithKeying();
    bool DopeSheetImportMovie();
    bool DopeSheetImportFromPlugin();
    // Into the current sound element; true when a file was chosen.
    bool DopeSheetImportSound();
    // One sound file as a new sound element.
    bool DopeSheetImportSoundAsNewLayer();
    // Scanned images into the current image element, or into a new one;
    // without a scanner source nothing happens.
    void DopeSheetTWAINAcquire(bool newElement);
    void DopeSheetTWAINAcquireVectorize(bool newElement);
    // The scanner source chosen from a list of the connected ones.
    void DopeSheetTWAINSelectSource();
    // The connection to the scanners, made at the first use; null when the
    // platform serves none.
    UT_TWAIN* GetScannerSource();
    // Whether a bitmap vectoriser is installed; without one the vectorising
    // imports tell the user and change nothing.
    static bool IsVectorizationAvailable();
    static void ReportVectorizationUnavailable();
    // Picture files chosen in the import-and-vectorize dialog, vectorised
    // at the current cell (into a new vector element first when asked);
    // without a vectoriser it says so and changes nothing.
    void DopeSheetImportVectorize(bool newElement);
    // One picture vectorised as a texture at the current cell; into the
    // current page element when asked.
    void DopeSheetImportVectorizeWithTexture(bool intoPage);
    // Every bitmap drawing of the current level into a new vector element
    // with the same placement and timing, one undo step; false, with the
    // user told, when the level holds none.
    bool DopeSheetVectorizeBitmapLevel();
    // A companion app's project (Wendrel or the tablet app; the archive
    // tells which) rendered at the camera's size, one drawing per cell from
    // the current one, as one undo step. A file that yields nothing says
    // so and changes nothing.
    bool DopeSheetImportCompanionProject();

    // The options the sheet's cell commands pass: the defaults, so that an
    // element's own transform keys go with its cells, inserting, and
    // removing closing the gap.
    static DD_DropMode CellCommandMode();
    // Runs a command of the current scene's cells, timing or order through
    // the project's undo manager; it records a step only when the scene's
    // stored form changed, so a command that finds nothing to do is no step,
    // and its undo gives the scene's keys back as they were.
    static bool RunChanging(UT_Command& command, const UT_String& label);

    // Queries for the window's update handlers (DS_DopeSheetViewImpl_Queries.cpp);
    // none moves the current cell, so that showing a menu changes nothing.
    bool IsSelection() const { return true; }
    int GetNumberOfElements() const;
    // The current element is the last exposure-sheet column.
    bool IsLastElement() const;
    int GetCurrentElementIndex() const;
    bool OnlyOneCellSelected() const;
    bool SelectionWithCells() const;
    bool IsVectorColumn() const;
    bool IsBitmapColumn() const;
    bool IsMultipleVectorColumn() const;
    // Drawing, image, media or page element.
    bool IsCellLevelColumn() const;
    bool IsSoundColumn() const;
    bool IsMediaColumn() const;
    bool IsClonable() const;
    bool HasCurrentPageElement() const;
    bool HasDrawing() const;
    // The length of the hold at the selection's top-left cell, 0 off a
    // named-cell element.
    int GetCurrentExposure() const;
    bool SelectionIsEditable() const { return IsEditable(); }
    bool IsFrameDeepCopyEnabled() const;
    // Does nothing: the sound editor opens from the application's command.
    void EditSound() {}

    // Exposure operations (DS_DopeSheetViewImpl_Exposure.cpp), each one
    // undo step; a precondition that fails changes nothing.
    void AddExposure();
    void RemoveExposure();
    // A negative length asks for one.
    void DopeSheetAddExposure(int frames);
    // The drawing above or at the selection's top runs down to its bottom,
    // or to a frame asked for when one drawn cell is selected.
    // False when there was nothing to extend: no drawing, or no cell past its block.
    bool SetExposureTo();
    void UpdateSetExposureTo(bool& enabled, bool& oneCell) const;
    void CreateCycle(int cycles);
    bool CanExtendMedia() const;
    void MediaExtend();
    // Blank frames across every column at `frame`.
    void DopeSheetAddFrame(unsigned count, int frame, bool flag);
    // Cells at the selection, or one frame below it.
    void DopeSheetAddEmptyCell(const DD_DropMode& mode, unsigned count, bool atSelection);
    void DopeSheetCreateNamedCell(const DD_DropMode& mode, unsigned count, bool atSelection);
    // A new page with its drawing after the current frame (or the scene's
    // last one, as core flag 42 says).
    void DopeSheetCreateCellAndDrawing(const DD_DropMode& mode, unsigned count, bool atSelection);
    // `count` elements of a kind under `name`, made unique by the caller,
    // before the current one.
    void DopeSheetAddLevel(unsigned count, const UT_String& name, int kind, int factoryValue);
    void DopeSheetAddFxLevel(unsigned count, const UT_String& name, int effectType);
    void CloneColumn();
    // The selected frames again below them, as many times as the main
    // window's multiplier says, with new drawings copied from theirs.
    void FrameDeepCopy();
    // The current element one step or all the way towards the front (its
    // column index grows) or the back; each name is the opposite of the
    // command that calls it, as the command table has it.
    void ElementSendBackward();
    void ElementBringForward();
    void ElementSendToBack();
    void ElementBringToFront();

    // Clipboard, clearing and deletion (DS_DopeSheetViewImpl_Clipboard.cpp).
    void Copy();
    void Cut();
    // The clipboard's cells from the current cell on; true when anything
    // was pasted.
    bool Paste(bool asNewObject);
    void DopeSheetClearDrawing();
    void RemoveCellAndDrawing(const DD_DropMode& mode);
    void ClearAutoAnimation(const DD_DropMode& mode);
    // The selected cells (or a drag's source cells) removed, the element's
    // keys going with them.
    void DopeSheetDeleteCell(bool selection, DD_DropMode mode, bool notify);
    void DopeSheetDeleteElement();

    // Sound and lip-sync (DS_DopeSheetViewImpl_Sound.cpp).
    bool IsSoundPlaying() const;
    // All players, or every clip of the current sound element.
    void StopSound(bool all);
    // The clip under the selection's top frame, up to its bottom frame.
    void OnPlaySound(bool);
    // The sound inside the current media element; a new request replaces
    // the one playing.
    void PlayMediaSoundPlayer();
    void StopMediaSoundPlayer();
    bool IsMediaSoundPlaying() const;
    // Selects in the grid the clip at the current cell, from its start or to its end.
    void SelectCurrentSound(bool fromBeginning, bool toEnd);
    UT_String GetSelectedSoundName() const;
    bool CellContainsSound() const { return !GetSelectedSoundName().empty(); }
    void RemoveSound();
    bool IsLipSyncValid() const;
    bool IsLipSyncActive() const;
    void ActiveLipSync();
    void RecomputeLipSync();
    void SetUserLipSync(int code);
    // The current sound element's mouth shapes mapped onto the drawings of
    // a drawing element, one frame each.
    void ApplyLipSyncMapping();

    // Notes, names, visibility and locks (DS_DopeSheetViewImpl_Names.cpp).
    void InsertCellAnnotation();
    void InsertLevelAnnotation();
    UT_String GetLevelAnnotation() const;
    // The note of the cell at an exposure-sheet column and frame; empty off
    // drawing and media elements.
    UT_String GetCellAnnotation(int column, int frame) const;
    void DopeSheetRenameLevel();
    void DopeSheetRenameCell();
    // Hiding keeps at least one column.
    void HideCurrent();
    void HideAllOthers();
    void ShowAll();
    // Whether every drawing the selection shows has one lock state (also
    // when it shows none), and that state.
    bool CheckLockSelection(bool& locked) const;
    void LockDrawing();
    // The drawings of the selected elements whose library templates changed,
    // ticked by the user in a check list, take their templates' content as
    // one step.
    void UpdateDrawingsFromTemplate();
    // A column resized: its element's width in the display settings.
    void ChangeColWidth(int column, int width);

    CThumbnailDrawingMgr* GetThumbnailManager() const { return m_thumbnails.get(); }
    DS_RefreshThumbSys* GetRefreshList() const { return m_refreshList.get(); }
    DS_DopeSheetGrid* GetGrid() const { return m_grid; }
    CQVXListBox* GetElementList() const { return m_elementList; }
    QTimer* GetRefreshTimer() const { return m_refreshTimer; }
    bool IsDoDrag() const { return m_dragInProgress; }
    int GetNbFrame() const;
    CDopeSheetObj* GetCurrentDopeSheet() const;
    // The project's name, unique among the current scene's element names.
    UT_String BuildNextLevelName() const;
    int GetVisibleNumber() const;
    bool GetShowThumbnails() const { return m_showThumbnails; }
    bool GetExposureWithText() const { return m_exposureWithText; }
    bool GetShowElementName() const { return m_showElementName; }
    bool GetShowNotes() const { return m_showNotes; }
    bool GetShowElementList() const { return m_showElementList; }
    bool GetShowStaticLightTable() const { return m_showStaticLightTable; }
    DS_SLTListBox* GetStaticLightTableList() const { return m_sltList; }
    DS_ButtonBar* GetToolBar() const { return m_toolBar; }

public slots:
    // Imports the desktop files the last drop left.
    void DropExtFile();

private:
    // Desktop files dropped onto the grid, waiting for the drag to end.
    struct PendingFileDrop
    {
        std::vector<UT_String> files;
        CAnimationSetObj* project = nullptr;
        const void* order = nullptr; // the scene's composition order, compared only
        DD_DropMode mode = DD_DropMode::DrawingTimingOnly();
        AS_COVisIdx target{AS_COVisIdx::eGroup3, -1};
        long frame = 0;
        bool insertElements = false;
        bool openedMark = false;
    };
    // After a drop that ended no drag of this sheet: the grid again, the
    // target cell selected when it lies within the selection's corner.
    void FinishDrop(AS_COVisIdx target, long frame);
    CAnimationSetObj* Project() const;
    void DispatchGridEvent(const DS_LumwickGridUpdateData& data);
    void SwitchLevel(int from, int to, const UT_String& label, bool excludeSelf);
    void ComputeCurrentWaveForm(AS_SoundLevel* sound);
    // The dropped block selected at the place a drop of this sheet's drag
    // recorded.
    void SelectDroppedBlock();
    // A new element for an acquisition, first in the sheet, its first cell
    // at the current frame made current.
    void AddImportElement(const char* name, int kind, const char* undoLabel);
    // Says that no scanner could be found, and where scanners come from.
    void ReportNoScanner();
    void EnableMediaLinks();

    QPointer<QLabel> m_pageLabel;
    std::unique_ptr<CThumbnailDrawingMgr> m_thumbnails;
    std::unique_ptr<DS_RefreshThumbSys> m_refreshList;
    CDopeSheetView* m_owner = nullptr;
    bool m_showThumbnails = false;
    bool m_showElementList = false;
    bool m_showStaticLightTable = false;
    bool m_exposureWithText = true;
    bool m_showElementName = true;
    bool m_showNotes = true;
    DS_ButtonBar* m_toolBar = nullptr;
    QPointer<QSplitter> m_verticalSplitter;
    QSplitter* m_horizontalSplitter = nullptr;
    QPointer<DS_DopeSheetGrid> m_grid;
    CQVXListBox* m_elementList = nullptr;
    DS_SLTListBox* m_sltList = nullptr;
    QTimer* m_refreshTimer;
    bool m_registered = false;
    // The project registered with, so unregistering finds it after a switch.
    CAnimationSetObj* m_registeredProject = nullptr;
    bool m_dragInProgress = false;
    // A drag of this sheet runs: its drop records where it landed.
    bool m_deferDrop = false;
    bool m_dropDone = false;
    bool m_sourceDeleted = false;
    DD_DropMode m_dragDropOptions = DD_DropMode::DrawingTimingOnly();
    std::unique_ptr<AS_CellIterator> m_dragSource;
    AS_COVisIdx m_pendingDrop{AS_COVisIdx::eGroup3, -1};
    long m_pendingDropFrame = -1;
    std::unique_ptr<PendingFileDrop> m_pendingFileDrop;
    DS_StaticLightTableControl* m_lightTable = nullptr;
    int m_refreshListScene = -1;
    std::unique_ptr<MMX_MediaSoundPlayer> m_mediaSoundPlayer;
};
