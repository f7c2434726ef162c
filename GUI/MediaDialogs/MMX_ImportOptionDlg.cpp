/*
 * Loads the import options form, fills it from the stored preferences and hands the choices out
 * through getters. The constructor finds the widgets, reads the remembered choices into m_checked
 * and calls SetEnabled, which shows and ticks the boxes of the offered kinds. m_checked is a bit
 * set with one bit per kind; Accept rewrites it from the boxes and then stores it. If a widget is
 * absent from the form, the pointers are null and the getters answer with fixed values.
 */
#include "GUI/MediaDialogs/MMX_ImportOptionDlg.h"

#include "Service/UtilitiesSrv/UT_PreferenceAccess.h"
#include "Service/UtilitiesSrv/UT_String.h"

#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QIntValidator>
#include <QLineEdit>

#include <algorithm>
#include <utility>

namespace {

const char* const kImportSection = "Import";

// Gives the fallback when no preference store is installed, so the dialog then opens with its
// built-in choices.
int LoadImportPref(const char* key, int fallback)
{
    UT_PreferenceAccess* prefs = UT_PreferenceAccess::Installed();
    return prefs ? prefs->LoadUserPref(UT_String(kImportSection), UT_String(key), fallback) : fallback;
}

template <class T>
T* OptionChild(QDialog* dialog, const char* name)
{
    return dialog ? dialog->findChild<T*>(QString::fromLatin1(name)) : nullptr;
}

} // namespace

MMX_ImportOptionDlg::MMX_ImportOptionDlg(int kinds, QWidget* parent)
    : UI_DialogController(parent, "Import Options")
{
    m_enabled = kinds;
    // The fallback for the first run: only the image bit is set until a stored choice replaces it.
    m_checked = eImage;
    LoadDialog("forms/MMX_ImportOptionDlg.ui", parent);
    QDialog* dialog = GetDialog();
    m_enableAlphaOverrideCheckBox = OptionChild<QCheckBox>(dialog, "m_enableAlphaOverrideCheckBox");
    m_alphaLineEdit = OptionChild<QLineEdit>(dialog, "m_alphaLineEdit");
    m_preserveIllustratorLayers = OptionChild<QCheckBox>(dialog, "preserveIllustratorLayers");
    m_preservePSDLayers = OptionChild<QCheckBox>(dialog, "preservePSDLayers");
    m_scaleImageToPrgRes = OptionChild<QCheckBox>(dialog, "scaleImageToPrgRes");
    // One absent widget clears all five pointers, so the other methods can test a single pointer
    // before using the rest.
    if (!m_enableAlphaOverrideCheckBox || !m_alphaLineEdit || !m_preserveIllustratorLayers || !m_preservePSDLayers ||
        !m_scaleImageToPrgRes) {
        m_enableAlphaOverrideCheckBox = m_preserveIllustratorLayers = m_preservePSDLayers = m_scaleImageToPrgRes =
            nullptr;
        m_alphaLineEdit = nullptr;
        return;
    }
    // The validator is a child of the line edit and is deleted with it. It does not keep the field
    // from being left empty while typing, so readers of the text must handle that.
    m_alphaLineEdit->setValidator(new QIntValidator(1, 100, m_alphaLineEdit));
    connect(m_enableAlphaOverrideCheckBox, &QCheckBox::toggled, m_alphaLineEdit, &QWidget::setEnabled);
    m_checked = LoadImportPref("checkedItems", m_checked);
    m_alphaLineEdit->setText(QString::number(LoadImportPref("alphaScale", 50)));
    // Must follow the loading of m_checked, since the ticks are taken from it.
    SetEnabled(kinds);
    InstallOKCancelButtons(UT_String("m_OKCancelButtons"));
}

bool MMX_ImportOptionDlg::ExecOverriden()
{
    return Exec() == 1;
}

