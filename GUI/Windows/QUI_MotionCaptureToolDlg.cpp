/*
 * Builds a small window whose two controls write straight to the preferences, and passes the
 * transform tool's command on to a tool manager. The constructor registers the window as a command
 * target and the destructor unregisters it, after storing its place. Until init binds a manager,
 * the command's update handler keeps it disabled.
 */
#include "GUI/Windows/QUI_MotionCaptureToolDlg.h"

#include "GUI/Resources/PR_Preferences.h"
#include "GUI/Widgets/UI_WindowState.h"
#include "GUI/Windows/Commands/GUT_ActionTarget.h"
#include "GUI/Windows/Commands/GUT_CmdUI.h"
#include "GUI/Windows/Commands/GUT_NullTarget.h"
#include "GUI/Windows/GUT_ToolManagerInterface.h"
#include "GUI/Windows/QUI_AppServices.h"
#include "Service/UtilitiesSrv/UT_Diagnostics.h"

#include <QCheckBox>
#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

#include <stdexcept>

namespace {
const UT_String kDialogSection("UI");
const UT_String kXKey("motionCaptionDlg_posx");
const UT_String kYKey("motionCaptionDlg_posy");
} // namespace

QUI_MotionCaptureToolDlg::QUI_MotionCaptureToolDlg(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("motionCaptureDialog"));
    setWindowTitle(tr("Instant Motion"));

    m_speed = new QSpinBox(this);
    // The range has to come before the stored value is set: a spin box ends at 99 by default and
    // would cut a stored 200 down to that.
    m_speed->setRange(10, 500);
    m_extendExposure = new QCheckBox(tr("Auto Extend Drawing Exposure"), this);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(tr("Capture Speed:"), this));
    row->addWidget(m_speed);
    row->addStretch();
    auto* column = new QVBoxLayout(this);
    column->addLayout(row);
    column->addWidget(m_extendExposure);
    column->addStretch();

    PR_Preferences* preferences = PR_Preferences::GetInstance();
    // setValue clamps to the range, so a stored 5 shows as 10; the preference itself changes only
    // once editing finishes.
    m_speed->setValue(preferences->motionCaptureSpeed);
    m_extendExposure->setChecked(preferences->motionCaptureExtendExposure);

    connect(m_speed, &QSpinBox::editingFinished, this, &QUI_MotionCaptureToolDlg::onCaptureSpeedChanged);
    // clicked reports the user's clicks but not setChecked, so ticking the box from code does not
    // reach the preference.
    connect(m_extendExposure, &QCheckBox::clicked, this, &QUI_MotionCaptureToolDlg::onAutoExposureClicked);
    GUT_ActionTargetList::RegisterTarget(this);

    // A stored place that no screen (or no part of the parent) shows any more
    // gives way to the first-run place.
    int left = preferences->LoadUserPref(kDialogSection, kXKey, 0);
    int top = preferences->LoadUserPref(kDialogSection, kYKey, 0);
    int width = this->width(), height = this->height();
    UI_WindowState::Get()->EnsureWidgetIsVisible(this, left, top, width, height, 0, 0, width, height);
    move(left, top);
}

QUI_MotionCaptureToolDlg::~QUI_MotionCaptureToolDlg()
{
    StoreSettings();
    // Pairs with the registration in the constructor; without it the target list would keep a
    // pointer to a destroyed window.
    GUT_ActionTargetList::UnregisterTarget(this);
}

void QUI_MotionCaptureToolDlg::StoreSettings() const
{
    PR_Preferences* preferences = PR_Preferences::GetInstance();
    preferences->StoreUserPref(kDialogSection, kXKey, x());
    preferences->StoreUserPref(kDialogSection, kYKey, y());
}

void QUI_MotionCaptureToolDlg::init(GUT_ToolManagerInterface* sceneToolManager)
{
    // Dropping the old connections first keeps a second call with the same manager from delivering
    // each signal twice. The QPointer reads as null if the manager has been destroyed meanwhile.
    if (m_toolManager)
        disconnect(m_toolManager, nullptr, this, nullptr);
    m_toolManager = sceneToolManager ? sceneToolManager->GetToolManagerObject() : nullptr;
    if (!m_toolManager)
        return;
    // The manager is known here only as a QObject, so signals are matched by name at run time. A
    // renamed signal shows up as a Qt warning, not as a compile error.
    connect(m_toolManager, SIGNAL(motionCaptureStart()), this, SLOT(onCaptureStart()));
    connect(m_toolManager, SIGNAL(motionCaptureEnd()), this, SLOT(onCaptureEnd()));
    connect(m_toolManager, SIGNAL(motionCaptureFrameChanged(int)), this, SLOT(onCaptureFrameChanged(int)));
}

void QUI_MotionCaptureToolDlg::OnMotionTransformTool()
{
    try {
        GUT_NullTarget::PerformSlot(m_toolManager, SLOT(OnMotionTransformTool()));
    } catch (const std::invalid_argument& e) {
        // Caught here so that the window is still brought forward when the slot could not be
        // performed.
        qCDebug(cvnDiagnostics) << e.what();
    }
    if (QUI_AppServices* app = QUI_AppServices::Get())
        app->RaiseMotionCaptureWindow();
    raise();
}

void QUI_MotionCaptureToolDlg::OnUpdateMotionTransformTool(GUT_CmdUI* cmdUI)
{
    if (!cmdUI)
        return;
    if (!m_toolManager) {
        cmdUI->SetEnabled(false);
        return;
    }
    try {
        GUT_NullTarget::PerformSlotWithArg(m_toolManager, SLOT(OnUpdateMotionTransformTool(GUT_CmdUI*)), cmdUI);
    } catch (const std::invalid_argument& e) {
        // A manager that cannot answer the update counts like no manager at all: the command is
        // disabled.
        qCDebug(cvnDiagnostics) << e.what();
        cmdUI->SetEnabled(false);
    }
}

void QUI_MotionCaptureToolDlg::onCaptureSpeedChanged()
{
    PR_Preferences::GetInstance()->motionCaptureSpeed = m_speed->value();
}

void QUI_MotionCaptureToolDlg::onAutoExposureClicked()
{
    PR_Preferences::GetInstance()->motionCaptureExtendExposure = m_extendExposure->isChecked();
}
