/*
 * Fills a list with one checkable row per record of the update set and turns the ticks into
 * authorisations. The constructor loads the form, finds its widgets by object name, and has
 * Populate build the rows from the set and the project's template nodes. The buttons change ticks
 * alone; the records are written in Accept, so leaving the dialog another way keeps them as they
 * were. A widget the form lacks leaves a null pointer, which the methods test before use.
 */
#include "GUI/ExposureSheet/DS_ValidateDrawingsDlg.h"

#include "Service/DragDrop/DD_DrawingUpdateInfo.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Templates/Nodes/QV_Node.h"
#include "Service/UtilitiesSrv/UT_String.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialog>
#include <QPushButton>
#include <QTreeWidget>

namespace {

QString ValidateTr(const char* text)
{
    return QCoreApplication::translate("DS_ValidateDrawingsDlg", text);
}

} // namespace

DS_ValidateDrawingsListItem::DS_ValidateDrawingsListItem(QTreeWidget* list, DD_DrawingUpdateInfo* info)
    : QTreeWidgetItem(list)
    , m_info(info)
{
    setFlags(flags() | Qt::ItemIsUserCheckable);
}

DS_ValidateDrawingsDlg::DS_ValidateDrawingsDlg(DD_DrawingUpdateInfoCol& set, const CAnimationSetObj* project,
                                               QWidget* parent)
    : UI_DialogController(nullptr, "Validate Drawings Dialog")
    , m_set(set)
{
    LoadDialog("forms/DS_ValidateDrawingDlg.ui", parent);
    if (QDialog* dialog = GetDialog()) {
        m_listView = dialog->findChild<QTreeWidget*>(QStringLiteral("m_listView"));
        m_clearAllButton = dialog->findChild<QPushButton*>(QStringLiteral("m_clearAllButton"));
        m_selectAllButton = dialog->findChild<QPushButton*>(QStringLiteral("m_selectAllButton"));
        m_updateColorsCheckBox = dialog->findChild<QCheckBox*>(QStringLiteral("m_updateColorsCheckBox"));
    }
    Populate(project);
    if (m_clearAllButton)
        connect(m_clearAllButton, &QPushButton::clicked, this, &DS_ValidateDrawingsDlg::OnClearAll);
    if (m_selectAllButton)
        connect(m_selectAllButton, &QPushButton::clicked, this, &DS_ValidateDrawingsDlg::OnSelectAll);
    InstallOKCancelButtons(UT_String("m_OKCancelButtons"));
}

void DS_ValidateDrawingsDlg::Populate(const CAnimationSetObj* project)
{
    if (!m_listView)
        return;
    const QString modified = ValidateTr(" (Modified)");
    for (DD_DrawingUpdateInfo& info : m_set.GetInfos()) {
        // Without a project or a matching node, the template name is empty and the version
        // compared below is 0.
        const QV_TemplateNode* node = project ? project->FindTemplateNode(info.GetTemplateId()) : nullptr;
        const QString templateName = node ? node->GetFullDisplayName().ToQString() : QString();
        const UT_Id version = node ? node->GetVersionId() : UT_Id(0);
        QString status;
        // New takes precedence: a new drawing is not also marked as modified, whatever its
        // template version.
        if (info.IsNewDrawing())
            status = ValidateTr(" (New)");
        else if (!(version == info.GetTemplateVersionId()))
            status = modified;
        // Passing the list appends the row. The row keeps the record's address, so the set must
        // not move its records while the dialog is open.
        auto* item = new DS_ValidateDrawingsListItem(m_listView, &info);
        item->setText(0, info.GetCurrentName().ToQString() + (info.IsModifiedSinceCreated() ? modified : QString()));
        // Ticked at first when the drawing is neither modified since it was created nor new;
        // replacing any other takes a deliberate tick.
        item->SetOn(!info.IsModifiedSinceCreated() && !info.IsNewDrawing());
        // The three-argument arg() substitutes in one pass, so a "%2" inside a drawing name stays
        // as text.
        item->setText(1, ValidateTr("%1 in %2%3").arg(info.GetNewName().ToQString(), templateName, status));
    }
    for (int column = 0; column < m_listView->columnCount(); ++column)
        m_listView->resizeColumnToContents(column);
}

bool DS_ValidateDrawingsDlg::GetUpdateColor() const
{
    return m_updateColorsCheckBox && m_updateColorsCheckBox->isChecked();
}

int DS_ValidateDrawingsDlg::Count() const
{
    return m_listView ? m_listView->topLevelItemCount() : 0;
}

DS_ValidateDrawingsListItem* DS_ValidateDrawingsDlg::Item(int row) const
{
    // The cast relies on the list holding just the rows Populate made. A row out of range gives
    // null.
    return m_listView ? static_cast<DS_ValidateDrawingsListItem*>(m_listView->topLevelItem(row)) : nullptr;
}

void DS_ValidateDrawingsDlg::SetAll(bool on)
{
    for (int row = 0; row < Count(); ++row)
        Item(row)->SetOn(on);
}

void DS_ValidateDrawingsDlg::OnClearAll()
{
    SetAll(false);
}

void DS_ValidateDrawingsDlg::OnSelectAll()
{
    SetAll(true);
}

void DS_ValidateDrawingsDlg::Accept()
{
    // Unticked rows are written too, clearing any earlier authorisation, and all before the base
    // class closes the dialog.
    for (int row = 0; row < Count(); ++row) {
        DS_ValidateDrawingsListItem* item = Item(row);
        item->GetInfo()->SetAuthorised(item->IsOn());
    }
    UI_DialogController::Accept();
}
