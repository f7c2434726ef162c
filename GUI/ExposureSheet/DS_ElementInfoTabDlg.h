#pragma once

// DS_ElementInfoTabDlg: the Cells panel, drawn as the form
// "forms/DS_ElementInfoTabDlg.ui". It shows the drawing element and the
// frames selected in the exposure sheet, puts another of the element's
// drawings into those cells by name or with a slider over the element's
// drawing names (a whole drag is one "Rename Cell" step), and previews the
// chosen drawing.

#include "GUI/Windows/GUT_PropertyPanel.h"
#include "Service/Persistence/AS_DrawingKey.h"
#include "Service/UtilitiesSrv/UT_String.h"

#include <QPointer>

#include <cstdint>
#include <memory>
#include <vector>

class AS_DopeSheetDrawingObj;
class AS_DrawingLevelObj;
class CAnimationSetObj;
class QCheckBox;
class QLabel;
class QLineEdit;
class QSlider;
class QTimer;
class SR_BitMapCanvasQImage;
class SR_BitMapRenderer;
class UT_Command;

class DS_ElementInfoTabDlg : public GUT_PropertyPanel
{
    Q_OBJECT

public:
    DS_ElementInfoTabDlg(QWidget* parent, const char* name);
    ~DS_ElementInfoTabDlg() override;

    void FinishCreate() override;
    void SetWorkingDoc(QUI_DocumentInterface* doc) override;
    void Refresh() override { Refresh(true); }
    void Refresh(bool rebuild);
    void RefreshForFrameChange() override;

    // How often the preview was rendered, for tests and benchmarks.
    int PreviewRenders() const { return m_previewRenders; }

    // Makes the form's class known to the widget factory.
    static void RegisterWidget();

public slots:
    void OnFrameSliderPressed();
    void OnFrameSliderChange(int value);
    void OnFrameSliderReleased();
    void OnNameChange();
    void OnShowStateChanged(int state);
    void UpdatePreview();

private:
    void Enable();
    bool IsSelectionValid(AS_DrawingLevelObj*& level, AS_DopeSheetDrawingObj*& drawing, int& length,
                          int& frame) const;
    void BuildDrawingNames();
    void UpdateSlider(const UT_String& name);
    void UpdateEdit();
    // Puts the name into the cells the panel acts on; with addUndo the
    // change (or the drag it ends) becomes one undo step.
    void Notify(bool, bool addUndo, const UT_String& name);
    void ClearPreview();

    CAnimationSetObj* m_set = nullptr;
    QPointer<QSlider> m_slider;
    QPointer<QLineEdit> m_drawingName;
    QPointer<QLabel> m_preview;
    QPointer<QLabel> m_frameNb;
    QPointer<QLabel> m_elementName;
    QPointer<QCheckBox> m_showPreview;
    QTimer* m_previewTimer = nullptr;
    std::unique_ptr<SR_BitMapCanvasQImage> m_canvas;
    std::unique_ptr<SR_BitMapRenderer> m_renderer;
    bool m_busy = false;
    std::vector<UT_String> m_names;
    AS_DrawingLevelObj* m_level = nullptr;
    AS_DopeSheetDrawingObj* m_drawing = nullptr;
    // The preview finds its record again by id: some commands replace
    // records without telling observers.
    std::int32_t m_drawingId = -1; // no drawing
    std::unique_ptr<UT_Command> m_pendingReverse;
    bool m_enabled = true;
    bool m_sliding = false;
    int m_length = 0;
    UT_String m_currentName;
    std::uint64_t m_previewStamp;
    AS_DrawingKey m_previewKey;
    int m_previewRenders = 0;
};
