/*
 * Lets the user tick the channels to paste and hands the ticks to the caller's paste spec. The
 * constructor loads the form and sets the motion boxes from the static choices; SetPars must
 * follow, to supply the spec and level and to set up the key-frame boxes. Each click re-evaluates
 * the OK button. Accept copies the boxes into the statics and from there into the spec, while
 * Reject stops at the statics.
 */
#include "GUI/PropertyPanels/PropertyTabs/CPasteSpecialDlg.h"

#include "GUI/ScenePlanning/SP_SplinePointClipboard.h"
#include "GUI/Widgets/UI_OKCancelButtons.h"
#include "GUI/Windows/Commands/GUT_ConfigGUI.h"
#include "Service/Scene/AS_PegLevelBase.h"
#include "Service/UtilitiesSrv/UT_LoadString.h"
#include "Service/UtilitiesSrv/UT_String.h"

#include <QCheckBox>
#include <QDialog>
#include <QPushButton>

#include <string>

// X stands for the EW boxes, Y for NS and Z for FB. The starting values are repeated in
// ForgetChoices, so change both together.
bool CPasteSpecialDlg::m_shouldPasteMotionX = true;
bool CPasteSpecialDlg::m_shouldPasteMotionY = true;
bool CPasteSpecialDlg::m_shouldPasteMotionZ = true;
bool CPasteSpecialDlg::m_shouldPasteRotation = true;
bool CPasteSpecialDlg::m_shouldPasteScaleX = true;
bool CPasteSpecialDlg::m_shouldPasteScaleY = true;
bool CPasteSpecialDlg::m_shouldPasteTension = false;
bool CPasteSpecialDlg::m_shouldPasteContinuity = false;
bool CPasteSpecialDlg::m_shouldPasteBias = false;
bool CPasteSpecialDlg::m_shouldPastePivotPoint = false;

namespace {

// Gives null when there is no dialog or no box of that name. The two helpers below accept null, so
// a form may lack a box: setting it does nothing and it reads as off.
QCheckBox* FindPasteBox(QDialog* dialog, const char* name)
{
    return dialog ? dialog->findChild<QCheckBox*>(QString::fromLatin1(name), Qt::FindChildrenRecursively) : nullptr;
}

void CheckPasteBox(QCheckBox* box, bool on)
{
    if (box)
        box->setChecked(on);
}

bool PasteBoxOn(const QCheckBox* box)
{
    return box && box->isChecked();
}

} // namespace

// Resets only the statics. A dialog that is already open keeps its ticks and writes them back when
// it is accepted or rejected.
void CPasteSpecialDlg::ForgetChoices()
{
    m_shouldPasteMotionX = m_shouldPasteMotionY = m_shouldPasteMotionZ = true;
    m_shouldPasteRotation = m_shouldPasteScaleX = m_shouldPasteScaleY = true;
    m_shouldPasteTension = m_shouldPasteContinuity = m_shouldPasteBias = false;
    m_shouldPastePivotPoint = false;
}

CPasteSpecialDlg::CPasteSpecialDlg(QWidget* parent)
    : UI_DialogController(nullptr, nullptr)
{
    // The form must be loaded before Init, which looks up every box in the dialog.
    LoadDialog("forms/NUI_PasteSpecialDlg.ui", parent, true);
    Init();
}

QCheckBox* CPasteSpecialDlg::GetBox(const char* name) const
{
    return FindPasteBox(GetDialog(), name);
}

