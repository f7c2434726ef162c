/*
 * Edits one animation function of the current level at a time. InitForLevel and OnCurveChanged
 * choose the level and the kind, FinishSetup keeps an adapter on the level's own function, and
 * ResetForCurrent shows it in the view. Fields, buttons and drags change that function in place;
 * ApplyChanges then compares it with the copy kept by BackupFunction, gives the copy back to the
 * level and runs a command that sets the edited function, so undo knows both states. m_applying
 * mutes notifications while such a command runs. Each commit must end with a new backup, or the
 * next edit has no earlier state to return to.
 */
#include "GUI/PropertyPanels/FunctionEditor/CFunctionEditor2.h"

#include "GUI/PropertyPanels/FunctionEditor/CCurvePickerDlg.h"
#include "GUI/PropertyPanels/FunctionEditor/CProjectionDlg.h"
#include "GUI/PropertyPanels/FunctionEditor/CReshapeDlg.h"
#include "GUI/PropertyPanels/FunctionEditor/CRuler.h"
#include "GUI/PropertyPanels/FunctionEditor/CToolsDlg.h"
#include "GUI/PropertyPanels/FunctionEditor/CViewArea.h"
#include "GUI/PropertyPanels/FunctionEditor/NUI_FunctionEditorWnd.h"
#include "GUI/Resources/PR_Preferences.h"
#include "GUI/Resources/RM_RenderResource.h"
#include "GUI/ScenePlanning/SP_Keyframe.h"
#include "GUI/Windows/Commands/GUT_NullTarget.h"
#include "GUI/Windows/QUI_AppServices.h"
#include "GUI/Windows/Commands/GUT_NumericalData.h"
#include "Service/Commands/DC_CameraCommands.h"
#include "Service/Commands/DC_UpdateBoneCommand.h"
#include "Service/Commands/DC_UpdatePegCommand.h"
#include "Service/Functions/C3DFunction.h"
#include "Service/Functions/C3DFunctionAdapter.h"
#include "Service/Functions/CFunctionAdapter.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/DB_ByteVectorFile.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_BoneLevelObj.h"
#include "Service/Scene/AS_CameraLevelObj.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_DopeSheetLevelObj.h"
#include "Service/Scene/AS_DopeSheetObservable.h"
#include "Service/Scene/AS_PegLevelBase.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "GUI/Windows/Commands/GUT_ConfigGUI.h"
#include "Service/UtilitiesSrv/UT_ComplexCommand.h"
#include "Service/UtilitiesSrv/UT_Config.h"
#include "Service/UtilitiesSrv/UT_LoadString.h"

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QSlider>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr double kPi = 3.141592653589793;
// Typed values are held within this many stored units of zero.
constexpr double kTypedValueLimit = 100000.0;

// Meant for numbers already converted to stored units: 250000 becomes 100000 and -250000 becomes
// -100000.
double LimitTypedValue(double v)
{
    return std::clamp(v, -kTypedValueLimit, kTypedValueLimit);
}

UT_String Tr(const char* text)
{
    return UT_String(QCoreApplication::translate("CFunctionEditor2", text));
}

AS_PegLevelBase* PegOf(AS_DopeSheetLevelObj* level)
{
    return dynamic_cast<AS_PegLevelBase*>(level);
}

// The level type is tested before the cast, and the cast can still give null, so callers test the
// pointer and do not rely on the type alone.
AS_BoneLevelObj* BoneOf(AS_DopeSheetLevelObj* level)
{
    return level && level->GetLevelType() == eBoneLevel ? dynamic_cast<AS_BoneLevelObj*>(level) : nullptr;
}

AS_CameraLevelObj* CameraOf(AS_DopeSheetLevelObj* level)
{
    return level && level->GetLevelType() == eCameraLevel ? dynamic_cast<AS_CameraLevelObj*>(level) : nullptr;
}

// Levels that carry peg functions: vector, bitmap, peg, media link, skeleton.
bool HasPegFunctions(AS_DopeSheetLevelObj* level)
{
    if (!level)
        return false;
    switch (level->GetLevelType()) {
    case eVectorDrawingLevel:
    case eBitmapLevel:
    case ePegLevel:
    case eMediaLinkLevel:
    // The type is not enough: the level must also be an AS_PegLevelBase. Because of this test,
    // callers that got true here use the result of PegOf without checking it for null.
    case eSkeletonLevel: return PegOf(level) != nullptr;
    default: return false;
    }
}

// RefreshWindowName replaces %S with the level's name by plain text replacement, not by a
// printf-style call. The strings are also the keys for translation, double spaces included, so a
// changed string no longer finds its translation.
const char* TitleOf(enSPFunctionType kind)
{
    switch (kind) {
    case eSPFctVScale: return "Function Editor - Vertical Scale (%S)";
    case eSPFctHScale: return "Function Editor - Horizontal Scale (%S)";
    case eSPFctRotation: return "Function Editor - Rotation (%S)";
    case eSPFctSkewing: return "Function Editor - Skewing (%S)";
    case eSPFctVelocity: return "Function Editor - Velocity (%S)";
    case eSPFctFOV: return "Function Editor - FOV (%S)";
    case eSPFctMotionPath: return "1D Editor - Motion Path (%S)";
    case eSPFctPivotPath: return "1D Editor - Pivot Point (%S)";
    case eSPFctHPosition: return "Function Editor - Position X  (%S)";
    case eSPFctVPosition: return "Function Editor - Position Y  (%S)";
    case eSPFctLength: return "Function Editor - Length  (%S)";
    default: return "Function Editor";
    }
}

QString WhatsThis(const char* key)
{
    const std::string table = UT_W2S(GUT_GUIConfig::GetString(GUT_ConfigGUI::eHelpStringsTable));
    return UT_LoadString(UT_String(key), table.c_str()).ToQString();
}

// No function gives no copy. An empty backup later makes the apply functions return without
// running a command.
std::unique_ptr<CFunctionBase> Copy(CFunctionBase* function)
{
    return function ? function->Duplicate(true) : nullptr;
}

std::unique_ptr<C3DFunction> Copy(C3DFunction* path)
{
    return path ? path->Duplicate(true) : nullptr;
}

// What a function stores, to tell an edit from a click that moved nothing.
std::vector<unsigned char> StoredBytes(const CPersistentObjBase* object)
{
    if (!object)
        return {};
    // The object is written to memory as it would be saved, so two functions are equal when their
    // saved forms are. A null object gives an empty vector, and two of those would compare equal;
    // TargetEqualsBackup therefore tests its pointers before it compares bytes.
    DB_ByteVectorFile file;
    CPersistentStore store(&file, true);
    object->Store(store);
    return file.Take();
}

// Covers the five scalar functions of a peg. The two paths are of another type, C3DFunction, and
// callers handle them before they come here; for them and for kinds a peg lacks the result is
// null.
CFunctionBase* PegFunction(AS_PegLevelBase& peg, enSPFunctionType kind)
{
    switch (kind) {
    case eSPFctVScale: return peg.GetPegScaleNS();
    case eSPFctHScale: return peg.GetPegScaleEW();
    case eSPFctRotation: return peg.GetPegRotationAngle();
    case eSPFctSkewing: return peg.GetPegSkewingAngle();
    case eSPFctVelocity: return peg.GetPegVelocity();
    default: return nullptr;
    }
}

// Puts the function into the peg and passes back what the setter returns, which ApplyPeg takes as
// the edited function. For a kind not listed the given function is destroyed on return and nothing
// is set, so call it with the five scalar kinds only.
std::unique_ptr<CFunctionBase> SetPegFunction(AS_PegLevelBase& peg, enSPFunctionType kind,
                                              std::unique_ptr<CFunctionBase> function)
{
    switch (kind) {
    case eSPFctVScale: return peg.SetPegScaleNS(std::move(function));
    case eSPFctHScale: return peg.SetPegScaleEW(std::move(function));
    case eSPFctRotation: return peg.SetPegRotationAngle(std::move(function));
    case eSPFctSkewing: return peg.SetPegSkewingAngle(std::move(function));
    case eSPFctVelocity: return peg.SetPegVelocity(std::move(function));
    default: return nullptr;
    }
}

// Gives the box that holds the function and not the function itself, because ApplyBone has to take
// the function out and put another one in. Null when the bone has no common part or the kind is
// not one of the four.
CFunctionBox* BoneBox(AS_BoneLevelObj& bone, enSPFunctionType kind)
{
    AS_CommonBoneLevel* common = bone.GetCommon();
    if (!common)
        return nullptr;
    switch (kind) {
    case eSPFctRotation: return common->GetRotationAngleBox();
    case eSPFctHPosition: return common->GetPositionXBox();
    case eSPFctVPosition: return common->GetPositionYBox();
    case eSPFctLength: return common->GetLengthBox();
    default: return nullptr;
    }
}

} // namespace

// A copy of the bone's function of the kind; none for a kind a bone lacks.
CFunctionBase* GetDuplicateFunctionFromLevel(AS_BoneLevelObj* bone, enSPFunctionType kind)
{
    CFunctionBox* box = bone ? BoneBox(*bone, kind) : nullptr;
    // Ownership passes to the caller with the raw pointer; the callers in this editor put it into
    // a unique_ptr at once.
    return box && box->Get() ? box->Get()->Duplicate(true).release() : nullptr;
}

// Connects the controls it is handed, each of which may be null, builds the view with its scroll
// bars and sliders, and sets itself up for the current level. It does not listen to the scene yet;
// that starts with AddObservers.
CFunctionEditor2::CFunctionEditor2(CAnimationSetObj* set, SPO_SettingsMgr* settings, QWidget* window, CToolsDlg* tools,
                                   CCurvePickerDlg* picker, CCurveTypeDlg* curveType, CReshapeDlg* reshape,
                                   CProjectionDlg* projection, QCheckBox* syncFrame, QCheckBox* constantSegment,
                                   CValuesDlg* values, C1DValuesDlg* values1D)
    : QWidget(window)
    , m_set(set)
    , m_settings(settings)
    , m_window(window)
    , m_tools(tools)
    , m_picker(picker)
    , m_constantBox(constantSegment)
    , m_syncBox(syncFrame)
    , m_reshape(reshape)
    , m_values(values)
    , m_curveType(curveType)
    , m_projectionDlg(projection)
    , m_values1D(values1D)
    , m_preferences(PR_Preferences::GetInstance())
{
    setObjectName(QStringLiteral("CFunctionEditor2"));
    setFocusPolicy(Qt::StrongFocus);
    m_selectionFrame = AS_GlobalCellIteratorObservable::GetInstance().GetCurrentFrame();
    m_syncFrame = m_preferences->LoadUserPref(UT_String("Scene"), UT_String("SyncFrame"), 1) != 0;
    if (m_syncBox)
        m_syncBox->setChecked(m_syncFrame);

    if (m_tools)
        connect(m_tools, &CToolsDlg::ToolBtnClicked, this, &CFunctionEditor2::OnToolBtnClicked);
    if (m_picker)
        connect(m_picker, &CCurvePickerDlg::CurveSelected, this, &CFunctionEditor2::OnCurveChanged);
    if (m_curveType) {
        // activated comes from the user's choice alone, so filling the list and selecting the type
        // in OnInitDialogFunctionEditor does not come back here as an edit.
        connect(m_curveType, QOverload<int>::of(&QComboBox::activated), this, &CFunctionEditor2::OnCurveTypeChanged);
        m_curveType->setWhatsThis(WhatsThis("IDS_WHATSTHIS_F1DE_CURVETYPE"));
    }
    if (m_syncBox)
        connect(m_syncBox, &QCheckBox::clicked, this, &CFunctionEditor2::OnCheckBoxSyncFrame);
    // clicked, unlike toggled, is not sent by setChecked. The many places that show a key's
    // constant flag therefore do not write it back into the function.
    if (m_constantBox)
        connect(m_constantBox, &QCheckBox::clicked, this, &CFunctionEditor2::OnCheckBoxConstantKeyframe);
    if (m_reshape) {
        connect(m_reshape, &CReshapeDlg::ReshapeClicked, this, &CFunctionEditor2::OnReshapeClicked);
        m_reshape->setWhatsThis(WhatsThis("IDS_WHATSTHIS_F1DE_RESHAPE"));
    }
    if (m_projectionDlg)
        connect(m_projectionDlg, &CProjectionDlg::pressed, this, &CFunctionEditor2::OnProjectionChanged);
    if (m_values)
        connect(m_values, &CValuesDlg::ValuesChanged, this, &CFunctionEditor2::OnValuesChanged);
    if (m_values1D)
        connect(m_values1D, &C1DValuesDlg::ValuesChanged, this, &CFunctionEditor2::On1DValuesChanged);

    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_layout->setSizeConstraint(QLayout::SetNoConstraint);
    auto* grid = new QGridLayout;
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    m_ruler = new CRuler(CRuler::eBoth, this, "ruler");
    m_view = new CViewArea(m_ruler, this, "viewArea");
    m_view->setMinimumSize(120, 80);
    // A layout inside the view stretches the ruler over the whole of it, so the two share one area
    // instead of lying side by side.
    auto* overlay = new QVBoxLayout(m_view);
    overlay->setContentsMargins(0, 0, 0, 0);
    overlay->setSpacing(0);
    overlay->addWidget(m_ruler);
    grid->addWidget(m_view, 0, 0);

    auto* bottom = new QHBoxLayout;
    bottom->setContentsMargins(0, 0, 0, 0);
    bottom->setSpacing(0);
    m_hScroll = new QScrollBar(Qt::Horizontal, this);
    m_hScroll->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_hSlider = new QSlider(Qt::Horizontal, this);
    m_hSlider->setFixedWidth(100);
    bottom->addWidget(m_hScroll);
    bottom->addWidget(m_hSlider);
    grid->addLayout(bottom, 1, 0);

    auto* side = new QVBoxLayout;
    side->setContentsMargins(0, 0, 0, 0);
    side->setSpacing(0);
    m_vScroll = new QScrollBar(Qt::Vertical, this);
    m_vScroll->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    m_vSlider = new QSlider(Qt::Vertical, this);
    m_vSlider->setFixedHeight(100);
    side->addWidget(m_vScroll);
    side->addWidget(m_vSlider);
    grid->addLayout(side, 0, 1);

    auto* magnifier = new QLabel(this);
    magnifier->setPixmap(RM_RenderResource::RM_LoadPixmap(UT_String("icons/magnifier.png")));
    grid->addWidget(magnifier, 1, 1);
    m_layout->addLayout(grid);
    m_layout->addSpacing(0);

    for (QSlider* slider : {m_hSlider, m_vSlider}) {
        // A slider holds the view's scale times 1000: the range is a scale of 0.1 to 2.0, and 1000
        // is a scale of 1. OnHSliderValueChanged, OnVSliderValueChanged and OnViewAreaExpand all
        // depend on this factor.
        slider->setRange(100, 2000);
        slider->setValue(1000);
    }
    for (QScrollBar* bar : {m_hScroll, m_vScroll}) {
        // A scroll bar holds the view's translation in thousandths of the window, so the range
        // reaches one whole window width or height to either side of the centre position 0.
        bar->setRange(-1000, 1000);
        bar->setValue(0);
    }
    // Connected after the ranges and values above are set, so that setting them does not run the
    // handlers on a view that has no window yet.
    connect(m_view, &CViewArea::ViewAreaSelChanged, this, &CFunctionEditor2::OnViewAreaSelChanged);
    connect(m_view, &CViewArea::ViewAreaExpand, this, &CFunctionEditor2::OnViewAreaExpand);
    connect(m_hScroll, &QScrollBar::valueChanged, this, &CFunctionEditor2::OnHScrollBarValueChanged);
    connect(m_vScroll, &QScrollBar::valueChanged, this, &CFunctionEditor2::OnVScrollBarValueChanged);
    connect(m_hSlider, &QSlider::valueChanged, this, &CFunctionEditor2::OnHSliderValueChanged);
    connect(m_vSlider, &QSlider::valueChanged, this, &CFunctionEditor2::OnVSliderValueChanged);

    // The view needs a window before InitForLevel, since ResetForCurrent reads the window back and
    // keeps the parts it does not reset.
    m_view->SetWindowPosition(0, 0, 10, 10);
    m_view->AdjustWindowPosition();
    InitForLevel(AS_GlobalCellIteratorObservable::GetInstance().GetCurrentLevelPtr());
}

