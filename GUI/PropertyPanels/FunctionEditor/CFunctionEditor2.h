#pragma once

// CFunctionEditor2: the controller and central widget of the function-curve
// editor. It shows one animation function of the current level (a peg or an
// element level with peg functions, a bone, the camera) in its curve view,
// follows the current level and the model's notifications, and turns every
// gesture in the view into one undoable document command: before an edit it
// keeps a copy of the model function, and to commit it puts that copy back
// into the level and hands the edited function to the command, whose
// reverse restores the copy.

#include "GUI/PropertyPanels/FunctionEditor/C1DValuesDlg.h"
#include "GUI/PropertyPanels/FunctionEditor/CValuesDlg.h"
#include "GUI/PropertyPanels/FunctionEditor/NUI_FECommon.h"
#include "GUI/ScenePlanning/SPO_SettingsObserverInterface.h"
#include "Service/Persistence/AS_DopeSheetObserverInterface.h"
#include "Service/Scene/AS_CellIteratorObserverInterface.h"
#include "Service/Scene/SP_FunctionKinds.h"
#include "Service/UtilitiesSrv/UT_String.h"

#include <QWidget>

#include <memory>

class AS_DopeSheetLevelObj;
class C3DFunction;
class CAnimationSetObj;
class CCurvePickerDlg;
class CCurveTypeDlg;
class CFunctionAdapterBase;
class CFunctionBase;
class C2DPoint;
class CFunctionPoint;
class CProjectionDlg;
class CReshapeDlg;
class CRuler;
class CToolsDlg;
class CViewArea;
class PR_Preferences;
class QCheckBox;
class QScrollBar;
class QSlider;
class QVBoxLayout;
class SPO_SettingsMgr;

// What the editor shows: a kind of function of a level, through an adapter
// over the level's function box.
struct CFunctionSpec
{
    AS_DopeSheetLevelObj* level = nullptr;
    enSPFunctionType kind = eSPFctNone;
    std::unique_ptr<CFunctionAdapterBase> adapter;
    AS_DopeSheetUpdateData notification;
    UT_String title;
    UT_String horizontalLabel;
    UT_String verticalLabel;
};