void CPasteSpecialDlg::Init()
{
    QDialog* dialog = GetDialog();
    m_chMotionNS = FindPasteBox(dialog, "m_chMotionNS");
    m_chMotionEW = FindPasteBox(dialog, "m_chMotionEW");
    m_chMotionFB = FindPasteBox(dialog, "m_chMotionFB");
    m_chMotionTension = FindPasteBox(dialog, "m_chMotionTension");
    m_chMotionContinuity = FindPasteBox(dialog, "m_chMotionContinuity");
    m_chMotionBias = FindPasteBox(dialog, "m_chMotionBias");
    // setChecked does not emit clicked, so filling the boxes never reaches onChClicked. That is
    // why Init and SetIsKeyFrame each end with their own call to UpdateOK.
    CheckPasteBox(m_chMotionNS, m_shouldPasteMotionY);
    CheckPasteBox(m_chMotionEW, m_shouldPasteMotionX);
    CheckPasteBox(m_chMotionFB, m_shouldPasteMotionZ);
    CheckPasteBox(m_chMotionTension, m_shouldPasteTension);
    CheckPasteBox(m_chMotionContinuity, m_shouldPasteContinuity);
    CheckPasteBox(m_chMotionBias, m_shouldPasteBias);

    // Held in a local so that the pointer from c_str() stays valid through the loop below.
    const std::string table = GUT_GUIConfig::GetString(GUT_ConfigGUI::eHelpStringsTable).utf8();
    static const struct
    {
        const char* box;
        const char* key;
    } help[] = {{"m_chMotionEW", "IDS_WHATSTHIS_PASTESPECIAL_EW"},
                {"m_chMotionNS", "IDS_WHATSTHIS_PASTESPECIAL_NS"},
                {"m_chMotionFB", "IDS_WHATSTHIS_PASTESPECIAL_FB"},
                {"m_chMotionTension", "IDS_WHATSTHIS_PASTESPECIAL_TENSION"},
                {"m_chMotionContinuity", "IDS_WHATSTHIS_PASTESPECIAL_CONTINUITY"},
                {"m_chMotionBias", "IDS_WHATSTHIS_PASTESPECIAL_BIAS"},
                {"m_chRotationAngle", "IDS_WHATSTHIS_PASTESPECIAL_ANGLE"},
                {"m_chRotationPivot", "IDS_WHATSTHIS_PASTESPECIAL_ROTATIONPIVOT"},
                {"m_chScaleNS", "IDS_WHATSTHIS_PASTESPECIAL_SCALENS"},
                {"m_chScaleEW", "IDS_WHATSTHIS_PASTESPECIAL_SCALEEW"},
                {"m_chScalePivot", "IDS_WHATSTHIS_PASTESPECIAL_SCALEPIVOT"}};
    for (const auto& row : help) {
        if (QCheckBox* box = FindPasteBox(dialog, row.box))
            box->setWhatsThis(UT_LoadString(UT_String(row.key), table.c_str()).ToQString());
    }

    // Only the six motion boxes are connected here. The rotation, scale and pivot boxes are
    // connected in SetIsKeyFrame, and only for a key frame.
    for (QCheckBox* box :
         {m_chMotionNS, m_chMotionEW, m_chMotionFB, m_chMotionTension, m_chMotionContinuity, m_chMotionBias}) {
        if (box)
            connect(box, &QCheckBox::clicked, this, &CPasteSpecialDlg::onChClicked);
    }

    m_chRotationAngle = FindPasteBox(dialog, "m_chRotationAngle");
    m_chRotationPivot = FindPasteBox(dialog, "m_chRotationPivot");
    m_chScaleNS = FindPasteBox(dialog, "m_chScaleNS");
    m_chScaleEW = FindPasteBox(dialog, "m_chScaleEW");
    m_chScalePivot = FindPasteBox(dialog, "m_chScalePivot");

    m_buttons = InstallOKCancelButtons(UT_String("m_OKCancelButtons"));
    // Comes last because it reads all eleven boxes and needs the button row; before m_buttons is
    // set it would do nothing.
    UpdateOK();
}

// Both pointers are kept, not copied from. The spec is written in Accept and the level is read
// again in Accept and Reject, so both must stay alive until the dialog is finished.
void CPasteSpecialDlg::SetPars(SP_SplinePointPasteSpec* spec, AS_PegLevelBase* level, bool isKeyFrame)
{
    m_spec = spec;
    m_level = level;
    m_isKeyFrame = isKeyFrame;
    SetIsKeyFrame();
}

// Without a level the answer is false, which selects the pivot box of the rotation group.
bool CPasteSpecialDlg::PivotAppliesToScaling() const
{
    return m_level && m_level->GetPivotAppliesToScaling();
}