CFunctionEditor2::~CFunctionEditor2()
{
    // Leaves the observer lists first, so that no notification can reach the editor while it is
    // being taken apart.
    if (m_observing)
        RemoveObservers();
    // The view holds a plain pointer to the adapter and, being a child widget, lives until after
    // this body. It has to let go of the adapter before the adapter is destroyed.
    m_view->SetAdapter(nullptr);
    m_target.adapter.reset();
    m_backupFunction.reset();
    m_backupPath.reset();
    // Must come before m_preferences is cleared, because StoreSettings does nothing without it.
    StoreSettings();
    m_set = nullptr;
    m_preferences = nullptr;
}

void CFunctionEditor2::StoreSettings() const
{
    if (m_preferences)
        m_preferences->StoreUserPref(UT_String("Scene"), UT_String("SyncFrame"), int(m_syncFrame ? 1 : 0));
}

CAnimationSetObj* CFunctionEditor2::Project() const
{
    return m_set;
}

// Listens to two sources: the proxy that reports changes in the scenes, and the cell iterator that
// reports the current level and frame. The flag tells the destructor whether to unregister; it
// does not stop a second call from registering again, so pair each call with RemoveObservers.
void CFunctionEditor2::AddObservers()
{
    if (m_set && m_set->GetDopeSheetNotifProxy())
        m_set->GetDopeSheetNotifProxy()->AddObserver(this);
    AS_GlobalCellIteratorObservable::GetInstance().AddObserver(this);
    m_observing = true;
}

void CFunctionEditor2::RemoveObservers()
{
    if (m_set && m_set->GetDopeSheetNotifProxy())
        m_set->GetDopeSheetNotifProxy()->RemoveObserver(this);
    AS_GlobalCellIteratorObservable::GetInstance().RemoveObserver(this);
    m_observing = false;
}

// Choosing the target.

void CFunctionEditor2::InitForLevel(AS_DopeSheetLevelObj* level)
{
    // For a peg or bone that is already the target, the adapter and the window stay as they are,
    // so a refresh after a notification does not disturb what the user is looking at. Only a
    // different level picks its function from m_lastKind. A camera and an empty target are set up
    // anew each time.
    const bool changed = level != m_target.level;
    m_target.level = level;
    if (HasPegFunctions(level)) {
        AS_PegLevelBase* peg = PegOf(level);
        // Refilling the picker selects the default item of its set. ResetForCurrent, at the end of
        // this function, selects the kind that is really shown.
        if (m_picker)
            m_picker->EnableCurvePicker(true,
                                        level->GetLevelType() == ePegLevel ? CCurvePickerDlg::eCurveSetPeg
                                                                           : CCurvePickerDlg::eCurveSetLevel,
                                        peg->GetProportionalScaling());
        m_startFrame = peg->GetFirstKeyframe();
        // Used by ResetForCurrent when there is no adapter to take a width from. It raises the
        // width to at least 10 frames, so 0 here means just that minimum.
        m_fallbackWidth = 0;
        // Proportional scaling can be switched on while the vertical scale is shown. That curve is
        // then no longer offered, so the horizontal one replaces it, even though the level is
        // still the same.
        if (peg->GetProportionalScaling() && m_lastKind == eSPFctVScale) {
            InitForScaling(true);
            m_lastKind = eSPFctHScale;
        } else if (changed) {
            // The kind last shown carries over to the next level, so a user who steps through pegs
            // stays on, say, rotation. Kinds a peg does not have, such as a bone's length, fall to
            // the motion path.
            switch (m_lastKind) {
            case eSPFctVScale: InitForScaling(false); break;
            case eSPFctHScale: InitForScaling(true); break;
            case eSPFctRotation:
            case eSPFctSkewing:
            case eSPFctVelocity: InitForScalar(m_lastKind); break;
            case eSPFctPivotPath: InitForPath(eSPFctPivotPath); break;
            default: InitForPath(eSPFctMotionPath); break;
            }
        }
    } else if (AS_CameraLevelObj* camera = CameraOf(level)) {
        if (m_picker)
            m_picker->EnableCurvePicker(true, CCurvePickerDlg::eCurveSetFOV, false);
        m_startFrame = camera->FirstFrame();
        m_fallbackWidth = camera->IsConstantFOV() ? 0 : camera->GetAnimationRange();
        InitForFOV();
    } else if (AS_BoneLevelObj* bone = BoneOf(level)) {
        if (m_picker)
            m_picker->EnableCurvePicker(true, CCurvePickerDlg::eCurveSetBone, false);
        m_startFrame = bone->GetFirstKeyframe();
        m_fallbackWidth = 0;
        if (changed) {
            // The same carry-over for bones. A peg's skewing or motion path has no counterpart
            // here and falls to rotation. Length goes through InitForScaling, which takes the
            // length box when the level is a bone.
            switch (m_lastKind) {
            case eSPFctHPosition:
            case eSPFctVPosition: InitForScalar(m_lastKind); break;
            case eSPFctLength: InitForScaling(true); break;
            default: InitForScalar(eSPFctRotation); break;
            }
        }
    } else {
        if (m_picker)
            m_picker->EnableCurvePicker(false, CCurvePickerDlg::eCurveSetNone, false);
        m_startFrame = 0;
        m_fallbackWidth = 10;
        InitEmpty();
    }
    ResetForCurrent(changed, changed);
}

void CFunctionEditor2::OnCurveChanged(enSPFunctionType kind)
{
    // Picking the item already shown must not build a new adapter and reset the height of the
    // window.
    if (kind == m_target.kind)
        return;
    switch (kind) {
    case eSPFctNone: InitEmpty(); break;
    case eSPFctVScale: InitForScaling(false); break;
    case eSPFctHScale:
    case eSPFctLength: InitForScaling(true); break;
    case eSPFctRotation:
    case eSPFctSkewing:
    case eSPFctVelocity:
    case eSPFctHPosition:
    case eSPFctVPosition: InitForScalar(kind); break;
    case eSPFctMotionPath:
    case eSPFctPivotPath: InitForPath(kind); break;
    default: break; // the camera's only kind is set up with its level
    }
    // The horizontal window stays, so the same frames remain in sight when the user goes from one
    // curve of a level to another. The vertical one is set again because each kind has its own
    // range of values.
    ResetForCurrent(false, true);
    if (m_layout) {
        // The layout is brought up to date at once so that minimumSizeHint below is current. The
        // editor is widened if it is too narrow and is not narrowed here.
        m_layout->invalidate();
        m_layout->update();
        m_layout->activate();
    }
    if (width() < minimumSizeHint().width())
        resize(minimumSizeHint().width(), height());
}

UT_String CFunctionEditor2::AngleLabel() const
{
    return m_preferences && m_preferences->angleUnit != 0 ? Tr("Radians") : Tr("Degrees");
}

// Keeps the choices until OnInitDialogFunctionEditor passes them to the curve-type list, so the
// setup functions call this before ResetForCurrent runs.
void CFunctionEditor2::SetCurveTypes(bool enabled, bool interpolation, bool spline, bool velocity)
{
    m_curveTypeEnabled = enabled;
    m_curveInterpolation = interpolation;
    m_curveSpline = spline;
    m_curveVelocity = velocity;
}

// The common end of the InitFor functions: it installs the adapter, prepares the notification that
// Broadcast sends after an edit of this kind, notes the peg's offsets and makes the backup. The
// view does not get the new adapter here; ResetForCurrent hands it over once the rulers, the start
// frame and the mode of the view fit the new target.
void CFunctionEditor2::FinishSetup(enSPFunctionType kind, std::unique_ptr<CFunctionAdapterBase> adapter,
                                   int notificationKind, const UT_String& verticalLabel, bool oneDimensional,
                                   bool scalarKind)
{
    m_oneDimensional = oneDimensional;
    m_scalarKind = scalarKind;
    m_target.kind = kind;
    // The assignment below destroys the old adapter, so the view has to drop its pointer to it
    // first.
    m_view->SetAdapter(nullptr);
    m_target.adapter = std::move(adapter);
    m_target.notification = AS_DopeSheetUpdateData();
    m_target.notification.subject = AS_DopeSheetUpdateData::eSceneElementSubject;
    m_target.notification.kind = AS_DopeSheetUpdateData::enNotifKind(notificationKind);
    m_target.notification.level = m_target.level;
    if (m_set && m_set->GetCurrentDopeSheet()) {
        m_target.notification.scene = m_set->GetCurrentDopeSheet();
        m_target.notification.sceneId = m_set->GetCurrentDopeSheet()->GetId();
    }
    // The offsets are kept in the order EW, NS, FB. They are not part of the path: for a motion
    // path one of them is added to whatever is shown and subtracted from whatever is typed. With
    // an offset of 2, a key stored at 3 is shown as 5, before any change of unit.
    m_pathOffset[0] = m_pathOffset[1] = m_pathOffset[2] = 0.0f;
    if (kind == eSPFctMotionPath || kind == eSPFctPivotPath)
        if (AS_PegLevelBase* peg = PegOf(m_target.level)) {
            m_pathOffset[0] = float(peg->GetOffsetEW());
            m_pathOffset[1] = float(peg->GetOffsetNS());
            m_pathOffset[2] = float(peg->GetOffsetFB());
        }
    m_target.horizontalLabel = Tr("Frames");
    m_target.verticalLabel = verticalLabel;
    // Comes last because it reads the level and kind set above. It may also find that the level no
    // longer exists and turn the target into an empty one.
    BackupFunction(true);
}

// Clears the function but leaves m_target.level alone. A camera with a constant field of view
// therefore remains the target, and a later notification about it can bring its curve up.
void CFunctionEditor2::InitEmpty()
{
    m_oneDimensional = false;
    m_scalarKind = false;
    m_target.kind = eSPFctNone;
    m_view->SetAdapter(nullptr);
    m_target.adapter.reset();
    m_pathOffset[0] = m_pathOffset[1] = m_pathOffset[2] = 0.0f;
    m_target.horizontalLabel = Tr("Frames");
    m_target.verticalLabel = UT_String();
    SetCurveTypes(false, false, true, false);
    m_backupFunction.reset();
    m_backupPath.reset();
}

void CFunctionEditor2::InitForScaling(bool horizontal)
{
    AS_DopeSheetLevelObj* level = m_target.level;
    if (HasPegFunctions(level)) {
        AS_PegLevelBase* peg = PegOf(level);
        // Proportional scaling overrides the request, so even a call for the vertical scale opens
        // the horizontal one.
        const bool h = horizontal || peg->GetProportionalScaling();
        CFunctionBox* box = h ? peg->GetPegScaleEWBox() : peg->GetPegScaleNSBox();
        SetCurveTypes(true, false, true, true);
        // The velocity box goes together with the velocity-based curve type allowed above; a
        // bone's length gets neither.
        FinishSetup(h ? eSPFctHScale : eSPFctVScale, std::make_unique<CScaleFunctionAdapter>(box, peg->GetPegVelocityBox()),
                    AS_DopeSheetUpdateData::ePegChanged, Tr(" S"), false, true);
    } else if (AS_BoneLevelObj* bone = BoneOf(level)) {
        SetCurveTypes(false, false, true, false);
        FinishSetup(eSPFctLength, std::make_unique<CScaleFunctionAdapter>(BoneBox(*bone, eSPFctLength), nullptr),
                    AS_DopeSheetUpdateData::eKeyframesChanged, Tr(" S"), false, true);
    }
}

