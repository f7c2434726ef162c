/*
 * Asks the user how media files are to be imported, with one group box for each of four kinds of
 * file. One bit stands for a kind throughout: in the mask of kinds to offer, in the remembered
 * ticks in m_checked and in the stored preference. The constructor builds the widgets, loads the
 * preferences and lets SetEnabled show what applies; Accept folds the ticks back into m_checked
 * and stores them. The getters read the widgets themselves, so they reflect what is on screen even
 * before Accept has run.
 */
#include "Service/Media/MMX_ImportOptionDlg.h"

#include "Service/UtilitiesSrv/UT_PreferenceAccess.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QIntValidator>
#include <QLineEdit>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const char* const kImportSection = "Import";

// With no preference access installed the fallback is returned, so the dialog works without a
// preference store.
int LoadImportPref(const char* key, int fallback)
{
    UT_PreferenceAccess* prefs = UT_PreferenceAccess::Installed();
    return prefs ? prefs->LoadUserPref(UT_String(kImportSection), UT_String(key), fallback) : fallback;
}

// The new check box is handed back through the box reference, while the returned group lets the
// caller add more widgets to its layout. Both belong to the parent through Qt's ownership, so
// nothing here is deleted by hand.
QGroupBox* ImportGroup(QWidget* parent, QLayout* layout, const char* name, const QString& title, QCheckBox*& box,
                       const char* boxName, const QString& text)
{
    auto* group = new QGroupBox(title, parent);
    group->setObjectName(QLatin1String(name));
    auto* inner = new QVBoxLayout(group);
    box = new QCheckBox(text, group);
    box->setObjectName(QLatin1String(boxName));
    inner->addWidget(box);
    layout->addWidget(group);
    return group;
}

} // namespace

