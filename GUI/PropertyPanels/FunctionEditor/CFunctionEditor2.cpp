#include "GUI/PropertyPanels/FunctionEditor/CFunctionEditor2.h"

#include "GUI/PropertyPanels/FunctionEditor/CRuler.h"
#include "GUI/PropertyPanels/FunctionEditor/CViewArea.h"
#include "GUI/Resources/PR_Preferences.h"
#include "GUI/Windows/Commands/GUT_NumericalData.h"
#include "Service/Commands/DC_CameraCommands.h"
#include "Service/Commands/DC_UpdateBoneCommand.h"
#include "Service/Commands/DC_UpdatePegCommand.h"
#include "Service/Functions/C3DFunction.h"
#include "Service/Functions/C3DFunctionAdapter.h"
#include "Service/Functions/CFunctionAdapter.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_BoneLevelObj.h"
#include "Service/Scene/AS_CameraLevelObj.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_DopeSheetLevelObj.h"
#include "Service/Scene/AS_DopeSheetObservable.h"
#include "Service/Scene/AS_PegLevelBase.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/UtilitiesSrv/UT_ComplexCommand.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kTwoPi = 6.283185307179586;

UT_String Tr(const char* text)
{
    return UT_String(QCoreApplication::translate("CFunctionEditor2", text));
}

AS_PegLevelBase* PegOf(AS_DopeSheetLevelObj* level)
{
    return dynamic_cast<AS_PegLevelBase*>(level);
}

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
    case eSkeletonLevel: return PegOf(level) != nullptr;
    default: return false;
    }
}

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

std::unique_ptr<CFunctionBase> Copy(CFunctionBase* function)
{
    return function ? function->Duplicate(true) : nullptr;
}

std::unique_ptr<C3DFunction> Copy(C3DFunction* path)
{
    return path ? path->Duplicate(true) : nullptr;
}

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
    return box && box->Get() ? box->Get()->Duplicate(true).release() : nullptr;
}

CFunctionEditor2::CFunctionEditor2(CAnimationSetObj* set, SPO_SettingsMgr* settings, QWidget* window)
    : QWidget(window)
    , m_set(set)
    , m_settings(settings)
    , m_window(window)
    , m_preferences(PR_Preferences::GetInstance())
{
    setObjectName(QStringLiteral("CFunctionEditor2"));
    setFocusPolicy(Qt::StrongFocus);
    m_selectionFrame = AS_GlobalCellIteratorObservable::GetInstance().GetCurrentFrame();
    m_syncFrame = m_preferences->LoadUserPref(UT_String("Scene"), UT_String("SyncFrame"), 1) != 0;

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
    auto* overlay = new QVBoxLayout(m_view);
    overlay->setContentsMargins(0, 0, 0, 0);
    overlay->setSpacing(0);
    overlay->addWidget(m_ruler);
    grid->addWidget(m_view, 0, 0);
    m_layout->addLayout(grid);
    m_layout->addSpacing(0);
    connect(m_view, &CViewArea::ViewAreaSelChanged, this, &CFunctionEditor2::OnViewAreaSelChanged);
    connect(m_view, &CViewArea::ViewAreaExpand, this, &CFunctionEditor2::OnViewAreaExpand);

    m_view->SetWindowPosition(0, 0, 10, 10);
    m_view->AdjustWindowPosition();
    InitForLevel(AS_GlobalCellIteratorObservable::GetInstance().GetCurrentLevelPtr());
}

CFunctionEditor2::~CFunctionEditor2()
{
    if (m_observing)
        RemoveObservers();
    m_view->SetAdapter(nullptr);
    m_target.adapter.reset();
    m_backupFunction.reset();
    m_backupPath.reset();
    if (m_preferences)
        m_preferences->StoreUserPref(UT_String("Scene"), UT_String("SyncFrame"), int(m_syncFrame ? 1 : 0));
    m_set = nullptr;
    m_preferences = nullptr;
}