void CFunctionEditor2::InitForScalar(enSPFunctionType kind)
{
    AS_DopeSheetLevelObj* level = m_target.level;
    SetCurveTypes(false, false, true, false);
    if (HasPegFunctions(level)) {
        AS_PegLevelBase* peg = PegOf(level);
        switch (kind) {
        case eSPFctRotation:
            FinishSetup(kind, std::make_unique<CRotationFunctionAdapter>(peg->GetPegRotationAngleBox()),
                        AS_DopeSheetUpdateData::ePegChanged, AngleLabel(), false, true);
            break;
        case eSPFctSkewing:
            FinishSetup(kind, std::make_unique<CShearingFunctionAdapter>(peg->GetPegSkewingAngleBox()),
                        AS_DopeSheetUpdateData::ePegChanged, AngleLabel(), false, true);
            break;
        case eSPFctVelocity:
            FinishSetup(kind, std::make_unique<CVelocityFunctionAdapter>(peg->GetPegVelocityBox()),
                        AS_DopeSheetUpdateData::eSplineChanged, UT_String("%"), false, true);
            break;
        default: break;
        }
        return;
    }
    AS_BoneLevelObj* bone = BoneOf(level);
    if (!bone)
        return;
    switch (kind) {
    case eSPFctRotation:
        FinishSetup(kind, std::make_unique<CRotationFunctionAdapter>(BoneBox(*bone, kind)),
                    AS_DopeSheetUpdateData::eKeyframesChanged, AngleLabel(), false, true);
        break;
    case eSPFctHPosition:
    case eSPFctVPosition: {
        UT_String label;
        GetPrefCoordinateString(label);
        // These two keep the editor's mode and scalar flag as they were.
        FinishSetup(kind, std::make_unique<C2DPositionFunctionAdapter>(BoneBox(*bone, kind)),
                    AS_DopeSheetUpdateData::eKeyframesChanged, label, m_oneDimensional, m_scalarKind);
        // A bone's position borrows the projections of the path editor: 1 gives the labels W and E
        // for the horizontal position, 0 gives S and N for the vertical one. ResetForCurrent
        // passes the number on to ReflectProjection.
        m_projection = kind == eSPFctHPosition ? 1 : 0;
        break;
    }
    default: break;
    }
}

void CFunctionEditor2::InitForPath(enSPFunctionType kind)
{
    if (!HasPegFunctions(m_target.level))
        return;
    AS_PegLevelBase* peg = PegOf(m_target.level);
    C3DFunctionBox* box = kind == eSPFctPivotPath ? peg->GetPegPivotPointBox() : peg->GetPegMotionPathBox();
    UT_String label;
    GetPrefCoordinateString(label);
    SetCurveTypes(false, false, false, false);
    // The X axis is just a start; OnInitDialog1DEditor sets the axis of the chosen projection. The
    // last argument marks a pivot path as scalar, which makes ResetForCurrent hide the
    // lock-in-time button for it.
    FinishSetup(kind, std::make_unique<C3DFunctionAdapter>(box, false, C3DFunctionAdapter::eX),
                AS_DopeSheetUpdateData::ePegChanged, label, true, kind == eSPFctPivotPath);
}

void CFunctionEditor2::InitForFOV()
{
    AS_CameraLevelObj* camera = CameraOf(m_target.level);
    if (!camera)
        return;
    // A constant field of view is a single number without keys, so there is no curve to show.
    if (camera->IsConstantFOV()) {
        InitEmpty();
        return;
    }
    SetCurveTypes(false, false, true, false);
    FinishSetup(eSPFctFOV, std::make_unique<CFOVFunctionAdapter>(camera->GetFOVBox()),
                AS_DopeSheetUpdateData::eCameraFieldOfViewChanged, AngleLabel(), false, true);
}

// Resetting the view.

void CFunctionEditor2::ResetForCurrent(bool resetHorizontal, bool resetVertical)
{
    const enSPFunctionType kind = m_target.kind;
    // None is not remembered. Passing over a level without functions therefore does not lose the
    // kind the user was working on.
    if (kind != eSPFctNone)
        m_lastKind = kind;
    // All conversion is switched off first, and the setup for the kind switches on what it needs.
    // ReflectProjection turns conversion on but does not clear the angle flag, so a flag left from
    // a rotation would make DtoF and FtoD treat a path's lengths as angles.
    m_angleConversion = false;
    m_conversion = false;
    m_storedUnit = m_displayedUnit = 0;
    m_selectionFrame = AS_GlobalCellIteratorObservable::GetInstance().GetCurrentFrame();
    m_projectionOffset = 0.0f;
    RefreshWindowName();

    const bool shown = kind != eSPFctNone;
    for (QWidget* widget : {static_cast<QWidget*>(m_hScroll), static_cast<QWidget*>(m_vScroll),
                            static_cast<QWidget*>(m_hSlider), static_cast<QWidget*>(m_vSlider)})
        widget->setEnabled(shown);
    if (m_tools) {
        using namespace NUI_FECommon;
        m_tools->EnableButton(eFEDSelect, true);
        m_tools->EnableButton(eFEDGrid, true);
        for (enFEDTools_t tool : {eFEDZoom, eFEDGrabber, eFEDFitToWindow, eFEDLockInTime})
            m_tools->EnableButton(tool, shown);
        // Adding and deleting stay off until a selection shows that there is something to add or
        // delete; see the two OnSelChanged functions.
        m_tools->EnableButton(eFEDAddPoint, false);
        m_tools->EnableButton(eFEDDeletePoint, false);
    }
    // The select tool returns on the first reset and for an empty target. Otherwise the user's
    // tool is kept from one level or curve to the next.
    if (m_firstReset || !shown) {
        m_firstReset = false;
        m_currentTool = NUI_FECommon::eFEDSelect;
    }
    if (m_tools)
        m_tools->ToggleButton(NUI_FECommon::enFEDTools_t(m_currentTool), true);

    m_view->InitArea(false);
    m_view->ActivateHRuler(m_target.horizontalLabel);
    m_view->ActivateVRuler(m_target.verticalLabel);
    m_view->computeMatrices();
    m_view->SetNegPosLabel(false, UT_String(), UT_String());
    // The offset is still 0 at this point. For a motion path ReflectProjection passes the real one
    // when the one-dimensional setup runs below.
    m_view->SetPegOffset(m_projectionOffset);
    m_view->SetStartFrame(m_startFrame);
    m_view->Set1DEditor(m_oneDimensional);
    m_view->SetAdapter(m_target.adapter.get());

    if (m_tools)
        m_tools->ShowButton(NUI_FECommon::eFEDLockInTime, !m_scalarKind);
    if (m_oneDimensional)
        OnInitDialog1DEditor();
    else
        OnInitDialogFunctionEditor();
    // Has to follow the setup above, because OnInitDialogFunctionEditor switches conversion off. A
    // bone's position needs length units and the axis labels of its projection.
    if (kind == eSPFctHPosition || kind == eSPFctVPosition)
        ReflectProjection(m_projection);
    if (m_picker)
        m_picker->SelectCurve(kind);

    // The current window and translation are the starting point, so an axis that is not reset goes
    // back into the view unchanged.
    double x = 0, y = 0, w = 0, h = 0, tx = 0, ty = 0;
    m_view->GetWindowPosition(x, y, w, h);
    m_view->GetTranslate(tx, ty);
    if (resetHorizontal) {
        tx = 0;
        x = m_startFrame;
        if (!m_target.adapter) {
            w = m_fallbackWidth;
        } else {
            CFunctionPointList& keys = m_target.adapter->GetPointList();
            // Frames count from 0, so a last key at frame 23 needs a width of 24. Without keys the
            // old width stays, and anything under 10 frames is raised to 10 below.
            if (!keys.empty())
                w = keys.back()->GetFrame() + 1;
        }
        w = std::max(w, 10.0);
    }
    if (resetVertical) {
        ty = 0;
        y = 0;
        const bool degrees = !m_preferences || m_preferences->angleUnit == 0;
        // Starting heights in the unit the user sees: a rotation gets 360 in degrees or one full
        // turn in radians, a field of view 150 or 2. Using the stored unit here would give a
        // window far too tall when radians are shown.
        switch (kind) {
        case eSPFctVScale:
        case eSPFctHScale:
        case eSPFctLength: h = 5; break;
        case eSPFctRotation:
        case eSPFctSkewing: h = degrees ? 360 : kTwoPi; break;
        case eSPFctVelocity: h = 100; break;
        case eSPFctFOV: h = degrees ? 150 : 2; break;
        case eSPFctMotionPath:
        case eSPFctPivotPath:
        case eSPFctHPosition:
        case eSPFctVPosition: h = 6; break;
        default: h = 10; break;
        }
        if (degrees && (kind == eSPFctRotation || kind == eSPFctSkewing || kind == eSPFctFOV))
            m_view->SetAngleStep(true);
    }
    if (resetHorizontal || resetVertical) {
        m_view->SetTranslate(tx, ty);
        m_view->SetWindowPosition(x, y, w, h);
        // A new level or a new kind of function: the window grows to take
        // in the whole function, so no part of the curve starts out of sight.
        if (resetVertical)
            m_view->AdjustWindowPosition();
        if (resetHorizontal && resetVertical) {
            for (QSlider* slider : {m_hSlider, m_vSlider}) {
                // Blocked, so that the slider handlers do not scale the view in the middle of its
                // setup. OnViewAreaExpand, called below, sets the sliders to the scale the view
                // really has.
                const QSignalBlocker quiet(slider);
                slider->setRange(100, 2000);
                slider->setValue(1000);
            }
            InitScrollbars();
        }
    }
    m_view->SetSelection(m_selectionFrame, 0, false);
    OnViewAreaExpand();
    RefreshControls();
}

void CFunctionEditor2::OnInitDialogFunctionEditor()
{
    if (m_tools)
        m_tools->SetIs1DEditor(false);
    ShowTool(eToolsGroupTools, true);
    ShowTool(eToolsGroupCurvePicker, true);
    ShowTool(eToolsGroupProjection, false);
    RefreshReshapeButtons();
    ShowTool(eToolsGroupReshape, true);
    ShowTool(eToolsGroupCurveType, true);
    if (m_values1D)
        m_values1D->hide();
    if (m_values) {
        m_values->show();
        // The frame field is left out of this loop and stays usable, so a frame can be typed while
        // nothing is selected. The other fields are opened by OnSelChangedFunctionEditor when a
        // key or handle is selected.
        for (int field = CValuesDlg::eFieldValue; field <= CValuesDlg::eFieldAngle2; ++field)
            m_values->EnableField(CValuesDlg::enFields_t(field), false);
        for (int field = CValuesDlg::eFieldFrame; field <= CValuesDlg::eFieldAngle2; ++field)
            m_values->SetField(CValuesDlg::enFields_t(field), 0, true);
    }
    if (m_constantBox)
        m_constantBox->setChecked(false);
    UpdateFrameValue(0, 0);
    if (m_curveType) {
        m_curveType->EnableCurveType(m_curveTypeEnabled, m_curveInterpolation, m_curveSpline, m_curveVelocity);
        if (m_curveTypeEnabled && m_target.adapter)
            m_curveType->SelectCurveType(m_target.adapter->GetCurveType());
    }
    m_conversion = false;
    m_view->SetConversionParameter(false, 0, 0);
    m_view->SetUseAngleForConversion(false);
    const enSPFunctionType kind = m_target.kind;
    // With degrees as the preference, stored and shown numbers are the same and conversion stays
    // off. With radians, DtoF and FtoD convert between units 0 and 1 of UT_Angle, and the view is
    // told the same so that its scale agrees with the fields.
    if ((kind == eSPFctRotation || kind == eSPFctSkewing || kind == eSPFctFOV) && m_preferences
        && m_preferences->angleUnit == 1) {
        m_conversion = true;
        m_angleConversion = true;
        m_storedUnit = 0;
        m_displayedUnit = 1;
        m_view->SetConversionParameter(true, 0, 1);
        m_view->SetUseAngleForConversion(true);
    }
}

void CFunctionEditor2::OnInitDialog1DEditor()
{
    if (m_tools)
        m_tools->SetIs1DEditor(true);
    ShowTool(eToolsGroupTools, true);
    ShowTool(eToolsGroupCurvePicker, true);
    ShowTool(eToolsGroupReshape, false);
    ShowTool(eToolsGroupCurveType, false);
    ShowTool(eToolsGroupProjection, true);
    if (m_values)
        m_values->hide();
    if (m_values1D)
        m_values1D->show();
    const bool pivot = m_target.kind == eSPFctPivotPath;
    if (m_projectionDlg)
        m_projectionDlg->EnableProjection(CProjectionDlg::eProjectionZ, !pivot);
    // A pivot path has no third projection. When that one is left over from a motion path,
    // projection 0 takes its place before it is selected and applied.
    if (pivot && m_projection == 2)
        m_projection = 0;
    if (m_projectionDlg)
        m_projectionDlg->SelectProjection(CProjectionDlg::enProjection_t(m_projection));
    ReflectProjection(m_projection);
}

void CFunctionEditor2::OnProjectionChanged(int projection)
{
    ReflectProjection(projection);
}

// Sets the axis, the labels, the peg's offset and the length unit for a projection: 0 is the Y
// axis, 1 the X axis and 2 the Z axis. A bone's position has no path adapter and takes just the
// labels and the unit. The offset is used for motion paths only; a pivot path keeps the 0 set by
// ResetForCurrent.
void CFunctionEditor2::ReflectProjection(int p)
{
    if (!m_target.adapter)
        return;
    m_projection = p;
    auto* path = dynamic_cast<C3DFunctionAdapter*>(m_target.adapter.get());
    const bool motion = m_target.kind == eSPFctMotionPath;
    switch (p) {
    case 0:
        m_view->SetNegPosLabel(true, Tr(" S"), Tr(" N"));
        if (path)
            path->SetAxis(C3DFunctionAdapter::eY);
        if (motion)
            m_projectionOffset = m_pathOffset[1];
        break;
    case 1:
        m_view->SetNegPosLabel(true, Tr(" W"), Tr(" E"));
        if (path)
            path->SetAxis(C3DFunctionAdapter::eX);
        if (motion)
            m_projectionOffset = m_pathOffset[0];
        break;
    case 2:
        m_view->SetNegPosLabel(true, Tr(" B"), Tr(" F"));
        if (path)
            path->SetAxis(C3DFunctionAdapter::eZ);
        if (motion)
            m_projectionOffset = m_pathOffset[2];
        break;
    default: break;
    }
    // Preferences 0 to 2 are used directly as the unit shown. Any other value means fields, whose
    // unit depends on the axis: 4 for projection 0, 3 for projection 1 and 5 for projection 2.
    // Positions are stored in unit 2, so with preference 2 the conversion changes nothing.
    const int unit = m_preferences ? m_preferences->coordinateUnit : 3;
    short displayed = 0;
    if (unit >= 0 && unit <= 2)
        displayed = short(unit);
    else
        displayed = p == 0 ? 4 : p == 1 ? 3 : 5;
    m_displayedUnit = displayed;
    m_conversion = true;
    m_storedUnit = 2;
    m_view->SetConversionParameter(true, 2, displayed);
    if (motion)
        m_view->SetPegOffset(m_projectionOffset);
    m_view->SetSelection(m_view->GetAbsoluteFrameNumber(), 0, false);
}