MMX_ImportOptionDlg::MMX_ImportOptionDlg(int kinds, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("Import Options"));
    setWindowTitle(tr("Import Options"));
    m_enabled = kinds;
    // This is the default for a user with no stored choice: it is passed below as the fallback for
    // "checkedItems".
    m_checked = eImage;
    auto* layout = new QVBoxLayout(this);
    m_movieGroup = ImportGroup(this, layout, "movieOptions", tr("Movies"), m_enableAlphaOverrideCheckBox,
                               "m_enableAlphaOverrideCheckBox", tr("Override alpha with the scale"));
    m_alphaLineEdit = new QLineEdit(m_movieGroup);
    m_alphaLineEdit->setObjectName(QStringLiteral("m_alphaLineEdit"));
    m_movieGroup->layout()->addWidget(m_alphaLineEdit);
    m_illustratorGroup = ImportGroup(this, layout, "groupBox", tr("Illustrator files"), m_preserveIllustratorLayers,
                                     "preserveIllustratorLayers", tr("Keep layers as separate elements"));
    m_psdGroup = ImportGroup(this, layout, "gbPSDOptions", tr("Photoshop files"), m_preservePSDLayers,
                             "preservePSDLayers", tr("Keep layers as separate elements"));
    m_imageGroup = ImportGroup(this, layout, "gbImageOptions", tr("Images"), m_scaleImageToPrgRes,
                               "scaleImageToPrgRes", tr("Scale images to the project resolution"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(QStringLiteral("m_OKCancelButtons"));
    layout->addWidget(buttons);

    // The validator restricts typing only; setText below bypasses it, so a stored number is shown
    // as it is.
    m_alphaLineEdit->setValidator(new QIntValidator(1, 100, m_alphaLineEdit));
    connect(m_enableAlphaOverrideCheckBox, &QCheckBox::toggled, m_alphaLineEdit, &QWidget::setEnabled);
    m_checked = LoadImportPref("checkedItems", m_checked);
    m_alphaLineEdit->setText(QString::number(LoadImportPref("alphaScale", 50)));
    // This has to follow the loading of m_checked, from which SetEnabled sets the ticks.
    SetEnabled(kinds);
    // OK goes through Accept so that the choices are stored before the dialog closes; Cancel
    // leaves m_checked and the preferences untouched.
    connect(buttons, &QDialogButtonBox::accepted, this, &MMX_ImportOptionDlg::Accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

bool MMX_ImportOptionDlg::ExecOverriden()
{
    return exec() == QDialog::Accepted;
}

// Shows the groups of the given kinds and ticks a box only if its kind is both offered and
// remembered. With kinds ePsd | eImage and m_checked eImage, two groups appear, the image box
// ticked and the Photoshop box not.
void MMX_ImportOptionDlg::SetEnabled(int kinds)
{
    m_enabled = kinds;
    m_illustratorGroup->setVisible(kinds & eIllustrator);
    m_movieGroup->setVisible(kinds & eMovie);
    m_psdGroup->setVisible(kinds & ePsd);
    m_imageGroup->setVisible(kinds & eImage);
    const std::pair<QCheckBox*, int> boxes[] = {{m_preserveIllustratorLayers, eIllustrator},
                                                {m_preservePSDLayers, ePsd},
                                                {m_scaleImageToPrgRes, eImage},
                                                {m_enableAlphaOverrideCheckBox, eMovie}};
    for (const auto& [box, bit] : boxes) {
        box->setEnabled(kinds & bit);
        box->setChecked(box->isEnabled() && (m_checked & bit));
    }
    // The toggled signal fires only on a change, so a box that was unticked and stays so would
    // leave the field enabled without this line.
    m_alphaLineEdit->setEnabled(m_enableAlphaOverrideCheckBox->isChecked());
    // The layout's minimum size stops the shrinking, so the dialog closes up around the groups
    // still visible.
    resize(0, 0);
}

// Gives a percentage: 100 when the override is off, otherwise the field's number held to 0 to 100.
// Text that is not a number, such as an empty field, gives 0.
float MMX_ImportOptionDlg::GetAlphaScale() const
{
    if (!m_enableAlphaOverrideCheckBox->isChecked())
        return 100.f;
    bool ok = false;
    const int value = m_alphaLineEdit->text().toInt(&ok);
    return ok ? float(std::clamp(value, 0, 100)) : 0.f;
}

bool MMX_ImportOptionDlg::GetIllustratorLayerPreserve() const
{
    // The enabled test matters because setIllustrLayersEnabled can tick the box without enabling
    // it.
    return m_preserveIllustratorLayers->isEnabled() && m_preserveIllustratorLayers->isChecked();
}

bool MMX_ImportOptionDlg::GetPsdLayerPreserve() const
{
    return m_preservePSDLayers->isEnabled() && m_preservePSDLayers->isChecked();
}

bool MMX_ImportOptionDlg::GetIfImageScaled() const
{
    return m_scaleImageToPrgRes->isEnabled() && !m_scaleImageToPrgRes->isChecked();
}

void MMX_ImportOptionDlg::Accept()
{
    int checked = 0;
    const std::pair<QCheckBox*, int> boxes[] = {{m_enableAlphaOverrideCheckBox, eMovie},
                                                {m_preserveIllustratorLayers, eIllustrator},
                                                {m_preservePSDLayers, ePsd},
                                                {m_scaleImageToPrgRes, eImage}};
    for (const auto& [box, bit] : boxes)
        if (box->isEnabled() ? box->isChecked() : (m_checked & bit) != 0)
            checked |= bit;
    m_checked = checked;
    if (UT_PreferenceAccess* prefs = UT_PreferenceAccess::Installed()) {
        prefs->StoreUserPref(UT_String(kImportSection), UT_String("checkedItems"), m_checked);
        const int alpha = m_alphaLineEdit->text().toInt();
        prefs->StoreUserPref(UT_String(kImportSection), UT_String("alphaScale"), alpha);
    }
    accept();
}

// Switching an option on shows its remembered choice.
void MMX_ImportOptionDlg::setAlphaEnabled(bool isEnabled)
{
    // Passing false changes nothing. A tick that changes here also switches the scale field
    // through the toggled connection.
    if (isEnabled)
        m_enableAlphaOverrideCheckBox->setChecked(m_checked & eMovie);
}

// The tick comes from m_checked, which changes only on loading and in Accept, so a tick made since
// then is overwritten.
void MMX_ImportOptionDlg::setIllustrLayersEnabled(bool isEnabled)
{
    if (isEnabled)
        m_preserveIllustratorLayers->setChecked(m_checked & eIllustrator);
}

void MMX_ImportOptionDlg::setPsdLayersEnabled(bool isEnabled)
{
    if (isEnabled)
        m_preservePSDLayers->setChecked(m_checked & ePsd);
}

void MMX_ImportOptionDlg::setScaleImageToPrgResEnabled(bool isEnabled)
{
    if (isEnabled)
        m_scaleImageToPrgRes->setChecked(m_checked & eImage);
}
