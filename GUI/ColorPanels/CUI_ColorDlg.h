/*
 * Joins one Qt panel to the pens, the palette list, the tint dialogs and the colour picker.
 * Control enters from two sides: slots run for user actions, and the overridden interface methods
 * run when one of those sources reports a change. Both sides share the same state, namely the
 * palette list pointer, the current palette and colour ids and a few flags. That state starts out
 * null or at placeholder values, so code running before a document is set must cope with it.
 */
#pragma once

// CUI_ColorDlg: the colour panel ("forms/CUI_PaletteEditor.ui", window 15).
// A palette chooser, a style chooser and the chosen palette's colours; the
// current colour is the current pen's colour for the whole program. It edits
// the current scene's palette list itself and registers the reverse colour
// command for each change, and carries out what undo and redo announce on
// the palette list, so that they come back to the palette and colour they
// concern.

#include "GUI/ColorPanels/CUI_TintOffsetDlg.h"
#include "GUI/ColorPanels/Picker/CUI_ColorPickerListener.h"
#include "GUI/Windows/GUT_PropertyPanel.h"
#include "Service/Color/CM_ColorId_t.h"
#include "Service/Color/CM_PaletteListObserverInterface.h"
#include "Service/Drawing/GR_PenStyleObservable.h"

class CM_Palette;
class CM_PaletteList;
class CUI_ColorListBox;
class GUT_ActionComboBox;
class GUT_CmdUI;
class QAbstractButton;
class QMenu;
class QToolButton;
class UT_Command;
class UT_UndoRedoManager;