void CFunctionEditor2::RefreshWindowName()
{
    // The name goes in after the translation, since the text that still contains %S is the key to
    // translate by.
    QString title = QCoreApplication::translate("CFunctionEditor2", TitleOf(m_target.kind));
    if (m_target.level)
        title.replace(QStringLiteral("%S"), m_target.level->GetLevelName().ToQString());
    m_target.title = UT_String(title);
    setWindowTitle(title);
    if (m_window)
        m_window->setWindowTitle(title);
}

// The labels follow the same preference that ReflectProjection turns into a unit, so a unit added
// in one place has to be added in the other.
void CFunctionEditor2::GetPrefCoordinateString(UT_String& label) const
{
    switch (m_preferences ? m_preferences->coordinateUnit : 3) {
    case 0: label = Tr("CM"); break;
    case 1: label = Tr("Inch"); break;
    case 2: label = Tr("WU"); break;
    default: label = Tr("Fields"); break;
    }
}

// From the unit shown to the unit stored; typed numbers pass through here on their way to the
// adapter. With radians shown, a typed 3.14159 becomes about 180. Without conversion the number
// goes through unchanged.
double CFunctionEditor2::DtoF(double v) const
{
    if (!m_conversion)
        return v;
    if (m_angleConversion) {
        GUT_Angle angle;
        angle.SetValue(v, UT_Angle::Units(m_displayedUnit));
        return angle.GetValue(UT_Angle::Units(m_storedUnit));
    }
    GUT_Coordinate length;
    length.SetValue(v, UT_Coordinate::Units(m_displayedUnit));
    return length.GetValue(UT_Coordinate::Units(m_storedUnit));
}

// The exact reverse of DtoF, used for everything put on show. The two have to change together: if
// they disagreed, committing a field without changing its number would move the key.
double CFunctionEditor2::FtoD(double v) const
{
    if (!m_conversion)
        return v;
    if (m_angleConversion) {
        GUT_Angle angle;
        angle.SetValue(v, UT_Angle::Units(m_storedUnit));
        return angle.GetValue(UT_Angle::Units(m_displayedUnit));
    }
    GUT_Coordinate length;
    length.SetValue(v, UT_Coordinate::Units(m_storedUnit));
    return length.GetValue(UT_Coordinate::Units(m_displayedUnit));
}

// Notifications.

void CFunctionEditor2::OnUpdateCellIterator(const AS_CellIteratorObserverData& data)
{
    // Ignored while a command of this editor runs, since setting the level up again halfway would
    // disturb the commit in progress.
    if (!m_applying && data.state == AS_CellIteratorObserverData::eSelectionChanged)
        InitForLevel(AS_GlobalCellIteratorObservable::GetInstance().GetCurrentLevelPtr());
}

void CFunctionEditor2::OnUpdateDopeSheetObj(const AS_DopeSheetUpdateData& data)
{
    // Commands run by the editor send notifications as well. They are skipped because the code
    // that runs the command updates the view and takes a new backup itself when the command is
    // done.
    if (m_applying || data.kind == AS_DopeSheetUpdateData::eCurrentSceneChanging)
        return;
    // For an unchanged peg or bone InitForLevel can keep the adapter without making a new backup.
    // Something else has just changed the function, so the backup is renewed here; otherwise the
    // next plain click would differ from it and be recorded as an edit.
    auto refreshTarget = [this]() {
        InitForLevel(m_target.level);
        BackupFunction(true);
        m_view->Refresh();
    };
    switch (data.subject) {
    case AS_DopeSheetUpdateData::eSceneSubject:
        // The target level belongs to the scene that is going away. Setting up for null drops the
        // pointer without reading the level it pointed to.
        if (data.kind == AS_DopeSheetUpdateData::eSceneDeleting || data.kind == AS_DopeSheetUpdateData::eCurrentSceneChanged)
            InitForLevel(nullptr);
        break;
    case AS_DopeSheetUpdateData::eLevelSubject:
        // The target itself may be the level that was removed, so the level is asked for again
        // from the cell iterator instead of being reused.
        if (data.kind == AS_DopeSheetUpdateData::eLevelRemoved || data.kind == AS_DopeSheetUpdateData::eLevelsAdded
            || data.kind == AS_DopeSheetUpdateData::eLevelsCreated)
            InitForLevel(AS_GlobalCellIteratorObservable::GetInstance().GetCurrentLevelPtr());
        else if (data.kind == AS_DopeSheetUpdateData::eLevelNameChanged)
            RefreshWindowName();
        break;
    case AS_DopeSheetUpdateData::eTimingSubject: refreshTarget(); break;
    case AS_DopeSheetUpdateData::eSceneElementSubject:
        if (data.level != m_target.level)
            break;
        switch (data.kind) {
        case AS_DopeSheetUpdateData::ePegChanged:
        case AS_DopeSheetUpdateData::eKeyframesChanged:
        case AS_DopeSheetUpdateData::eCameraFieldOfViewChanged:
        case AS_DopeSheetUpdateData::eSplineChanged:
        case AS_DopeSheetUpdateData::ePegUpdated:
        case AS_DopeSheetUpdateData::eSplinePointDeleted: refreshTarget(); break;
        // For a camera InitForFOV builds a new adapter and FinishSetup a new backup, so no further
        // refresh is needed.
        case AS_DopeSheetUpdateData::eCameraChanged: InitForLevel(m_target.level); break;
        default: break;
        }
        break;
    case AS_DopeSheetUpdateData::ePreferencesSubject: m_view->Refresh(); break;
    default: break;
    }
}

// Undo, tools, navigation.

void CFunctionEditor2::OnUndo()
{
    if (m_set && m_set->GetUndoRedoManager())
        m_set->GetUndoRedoManager()->Undo();
    m_view->Refresh();
    // Undo changes the function behind the editor's back. Without a new backup the next click on a
    // key would look like an edit and add an undo step of its own.
    BackupFunction(true);
}

void CFunctionEditor2::OnRedo()
{
    if (m_set && m_set->GetUndoRedoManager())
        m_set->GetUndoRedoManager()->Redo();
    m_view->Refresh();
    BackupFunction(true);
}

// Select, zoom and grabber are modes and are remembered in m_currentTool. The other buttons act
// once and leave the mode as it is.
void CFunctionEditor2::OnToolBtnClicked(NUI_FECommon::enFEDTools_t tool)
{
    using namespace NUI_FECommon;
    switch (tool) {
    case eFEDSelect:
    case eFEDZoom:
    case eFEDGrabber:
        m_currentTool = tool;
        m_view->SetTool(tool);
        break;
    case eFEDGrid: m_view->SetGrid(!m_view->GetGrid()); break;
    case eFEDFitToWindow:
        for (QSlider* slider : {m_hSlider, m_vSlider}) {
            const QSignalBlocker quiet(slider);
            slider->setRange(100, 2000);
            slider->setValue(1000);
        }
        InitScrollbars();
        m_view->ResetTransform();
        break;
    case eFEDAddPoint: AddKeyPoint(); break;
    case eFEDDeletePoint: DeleteKeyPoint(); break;
    case eFEDLockInTime: {
        bool locked = false;
        LockInTime(locked);
        // The button follows the key's state after the click, not the click itself. The first or
        // last key cannot be unlocked, so LockInTime returns true for it when it is locked and the
        // button stays down.
        if (m_tools)
            m_tools->ToggleButton(eFEDLockInTime, locked);
        break;
    }
    default: break;
    }
}

// Works only when the editor sits in an NUI_FunctionEditorWnd. In any other window, or with none,
// the call does nothing.
void CFunctionEditor2::ShowTool(enToolsGroup group, bool show)
{
    if (auto* window = qobject_cast<NUI_FunctionEditorWnd*>(m_window))
        window->ShowTool(group, show);
}

void CFunctionEditor2::UpdateFrameValue(double frame, double value)
{
    if (auto* window = qobject_cast<NUI_FunctionEditorWnd*>(m_window))
        window->UpdateFrameValue(frame, value);
}

// Navigation.

void CFunctionEditor2::InitScrollbars()
{
    int pixelsW = 0, pixelsH = 0;
    double frameSpan = 0, valueSpan = 0;
    m_view->GetPixelStats(pixelsW, pixelsH, frameSpan, valueSpan);
    double x0, y0, w, h;
    m_view->GetWindowPosition(x0, y0, w, h);
    for (QScrollBar* bar : {m_hScroll, m_vScroll}) {
        // Resetting a bar to its centre must not move the view, so its signal is held back.
        const QSignalBlocker quiet(bar);
        bar->setRange(-1000, 1000);
        bar->setValue(0);
    }
    if (w != 0.0) {
        // Steps are in the bar's thousandths of a window and shrink with the visible span. When
        // the span equals the window's width, a step is 62 and a page 125, one eighth of the
        // window; with half that span they are 31 and 62. The lower limit of 1 keeps the bar
        // movable at high zoom, and a window of width 0 is left out to avoid dividing by it.
        m_hScroll->setSingleStep(std::max(1, int(62.5 * frameSpan / w)));
        m_hScroll->setPageStep(std::max(1, int(125.0 * frameSpan / w)));
    }
    if (h != 0.0) {
        m_vScroll->setSingleStep(std::max(1, int(62.5 * valueSpan / h)));
        m_vScroll->setPageStep(std::max(1, int(125.0 * valueSpan / h)));
    }
}

// Reads the translation back so that just the horizontal part changes. The sign is turned because
// moving the bar to the right moves the curve to the left: with a window 40 frames wide, a bar at
// 250 gives a translation of -10.
void CFunctionEditor2::OnHScrollBarValueChanged(int value)
{
    double x0, y0, w, h, tx, ty;
    m_view->GetWindowPosition(x0, y0, w, h);
    m_view->GetTranslate(tx, ty);
    m_view->SetTranslate(-value * 0.001 * w, ty);
}

// Here the sign is kept, unlike in the horizontal handler: with a window height of 360, a bar at
// 500 gives a translation of 180. OnViewAreaExpand uses the same signs in reverse.
void CFunctionEditor2::OnVScrollBarValueChanged(int value)
{
    double x0, y0, w, h, tx, ty;
    m_view->GetWindowPosition(x0, y0, w, h);
    m_view->GetTranslate(tx, ty);
    m_view->SetTranslate(tx, value * 0.001 * h);
}

// 1500 becomes a horizontal scale of 1.5, and the vertical scale is passed back as it was. Zero
// and below are refused, because no usable scale comes of them.
void CFunctionEditor2::OnHSliderValueChanged(int value)
{
    if (value <= 0)
        return;
    double sx, sy;
    m_view->GetScale(sx, sy);
    m_view->SetScale(value * 0.001, sy);
}

void CFunctionEditor2::OnVSliderValueChanged(int value)
{
    if (value <= 0)
        return;
    double sx, sy;
    m_view->GetScale(sx, sy);
    m_view->SetScale(sx, value * 0.001);
}

// The way back from the view to the controls, for when the view itself was moved or scaled. It has
// to mirror the four handlers above in factor and sign.
void CFunctionEditor2::OnViewAreaExpand()
{
    double x0, y0, w, h, tx, ty, sx, sy;
    m_view->GetWindowPosition(x0, y0, w, h);
    m_view->GetTranslate(tx, ty);
    m_view->GetScale(sx, sy);
    auto set = [](QAbstractSlider* widget, int value) {
        // Without the blocker the handlers would write the rounded number back into the view. A
        // translation of 1.2345 in a window 10 high sets the bar to 123, which would return as
        // 1.23 and make the curve jump a little.
        const QSignalBlocker quiet(widget);
        widget->setValue(value);
    };
    if (h != 0.0)
        set(m_vScroll, int(ty * 1000.0 / h));
    if (w != 0.0)
        set(m_hScroll, int(-tx * 1000.0 / w));
    set(m_vSlider, int(sy * 1000.0));
    set(m_hSlider, int(sx * 1000.0));
}

void CFunctionEditor2::wheelEvent(QWheelEvent* event)
{
    // An exact comparison: Ctrl alone zooms, while Ctrl together with another modifier scrolls
    // like the plain wheel.
    if (event->modifiers() == Qt::ControlModifier) {
        const int delta = event->angleDelta().y() != 0 ? event->angleDelta().y() : event->angleDelta().x();
        const char* slot = delta > 0 ? SLOT(OnCanvasZoomIn()) : delta < 0 ? SLOT(OnCanvasZoomOut()) : nullptr;
        if (slot && GUT_NullTarget::RespondsToSlot(this, slot))
            GUT_NullTarget::PerformSlot(this, slot);
    } else {
        // One notch of a common wheel reports 120, so it moves the bar by 120 thousandths of the
        // window. setValue sends valueChanged, and that is what moves the view.
        if (event->angleDelta().y() != 0)
            m_vScroll->setValue(m_vScroll->value() - event->angleDelta().y());
        if (event->angleDelta().x() != 0)
            m_hScroll->setValue(m_hScroll->value() - event->angleDelta().x());
    }
    event->accept();
}

void CFunctionEditor2::keyPressEvent(QKeyEvent* event)
{
    // Repeats of a held key and keys pressed with no curve shown are swallowed here. Other keys
    // are ignored at the end, which passes them to the parent widget.
    if (event->isAutoRepeat() || m_target.kind == eSPFctNone) {
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Space && !m_temporaryGrabber) {
        m_temporaryGrabber = true;
        // The tool has to be noted before the switch, because OnToolBtnClicked overwrites
        // m_currentTool with the grabber.
        m_toolToRestore = m_currentTool;
        OnToolBtnClicked(NUI_FECommon::eFEDGrabber);
    }
    event->ignore();
}

