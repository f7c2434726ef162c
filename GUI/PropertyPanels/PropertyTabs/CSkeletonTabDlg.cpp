/*
 * Shows the resting attributes of the current skeleton and turns a control's change into one
 * command on it. FinishCreate looks up the form's widgets and wires them; Refresh copies the model
 * into them when the cursor's peg is a skeleton. In the other direction the attribute slots hand
 * Commit a kind and a small function that fills in the value, and Commit builds and runs the
 * command. The two copy buttons call static functions instead and register the returned undo
 * command themselves. Skeleton() guards both routes, so without a current skeleton they do
 * nothing.
 */
#include "GUI/PropertyPanels/PropertyTabs/CSkeletonTabDlg.h"

#include "GUI/PropertyPanels/PropertyTabs/PT_TabSupport_p.h"
#include "GUI/Resources/RM_RenderResource.h"
#include "GUI/Widgets/UI_ColorLabel.h"
#include "GUI/Widgets/UI_WidgetFactory.h"
#include "Service/Commands/DC_SkeletonCommands.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_SkeletonLevelObj.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QIcon>

#include <memory>

namespace {

using Data = DC_UpdateSkeletonCommand::stSkeletonData_t;

void Wire(QAbstractButton* button, const char* picture, CSkeletonTabDlg* tab, void (CSkeletonTabDlg::*slot)())
{
    // The form may lack the button; it is then skipped and the rest of the tab still gets built.
    if (!button)
        return;
    button->setIcon(QIcon(RM_RenderResource::RM_LoadPixmap(UT_String(picture))));
    button->setStyleSheet(QStringLiteral("border: none;"));
    QObject::connect(button, &QAbstractButton::clicked, tab, slot);
}

} // namespace

CSkeletonTabDlg::CSkeletonTabDlg(QWidget* parent, const char* name)
    : CPegTabDlg(parent, name)
{}

void CSkeletonTabDlg::RegisterWidget()
{
    UI_WidgetFactory::RegisterCreator(QStringLiteral("CSkeletonTabDlg"), [](QWidget* parent, const QString& name) {
        return new CSkeletonTabDlg(parent, name.toUtf8().constData());
    });
}

void CSkeletonTabDlg::FinishCreate()
{
    CPegTabDlg::FinishCreate();
    m_copyRestingPosition = PT::Child<QAbstractButton>(this, "copyRestingPosition");
    m_copyRestingPositionAllFrames = PT::Child<QAbstractButton>(this, "copyRestingPositionAllFrames");
    Wire(m_copyRestingPosition, "icons/boneReset.png", this, &CSkeletonTabDlg::onCopyRestingPositionCurrentFrame);
    Wire(m_copyRestingPositionAllFrames, "icons/reset_skeleton_all.png", this,
         &CSkeletonTabDlg::onCopyRestingPositionAllFrames);

    if ((m_skeletonColor = PT::Child<UI_ColorLabel>(this, "m_skeletonColor"))) {
        // Set before the signal is connected, so the initial black cannot reach OnColorChanged and
        // run a command.
        m_skeletonColor->SetColor(Qt::black);
        connect(m_skeletonColor, &UI_ColorLabel::ColorChanged, this, &CSkeletonTabDlg::OnColorChanged);
    }
    if ((m_vectorQuality = PT::Child<QComboBox>(this, "m_vectorQuality"))) {
        // The entries carry their quality as item data, because 1, 4, 6 and 7 are not row numbers.
        // Refresh and OnVectorQualityChanged both go through that data: row 2, High, stands for 6.
        // The activated signal reports user choices only, so setting the row from code starts no
        // command.
        m_vectorQuality->clear();
        m_vectorQuality->addItem(tr("Low"), 1);
        m_vectorQuality->addItem(tr("Medium"), 4);
        m_vectorQuality->addItem(tr("High"), 6);
        m_vectorQuality->addItem(tr("Highest"), 7);
        connect(m_vectorQuality, QOverload<int>::of(&QComboBox::activated), this,
                &CSkeletonTabDlg::OnVectorQualityChanged);
    }
    const struct
    {
        QCheckBox** box;
        const char* name;
        void (CSkeletonTabDlg::*slot)(bool);
        bool checked;
    } boxes[] = {
        {&m_disableDeformation, "m_disableDeformation", &CSkeletonTabDlg::OnDisableDeformation, false},
        {&m_hideSkeleton, "m_hideSkeleton", &CSkeletonTabDlg::OnHideSkeleton, false},
        {&m_hideCatmullCurves, "m_hideCatmullCurves", &CSkeletonTabDlg::OnHideCatmullCurves, false},
        {&m_hideSkeletonRoot, "m_hideSkeletonRoot", &CSkeletonTabDlg::OnHideSkeletonRoot, false},
        {&m_showInfluence, "m_showInfluence", &CSkeletonTabDlg::OnShowInfluence, true},
    };
    for (const auto& row : boxes)
        if ((*row.box = PT::Child<QCheckBox>(this, row.name))) {
            // The default state goes in before the connection, so building the tab sends no
            // command.
            PT::ShowChecked(*row.box, row.checked);
            connect(*row.box, &QCheckBox::toggled, this, row.slot);
        }
}

// Null when the tab no longer holds the current peg, and also when that peg is of another kind,
// since the cast then fails.
AS_SkeletonLevelObj* CSkeletonTabDlg::Skeleton()
{
    return HoldsCurrentPeg() ? dynamic_cast<AS_SkeletonLevelObj*>(GetPeg()) : nullptr;
}

