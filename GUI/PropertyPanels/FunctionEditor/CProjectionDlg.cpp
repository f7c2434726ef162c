/*
 * Builds a row of three toggle buttons and turns a click on one into pressed(int). The constructor
 * registers the buttons in an exclusive button group under their enum values, so the id the group
 * hands to OnButtonClicked is already the projection. Calls from outside go the other way:
 * GetButton maps a projection to its button, and enabling and selecting both pass through it.
 */
#include "GUI/PropertyPanels/FunctionEditor/CProjectionDlg.h"

#include "GUI/Resources/RM_GuiResource.h"
#include "GUI/Windows/Commands/GUT_ConfigGUI.h"
#include "Service/UtilitiesSrv/UT_Config.h"
#include "Service/UtilitiesSrv/UT_LoadString.h"
#include "Service/UtilitiesSrv/UT_String.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QStyle>
#include <QToolButton>

namespace {

void DescribeProjection(QToolButton* button, const char* whatsThisKey, const char* tip)
{
    const std::string table = UT_W2S(GUT_GUIConfig::GetString(GUT_ConfigGUI::eHelpStringsTable));
    button->setWhatsThis(UT_LoadString(UT_String(whatsThisKey), table.c_str()).ToQString());
    // The tip arrives as a variable, so the callers mark the literal with QT_TRANSLATE_NOOP under
    // the same context name used here; otherwise the lookup finds no translation.
    button->setToolTip(QCoreApplication::translate("CProjectionDlg", tip));
}

} // namespace

CProjectionDlg::CProjectionDlg(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("CProjectionDlg"));
    m_y = addButton(eProjectionY, "icons/effects/Y_axis.png");
    DescribeProjection(m_y, "IDS_WHATSTHIS_F1DE_NS", QT_TRANSLATE_NOOP("CProjectionDlg", "Projection Y"));
    m_x = addButton(eProjectionX, "icons/effects/X_axis.png");
    DescribeProjection(m_x, "IDS_WHATSTHIS_F1DE_EW", QT_TRANSLATE_NOOP("CProjectionDlg", "Projection X"));
    m_z = addButton(eProjectionZ, "icons/effects/Z_axis.png");
    DescribeProjection(m_z, "IDS_WHATSTHIS_F1DE_FB", QT_TRANSLATE_NOOP("CProjectionDlg", "Projection Z"));

    auto* group = new QButtonGroup(this);
    group->setExclusive(true);
    // The ids are given explicitly because a group numbers buttons itself with negative values,
    // which OnButtonClicked would drop.
    group->addButton(m_y, eProjectionY);
    group->addButton(m_x, eProjectionX);
    group->addButton(m_z, eProjectionZ);
    connect(group, &QButtonGroup::idClicked, this, &CProjectionDlg::OnButtonClicked);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_x);
    layout->addWidget(m_y);
    layout->addWidget(m_z);
    for (QToolButton* button : {m_x, m_y, m_z})
        button->setAutoRaise(true);
}

QToolButton* CProjectionDlg::addButton(int, const char* icon)
{
    const int side = QApplication::style()->pixelMetric(QStyle::PM_LargeIconSize);
    auto* button = new QToolButton(this);
    button->setFixedSize(25, 25);
    button->setCheckable(true);
    const unsigned int colour = palette().color(palette().currentColorGroup(), QPalette::Window).rgba();
    button->setIcon(RM_GuiResource::RM_LoadFadeToggleWhiteIconSet(UT_String(icon), colour));
    button->setIconSize(QSize(side, side));
    button->show();
    return button;
}

QToolButton* CProjectionDlg::GetButton(enProjection_t projection) const
{
    switch (projection) {
    case eProjectionY: return m_y;
    case eProjectionX: return m_x;
    case eProjectionZ: return m_z;
    }
    // Reached for a value cast from outside the enum; callers must test for null.
    return nullptr;
}

void CProjectionDlg::EnableProjection(enProjection_t projection, bool enable)
{
    if (QToolButton* button = GetButton(projection))
        button->setEnabled(enable);
}

void CProjectionDlg::SelectProjection(enProjection_t projection)
{
    if (QToolButton* button = GetButton(projection))
        button->setChecked(true);
}

void CProjectionDlg::OnButtonClicked(int id)
{
    // The range test relies on the enum values running without gaps from 0 to 2, so id 1 passes as
    // eProjectionX and 3 is dropped.
    if (id >= eProjectionY && id <= eProjectionZ)
        emit pressed(id);
}