void CFunctionEditor2::keyReleaseEvent(QKeyEvent* event)
{
    if (event->isAutoRepeat()) {
        event->accept();
        return;
    }
    // Ends the grabbing that a press of Space began and brings back the tool in use before it. A
    // release without such a press is left to the parent.
    if (event->key() == Qt::Key_Space && m_temporaryGrabber) {
        m_temporaryGrabber = false;
        OnToolBtnClicked(NUI_FECommon::enFEDTools_t(m_toolToRestore));
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Tab) {
        OnViewAreaTab();
        event->accept();
        return;
    }
    event->ignore();
}

// Moves the focus from a selected key to its value field and selects the text, ready to be typed
// over. It reacts to a key alone, not to a selected frame or handle.
void CFunctionEditor2::OnViewAreaTab()
{
    if (m_view->GetSelectionType() != CViewArea::eSelKeyPoint)
        return;
    QLineEdit* edit = nullptr;
    if (m_oneDimensional)
        edit = m_values1D ? m_values1D->GetLineEdit(C1DValuesDlg::eFieldValue) : nullptr;
    else
        edit = m_values ? m_values->GetLineEdit(CValuesDlg::eFieldValue) : nullptr;
    if (!edit)
        return;
    edit->setFocus(Qt::OtherFocusReason);
    edit->selectAll();
}

void CFunctionEditor2::OnResetCanvasTransform()
{
    if (m_target.kind != eSPFctNone)
        OnToolBtnClicked(NUI_FECommon::eFEDFitToWindow);
}

void CFunctionEditor2::OnResetCanvasCenter()
{
    if (m_target.kind != eSPFctNone)
        m_view->ResetCenter();
}

void CFunctionEditor2::OnResetCanvasZoom()
{
    if (m_target.kind != eSPFctNone)
        m_view->ResetZoom();
}

void CFunctionEditor2::OnCenterOnMouse()
{
    if (m_target.kind != eSPFctNone)
        m_view->CenterOnMouse();
}

void CFunctionEditor2::OnShowHideGrid()
{
    OnToolBtnClicked(NUI_FECommon::eFEDGrid);
}

void CFunctionEditor2::OnCanvasZoomIn()
{
    if (m_target.kind != eSPFctNone)
        m_view->Zoom(false, true);
}

void CFunctionEditor2::OnCanvasZoomOut()
{
    if (m_target.kind != eSPFctNone)
        m_view->Zoom(true, true);
}

// Frame synchronisation.

void CFunctionEditor2::OnCheckBoxSyncFrame()
{
    if (m_syncBox)
        m_syncFrame = m_syncBox->isChecked();
    SyncFrame();
}

// Moves the scene's current frame to the one selected in the editor, if the user has asked for
// that. During playback the frame is left alone.
void CFunctionEditor2::SyncFrame()
{
    if (!m_syncFrame || !m_target.adapter)
        return;
    if (QUI_AppServices* app = QUI_AppServices::Get(); app && app->InPlayback())
        return;
    AS_GlobalCellIteratorObservable& cells = AS_GlobalCellIteratorObservable::GetInstance();
    const int frame = m_view->GetAbsoluteFrameNumber();
    // Frames before the start of the scene do not exist for it. An unchanged frame is not sent
    // round again, so reselecting it costs the other windows nothing.
    if (frame < 0 || frame == cells.GetCurrentFrame())
        return;
    cells.SetCurrentFrame(frame);
    cells.SetSelectionToCurrentPos();
    AS_CellIteratorObserverData data(AS_CellIteratorObserverData::eSelectionChanged);
    data.value = -1;
    data.flag = 0;
    data.extra = 0;
    cells.UpdateAllObserver(this, data);
}

// Selection display and key-frame editing.

void CFunctionEditor2::OnViewAreaSelChanged(uint type)
{
    // The scene's frame is moved before the fields are filled, so the rest of this function works
    // on the frame both now share.
    SyncFrame();
    if (m_oneDimensional)
        OnSelChanged1DEditor(type);
    else
        OnSelChangedFunctionEditor(type);
}

// Translates the selection into what the user may do next: with a frame a key can be added, with a
// key or handle one can be deleted and its numbers edited, with nothing selected all of that is
// off. The fields are refilled at the same time, so buttons and numbers always describe the same
// selection.
void CFunctionEditor2::OnSelChangedFunctionEditor(unsigned int type)
{
    using namespace NUI_FECommon;
    CFunctionAdapterBase* adapter = m_target.adapter.get();
    if (!adapter)
        return;
    auto enable = [this](enFEDTools_t tool, bool on) {
        if (m_tools)
            m_tools->EnableButton(tool, on);
    };
    switch (type) {
    case CViewArea::eSelNone:
        ShowHandleFieldsNone(true, true);
        if (m_constantBox) {
            m_constantBox->setChecked(false);
            m_constantBox->setEnabled(false);
        }
        if (m_values) {
            m_values->EnableField(CValuesDlg::eFieldValue, false);
            m_values->EnableBezierFields(false);
        }
        enable(eFEDAddPoint, false);
        enable(eFEDDeletePoint, false);
        break;
    case CViewArea::eSelFrame: {
        if (m_values) {
            m_values->EnableField(CValuesDlg::eFieldValue, false);
            m_values->EnableBezierFields(false);
        }
        const int r = m_view->GetRelativeFrameNumber();
        // Inside, frames count from 0 relative to the start frame; on screen they count from 1 for
        // the whole scene. With a start frame of 10, relative frame 4 is shown as 15.
        ShowFrameAndValue(r + m_startFrame + 1, FtoD(adapter->ValueAt(r)));
        ShowHandleFieldsNone(true, true);
        if (m_constantBox) {
            m_constantBox->setChecked(false);
            m_constantBox->setEnabled(false);
        }
        bool add = m_view->GetAbsoluteFrameNumber() >= 0;
        // A velocity curve takes new keys only within its present length, from frame 0 up to but
        // not including its duration.
        if (m_target.kind == eSPFctVelocity)
            add = add && r >= 0 && r < adapter->GetDuration();
        enable(eFEDAddPoint, add);
        enable(eFEDDeletePoint, false);
        break;
    }
    case CViewArea::eSelKeyPoint:
    case CViewArea::eSelControlPoint: {
        const int n = m_view->GetPointNumber();
        CFunctionPoint* key = n >= 0 ? adapter->GetKeyPoint(short(n)) : nullptr;
        if (!key)
            return;
        if (m_values) {
            m_values->EnableField(CValuesDlg::eFieldValue, true);
            // The handle fields are open only where the adapter allows reshaping, since distance
            // and angle describe the handles that reshaping moves.
            m_values->EnableBezierFields(adapter->AllowReshape());
        }
        if (m_constantBox)
            m_constantBox->setEnabled(adapter->AllowConstantKeyFrame());
        enable(eFEDAddPoint, false);
        enable(eFEDDeletePoint, n <= int(adapter->GetPointList().size()) - 1);
        DisplayFunctionEditorValues(n, key);
        break;
    }
    default: break;
    }
    RefreshReshapeButtons();
}

// The counterpart of OnSelChangedFunctionEditor for paths. It has no handle fields, but adds the
// lock-in-time button and the peg's offset. A selected handle has no case of its own and changes
// nothing but the reshape buttons.
void CFunctionEditor2::OnSelChanged1DEditor(unsigned int type)
{
    using namespace NUI_FECommon;
    CFunctionAdapterBase* adapter = m_target.adapter.get();
    if (!adapter)
        return;
    auto* path = dynamic_cast<C3DFunctionAdapter*>(adapter);
    auto enable = [this](enFEDTools_t tool, bool on) {
        if (m_tools)
            m_tools->EnableButton(tool, on);
    };
    switch (type) {
    case CViewArea::eSelNone:
        if (m_values1D)
            m_values1D->EnableField(C1DValuesDlg::eFieldValue, false);
        if (m_constantBox) {
            m_constantBox->setEnabled(false);
            m_constantBox->setChecked(false);
        }
        enable(eFEDAddPoint, false);
        enable(eFEDDeletePoint, false);
        enable(eFEDLockInTime, false);
        break;
    case CViewArea::eSelFrame: {
        if (m_values1D)
            m_values1D->EnableField(C1DValuesDlg::eFieldValue, false);
        const int r = m_view->GetRelativeFrameNumber();
        // The offset is in stored units, so it is added before the conversion and not after it.
        ShowFrameAndValue(r + m_startFrame + 1, FtoD(m_projectionOffset + adapter->ValueAt(r)));
        if (m_constantBox) {
            m_constantBox->setEnabled(false);
            m_constantBox->setChecked(false);
        }
        enable(eFEDAddPoint, m_view->GetAbsoluteFrameNumber() >= 0);
        enable(eFEDDeletePoint, false);
        enable(eFEDLockInTime, false);
        break;
    }
    case CViewArea::eSelKeyPoint: {
        const int n = m_view->GetPointNumber();
        CFunctionPoint* key = n >= 0 ? adapter->GetKeyPoint(short(n)) : nullptr;
        if (!key)
            break;
        // An adapter that is not a path knows no lock in time and counts as locked, so its
        // constant box is not switched off on that account.
        const bool locked = !path || path->GetLockedInTime(short(n));
        if (m_values1D)
            m_values1D->EnableField(C1DValuesDlg::eFieldValue, true);
        if (m_constantBox) {
            const bool allowed = adapter->AllowConstantKeyFrame();
            // A constant segment is offered only on a key that is locked in time; on an unlocked
            // key the box is both disabled and cleared.
            m_constantBox->setEnabled(allowed && locked);
            m_constantBox->setChecked(allowed && locked && key->IsConstant());
        }
        ShowFrameAndValue(m_startFrame + key->GetFrame() + 1, FtoD(m_projectionOffset + key->GetValue()));
        const int count = int(adapter->GetPointList().size());
        enable(eFEDAddPoint, false);
        enable(eFEDDeletePoint, true);
        // The first and last keys cannot be unlocked, so the button works for the keys between
        // them: with 5 keys, those numbered 1 to 3.
        enable(eFEDLockInTime, n > 0 && n < count - 1);
        if (m_tools)
            m_tools->ToggleButton(eFEDLockInTime, locked);
        break;
    }
    default: break;
    }
    RefreshReshapeButtons();
}

void CFunctionEditor2::DisplayFunctionEditorValues(int n, CFunctionPoint* key)
{
    ShowFrameAndValue(m_startFrame + key->GetFrame() + 1, FtoD(key->GetValue()));
    const int count = m_target.adapter ? int(m_target.adapter->GetPointList().size()) : 0;
    double length = 0;
    double angle = 0;
    // A handle can exist on a side where the curve does not go on. The number of the key decides
    // as well, so the first key shows no left handle and, further down, the last key no right one.
    if (CUIControlPoint* handle = key->GetLeftControlPoint(); handle && n > 0) {
        HandleFields(*key, *handle, length, angle);
        if (m_values) {
            m_values->SetField(CValuesDlg::eFieldDist1, length, false);
            m_values->SetField(CValuesDlg::eFieldAngle1, angle, false);
        }
    } else {
        ShowHandleFieldsNone(true, false);
    }
    if (CUIControlPoint* handle = key->GetRightControlPoint(); handle && n < count - 1) {
        HandleFields(*key, *handle, length, angle);
        if (m_values) {
            m_values->SetField(CValuesDlg::eFieldDist2, length, false);
            m_values->SetField(CValuesDlg::eFieldAngle2, angle, false);
        }
        // The constant flag is shown together with the right side of the key. Where there is no
        // segment to the right, as on the last key, the box is cleared whatever the key itself
        // says.
        if (m_constantBox)
            m_constantBox->setChecked(key->IsConstant());
    } else {
        ShowHandleFieldsNone(false, true);
        if (m_constantBox)
            m_constantBox->setChecked(false);
    }
}

// Gives the handle's distance and direction from its key, in frames across and shown units up, so
// a change of unit changes both numbers. The angle is the negated atan2: a handle 3 frames to the
// right and 4 units higher has length 5 and an angle of about -53.13 degrees.
void CFunctionEditor2::HandleFields(const CFunctionPoint& key, const C2DPoint& handle, double& length,
                                    double& angle) const
{
    const double df = handle.x - key.GetFrame();
    const double dv = FtoD(handle.y) - FtoD(key.GetValue());
    length = std::sqrt(df * df + dv * dv);
    const double radians = -std::atan2(dv, df);
    // MoveControlPoint makes the same test for degrees, including the case without preferences,
    // which counts as radians. If the two tests differed, typed angles would be read in the wrong
    // unit.
    angle = m_preferences && m_preferences->angleUnit == 0 ? radians * 180.0 / kPi : radians;
}

// Takes the numbers as they are to be shown: the frame already counted from 1 and the value
// already converted. The window gets them as well as the fields of the current mode.
void CFunctionEditor2::ShowFrameAndValue(double frame, double value)
{
    UpdateFrameValue(frame, value);
    if (m_oneDimensional) {
        if (m_values1D) {
            m_values1D->SetField(C1DValuesDlg::eFieldFrame, frame, false);
            m_values1D->SetField(C1DValuesDlg::eFieldValue, value, false);
        }
    } else if (m_values) {
        m_values->SetField(CValuesDlg::eFieldFrame, frame, false);
        m_values->SetField(CValuesDlg::eFieldValue, value, false);
    }
}

void CFunctionEditor2::ShowHandleFieldsNone(bool left, bool right)
{
    if (!m_values)
        return;
    if (left) {
        m_values->SetField(CValuesDlg::eFieldDist1, 0, true);
        m_values->SetField(CValuesDlg::eFieldAngle1, 0, true);
    }
    if (right) {
        m_values->SetField(CValuesDlg::eFieldDist2, 0, true);
        m_values->SetField(CValuesDlg::eFieldAngle2, 0, true);
    }
}