// May be called again for other kinds. The ticks are then set afresh from m_checked, so changes
// made in the boxes but not yet accepted are lost.
void MMX_ImportOptionDlg::SetEnabled(int kinds)
{
    m_enabled = kinds;
    QDialog* dialog = GetDialog();
    if (!m_scaleImageToPrgRes || !dialog)
        return;
    const std::pair<const char*, int> groups[] = {
        {"groupBox", eIllustrator}, {"movieOptions", eMovie}, {"gbPSDOptions", ePsd}, {"gbImageOptions", eImage}};
    for (const auto& [name, bit] : groups)
        if (auto* group = OptionChild<QGroupBox>(dialog, name))
            group->setVisible(kinds & bit);
    const std::pair<QCheckBox*, int> boxes[] = {{m_preserveIllustratorLayers, eIllustrator},
                                                {m_preservePSDLayers, ePsd},
                                                {m_scaleImageToPrgRes, eImage},
                                                {m_enableAlphaOverrideCheckBox, eMovie}};
    for (const auto& [box, bit] : boxes) {
        // The enabled state has to come first, because the tick depends on it: a box that is not
        // offered is unticked while its bit stays in m_checked.
        box->setEnabled(kinds & bit);
        box->setChecked(box->isEnabled() && (m_checked & bit));
    }
    // The toggled signal fires only on a change, so a box already in the wanted state would not
    // have updated the line edit.
    m_alphaLineEdit->setEnabled(m_enableAlphaOverrideCheckBox->isChecked());
    // The layout's minimum size wins over 0 x 0, so the dialog shrinks to fit the groups still
    // shown.
    dialog->resize(0, 0);
}

// A percentage, 100 when the override is off or the form is missing. Otherwise the number is
// clamped, so 250 gives 100, and text that is no number, such as an empty field, gives 0.
float MMX_ImportOptionDlg::GetAlphaScale() const
{
    if (!m_enableAlphaOverrideCheckBox || !m_enableAlphaOverrideCheckBox->isChecked())
        return 100.f;
    bool ok = false;
    const int value = m_alphaLineEdit->text().toInt(&ok);
    return ok ? float(std::clamp(value, 0, 100)) : 0.f;
}

bool MMX_ImportOptionDlg::GetIllustratorLayerPreserve() const
{
    // The enabled test matters because setIllustrLayersEnabled can tick the box without enabling
    // it.
    return m_preserveIllustratorLayers && m_preserveIllustratorLayers->isEnabled() &&
           m_preserveIllustratorLayers->isChecked();
}

bool MMX_ImportOptionDlg::GetPsdLayerPreserve() const
{
    return m_preservePSDLayers && m_preservePSDLayers->isEnabled() && m_preservePSDLayers->isChecked();
}

bool MMX_ImportOptionDlg::GetIfImageScaled() const
{
    return m_scaleImageToPrgRes && m_scaleImageToPrgRes->isEnabled() && !m_scaleImageToPrgRes->isChecked();
}

void MMX_ImportOptionDlg::Accept()
{
    if (m_scaleImageToPrgRes) {
        int checked = 0;
        const std::pair<QCheckBox*, int> boxes[] = {{m_enableAlphaOverrideCheckBox, eMovie},
                                                    {m_preserveIllustratorLayers, eIllustrator},
                                                    {m_preservePSDLayers, ePsd},
                                                    {m_scaleImageToPrgRes, eImage}};
        // A disabled box says nothing about the user's choice, so its old bit is carried over.
        // With only movies offered, eImage remembered and the movie box ticked, the result is
        // eMovie | eImage.
        for (const auto& [box, bit] : boxes)
            if (box->isEnabled() ? box->isChecked() : (m_checked & bit) != 0)
                checked |= bit;
        m_checked = checked;
        if (UT_PreferenceAccess* prefs = UT_PreferenceAccess::Installed()) {
            prefs->StoreUserPref(UT_String(kImportSection), UT_String("checkedItems"), m_checked);
            const int alpha = m_alphaLineEdit->text().toInt();
            prefs->StoreUserPref(UT_String(kImportSection), UT_String("alphaScale"), alpha);
        }
    }
    UI_DialogController::Accept();
}

// Switching an option on shows its remembered choice.
void MMX_ImportOptionDlg::setAlphaEnabled(bool isEnabled)
{
    // A change of the tick also fires toggled, which enables or disables the scale field. Passing
    // false leaves the box alone.
    if (isEnabled && m_enableAlphaOverrideCheckBox)
        m_enableAlphaOverrideCheckBox->setChecked(m_checked & eMovie);
}

void MMX_ImportOptionDlg::setIllustrLayersEnabled(bool isEnabled)
{
    if (isEnabled && m_preserveIllustratorLayers)
        m_preserveIllustratorLayers->setChecked(m_checked & eIllustrator);
}

void MMX_ImportOptionDlg::setPsdLayersEnabled(bool isEnabled)
{
    if (isEnabled && m_preservePSDLayers)
        m_preservePSDLayers->setChecked(m_checked & ePsd);
}

void MMX_ImportOptionDlg::setScaleImageToPrgResEnabled(bool isEnabled)
{
    if (isEnabled && m_scaleImageToPrgRes)
        m_scaleImageToPrgRes->setChecked(m_checked & eImage);
}