CAnimationSetObj* CFunctionEditor2::Project() const
{
    return m_set;
}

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
    const bool changed = level != m_target.level;
    m_target.level = level;
    if (HasPegFunctions(level)) {
        AS_PegLevelBase* peg = PegOf(level);
        m_startFrame = peg->GetFirstKeyframe();
        m_fallbackWidth = 0;
        if (peg->GetProportionalScaling() && m_lastKind == eSPFctVScale) {
            InitForScaling(true);
            m_lastKind = eSPFctHScale;
        } else if (changed) {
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
        m_startFrame = camera->FirstFrame();
        m_fallbackWidth = camera->IsConstantFOV() ? 0 : camera->GetAnimationRange();
        InitForFOV();
    } else if (AS_BoneLevelObj* bone = BoneOf(level)) {
        m_startFrame = bone->GetFirstKeyframe();
        m_fallbackWidth = 0;
        if (changed) {
            switch (m_lastKind) {
            case eSPFctHPosition:
            case eSPFctVPosition: InitForScalar(m_lastKind); break;
            case eSPFctLength: InitForScaling(true); break;
            default: InitForScalar(eSPFctRotation); break;
            }
        }
    } else {
        m_startFrame = 0;
        m_fallbackWidth = 10;
        InitEmpty();
    }
    ResetForCurrent(changed, changed);
}

void CFunctionEditor2::OnCurveChanged(enSPFunctionType kind)
{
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
    ResetForCurrent(false, true);
    if (m_layout) {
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

void CFunctionEditor2::SetCurveTypes(bool enabled, bool interpolation, bool spline, bool velocity)
{
    m_curveTypeEnabled = enabled;
    m_curveInterpolation = interpolation;
    m_curveSpline = spline;
    m_curveVelocity = velocity;
}

void CFunctionEditor2::FinishSetup(enSPFunctionType kind, std::unique_ptr<CFunctionAdapterBase> adapter,
                                   int notificationKind, const UT_String& verticalLabel, bool oneDimensional,
                                   bool scalarKind)
{
    m_oneDimensional = oneDimensional;
    m_scalarKind = scalarKind;
    m_target.kind = kind;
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
    m_pathOffset[0] = m_pathOffset[1] = m_pathOffset[2] = 0.0f;
    if (kind == eSPFctMotionPath || kind == eSPFctPivotPath)
        if (AS_PegLevelBase* peg = PegOf(m_target.level)) {
            m_pathOffset[0] = float(peg->GetOffsetEW());
            m_pathOffset[1] = float(peg->GetOffsetNS());
            m_pathOffset[2] = float(peg->GetOffsetFB());
        }
    m_target.horizontalLabel = Tr("Frames");
    m_target.verticalLabel = verticalLabel;
    BackupFunction(true);
}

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
        const bool h = horizontal || peg->GetProportionalScaling();
        CFunctionBox* box = h ? peg->GetPegScaleEWBox() : peg->GetPegScaleNSBox();
        SetCurveTypes(true, false, true, true);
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
    FinishSetup(kind, std::make_unique<C3DFunctionAdapter>(box, false, C3DFunctionAdapter::eX),
                AS_DopeSheetUpdateData::ePegChanged, label, true, kind == eSPFctPivotPath);
}

void CFunctionEditor2::InitForFOV()
{
    AS_CameraLevelObj* camera = CameraOf(m_target.level);
    if (!camera)
        return;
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
    if (kind != eSPFctNone)
        m_lastKind = kind;
    m_angleConversion = false;
    m_conversion = false;
    m_storedUnit = m_displayedUnit = 0;
    m_selectionFrame = AS_GlobalCellIteratorObservable::GetInstance().GetCurrentFrame();
    m_projectionOffset = 0.0f;
    RefreshWindowName();

    if (m_firstReset || kind == eSPFctNone) {
        m_firstReset = false;
        m_currentTool = NUI_FECommon::eFEDSelect;
    }

    m_view->InitArea(false);
    m_view->ActivateHRuler(m_target.horizontalLabel);
    m_view->ActivateVRuler(m_target.verticalLabel);
    m_view->computeMatrices();
    m_view->SetNegPosLabel(false, UT_String(), UT_String());
    m_view->SetPegOffset(m_projectionOffset);
    m_view->SetStartFrame(m_startFrame);
    m_view->Set1DEditor(m_oneDimensional);
    m_view->SetAdapter(m_target.adapter.get());

    if (m_oneDimensional)
        OnInitDialog1DEditor();
    else
        OnInitDialogFunctionEditor();
    if (kind == eSPFctHPosition || kind == eSPFctVPosition)
        ReflectProjection(m_projection);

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
            if (!keys.empty())
                w = keys.back()->GetFrame() + 1;
        }
        w = std::max(w, 10.0);
    }
    if (resetVertical) {
        ty = 0;
        y = 0;
        const bool degrees = !m_preferences || m_preferences->angleUnit == 0;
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
        // A new level: the window grows to take in its whole function.
        if (resetHorizontal && resetVertical)
            m_view->AdjustWindowPosition();
    }
    m_view->SetSelection(m_selectionFrame, 0, false);
    OnViewAreaExpand();
}