// Undoes what HandleFields does: it turns a length and an angle into a frame and a value and moves
// the handle there. It then reads back where the handle ended up, so the two references return
// what the adapter really accepted.
void CFunctionEditor2::MoveControlPoint(short id, CFunctionPoint* key, double& length, double& angle, bool left)
{
    CFunctionAdapterBase* adapter = m_target.adapter.get();
    if (!adapter || !key)
        return;
    const bool degrees = m_preferences && m_preferences->angleUnit == 0;
    // The sign is turned back, as HandleFields turned it. In degrees whole turns are removed
    // first, so a typed 450 counts as 90 and becomes minus a quarter turn.
    double a = degrees ? -(std::fmod(angle, 360.0) * kPi / 180.0) : -angle;
    // The handle stays on its side of the key.
    if (left) {
        if (a >= 0 && a < kPi / 2)
            a = kPi / 2;
        else if (a > 3 * kPi / 2)
            a = 3 * kPi / 2;
    } else {
        if (a > kPi / 2 && a <= kPi)
            a = kPi / 2;
        else if (a > kPi && a <= 3 * kPi / 2)
            a = 3 * kPi / 2;
    }
    const double frame = key->GetFrame() + length * std::cos(a);
    // The length was measured in shown units, so the vertical part is added to the key's shown
    // value and only the sum is converted back. Converting the two separately would go wrong for a
    // unit with its own zero point.
    const double value = LimitTypedValue(DtoF(FtoD(key->GetValue()) + length * std::sin(a)));
    adapter->MoveControlPoint(id, CFunctionBase::ePointModeG0, frame, value);
    CUIControlPoint* handle = adapter->GetControlPoint(id);
    if (!handle)
        return;
    const double df = handle->x - key->GetFrame();
    const double dv = FtoD(handle->y) - FtoD(key->GetValue());
    length = std::sqrt(df * df + dv * dv);
    double b = std::atan2(dv, df);
    // A handle lying on its key has no direction, and atan2 gives 0 for it. The requested angle is
    // returned instead, so a typed length of 0 does not wipe out the angle in the field.
    if (std::fabs(b) <= 0.0001)
        b = a;
    angle = degrees ? -b * 180.0 / kPi : -b;
}

// Handles a number committed in one of the fields. Frame just moves the selection; the others
// change the function and commit it through ApplyChanges. The field is then rewritten with the
// number really used, which may differ from the typed one.
void CFunctionEditor2::OnValuesChanged(CValuesDlg::enFields_t field, double x)
{
    CFunctionAdapterBase* adapter = m_target.adapter.get();
    if (!adapter)
        return;
    const int n = m_view->GetPointNumber();
    const int count = int(adapter->GetPointList().size());
    switch (field) {
    case CValuesDlg::eFieldFrame: {
        // The reverse of the frame shown: with a start frame of 10, a typed 15 becomes relative
        // frame 4. Fractions are rounded, and frames before the start become 0.
        const double r = std::max(0.0, std::round(x - m_startFrame - 1));
        m_view->SetSelection(m_startFrame + r, FtoD(adapter->ValueAt(r)), true);
        if (m_values)
            m_values->SetField(CValuesDlg::eFieldFrame, m_startFrame + r + 1, false);
        break;
    }
    case CValuesDlg::eFieldValue: {
        // Clamped after the conversion, so the limit is the same whichever unit is shown.
        double v = LimitTypedValue(DtoF(x));
        double frame = 0;
        if (n >= 0 && adapter->GetKeyPoint(short(n))) {
            adapter->MovePoint(short(n), v, frame);
            ApplyChanges(true);
        }
        // Also done when no key is selected: the field then shows the clamped number although no
        // key took it.
        if (m_values)
            m_values->SetField(CValuesDlg::eFieldValue, FtoD(v), false);
        break;
    }
    case CValuesDlg::eFieldDist1:
    case CValuesDlg::eFieldAngle1:
    case CValuesDlg::eFieldDist2:
    case CValuesDlg::eFieldAngle2: {
        const bool left = field == CValuesDlg::eFieldDist1 || field == CValuesDlg::eFieldAngle1;
        const auto distField = left ? CValuesDlg::eFieldDist1 : CValuesDlg::eFieldDist2;
        const auto angleField = left ? CValuesDlg::eFieldAngle1 : CValuesDlg::eFieldAngle2;
        CFunctionPoint* key = n >= 0 ? adapter->GetKeyPoint(short(n)) : nullptr;
        // The first key has no left handle and the last no right one.
        const bool noHandle = left ? n == 0 : n == count - 1;
        if (noHandle || !key || !(left ? key->GetLeftControlPoint() : key->GetRightControlPoint())) {
            if (m_values)
                m_values->SetField(field, 0, true);
            break;
        }
        // A handle needs both numbers. The edited one arrives as x, and its partner is read from
        // the other field, or is 0 when there are no fields.
        double length = field == distField ? x : (m_values ? m_values->GetField(distField) : 0.0);
        double angle = field == angleField ? x : (m_values ? m_values->GetField(angleField) : 0.0);
        const short id = left ? key->GetLeftControlPointID() : key->GetRightControlPointID();
        MoveControlPoint(id, key, length, angle, left);
        ApplyChanges(true);
        if (m_values)
            m_values->SetField(field, field == distField ? length : angle, false);
        break;
    }
    }
    m_view->update();
}

// The same for the two fields of the path editor, with the peg's offset taken into account. No
// frame is changed through the value field.
void CFunctionEditor2::On1DValuesChanged(C1DValuesDlg::enFields_t field, double x)
{
    CFunctionAdapterBase* adapter = m_target.adapter.get();
    if (!adapter)
        return;
    if (field == C1DValuesDlg::eFieldFrame) {
        const double r = std::max(0.0, std::round(x - m_startFrame - 1));
        m_view->SetSelection(m_startFrame + r, FtoD(adapter->ValueAt(r)), true);
        if (m_values1D)
            m_values1D->SetField(C1DValuesDlg::eFieldFrame, m_startFrame + r + 1, false);
    } else {
        const int n = m_view->GetPointNumber();
        // The key holds its value without the offset. Where shown and stored units agree and the
        // offset is 2, a typed 5 is stored as 3 and shown as 5 again below.
        double v = LimitTypedValue(DtoF(x) - m_projectionOffset);
        double frame = 0;
        if (n >= 0 && adapter->GetKeyPoint(short(n))) {
            adapter->MovePoint(short(n), v, frame);
            ApplyChanges(true);
        }
        if (m_values1D)
            m_values1D->SetField(C1DValuesDlg::eFieldValue, FtoD(m_projectionOffset + v), false);
    }
    m_view->update();
}

// Allows the presets by two questions put to the adapter, one for a constant shape and one for all
// the others. Without a segment at the selection every preset is off, whatever the adapter allows.
void CFunctionEditor2::RefreshReshapeButtons()
{
    if (!m_reshape)
        return;
    m_reshape->setEnabled(m_target.kind != eSPFctNone);
    CFunctionAdapterBase* adapter = m_target.adapter.get();
    bool allow = adapter && adapter->AllowReshape();
    bool allowConstant = adapter && adapter->AllowReshapeConstant();
    short segment = -1;
    if (!GetSegRightMostKeyPointId(segment)) {
        m_reshape->setEnabled(false);
        allow = false;
        allowConstant = false;
    }
    // Tells the panel whether the constant preset and the others are in the same state.
    const bool same = allow == allowConstant;
    m_reshape->EnableReshape(CReshapeDlg::eReshapeConstant, allowConstant, same);
    for (CReshapeDlg::enReshape_t shape :
         {CReshapeDlg::eReshapeLinear, CReshapeDlg::eReshapeEaseInOut, CReshapeDlg::eReshapeExtremeEaseInOut,
          CReshapeDlg::eReshapeFastInOut, CReshapeDlg::eReshapeExtremeFastInOut, CReshapeDlg::eReshapeSlowAcceleration,
          CReshapeDlg::eReshapeSlowDeceleration})
        m_reshape->EnableReshape(shape, allow, same);
}

// Gives the index of the key at the left end of the selected segment: segment 2 runs from key 2 to
// key 3. A selected key stands for the segment to its right, but the last key stands for the one
// before it, so with 4 keys both key 2 and key 3 give 2. A single key has no segment, and the
// result is false.
bool CFunctionEditor2::GetSegRightMostKeyPointId(short& segment)
{
    CFunctionAdapterBase* adapter = m_target.adapter.get();
    if (!adapter)
        return false;
    const CFunctionPointList& keys = adapter->GetPointList();
    if (keys.empty()) {
        segment = -1;
        return false;
    }
    const int count = int(keys.size());
    switch (m_view->GetSelectionType()) {
    case CViewArea::eSelKeyPoint:
    case CViewArea::eSelControlPoint: {
        const int n = m_view->GetPointNumber();
        segment = short(n == count - 1 ? n - 1 : n);
        return count > 1;
    }
    case CViewArea::eSelFrame: {
        const double r = m_view->GetRelativeFrameNumber();
        // The first match wins, so a frame lying exactly on an inner key belongs to the segment
        // before it: with keys at 0, 10 and 20, frame 10 gives segment 0. A frame outside the keys
        // gives false.
        for (int i = 0; i + 1 < count; ++i)
            if (keys[std::size_t(i)]->GetFrame() <= r && r <= keys[std::size_t(i) + 1]->GetFrame()) {
                segment = short(i);
                return true;
            }
        return false;
    }
    default: return false;
    }
}

// Finds the height at which a constant shape is to lie: the value of the selected key, of the
// curve at the selected frame, or of the selected handle. The value is in stored units and goes to
// the adapter without conversion.
bool CFunctionEditor2::GetReshapeConstantValue(double& value)
{
    CFunctionAdapterBase* adapter = m_target.adapter.get();
    if (!adapter)
        return false;
    update();
    switch (m_view->GetSelectionType()) {
    case CViewArea::eSelKeyPoint:
        if (CFunctionPoint* key = adapter->GetKeyPoint(short(m_view->GetPointNumber()))) {
            value = key->GetValue();
            return true;
        }
        return false;
    case CViewArea::eSelFrame: value = adapter->ValueAt(m_view->GetRelativeFrameNumber()); return true;
    case CViewArea::eSelControlPoint:
        if (CUIControlPoint* handle = adapter->GetControlPoint(short(m_view->GetControlPointNumber()))) {
            value = handle->y;
            return true;
        }
        return false;
    default: return false;
    }
}

void CFunctionEditor2::OnReshapeClicked(int shape, bool applyToAllSegments)
{
    CFunctionAdapterBase* adapter = m_target.adapter.get();
    // Also guards the table below, which has eight entries.
    if (!adapter || shape < 0 || shape > 7)
        return;
    // The adapter's shape code of each preset id.
    static constexpr short kShapeCodes[] = {-1, 1, 2, 0, 5, 6, 4, 3};
    bool changed = false;
    short segment = -1;
    // A constant shape needs a height besides the segment, so it has its own adapter calls and
    // does not use the table. When the selection gives no height or no segment, the user hears a
    // beep and nothing changes.
    if (shape == CReshapeDlg::eReshapeConstant) {
        double value = 0;
        if (!GetReshapeConstantValue(value)) {
            Beep();
        } else if (applyToAllSegments) {
            adapter->ReshapeConstant(value);
            changed = true;
        } else if (GetSegRightMostKeyPointId(segment)) {
            adapter->ReshapeConstantOneSegment(segment, value);
            changed = true;
        } else {
            Beep();
        }
    } else if (applyToAllSegments) {
        adapter->Reshape(kShapeCodes[shape]);
        changed = true;
    } else if (GetSegRightMostKeyPointId(segment)) {
        adapter->ReshapeOneSegment(segment, kShapeCodes[shape]);
        changed = true;
    } else {
        Beep();
    }
    if (changed) {
        ApplyChanges(true);
        m_view->Refresh();
    }
    m_view->SetSelection(m_view->GetAbsoluteFrameNumber(), 0, false);
}

// Brings buttons and fields in line with the selected key after a reset. Without a key it clears
// just the constant box; the other fields keep what the setup or the selection put there.
void CFunctionEditor2::RefreshControls()
{
    RefreshReshapeButtons();
    CFunctionAdapterBase* adapter = m_target.adapter.get();
    const int n = m_view->GetPointNumber();
    CFunctionPoint* key = adapter && n >= 0 ? adapter->GetKeyPoint(short(n)) : nullptr;
    if (!key) {
        if (m_constantBox) {
            m_constantBox->setEnabled(false);
            m_constantBox->setChecked(false);
        }
        return;
    }
    if (m_constantBox)
        m_constantBox->setEnabled(adapter->AllowConstantKeyFrame());
    if (!m_oneDimensional) {
        DisplayFunctionEditorValues(n, key);
        return;
    }
    ShowFrameAndValue(m_startFrame + key->GetFrame() + 1, FtoD(m_projectionOffset + key->GetValue()));
    auto* path = dynamic_cast<C3DFunctionAdapter*>(adapter);
    // The same rule as in OnSelChanged1DEditor: a path key that is not locked in time shows the
    // box cleared, even if its flag is set.
    if (m_constantBox)
        m_constantBox->setChecked(key->IsConstant() && (!path || path->GetLockedInTime(short(n))));
}

// Sets the one flag that belongs to the edited kind, so that a key is added to or deleted from
// that function and the peg's others stay as they are. For kinds a peg lacks all flags are false,
// and so is the result.
bool CFunctionEditor2::Channels(bool& motion, bool& rotation, bool& scale, bool& skew, bool& velocity,
                                bool& pivot) const
{
    motion = rotation = scale = skew = velocity = pivot = false;
    switch (m_target.kind) {
    case eSPFctVScale:
    case eSPFctHScale: scale = true; break;
    case eSPFctRotation: rotation = true; break;
    case eSPFctSkewing: skew = true; break;
    case eSPFctVelocity: velocity = true; break;
    case eSPFctMotionPath: motion = true; break;
    case eSPFctPivotPath: pivot = true; break;
    default: return false;
    }
    return true;
}

// Looks for the target level in all scenes of the project before anything reads it. False means
// the target has just been replaced by an empty one, so the caller must return at once. An empty
// target is in order and gives true.
bool CFunctionEditor2::CheckTarget()
{
    AS_DopeSheetLevelObj* level = m_target.level;
    if (!level)
        return true;
    // Compared by pointer only: a deleted level must not be read.
    for (std::size_t s = 0; m_set && s < m_set->GetDopeSheetCount(); ++s) {
        CDopeSheetObj* scene = m_set->GetDopeSheetAt(s);
        if (!scene)
            continue;
        // The default camera is compared separately from the levels in the composition order.
        if (static_cast<AS_DopeSheetLevelObj*>(scene->GetDefaultCamera()) == level)
            return true;
        if (AS_SPCompositionOrder* order = scene->GetSPCompositionOrder())
            for (int i = 0; i < order->GetSize(); ++i)
                if (order->GetLevelPtr(unsigned(i)) == level)
                    return true;
    }
    // The adapter works on a function of the vanished level, so view and editor let go of it
    // before anything else is set up.
    m_view->SetAdapter(nullptr);
    m_target.adapter.reset();
    InitForLevel(nullptr);
    return false;
}

