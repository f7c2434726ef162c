/*
 * Translates between a form's check boxes and a DD_DropMode. The constructor loads the form and
 * looks the boxes up by object name; SetDropMode ticks them and GetDropMode reads them back.
 * EnabledCheckboxes reapplies the dependencies between boxes, both on user toggles and after a
 * mode is loaded. A missing form or box leaves a null pointer, which each use tests for.
 */
#include "GUI/TimelineControls/TL_PasteSpecialDlg.h"

#include "Service/UtilitiesSrv/UT_String.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialog>

#include <utility>
#include <vector>

TL_PasteSpecialDlg::TL_PasteSpecialDlg(Config config, QWidget* parent)
    : UI_DialogController(nullptr, "TL_PasteSpecialDlg")
    , m_config(config)
{
    LoadDialog("forms/TL_PasteSpecialDlg.ui", parent);
    QDialog* dialog = GetDialog();
    if (!dialog)
        return;
    static const char* const kTitles[] = {
        QT_TRANSLATE_NOOP("TL_PasteSpecialDlg", "Timeline Cut Special Preferences"),
        QT_TRANSLATE_NOOP("TL_PasteSpecialDlg", "Timeline Drag & Drop Preferences"),
        QT_TRANSLATE_NOOP("TL_PasteSpecialDlg", "Timeline Paste Special Preferences"),
    };
    // The config's value indexes kTitles, so the titles must keep the enum's order; a value out of
    // range gets the paste title.
    const int title = config >= CutSpecial && config <= PasteSpecial ? int(config) : int(PasteSpecial);
    dialog->setWindowTitle(QCoreApplication::translate("TL_PasteSpecialDlg", kTitles[title]));
    auto find = [dialog](const char* name) { return dialog->findChild<QCheckBox*>(QString::fromLatin1(name)); };
    m_chMotion = find("m_chMotion");
    m_chRotation = find("m_chRotation");
    m_chScaling = find("m_chScaling");
    m_chPivotPath = find("m_chPivotPath");
    m_chVelocity = find("m_chVelocity");
    m_chSkew = find("m_chSkew");
    m_chCreateKeyframe = find("m_chCreateKeyframe");
    m_chDrawingTiming = find("m_chDrawingTiming");
    m_chDrawing = find("m_chDrawing");
    m_chAutoExtendExposure = find("m_chAutoExtendExposure");
    m_chKeyFrameMode = find("m_chKeyFrameMode");
    m_chUpdateColors = find("m_chUpdateColors");
    // Only these five boxes decide the state of others. EnabledCheckboxes may untick
    // m_chAutoExtendExposure and so re-enter itself; this ends because toggled is emitted only on
    // a real change.
    for (QCheckBox* box : {m_chDrawingTiming, m_chAutoExtendExposure, m_chMotion, m_chRotation, m_chScaling})
        if (box)
            connect(box, &QCheckBox::toggled, this, &TL_PasteSpecialDlg::EnabledCheckboxes);
    EnabledCheckboxes();
    InstallOKCancelButtons(UT_String("m_OKCancelButtons"));
}

QCheckBox* TL_PasteSpecialDlg::GetBox(const char* name) const
{
    QDialog* dialog = GetDialog();
    return dialog ? dialog->findChild<QCheckBox*>(QString::fromLatin1(name)) : nullptr;
}

// The order matters to SetDropMode, whose setChecked calls fire EnabledCheckboxes midway. Were 13
// ticked before 14, the handler would find timing still off and untick it again; 15 likewise has
// to follow 13.
std::vector<std::pair<QCheckBox*, int>> TL_PasteSpecialDlg::FunctionBoxes() const
{
    // Each box with its function flag's place in the stored record.
    return {{m_chMotion, 7},           {m_chRotation, 9},         {m_chScaling, 8},     {m_chPivotPath, 11},
            {m_chVelocity, 6},         {m_chSkew, 10},            {m_chCreateKeyframe, 12}, {m_chDrawingTiming, 14},
            {m_chAutoExtendExposure, 13}, {m_chKeyFrameMode, 15}, {m_chUpdateColors, 16}};
}

void TL_PasteSpecialDlg::SetDropMode(const DD_DropMode& mode)
{
    for (const auto& [box, flag] : FunctionBoxes())
        if (box)
            box->setChecked(mode.IsFunction(DD_DropMode::FunctionAt(flag)));
    // Drawings come along with option 1 only.
    if (m_chDrawing)
        m_chDrawing->setChecked(mode.GetNameConflictMode() == 1);
    // Needed even though toggles already ran the rules: a box that kept its state emitted nothing.
    // Outside PasteSpecial this also overwrites the mode's pivot path and velocity with what the
    // three main boxes imply.
    EnabledCheckboxes();
}

DD_DropMode TL_PasteSpecialDlg::GetDropMode()
{
    // A function whose box is missing keeps the value it has in this starting mode.
    DD_DropMode mode = DD_DropMode::DrawingTimingOnly();
    for (const auto& [box, flag] : FunctionBoxes())
        if (box)
            mode.SetFunction(DD_DropMode::FunctionAt(flag), box->isChecked());
    mode.SetNameConflictMode(m_chDrawing && m_chDrawing->isChecked() ? 1 : 2);
    return mode;
}

void TL_PasteSpecialDlg::EnabledCheckboxes()
{
    if (!GetDialog())
        return;
    const bool timing = m_chDrawingTiming && m_chDrawingTiming->isChecked();
    auto enable = [](QCheckBox* box, bool on) {
        if (box)
            box->setEnabled(on);
    };
    auto keepOnlyIf = [](QCheckBox* box, bool condition) {
        if (box && !condition)
            box->setChecked(false);
    };
    enable(m_chDrawing, timing);
    enable(m_chAutoExtendExposure, timing);
    keepOnlyIf(m_chAutoExtendExposure, timing);
    // Computed after the untick above, so switching timing off also clears m_chKeyFrameMode in the
    // same pass.
    const bool extend = timing && m_chAutoExtendExposure && m_chAutoExtendExposure->isChecked();
    enable(m_chKeyFrameMode, extend);
    keepOnlyIf(m_chKeyFrameMode, extend);
    enable(m_chUpdateColors, timing);
    if (m_config == PasteSpecial)
        return;
    // With the three main functions taken, pivot path and velocity go too.
    const bool all = m_chMotion && m_chMotion->isChecked() && m_chRotation && m_chRotation->isChecked() && m_chScaling
                     && m_chScaling->isChecked();
    // With motion and rotation ticked, ticking scaling ticks both boxes and locks them; unticking
    // any of the three clears both and unlocks them.
    for (QCheckBox* box : {m_chPivotPath, m_chVelocity})
        if (box) {
            box->setChecked(all);
            box->setEnabled(!all);
        }
}
