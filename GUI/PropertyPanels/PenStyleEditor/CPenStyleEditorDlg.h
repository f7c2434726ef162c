#pragma once

// CPenStyleEditorDlg: the Pen panel ("forms/DUI_PenStyleEditor.ui"). It lists
// the project's pens, edits the current pen's widths, smoothing and tip
// shape, and publishes that pen to the drawing tools through the global
// pen-style observable, which it also observes. Every change goes through
// PenStyleCommand or EditPenListCommand; one slider drag is one "Edit Pen"
// step. While a line tool is chosen it edits the line style: shapes are
// fixed and nothing is recorded for undo. Which row is selected is a
// CPenStyleSelection's: the program's, which follows the project whether or
// not the panel is made, or one of the panel's own.

#include "GUI/DrawingTools/PenStyleCommand.h"
#include "GUI/Windows/GUT_PropertyPanel.h"
#include "Service/Drawing/CPenStyle.h"
#include "Service/Drawing/GR_PenStyleObservable.h"

#include <QPointer>

#include <memory>

class CPenSizeListBox;
class CPenStyleEditorView;
class CPenStyleList;
class CPenStyleSelection;
class DT_DrawingToolManager;
class GQL_ShapeComboBox;
class GQL_ShapeTableWidget;
class QAbstractButton;
class QAbstractSlider;
class QIntValidator;
class QLabel;
class QLineEdit;
class QTableWidgetItem;
class UT_UndoRedoManager;

class CPenStyleEditorDlg : public GUT_PropertyPanel, public CPenStyleEditorIntr, public GR_PenStyleObserverInterface
{
    Q_OBJECT

public:
    CPenStyleEditorDlg(QWidget* parent, const char* name);
    ~CPenStyleEditorDlg() override;

    // Registers the panel and every class its form names with the widget
    // factory.
    static void RegisterWidget();

    void FinishCreate() override;
    void Refresh() override {}
    void SetWorkingDoc(QUI_DocumentInterface* doc) override;
    void OnUpdatePenstyleEditor(const OB_PenStyleUpdateData& data) override;
    void OnDeleteCommandExecute(int index) override;
    void OnAddCommandExecute(const CPenStyle& pen, int index) override;

    // Shows and changes `selection`, already following the project, in
    // place of a selection of the panel's own that it starts itself. Given
    // before the panel is attached to a project.
    void SetSelection(CPenStyleSelection* selection);
    // The manager whose tool decides line-style mode; without one
    // OnDrawingToolChanged does nothing.
    void SetDrawingToolManager(DT_DrawingToolManager* manager);
    // The pencil, ellipse, rectangle and line tools draw line styles.
    static bool IsLineStyleTool(int toolId);

    const CPenStyle& GetWorkingPen() const { return m_pen; }
    int GetCurrentIndex() const;
    bool IsLineStyleMode() const;
    OB_PenStyleUpdateData::Status GetEditPhase() const { return m_phase; }
    CPenSizeListBox* GetListBox() const { return m_listBox; }
    GQL_ShapeTableWidget* GetShapeTable() const { return m_shapeTable; }

public slots:
    void EndMinSliderEdit();
    void EndMaxSliderEdit();
    void EndSmoothSliderEdit();
    void OnMinSliderEdit(int);
    void OnMaxSliderEdit(int);
    void OnSmoothSliderEdit(int);
    void OnMinEdit();
    void OnMaxEdit();
    void OnSmoothEdit();
    void OnSelChange();
    void OnNewPen();
    void OnDeletePen();
    void OnDrawingToolChanged();
    void OnBrushShapeChanged(int index);
    void OnItemClicked(QTableWidgetItem* item);

protected:
    // A slider takes the wheel only while it has the focus; otherwise the
    // wheel scrolls the panel.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Notify();
    void RefreshUI();
    // A slider's new value: one undo step of its own unless the handle is
    // being dragged (a wheel notch, an arrow key, a click in the groove).
    void SliderEdit(const QAbstractSlider* slider);
    // A drag's release; nothing when no drag step came before it.
    void EndSliderEdit();
    void UpdatePreviewLabel();
    void DoEditWithCommand(bool sliding, bool ending);
    void ApplyMinimum(unsigned value);
    void ApplyMaximum(unsigned value);
    // Reads the field through its validator; false (and the old value put
    // back) unless the text is acceptable.
    bool ReadField(QLineEdit* field, QIntValidator* validator, unsigned shown, unsigned& value);
    void CopyRowIntoWorkingPen();
    // The selection shown; the panel's own is made at the first need.
    CPenStyleSelection& Selection();
    AS_DopeSheetId CurrentSceneId() const;
    bool ListEditing() const;

    CPenStyleList* m_penList = nullptr;
    CPenStyle m_pen;
    CPenSizeListBox* m_listBox = nullptr;
    QPointer<CPenStyleSelection> m_selection;
    std::unique_ptr<CPenStyleSelection> m_ownSelection;
    OB_PenStyleUpdateData::Status m_phase = OB_PenStyleUpdateData::Status(0);
    QAbstractSlider* m_minSlider = nullptr;
    QAbstractSlider* m_maxSlider = nullptr;
    QAbstractSlider* m_smoothSlider = nullptr;
    QLineEdit* m_minLineEdit = nullptr;
    QLineEdit* m_maxLineEdit = nullptr;
    QLineEdit* m_smoothLineEdit = nullptr;
    QIntValidator* m_minValidator = nullptr;
    QIntValidator* m_maxValidator = nullptr;
    QIntValidator* m_smoothValidator = nullptr;
    QAbstractButton* m_removeButton = nullptr;
    QLabel* m_previewLabel = nullptr;
    CPenStyleEditorView* m_preview = nullptr;
    GQL_ShapeComboBox* m_shapeCombo = nullptr;
    GQL_ShapeTableWidget* m_shapeTable = nullptr;
    UT_UndoRedoManager* m_undo = nullptr;
    unsigned m_fadeColour = 0;
    bool m_observing = false;
};