class CFunctionEditor2 : public QWidget,
                         public AS_CellIteratorObserverInterface,
                         public AS_DopeSheetObserverInterface,
                         public SPO_SettingsObserverInterface
{
    Q_OBJECT

public:
    // The tool groups of the editor's window.
    enum enToolsGroup : int {
        eToolsGroupTools = 0,
        eToolsGroupCurvePicker = 1,
        eToolsGroupCurveType = 2,
        eToolsGroupReshape = 3,
        eToolsGroupProjection = 4,
    };

    // The window makes the widgets around the graph; any may be missing.
    CFunctionEditor2(CAnimationSetObj* set, SPO_SettingsMgr* settings, QWidget* window, CToolsDlg* tools = nullptr,
                     CCurvePickerDlg* picker = nullptr, CCurveTypeDlg* curveType = nullptr,
                     CReshapeDlg* reshape = nullptr, CProjectionDlg* projection = nullptr,
                     QCheckBox* syncFrame = nullptr, QCheckBox* constantSegment = nullptr,
                     CValuesDlg* values = nullptr, C1DValuesDlg* values1D = nullptr);
    ~CFunctionEditor2() override;
    // Whether it follows the current frame, as it also stores it when it goes.
    void StoreSettings() const;

    void AddObservers();
    void RemoveObservers();
    bool IsObserving() const { return m_observing; }

    void InitForLevel(AS_DopeSheetLevelObj* level);
    void ResetForCurrent(bool resetHorizontal, bool resetVertical);
    void RefreshWindowName();
    void ReflectProjection(int projection);
    double DtoF(double v) const;
    double FtoD(double v) const;
    void GetPrefCoordinateString(UT_String& label) const;

    // The target now.
    enSPFunctionType GetCurveKind() const { return m_target.kind; }
    AS_DopeSheetLevelObj* GetLevel() const { return m_target.level; }
    CFunctionAdapterBase* GetAdapter() const { return m_target.adapter.get(); }
    const CFunctionSpec& GetTarget() const { return m_target; }
    const UT_String& GetTitle() const { return m_target.title; }
    CViewArea* GetViewArea() const { return m_view; }
    CRuler* GetRuler() const { return m_ruler; }
    int GetStartFrame() const { return m_startFrame; }
    int GetProjection() const { return m_projection; }
    bool Is1DMode() const { return m_oneDimensional; }
    bool IsScalarKind() const { return m_scalarKind; }
    bool IsConverting() const { return m_conversion; }
    short GetDisplayedUnit() const { return m_displayedUnit; }
    bool GetSyncFrame() const { return m_syncFrame; }
    void SetSyncFrame(bool on) { m_syncFrame = on; }
    int GetFallbackWidth() const { return m_fallbackWidth; }
    const CFunctionBase* GetBackupFunction() const { return m_backupFunction.get(); }

    // Key-frame editing and frame synchronisation.
    void AddKeyPoint();
    void DeleteKeyPoint();
    void LockInTime(bool& locked);
    void UniformKeyFrame(bool left, bool right);
    void RefreshControls();
    // Enables the reshape presets the shown function and selection allow.
    void RefreshReshapeButtons();
    // The segment of the selection, by the number of its left key.
    bool GetSegRightMostKeyPointId(short& segment);
    // The value the constant preset holds: the selected key's or handle's,
    // or the curve's at the selected frame.
    bool GetReshapeConstantValue(double& value);
    void SyncFrame();
    // False, after taking the empty set-up, when the edited level is no
    // longer in its scene's composition order (a command run without
    // notices may have deleted it).
    bool CheckTarget();
    // Every refusal of the editor beeps through here; the count is for tests
    // (the offscreen platform's beep is silent).
    static void Beep();
    static int BeepCount();
    void InitScrollbars();
    QScrollBar* GetHScrollBar() const { return m_hScroll; }
    QScrollBar* GetVScrollBar() const { return m_vScroll; }
    QSlider* GetHSlider() const { return m_hSlider; }
    QSlider* GetVSlider() const { return m_vSlider; }
    int GetCurrentTool() const { return m_currentTool; }
    bool IsTemporaryGrabber() const { return m_temporaryGrabber; }

    // Commits: the copy of the model function taken before an edit, and the
    // edit turned into one undoable step.
    void BackupFunction(bool deleteOld);
    void ApplyChanges(bool keyEdit);
    // The target's curve stores the same bytes as the copy taken before the edit.
    bool TargetEqualsBackup() const;

    // Called by the curve view around every change of the function during a
    // drag, and at its end.
    void ViewAreaSelectionWillMove(bool movingKey);
    void ViewAreaSelectionHasMoved(bool movingKey);
    void ViewAreaSelectionEndMove(bool movingKey);

    // Observers.
    void OnUpdateDopeSheetObj(const AS_DopeSheetUpdateData& data) override;
    void OnUpdateCellIterator(const AS_CellIteratorObserverData& data) override;
    void OnUpdateSPSettings(const SPO_SettingsUpdateData&) override {}

public slots:
    void OnToolBtnClicked(NUI_FECommon::enFEDTools_t tool);
    void OnCurveChanged(enSPFunctionType kind);
    void OnCurveTypeChanged(int index);
    void OnProjectionChanged(int projection);
    void OnReshapeClicked(int shape, bool applyToAllSegments);
    void OnHScrollBarValueChanged(int value);
    void OnVScrollBarValueChanged(int value);
    void OnHSliderValueChanged(int value);
    void OnVSliderValueChanged(int value);
    void OnViewAreaSelChanged(uint kind);
    void OnViewAreaExpand();
    // Tab on a selected key: into the value field, its text selected.
    void OnViewAreaTab();
    void OnValuesChanged(CValuesDlg::enFields_t field, double value);
    void On1DValuesChanged(C1DValuesDlg::enFields_t field, double value);
    void OnCheckBoxSyncFrame();
    void OnCheckBoxConstantKeyframe();
    void OnUndo();
    void OnRedo();
    void OnClear();
    void OnResetCanvasTransform();
    void OnResetCanvasCenter();
    void OnResetCanvasZoom();
    void OnCenterOnMouse();
    void OnShowHideGrid();
    void OnCanvasZoomIn();
    void OnCanvasZoomOut();
    void OnAddRightKeyframe();
    void OnAddLeftKeyframe();
    void OnAddBothKeyframe();
    void OnUniformLeftKeyframe();
    void OnUniformRightKeyframe();

protected:
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    void ShowTool(enToolsGroup group, bool show);
    void UpdateFrameValue(double frame, double value);
    void OnSelChangedFunctionEditor(unsigned int type);
    void OnSelChanged1DEditor(unsigned int type);
    void DisplayFunctionEditorValues(int pointNumber, CFunctionPoint* key);
    // Places the handle at the typed length and angle, kept on its side of
    // the key, and reads back where the adapter left it.
    void MoveControlPoint(short id, CFunctionPoint* key, double& length, double& angle, bool left);
    // A handle's length and angle from its key, in the displayed units.
    void HandleFields(const CFunctionPoint& key, const C2DPoint& handle, double& length, double& angle) const;
    void ShowFrameAndValue(double frame, double value);
    void ShowHandleFieldsNone(bool left, bool right);
    void AddKeyframesBeside(bool left, bool right);
    // The key-frame channels of the shown kind on a level with peg functions.
    bool Channels(bool& motion, bool& rotation, bool& scale, bool& skew, bool& velocity, bool& pivot) const;
    int LevelIndex() const;
    void InitEmpty();
    void InitForScaling(bool horizontal);
    void InitForScalar(enSPFunctionType kind);
    void InitForPath(enSPFunctionType kind);
    void InitForFOV();
    // Steps shared by the set-ups once the adapter exists.
    void FinishSetup(enSPFunctionType kind, std::unique_ptr<CFunctionAdapterBase> adapter, int notificationKind,
                     const UT_String& verticalLabel, bool oneDimensional, bool scalarKind);
    void SetCurveTypes(bool enabled, bool interpolation, bool spline, bool velocity);
    void OnInitDialogFunctionEditor();
    void OnInitDialog1DEditor();
    UT_String AngleLabel() const;
    void ApplyPeg(bool keyEdit);
    void ApplyCamera();
    void ApplyBone();
    void Broadcast();
    CAnimationSetObj* Project() const;

    CAnimationSetObj* m_set;
    SPO_SettingsMgr* m_settings;
    QWidget* m_window;
    bool m_firstReset = true;
    bool m_applying = false;
    bool m_observing = false;
    CFunctionSpec m_target;
    float m_pathOffset[3] = {0.0f, 0.0f, 0.0f};
    bool m_curveTypeEnabled = false;
    bool m_curveInterpolation = false;
    bool m_curveSpline = true;
    bool m_curveVelocity = false;
    int m_fallbackWidth = 10;
    std::unique_ptr<CFunctionBase> m_backupFunction;
    std::unique_ptr<C3DFunction> m_backupPath;
    int m_startFrame = 0;
    int m_selectionFrame = 0;
    bool m_oneDimensional = false;
    bool m_angleConversion = false;
    bool m_conversion = false;
    bool m_scalarKind = false;
    bool m_syncFrame = true;
    short m_storedUnit = 0;
    short m_displayedUnit = 0;
    float m_projectionOffset = 0.0f;
    bool m_snapPending = false;
    CToolsDlg* m_tools = nullptr;
    CCurvePickerDlg* m_picker = nullptr;
    CRuler* m_ruler = nullptr;
    QScrollBar* m_hScroll = nullptr;
    QScrollBar* m_vScroll = nullptr;
    QSlider* m_hSlider = nullptr;
    QSlider* m_vSlider = nullptr;
    CViewArea* m_view = nullptr;
    QCheckBox* m_constantBox = nullptr;
    QCheckBox* m_syncBox = nullptr;
    CReshapeDlg* m_reshape = nullptr;
    CValuesDlg* m_values = nullptr;
    CCurveTypeDlg* m_curveType = nullptr;
    CProjectionDlg* m_projectionDlg = nullptr;
    C1DValuesDlg* m_values1D = nullptr;
    bool m_temporaryGrabber = false;
    int m_currentTool = NUI_FECommon::eFEDSelect;
    int m_toolToRestore = NUI_FECommon::eFEDSelect;
    int m_projection = 0;
    PR_Preferences* m_preferences;
    enSPFunctionType m_lastKind = eSPFctNone;
    QVBoxLayout* m_layout = nullptr;
};