void CFunctionEditor2::OnInitDialogFunctionEditor()
{
    m_conversion = false;
    m_view->SetConversionParameter(false, 0, 0);
    m_view->SetUseAngleForConversion(false);
    const enSPFunctionType kind = m_target.kind;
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
    if (m_target.kind == eSPFctPivotPath && m_projection == 2)
        m_projection = 0;
    ReflectProjection(m_projection);
}

void CFunctionEditor2::OnProjectionChanged(int projection)
{
    ReflectProjection(projection);
}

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
    QString title = QCoreApplication::translate("CFunctionEditor2", TitleOf(m_target.kind));
    if (m_target.level)
        title.replace(QStringLiteral("%S"), m_target.level->GetLevelName().ToQString());
    m_target.title = UT_String(title);
    setWindowTitle(title);
    if (m_window)
        m_window->setWindowTitle(title);
}

void CFunctionEditor2::GetPrefCoordinateString(UT_String& label) const
{
    switch (m_preferences ? m_preferences->coordinateUnit : 3) {
    case 0: label = Tr("CM"); break;
    case 1: label = Tr("Inch"); break;
    case 2: label = Tr("WU"); break;
    default: label = Tr("Fields"); break;
    }
}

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
    if (!m_applying && data.state == AS_CellIteratorObserverData::eSelectionChanged)
        InitForLevel(AS_GlobalCellIteratorObservable::GetInstance().GetCurrentLevelPtr());
}