void CSkeletonTabDlg::Refresh()
{
    CPegTabDlg::Refresh();
    auto* skeleton = dynamic_cast<AS_SkeletonLevelObj*>(GetPeg());
    // After the base refresh the held peg may be no skeleton or differ from the cursor's; the
    // controls then keep what they showed.
    if (!skeleton || skeleton != PT::Cursor().GetCurrentPegLevelBasePtr())
        return;
    AS_SkeletonLevelObj::Attributes a;
    skeleton->GetRestingData(a);
    // The attributes keep whether the peg curve and the root are shown.
    PT::ShowChecked(m_disableDeformation, a.deformationDisabled);
    PT::ShowChecked(m_hideSkeleton, a.skeletonHidden);
    PT::ShowChecked(m_hideCatmullCurves, !a.pegCurveHidden);
    PT::ShowChecked(m_hideSkeletonRoot, !a.rootHidden);
    PT::ShowChecked(m_showInfluence, a.influenceShown);
    if (m_vectorQuality) {
        const bool was = m_vectorQuality->blockSignals(true);
        // findData gives -1 for a quality outside the list, which leaves the box with no selected
        // row; 4 selects row 1, Medium.
        m_vectorQuality->setCurrentIndex(m_vectorQuality->findData(a.vectorQuality, Qt::UserRole));
        m_vectorQuality->blockSignals(was);
    }
    if (m_skeletonColor)
        m_skeletonColor->SetColor(QColor(a.red, a.green, a.blue));
}

// Calls fill before returning, so the slots may let it capture their arguments by reference.
// Without a current skeleton it is not called at all.
void CSkeletonTabDlg::Commit(int kind, const std::function<void(Data&)>& fill)
{
    AS_SkeletonLevelObj* skeleton = Skeleton();
    if (!skeleton)
        return;
    UpdateData(true);
    Data data;
    fill(data);
    DC_UpdateSkeletonCommand command(GetAnimationSet(), skeleton->GetLevelId(),
                                     DC_UpdateSkeletonCommand::enSkeletonDataType(kind), data,
                                     PT::SceneId(GetAnimationSet()));
    PT::Run(GetAnimationSet(), command);
}

void CSkeletonTabDlg::OnColorChanged(const QColor& i_color)
{
    Commit(DC_UpdateSkeletonCommand::eColor, [&](Data& data) {
        data.m_color[0] = std::uint8_t(i_color.red());
        data.m_color[1] = std::uint8_t(i_color.green());
        data.m_color[2] = std::uint8_t(i_color.blue());
        // Alpha is fixed at 255 whatever the picked colour has; Refresh reads back red, green and
        // blue only.
        data.m_color[3] = 255;
    });
}

void CSkeletonTabDlg::OnVectorQualityChanged(int i_index)
{
    if (!m_vectorQuality || i_index < 0)
        return;
    const int quality = m_vectorQuality->itemData(i_index, Qt::UserRole).toInt();
    Commit(DC_UpdateSkeletonCommand::eVectorQuality,
           [&](Data& d) { d.m_vectorQuality = quality; });
}

void CSkeletonTabDlg::OnDisableDeformation(bool i_checked)
{
    Commit(DC_UpdateSkeletonCommand::eDisableDeformation,
           [&](Data& d) { d.m_disableDeformation = i_checked; });
}

void CSkeletonTabDlg::OnHideSkeleton(bool on)
{
    Commit(DC_UpdateSkeletonCommand::eShowSkeleton, [&](Data& d) { d.m_skeletonFlag = on; });
}

// The box says hide while the field says show, so checking it sends m_showPegCurve as false. The
// root's slot negates in the same way.
void CSkeletonTabDlg::OnHideCatmullCurves(bool on)
{
    Commit(DC_UpdateSkeletonCommand::eShowPegCurve, [&](Data& d) { d.m_showPegCurve = !on; });
}

void CSkeletonTabDlg::OnHideSkeletonRoot(bool on)
{
    Commit(DC_UpdateSkeletonCommand::eShowRoot, [&](Data& d) { d.m_showRoot = !on; });
}

void CSkeletonTabDlg::OnShowInfluence(bool on)
{
    Commit(DC_UpdateSkeletonCommand::eShowBoneInfluences,
           [&](Data& d) { d.m_showInfluences = on; });
}

void CSkeletonTabDlg::onCopyRestingPositionCurrentFrame()
{
    AS_SkeletonLevelObj* skeleton = Skeleton();
    if (!skeleton)
        return;
    // The call makes the copy and hands back the command that reverts it, so the result is
    // registered with AddUndo and not run through PT::Run. A null result adds no undo step.
    std::unique_ptr<UT_Command> undo(DC_UpdateSkeletonCommand::copyRestingPositionCurrentFrameAndReturnUndoCommand(
        GetAnimationSet(), skeleton->GetLevelId(), PT::Cursor().GetCurrentFrame()));
    if (undo)
        GetAnimationSet()->GetUndoRedoManager()->AddUndo(
            undo, UT_String(tr("Copy resting position of the Skeleton at current frame")));
}

void CSkeletonTabDlg::onCopyRestingPositionAllFrames()
{
    AS_SkeletonLevelObj* skeleton = Skeleton();
    if (!skeleton)
        return;
    std::unique_ptr<UT_Command> undo(
        DC_UpdateSkeletonCommand::copyRestingPositionAllFramesAndReturnUndoCommand(GetAnimationSet(),
                                                                                  skeleton->GetLevelId()));
    if (undo)
        GetAnimationSet()->GetUndoRedoManager()->AddUndo(
            undo, UT_String(tr("Copy resting position of the Skeleton on all frames")));
}