// The Qt panel base has to stay first in this list, because moc expects the QObject-derived class
// before the plain interfaces.
class CUI_ColorDlg : public GUT_PropertyPanel,
                     public GR_PenStyleObserverInterface,
                     public CUI_TintOffsetDlgInterface,
                     public CUI_TintBlendDlgInterface,
                     public CM_PaletteListObserverInterface,
                     public CUI_ColorPickerListener
{
    Q_OBJECT

public:
    CUI_ColorDlg(QWidget* parent, const char* name);
    ~CUI_ColorDlg() override;
    static void RegisterWidget();

    void FinishCreate() override;
    // Does nothing, so calling it never brings the display up to date.
    void Refresh() override {}
    void SetWorkingDoc(QUI_DocumentInterface* doc) override;
    void OnUpdateDopeSheetObj(const AS_DopeSheetUpdateData& data) override;

    void OnColorPickerChange(const CM_SingleVersionColor& colour) override;
    // The colour passed on closing is ignored; a picked colour has to arrive through
    // OnColorPickerChange.
    void OnAdvancedColorPickerClosed(const CM_SingleVersionColor&) override {}
    void OnColorTypeChange(bool gradient) override;
    void OnUpdatePenstyleEditor(const OB_PenStyleUpdateData& data) override;
    bool SupportGradient() const { return true; }
    void OnUpdatePaletteList(const CM_PaletteListData& data) override;

    // The tint dialog's calls: the untinted copy, the parameters, and
    // whether the user accepted (once) or only previews.
    void OnTintOffset(CM_Palette* source, CM_TintOffsetParam& param, bool final) override;
    // Since source is untinted, percent is measured from the original colours: a preview at 10
    // followed by one at 20 means 20 percent, not 20 on top of 10.
    void OnTintBlend(CM_Palette* source, const CM_Rgba& colour, int percent, bool final) override;

    // Null until a list has been set, so callers must check the result.
    CM_PaletteList* GetPaletteList() const { return m_list; }
    // Returns a reference to the member, so the value changes with the selection. Copy the id if
    // it has to outlast a palette change.
    CM_ColorId_t const& GetCurrentPaletteId() const { return m_paletteId; }
    CM_ColorId_t const& GetCurrentColorId() const { return m_colorId; }
    CUI_ColorListBox* GetColorList() const { return m_colors; }
    GUT_ActionComboBox* GetPaletteChooser() const { return m_paletteChooser; }
    GUT_ActionComboBox* GetStyleChooser() const { return m_styleChooser; }
    QMenu* GetContextMenu() const { return m_menu; }

public slots:
    void OnAddColor();
    void OnRemoveColor();
    void OnUpdateRemoveColor(GUT_CmdUI* io_cmdUI);
    void OnAddTexture();
    void OnShowColorPicker();
    void OnShowHideColorName();
    void OnUpdateShowHideColorName(GUT_CmdUI* cmdUI);
    void OnRenameStyle();
    // A signal that carries a bool, such as triggered(bool), would put its checked state into
    // bNewPalette if connected directly; the default applies only when no argument is passed.
    void OnRenamePalette(bool bNewPalette = false);
    void OnUpdateRenameStyle(GUT_CmdUI* cmdUI);
    void OnUpdateRenamePalette(GUT_CmdUI* cmdUI);
    void OnTintOffsetDlg();
    void OnUpdateTintOffsetDlg(GUT_CmdUI* cmdUI);
    void OnTintBlendDlg();
    void OnUpdateTintBlendDlg(GUT_CmdUI* cmdUI);
    void OnSelchangePaletteName(int i_sel);
    void OnSelchangePaletteTypeName(int row);
    void OnAddPalette();
    void OnDuplicateStyle();
    void OnDuplicatePalette();
    void OnDeleteStyle();
    void OnDeletePalette();
    void OnExportPalette();
    void OnImportPalette();
    void OnUpdateDeleteStyle(GUT_CmdUI* cmdUI);
    void OnUpdateDuplicateStyle(GUT_CmdUI* cmdUI);
    void OnUpdateDeletePalette(GUT_CmdUI* cmdUI);
    void OnUpdateDuplicatePalette(GUT_CmdUI* cmdUI);
    void OnUpdateExportPalette(GUT_CmdUI* cmdUI);
    void OnUpdateImportPalette(GUT_CmdUI* cmdUI);
    void OnShowContextMenu();
    void OnSelChange();
    void OnColorClicked();
    void OnItemActivated();

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void InitNewPalettes(CM_PaletteList* list);
    void UpdatePalette();
    void UpdateType();
    void SetFirstPaletteColor();
    void SetCurSel(bool raiseTab);
    void NotifyPicker();
    void OnUpdateButtonUI();
    void BroadcastPenColour(bool apply);
    void BroadcastColourEdit(CM_ColorId_t const& colour);
    void OnShowTextureEdit();
    void Detach();

    void DroppedFromUndo(int row, CM_ColorId_t const& palette);
    // The palette id comes along with the colour id because undo may concern a palette other than
    // the current one.
    void RenameColorFromUndo(CM_ColorId_t const& palette, CM_ColorId_t const& colour);
    void EditColorFromUndo(CM_ColorId_t const& palette, CM_ColorId_t const& colour);
    void RemoveColorFromUndo(CM_ColorId_t const& palette, CM_ColorId_t const& colour);
    void RemoveCorrectionColorFromUndo(CM_ColorId_t const& palette, CM_ColorId_t const& colour);

    CM_Palette* CurrentPalette() const;
    bool HasPalettes() const;
    // The command must restore the state before the change, so its old values have to be captured
    // before the list is edited.
    void Register(UT_Command* reverse, const QString& label);
    // The edit-pending rule: one "Edit Colour" step for a run of changes.
    void RegisterPendingEdit();

    QToolButton* m_contextButton = nullptr;
    GUT_ActionComboBox* m_styleChooser = nullptr;
    GUT_ActionComboBox* m_paletteChooser = nullptr;
    CUI_ColorListBox* m_colors = nullptr;
    QAbstractButton* m_addButton = nullptr;
    QAbstractButton* m_removeButton = nullptr;
    QMenu* m_menu = nullptr;
    // Counts per panel object from 1, independently of what the palette list already holds.
    int m_paletteCounter = 1;
    int m_styleCounter = 1;
    CM_ColorId_t m_paletteId{std::int64_t(0)};
    // Starts at -1 while m_paletteId starts at 0, so the two differ at first and no palette counts
    // as already shown.
    CM_ColorId_t m_shownPaletteId{std::int64_t(-1)};
    CM_ColorId_t m_colorId{std::int64_t(0)};
    CM_PaletteList* m_list = nullptr;
    UT_UndoRedoManager* m_undo = nullptr;
    // Unlike the other flags this starts true. With one step per run, dragging through 30 colours
    // leaves a single undo step that returns to the colour before the drag.
    bool m_editPending = true;
    int m_colorCounter = 1;
    bool m_gradientMode = false;
    QAbstractButton* m_showNamesButton = nullptr;
    bool m_clicked = false;
    bool m_selectionChanged = false;
    // Starts false because construction alone registers nothing here; an observer still registered
    // after its destruction would be called through a dangling pointer.
    bool m_observingPens = false;
};