// The position of the level in the current scene's composition order, as SP_Keyframe wants it; -1
// without a scene, an order or a level.
int CFunctionEditor2::LevelIndex() const
{
    CDopeSheetObj* scene = m_set ? m_set->GetCurrentDopeSheet() : nullptr;
    AS_SPCompositionOrder* order = scene ? scene->GetSPCompositionOrder() : nullptr;
    return order && m_target.level ? order->GetIdxFromLevelId(m_target.level->GetLevelId()) : -1;
}

void CFunctionEditor2::AddKeyPoint()
{
    CFunctionAdapterBase* adapter = m_target.adapter.get();
    // A new key needs a selected frame. On a selected key there is already one, and the button is
    // off.
    if (!adapter || m_view->GetSelectionType() != CViewArea::eSelFrame || !m_set)
        return;
    const bool constant = m_preferences && m_preferences->createConstantKeyFrame;
    const bool linear = !m_preferences || m_preferences->useLinearSpline;
    AS_DopeSheetLevelObj* level = m_target.level;
    // A camera's key is put in through the adapter and committed like any other edit. For pegs and
    // bones SP_Keyframe does the work on the level and returns the command for undo.
    if (CameraOf(level)) {
        const int r = m_view->GetRelativeFrameNumber();
        const double v = adapter->ValueAt(r);
        adapter->AddPoint(linear, constant, r, v, true);
        ApplyChanges(true);
        // The selected frame was relative, and committing may have moved the camera's start, so
        // the new start frame is read from the view.
        m_view->SetSelection(m_view->GetStartFrame() + r, v, false);
        m_view->Refresh();
        return;
    }
    const int f = m_view->GetAbsoluteFrameNumber();
    UT_ComplexCommand* command = nullptr;
    if (HasPegFunctions(level)) {
        bool motion, rotation, scale, skew, velocity, pivot;
        if (!Channels(motion, rotation, scale, skew, velocity, pivot))
            return;
        // SP_Keyframe changes the level and so causes notifications; they are muted until it
        // returns, and the editor is brought up to date below.
        m_applying = true;
        command = SP_Keyframe::AddKeyFrame(f, LevelIndex(), true, false, false, motion, rotation, scale, skew,
                                           velocity, pivot, constant);
        m_applying = false;
    } else if (AS_BoneLevelObj* bone = BoneOf(level)) {
        std::unique_ptr<CFunctionBase> copy(GetDuplicateFunctionFromLevel(bone, m_target.kind));
        if (!copy)
            return;
        // The map holds a plain pointer. The copy keeps ownership and has to live until
        // AddKeyFrame has returned, which it does to the end of this block.
        SP_Keyframe::FunctionMap functions{{m_target.kind, copy.get()}};
        m_applying = true;
        command = SP_Keyframe::AddKeyFrame(f, LevelIndex(), true, false, false, functions, constant);
        m_applying = false;
    } else {
        return;
    }
    // The change is already made at this point, so the command is added to the undo list and not
    // executed. Without a command there is nothing to undo, but the view is still refreshed.
    if (command)
        m_set->GetUndoRedoManager()->AddUndo(command, UT_String(QCoreApplication::translate("QObject", "Add Keyframe")));
    // The notifications were muted, so the level is read again here: a key before the first one
    // moves the start frame. The selection then goes back by absolute frame, which is still right
    // when the start has moved.
    InitForLevel(m_target.level);
    BackupFunction(true);
    m_view->SetSelection(f, 0, false);
    m_view->Refresh();
}

// Runs along the same lines as AddKeyPoint, but needs a selected key: a camera goes through the
// adapter and ApplyChanges, pegs and bones through SP_Keyframe.
void CFunctionEditor2::DeleteKeyPoint()
{
    CFunctionAdapterBase* adapter = m_target.adapter.get();
    if (!adapter || m_view->GetSelectionType() != CViewArea::eSelKeyPoint || !m_set)
        return;
    AS_DopeSheetLevelObj* level = m_target.level;
    const int f = m_view->GetAbsoluteFrameNumber();
    UT_ComplexCommand* command = nullptr;
    if (CameraOf(level)) {
        const int n = m_view->GetPointNumber();
        CFunctionPoint* key = adapter->GetKeyPoint(short(n));
        if (!key)
            return;
        // Read before the key is removed, because the pointer must not be used after RemovePoint.
        const double frame = key->GetFrame();
        adapter->RemovePoint(short(n));
        ApplyChanges(true);
        m_view->SetSelection(m_view->GetStartFrame() + frame, 0, false);
        m_view->Refresh();
        return;
    }
    if (HasPegFunctions(level)) {
        bool motion, rotation, scale, skew, velocity, pivot;
        if (!Channels(motion, rotation, scale, skew, velocity, pivot))
            return;
        m_applying = true;
        command = SP_Keyframe::DeleteKeyframe(f, LevelIndex(), motion, rotation, scale, skew, velocity, pivot);
        m_applying = false;
    } else if (AS_BoneLevelObj* bone = BoneOf(level)) {
        std::unique_ptr<CFunctionBase> copy(GetDuplicateFunctionFromLevel(bone, m_target.kind));
        if (!copy)
            return;
        SP_Keyframe::FunctionMap functions{{m_target.kind, copy.get()}};
        m_applying = true;
        command = SP_Keyframe::DeleteKeyframe(f, LevelIndex(), functions);
        m_applying = false;
    } else {
        return;
    }
    if (command)
        m_set->GetUndoRedoManager()->AddUndo(command, UT_String("Remove Keyframe"));
    InitForLevel(m_target.level);
    BackupFunction(true);
    m_view->SetSelection(f, 0, false);
    m_view->Refresh();
}

void CFunctionEditor2::OnClear()
{
    DeleteKeyPoint();
}

namespace {
// One count for all editors; Beep raises it together with the sound, and BeepCount reads it.
int g_feBeeps = 0;
} // namespace

void CFunctionEditor2::Beep()
{
    ++g_feBeeps;
    QApplication::beep();
}

int CFunctionEditor2::BeepCount()
{
    return g_feBeeps;
}

// Switches the selected path key between locked and free. Unlocking leaves the key where it is;
// locking moves it to a whole frame. On return locked holds the key's state, but without a path or
// a selected key it is left as the caller set it.
void CFunctionEditor2::LockInTime(bool& locked)
{
    auto* path = dynamic_cast<C3DFunctionAdapter*>(m_target.adapter.get());
    const int n = m_view->GetPointNumber();
    if (!path || m_view->GetSelectionType() != CViewArea::eSelKeyPoint || n < 0)
        return;
    CFunctionPoint* key = path->GetKeyPoint(short(n));
    if (!key)
        return;
    const double t = key->GetFrame();
    locked = path->GetLockedInTime(short(n));
    const int count = int(path->GetPointList().size());
    if (locked) {
        // The ends of the path stay locked; locked is already true, so the caller shows the button
        // pressed.
        if (n == 0 || n == count - 1)
            return;
        path->SetLockedInTime(short(n), t, false);
        ApplyChanges(true);
        locked = false;
    } else {
        const double whole = std::floor(t);
        // p is the nearest whole frame and q the one on the other side. A key at 12.3 tries 12 and
        // then 13, one at 12.7 tries 13 and then 12, and exact halves go up first.
        const double p = t - whole < 0.5 ? whole : whole + 1.0;
        const double q = p == whole ? whole + 1.0 : whole;
        // The key itself, already on a whole frame, does not take that frame.
        const auto free = [&](double frame) {
            const short at = path->GetKeyPointNumber(frame);
            return at < 0 || at == n;
        };
        if (free(p)) {
            path->SetLockedInTime(short(n), p, true);
        } else if (free(q)) {
            path->SetLockedInTime(short(n), q, true);
        } else {
            // Both neighbouring frames hold other keys. Two keys on one frame would clash, so the
            // key is left free and nothing is committed.
            Beep();
            return;
        }
        ApplyChanges(true);
        locked = true;
    }
    m_view->Refresh();
    // Called directly, so that the button, the constant box and the frame field show the key's new
    // state.
    OnSelChanged1DEditor(unsigned(m_view->GetSelectionType()));
}

// Adds the keys through the adapter and commits them like any other edit. If none was added,
// ApplyChanges finds no difference and records nothing.
void CFunctionEditor2::AddKeyframesBeside(bool left, bool right)
{
    if (m_target.kind == eSPFctNone || !m_target.adapter)
        return;
    const bool constant = m_preferences && m_preferences->createConstantKeyFrame;
    SP_Keyframe::AddKeyframeToFunction(m_target.adapter.get(), m_view->GetRelativeFrameNumber(), left, right, constant);
    m_view->Refresh();
    ApplyChanges(true);
}

void CFunctionEditor2::OnAddLeftKeyframe()
{
    AddKeyframesBeside(true, false);
}

void CFunctionEditor2::OnAddRightKeyframe()
{
    AddKeyframesBeside(false, true);
}

void CFunctionEditor2::OnAddBothKeyframe()
{
    AddKeyframesBeside(true, true);
}

// Works on the level's own function and not through the adapter. The commit is still the same,
// since TargetEqualsBackup reads the level as well. Kinds without a branch here, such as those of
// a bone, are left unchanged, and ApplyChanges then adds no undo step.
void CFunctionEditor2::UniformKeyFrame(bool left, bool right)
{
    if (!m_target.adapter)
        return;
    const int r = m_view->GetRelativeFrameNumber();
    AS_DopeSheetLevelObj* level = m_target.level;
    const enSPFunctionType kind = m_target.kind;
    if (HasPegFunctions(level)) {
        AS_PegLevelBase* peg = PegOf(level);
        if (kind == eSPFctMotionPath)
            SP_Keyframe::UniformKeyframeTo3DFunction(peg->GetPegMotionPath(), r, left, right);
        else if (kind == eSPFctPivotPath)
            SP_Keyframe::UniformKeyframeTo3DFunction(peg->GetPegPivotPoint(), r, left, right);
        else if (CFunctionBase* function = PegFunction(*peg, kind))
            SP_Keyframe::UniformKeyframeToFunction(function, r, left, right);
    } else if (AS_CameraLevelObj* camera = CameraOf(level); camera && kind == eSPFctFOV) {
        SP_Keyframe::UniformKeyframeToFunction(camera->GetFOV(), r, left, right);
    }
    m_view->Refresh();
    ApplyChanges(true);
}

void CFunctionEditor2::OnUniformLeftKeyframe()
{
    if (m_target.kind != eSPFctNone)
        UniformKeyFrame(true, false);
}

void CFunctionEditor2::OnUniformRightKeyframe()
{
    if (m_target.kind != eSPFctNone)
        UniformKeyFrame(false, true);
}

// Writes the state of the box into the selected key. Without a selected key the click has no
// effect on the function.
void CFunctionEditor2::OnCheckBoxConstantKeyframe()
{
    const int n = m_view->GetPointNumber();
    if (!m_target.adapter || n < 0 || !m_constantBox)
        return;
    m_target.adapter->SetConstantKeyFrame(short(n), m_constantBox->isChecked());
    ApplyChanges(true);
}

void CFunctionEditor2::OnCurveTypeChanged(int index)
{
    if (!m_curveType || !m_target.adapter)
        return;
    m_target.adapter->ChangeCurveType(m_curveType->GetCurveType(index));
    ApplyChanges(true);
    // What may be edited depends on the type of curve, so the adapter is asked again after the
    // change: first for the constant box, then for the handle fields and the reshape presets.
    if (m_constantBox)
        m_constantBox->setEnabled(m_target.adapter->AllowConstantKeyFrame());
    if (m_values)
        m_values->EnableBezierFields(m_target.adapter->AllowReshape());
    RefreshReshapeButtons();
    m_view->SetSelection(m_view->GetAbsoluteFrameNumber(), 0, false);
    m_view->ResetTransform();
    m_view->Refresh();
}

// Commits.

void CFunctionEditor2::BackupFunction(bool deleteOld)
{
    // Keeps the state to which the next edit will be compared and to which undo will return. It
    // has to run after each change that is not to count as an edit of its own, such as a setup, an
    // undo or a finished commit.
    if (!CheckTarget())
        return;
    const enSPFunctionType kind = m_target.kind;
    // Without deleteOld the slot is already empty: its copy went into the
    // level or a command, which own it now.
    (void)deleteOld;
    // Only the slot the current kind uses is renewed. The other may still hold a copy for an
    // earlier kind; that does no harm, because going back to that kind passes through FinishSetup,
    // which makes a new copy.
    if (kind == eSPFctMotionPath || kind == eSPFctPivotPath)
        m_backupPath.reset();
    else
        m_backupFunction.reset();
    AS_DopeSheetLevelObj* level = m_target.level;
    if (!level)
        return;
    if (HasPegFunctions(level)) {
        AS_PegLevelBase* peg = PegOf(level);
        if (kind == eSPFctMotionPath)
            m_backupPath = Copy(peg->GetPegMotionPath());
        else if (kind == eSPFctPivotPath)
            m_backupPath = Copy(peg->GetPegPivotPoint());
        else if (CFunctionBase* function = PegFunction(*peg, kind))
            m_backupFunction = Copy(function);
    } else if (AS_BoneLevelObj* bone = BoneOf(level)) {
        m_backupFunction.reset(GetDuplicateFunctionFromLevel(bone, kind));
    } else if (AS_CameraLevelObj* camera = CameraOf(level); camera && kind == eSPFctFOV) {
        m_backupFunction = Copy(camera->GetFOV());
    }
}