void CFunctionEditor2::OnUpdateDopeSheetObj(const AS_DopeSheetUpdateData& data)
{
    if (m_applying || data.kind == AS_DopeSheetUpdateData::eCurrentSceneChanging)
        return;
    auto refreshTarget = [this]() {
        InitForLevel(m_target.level);
        BackupFunction(true);
        m_view->Refresh();
    };
    switch (data.subject) {
    case AS_DopeSheetUpdateData::eSceneSubject:
        if (data.kind == AS_DopeSheetUpdateData::eSceneDeleting || data.kind == AS_DopeSheetUpdateData::eCurrentSceneChanged)
            InitForLevel(nullptr);
        break;
    case AS_DopeSheetUpdateData::eLevelSubject:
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
    BackupFunction(true);
}

void CFunctionEditor2::OnRedo()
{
    if (m_set && m_set->GetUndoRedoManager())
        m_set->GetUndoRedoManager()->Redo();
    m_view->Refresh();
    BackupFunction(true);
}

void CFunctionEditor2::OnToolBtnClicked(NUI_FECommon::enFEDTools_t tool)
{
    switch (tool) {
    case NUI_FECommon::eFEDSelect:
    case NUI_FECommon::eFEDZoom:
    case NUI_FECommon::eFEDGrabber:
        m_currentTool = tool;
        m_view->SetTool(tool);
        break;
    case NUI_FECommon::eFEDGrid: OnShowHideGrid(); break;
    case NUI_FECommon::eFEDFitToWindow: OnResetCanvasTransform(); break;
    default: break;
    }
}

void CFunctionEditor2::OnViewAreaSelChanged(uint)
{
}

void CFunctionEditor2::OnViewAreaExpand()
{
}

void CFunctionEditor2::OnResetCanvasTransform()
{
    m_view->ResetTransform();
}

void CFunctionEditor2::OnResetCanvasCenter()
{
    m_view->ResetCenter();
}

void CFunctionEditor2::OnResetCanvasZoom()
{
    m_view->ResetZoom();
}

void CFunctionEditor2::OnCenterOnMouse()
{
    m_view->CenterOnMouse();
}

void CFunctionEditor2::OnShowHideGrid()
{
    m_view->SetGrid(!m_view->GetGrid());
}

void CFunctionEditor2::OnCanvasZoomIn()
{
    m_view->Zoom(false, true);
}

void CFunctionEditor2::OnCanvasZoomOut()
{
    m_view->Zoom(true, true);
}

// Commits.

void CFunctionEditor2::BackupFunction(bool deleteOld)
{
    const enSPFunctionType kind = m_target.kind;
    // Without deleteOld the slot is already empty: its copy went into the
    // level or a command, which own it now.
    (void)deleteOld;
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

void CFunctionEditor2::ApplyChanges(bool keyEdit)
{
    AS_DopeSheetLevelObj* level = m_target.level;
    const enSPFunctionType kind = m_target.kind;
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

void CFunctionEditor2::Broadcast()
{
    BackupFunction(false);
    if (m_set && m_set->GetDopeSheetNotifProxy())
        m_set->GetDopeSheetNotifProxy()->UpdateAllObserver(this, m_target.notification);
    m_view->Refresh();
}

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
        hasKeys = edited && !edited->GetPointList().empty();
        data.m_function3d = edited.release();
    } else {
        if (!m_backupFunction)
            return;
        std::unique_ptr<CFunctionBase> edited = SetPegFunction(*peg, kind, std::move(m_backupFunction));
        hasKeys = edited && !edited->GetPointList().empty();
        data.m_function = edited.release();
        if (kind == eSPFctHScale)
            data.m_flag1 = peg->GetProportionalScaling();
    }
    bool noSnap = true;
    if (keyEdit) {
        const int last = m_target.adapter ? int(m_target.adapter->GetPointList().size()) - 1 : -1;
        noSnap = hasKeys && m_view->GetPointNumber() == last;
    }
    data.m_noSnap = noSnap;

    auto* complex = new UT_ComplexCommand();
    CDopeSheetObj* scene = m_set->GetCurrentDopeSheet();
    DC_UpdatePegCommand command(m_set, peg->GetLevelId(), dataKind, data, scene ? scene->GetId() : AS_NoDopeSheetId);
    const UT_String label = command.GetLabel();
    m_applying = true;
    UT_Command* reverse = command.Execute();
    m_applying = false;
    if (reverse)
        complex->AddCommand(reverse);
    m_applying = true;
    UT_Command* fix = DC_UpdatePegCommand::fixPegStartNDuration(peg, m_view->GetRelativeFrameNumber(), m_set);
    m_applying = false;
    if (fix)
        complex->AddCommand(fix);
    m_set->GetUndoRedoManager()->AddUndo(complex, label);

    auto* path = dynamic_cast<C3DFunctionAdapter*>(m_target.adapter.get());
    if (path && (m_view->GetPointNumber() < 0 || path->GetLockedInTime(short(m_view->GetPointNumber())))) {
        const int frame = m_view->GetAbsoluteFrameNumber();
        InitForLevel(m_target.level);
        m_view->SetSelection(frame, 0, false);
    }
    if (C3DFunction* motion = peg->GetPegMotionPath())
        motion->MakeDirty();
    Broadcast();
}

void CFunctionEditor2::ApplyCamera()
{
    AS_CameraLevelObj* camera = CameraOf(m_target.level);
    if (!camera || !m_set || !m_backupFunction)
        return;
    CFunctionBase* current = camera->GetFOV();
    bool startMoved = !current || current->GetPointList().empty() || current->GetPointList().front()->GetFrame() != 0.0;
    bool durationChanged = false;
    if (!startMoved) {
        const auto& before = m_backupFunction->GetPointList();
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
        m_set->GetUndoRedoManager()->ExecuteCommand(&command, command.GetLabel());
        m_applying = false;
    } else {
        DC_UpdateCameraCommand labelled(m_set, camera->GetLevelId(), DC_UpdateCameraCommand::eFieldOfView, data, sceneId);
        const UT_String label = labelled.GetLabel();
        int first = 0;
        int count = 0;
        if (edited && !edited->GetPointList().empty()) {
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
        m_set->GetUndoRedoManager()->ExecuteCommand(&command, label);
        m_applying = false;
    }
    edited.reset();
    // The camera's start may have moved: take the new one.
    m_startFrame = camera->FirstFrame();
    m_view->SetStartFrame(m_startFrame);
    Broadcast();
}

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
    m_set->GetUndoRedoManager()->AddUndo(complex, label);
    Broadcast();
}

// Drag hooks.

void CFunctionEditor2::ViewAreaSelectionWillMove(bool movingKey)
{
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
    if (HasPegFunctions(m_target.level) && m_snapPending)
        PegOf(m_target.level)->SnapLastFrame(m_target.kind);
}

void CFunctionEditor2::ViewAreaSelectionEndMove(bool movingKey)
{
    ApplyChanges(movingKey);
}