void CPasteSpecialDlg::SetIsKeyFrame()
{
    QCheckBox* const keyFrameBoxes[] = {m_chRotationAngle, m_chRotationPivot, m_chScaleNS, m_chScaleEW, m_chScalePivot};
    if (m_isKeyFrame) {
        // The peg has one pivot but the form has two boxes for it. The one that does not apply is
        // disabled, and the remembered pivot choice goes to the other.
        const bool scaling = PivotAppliesToScaling();
        QCheckBox* pivot = scaling ? m_chScalePivot : m_chRotationPivot;
        QCheckBox* unused = scaling ? m_chRotationPivot : m_chScalePivot;
        if (unused)
            unused->setEnabled(false);
        CheckPasteBox(pivot, m_shouldPastePivotPoint);
        CheckPasteBox(m_chRotationAngle, m_shouldPasteRotation);
        CheckPasteBox(m_chScaleEW, m_shouldPasteScaleX);
        CheckPasteBox(m_chScaleNS, m_shouldPasteScaleY);
        for (QCheckBox* box : keyFrameBoxes) {
            // The unique connection keeps a repeated SetPars from connecting a box twice.
            if (box)
                connect(box, &QCheckBox::clicked, this, &CPasteSpecialDlg::onChClicked, Qt::UniqueConnection);
        }
    } else {
        // A point that is not a key frame has no rotation, scale or pivot to offer, so those boxes
        // are disabled and their remembered choices set to false. The motion boxes stay as Init
        // left them.
        for (QCheckBox* box : keyFrameBoxes) {
            if (box)
                box->setEnabled(false);
        }
        m_shouldPastePivotPoint = false;
        m_shouldPasteRotation = false;
        m_shouldPasteScaleX = false;
        m_shouldPasteScaleY = false;
    }
    UpdateOK();
}

// True as soon as one box is ticked: bias alone is enough. A box missing from the form counts as
// not ticked.
bool CPasteSpecialDlg::IsDataValid() const
{
    for (const QCheckBox* box :
         {m_chMotionNS, m_chMotionEW, m_chMotionFB, m_chMotionTension, m_chMotionContinuity, m_chMotionBias,
          m_chRotationAngle, m_chRotationPivot, m_chScaleNS, m_chScaleEW, m_chScalePivot}) {
        if (PasteBoxOn(box))
            return true;
    }
    return false;
}

// Does nothing if the button row or its OK button is missing; Accept makes the same check itself
// and does not depend on the button's state.
void CPasteSpecialDlg::UpdateOK()
{
    if (m_buttons && m_buttons->getOKButton())
        m_buttons->getOKButton()->setEnabled(IsDataValid());
}

void CPasteSpecialDlg::onChClicked()
{
    UpdateOK();
}

void CPasteSpecialDlg::saveIntoStatic()
{
    m_shouldPasteMotionX = PasteBoxOn(m_chMotionEW);
    m_shouldPasteMotionY = PasteBoxOn(m_chMotionNS);
    m_shouldPasteMotionZ = PasteBoxOn(m_chMotionFB);
    m_shouldPasteTension = PasteBoxOn(m_chMotionTension);
    m_shouldPasteContinuity = PasteBoxOn(m_chMotionContinuity);
    m_shouldPasteBias = PasteBoxOn(m_chMotionBias);
    m_shouldPasteRotation = PasteBoxOn(m_chRotationAngle);
    m_shouldPasteScaleX = PasteBoxOn(m_chScaleEW);
    m_shouldPasteScaleY = PasteBoxOn(m_chScaleNS);
    // Must pick the pivot box by the same rule as SetIsKeyFrame, or the choice would be read from
    // the disabled box.
    m_shouldPastePivotPoint = PasteBoxOn(PivotAppliesToScaling() ? m_chScalePivot : m_chRotationPivot);
}

int CPasteSpecialDlg::Exec()
{
    // The qualified name calls the base version directly; an unqualified call would come back to
    // this method without end.
    return UI_DialogController::Exec();
}

// With nothing ticked it returns before saving anything, and the base Accept is not called.
// Otherwise the statics are saved first, because the spec is filled from them and not from the
// boxes.
void CPasteSpecialDlg::Accept()
{
    if (!IsDataValid())
        return;
    saveIntoStatic();
    // A null spec is allowed: the choices are then remembered but not handed out. The spec is
    // complete before the base Accept runs.
    if (m_spec) {
        m_spec->motionX = m_shouldPasteMotionX;
        m_spec->motionY = m_shouldPasteMotionY;
        m_spec->motionZ = m_shouldPasteMotionZ;
        m_spec->tension = m_shouldPasteTension;
        m_spec->continuity = m_shouldPasteContinuity;
        m_spec->bias = m_shouldPasteBias;
        m_spec->pivot = m_shouldPastePivotPoint;
        m_spec->rotation = m_shouldPasteRotation;
        m_spec->scaleX = m_shouldPasteScaleX;
        m_spec->scaleY = m_shouldPasteScaleY;
    }
    UI_DialogController::Accept();
}

// Saves the ticks even when none is set, unlike Accept, and leaves the caller's spec untouched.
void CPasteSpecialDlg::Reject()
{
    saveIntoStatic();
    UI_DialogController::Reject();
}