// Compares the saved form of the level's function with that of the backup. A missing backup or
// function counts as different; ApplyChanges then goes on, and the apply functions return by
// themselves when there is no backup.
bool CFunctionEditor2::TargetEqualsBackup() const
{
    AS_DopeSheetLevelObj* level = m_target.level;
    const enSPFunctionType kind = m_target.kind;
    if (!level)
        return false;
    if (HasPegFunctions(level)) {
        AS_PegLevelBase* peg = PegOf(level);
        if (kind == eSPFctMotionPath || kind == eSPFctPivotPath) {
            const C3DFunction* path = kind == eSPFctMotionPath ? peg->GetPegMotionPath() : peg->GetPegPivotPoint();
            return m_backupPath && path && StoredBytes(path) == StoredBytes(m_backupPath.get());
        }
        const CFunctionBase* function = PegFunction(*peg, kind);
        return m_backupFunction && function && StoredBytes(function) == StoredBytes(m_backupFunction.get());
    }
    if (AS_BoneLevelObj* bone = BoneOf(level)) {
        const std::unique_ptr<CFunctionBase> current(GetDuplicateFunctionFromLevel(bone, kind));
        return m_backupFunction && current && StoredBytes(current.get()) == StoredBytes(m_backupFunction.get());
    }
    if (AS_CameraLevelObj* camera = CameraOf(level); camera && kind == eSPFctFOV)
        return m_backupFunction && camera->GetFOV()
               && StoredBytes(camera->GetFOV()) == StoredBytes(m_backupFunction.get());
    return false;
}

// The common end of the edits made in place. keyEdit matters for pegs alone, where ApplyPeg uses
// it to decide whether the last frame may snap.
void CFunctionEditor2::ApplyChanges(bool keyEdit)
{
    if (!CheckTarget())
        return;
    // A click on a key, or a drag the view refused, leaves the curve as it
    // was: no undo step for it.
    if (TargetEqualsBackup()) {
        m_view->Refresh();
        return;
    }
    AS_DopeSheetLevelObj* level = m_target.level;
    const enSPFunctionType kind = m_target.kind;
    // Relies on the order of the enumeration: the scalar kinds of a peg must lie from eSPFctVScale
    // to eSPFctVelocity with no other kind among them.
    if (HasPegFunctions(level)
        && ((kind >= eSPFctVScale && kind <= eSPFctVelocity) || kind == eSPFctMotionPath || kind == eSPFctPivotPath)) {
        ApplyPeg(keyEdit);
    } else if (CameraOf(level) && kind == eSPFctFOV) {
        ApplyCamera();
    } else if (BoneOf(level)) {
        ApplyBone();
    } else {
        return;
    }
}

// The last step of each apply function: new backup, then the notification prepared by FinishSetup,
// then the view.
void CFunctionEditor2::Broadcast()
{
    // The apply function has moved the old backup into the level, so the slot is empty. It is
    // filled before the observers are told, so that the editor is ready for the next edit by then.
    BackupFunction(false);
    if (m_set && m_set->GetDopeSheetNotifProxy())
        m_set->GetDopeSheetNotifProxy()->UpdateAllObserver(this, m_target.notification);
    m_view->Refresh();
}

// Commits an edit of a peg: it swaps the backup in, runs the command that sets the edited
// function, lets the peg's start and duration be corrected, and records both as one undo step.
void CFunctionEditor2::ApplyPeg(bool keyEdit)
{
    AS_PegLevelBase* peg = PegOf(m_target.level);
    if (!peg || !m_set)
        return;
    const enSPFunctionType kind = m_target.kind;
    DC_UpdatePegCommand::stPegData_t data;
    DC_UpdatePegCommand::enPegDataType dataKind = DC_UpdatePegCommand::eRotation;
    switch (kind) {
    case eSPFctVScale: dataKind = DC_UpdatePegCommand::eScaleNS; break;
    case eSPFctHScale: dataKind = DC_UpdatePegCommand::eScaleEW; break;
    case eSPFctRotation: dataKind = DC_UpdatePegCommand::eRotation; break;
    case eSPFctSkewing: dataKind = DC_UpdatePegCommand::eSkew; break;
    case eSPFctVelocity: dataKind = DC_UpdatePegCommand::eVelocity; break;
    case eSPFctMotionPath: dataKind = DC_UpdatePegCommand::eMotionPath; break;
    default: dataKind = DC_UpdatePegCommand::ePivot; break;
    }
    // The level gets the copy from before the edit back; the command sets
    // the edited function again, and its reverse holds the copy.
    bool hasKeys = false;
    if (kind == eSPFctMotionPath || kind == eSPFctPivotPath) {
        if (!m_backupPath)
            return;
        std::unique_ptr<C3DFunction> edited = kind == eSPFctMotionPath ? peg->SetPegMotionPath(std::move(m_backupPath))
                                                                        : peg->SetPegPivotPoint(std::move(m_backupPath));
        // Asked before release, because edited is empty afterwards.
        hasKeys = edited && !edited->GetPointList().empty();
        data.m_function3d = edited.release();
    } else {
        if (!m_backupFunction)
            return;
        std::unique_ptr<CFunctionBase> edited = SetPegFunction(*peg, kind, std::move(m_backupFunction));
        hasKeys = edited && !edited->GetPointList().empty();
        data.m_function = edited.release();
        // The horizontal scale may stand for both directions, so the command is told whether
        // scaling is proportional.
        if (kind == eSPFctHScale)
            data.m_flag1 = peg->GetProportionalScaling();
    }
    // True also for edits that do not concern a single key. In a key edit it is true just for the
    // last key, whose frame the user has set on purpose: with 4 keys, key 3 gives true and key 1
    // false.
    bool noSnap = true;
    if (keyEdit) {
        const int last = m_target.adapter ? int(m_target.adapter->GetPointList().size()) - 1 : -1;
        noSnap = hasKeys && m_view->GetPointNumber() == last;
    }
    data.m_noSnap = noSnap;

    // Collects what takes back the command and the correction after it, so that one undo reverts
    // both.
    auto* complex = new UT_ComplexCommand();
    CDopeSheetObj* scene = m_set->GetCurrentDopeSheet();
    DC_UpdatePegCommand command(m_set, peg->GetLevelId(), dataKind, data, scene ? scene->GetId() : AS_NoDopeSheetId);
    const UT_String label = command.GetLabel();
    m_applying = true;
    // The command is a local object run directly and not through the undo manager. What Execute
    // returns is its reverse, and that is what undo needs.
    UT_Command* reverse = command.Execute();
    m_applying = false;
    if (reverse)
        complex->AddCommand(reverse);
    m_applying = true;
    UT_Command* fix = DC_UpdatePegCommand::fixPegStartNDuration(peg, m_view->GetRelativeFrameNumber(), m_set);
    m_applying = false;
    if (fix)
        complex->AddCommand(fix);
    // When neither step gave anything to take back, no empty entry goes on the undo list, and the
    // collection has to be deleted here.
    if (complex->IsEmpty())
        delete complex;
    else
        m_set->GetUndoRedoManager()->AddUndo(complex, label);

    auto* path = dynamic_cast<C3DFunctionAdapter*>(m_target.adapter.get());
    // The path is set up again and the frame reselected when no key is selected or the key is
    // locked in time. An unlocked key may lie between whole frames, where selecting by whole frame
    // could lose it, so its selection is left alone.
    if (path && (m_view->GetPointNumber() < 0 || path->GetLockedInTime(short(m_view->GetPointNumber())))) {
        const int frame = m_view->GetAbsoluteFrameNumber();
        InitForLevel(m_target.level);
        m_view->SetSelection(frame, 0, false);
    }
    // Done after an edit of any of the peg's functions, not just of the motion path itself.
    if (C3DFunction* motion = peg->GetPegMotionPath())
        motion->MakeDirty();
    Broadcast();
}

// Commits an edit of the field of view. If the keys still cover the same frames, the edited
// function is set as it is; if the first or last key has moved, the camera gets a new first frame
// and range instead.
void CFunctionEditor2::ApplyCamera()
{
    AS_CameraLevelObj* camera = CameraOf(m_target.level);
    if (!camera || !m_set || !m_backupFunction)
        return;
    CFunctionBase* current = camera->GetFOV();
    // Key frames are relative to the camera's first frame, so the first key of an undisturbed
    // curve lies exactly at 0.
    bool startMoved = !current || current->GetPointList().empty() || current->GetPointList().front()->GetFrame() != 0.0;
    bool durationChanged = false;
    if (!startMoved) {
        const auto& before = m_backupFunction->GetPointList();
        // The last keys of the backup and of the edited function are compared; a difference means
        // that the length has changed. This has to be done before the two are swapped below.
        durationChanged = !before.empty() && before.back()->GetFrame() != current->GetPointList().back()->GetFrame();
    }
    // The camera holds the function from before the gesture again.
    std::unique_ptr<CFunctionBase> edited = camera->GetFOVBox()->Release();
    camera->GetFOVBox()->Set(std::move(m_backupFunction));
    CDopeSheetObj* scene = m_set->GetCurrentDopeSheet();
    const AS_DopeSheetId sceneId = scene ? scene->GetId() : AS_NoDopeSheetId;
    DC_UpdateCameraCommand::stCAMERA_DATA_t data;
    if (!startMoved && !durationChanged) {
        data.m_flag1 = camera->IsConstantFOV();
        data.m_value4 = camera->GetStaticFOV();
        // The command copies the function into the camera and deletes its own.
        data.m_function = edited.release();
        DC_UpdateCameraCommand command(m_set, camera->GetLevelId(), DC_UpdateCameraCommand::eFieldOfView, data, sceneId);
        m_applying = true;
        m_set->GetUndoRedoManager()->ExecuteBorrowed(command, command.GetLabel());
        m_applying = false;
    } else {
        // Built for its label alone and not executed, so the undo entry reads the same in both
        // cases.
        DC_UpdateCameraCommand labelled(m_set, camera->GetLevelId(), DC_UpdateCameraCommand::eFieldOfView, data, sceneId);
        const UT_String label = labelled.GetLabel();
        int first = 0;
        int count = 0;
        if (edited && !edited->GetPointList().empty()) {
            // With the edited keys running from 2 to 25 and a camera starting at frame 10, the
            // range is 24 frames and the new first frame 12. This works because the camera has not
            // been moved yet.
            first = int(edited->GetPointList().front()->GetFrame());
            count = int(edited->GetPointList().back()->GetFrame() - first + 1);
        }
        data.m_intA = count;
        data.m_intB = first + camera->FirstFrame();
        data.m_flag1 = false;
        data.m_flag2 = startMoved;
        DC_UpdateCameraCommand command(m_set, camera->GetLevelId(), DC_UpdateCameraCommand::eFirstFrameAndStretchRange,
                                       data, sceneId);
        m_applying = true;
        m_set->GetUndoRedoManager()->ExecuteBorrowed(command, label);
        m_applying = false;
    }
    // After the first case edited is already empty. In the second it served to work out the new
    // range and is not needed any more.
    edited.reset();
    // The camera's start may have moved: take the new one.
    m_startFrame = camera->FirstFrame();
    m_view->SetStartFrame(m_startFrame);
    Broadcast();
}

// Commits an edit of a bone in the same way as ApplyPeg: swap the backup in, execute, record the
// reverse. There is no snapping and no correction of start and duration.
void CFunctionEditor2::ApplyBone()
{
    AS_BoneLevelObj* bone = BoneOf(m_target.level);
    if (!bone || !m_set || !m_backupFunction)
        return;
    const enSPFunctionType kind = m_target.kind;
    CFunctionBox* box = BoneBox(*bone, kind);
    if (!box)
        return;
    DC_UpdateBoneCommand::stBoneData_t data;
    DC_UpdateBoneCommand::enBoneDataType dataKind = DC_UpdateBoneCommand::eRotationFunction;
    // Points to the member of the data that belongs to the kind, so the function is handed over in
    // one place below. Rotation is the default; kinds a bone lacks have already returned for want
    // of a box.
    CFunctionBase** slot = &data.m_rotation;
    switch (kind) {
    case eSPFctHPosition:
        dataKind = DC_UpdateBoneCommand::ePositionXFunction;
        slot = &data.m_positionX;
        break;
    case eSPFctVPosition:
        dataKind = DC_UpdateBoneCommand::ePositionYFunction;
        slot = &data.m_positionY;
        break;
    case eSPFctLength:
        dataKind = DC_UpdateBoneCommand::eLengthFunction;
        slot = &data.m_length;
        break;
    default: break;
    }
    // The box is emptied before the backup goes in, so the edited function survives the swap and
    // can be given to the command.
    std::unique_ptr<CFunctionBase> edited = box->Release();
    box->Set(std::move(m_backupFunction));
    *slot = edited.release();
    auto* complex = new UT_ComplexCommand();
    CDopeSheetObj* scene = m_set->GetCurrentDopeSheet();
    DC_UpdateBoneCommand command(m_set, bone->GetLevelId(), dataKind, data, scene ? scene->GetId() : AS_NoDopeSheetId);
    const UT_String label = command.GetLabel();
    m_applying = true;
    UT_Command* reverse = command.Execute();
    m_applying = false;
    if (reverse)
        complex->AddCommand(reverse);
    if (complex->IsEmpty())
        delete complex;
    else
        m_set->GetUndoRedoManager()->AddUndo(complex, label);
    Broadcast();
}

// Drag hooks.

void CFunctionEditor2::ViewAreaSelectionWillMove(bool movingKey)
{
    // Asks before the key moves whether the last frame should follow, and keeps the answer for
    // ViewAreaSelectionHasMoved. It is cleared first, so that an answer from an earlier drag does
    // not linger. Dragging the last key itself asks nothing: the user is placing that frame.
    m_snapPending = false;
    if (!movingKey || !HasPegFunctions(m_target.level) || !m_target.adapter)
        return;
    const int count = int(m_target.adapter->GetPointList().size());
    if (count > 0 && m_view->GetPointNumber() != count - 1)
        m_snapPending = PegOf(m_target.level)->ShouldSnapLastFrame(m_target.kind);
}

void CFunctionEditor2::ViewAreaSelectionHasMoved(bool movingKey)
{
    if (!movingKey)
        return;
    // Carries out the answer noted before the move; for levels other than pegs there is nothing to
    // snap.
    if (HasPegFunctions(m_target.level) && m_snapPending)
        PegOf(m_target.level)->SnapLastFrame(m_target.kind);
}

// A drag changes the function as it goes and is committed here, at its end, so it makes one undo
// step. A drag that ends where it began makes none, because ApplyChanges finds no difference.
void CFunctionEditor2::ViewAreaSelectionEndMove(bool movingKey)
{
    ApplyChanges(movingKey);
}
