/*
 * Loads the form in the constructor, looks up its labels and table by object name, and keeps the
 * pointers for the setters to write through. The object names in the form have to match the
 * strings used here. To show another entry's elements, the table is emptied first and then gets
 * one appended row per element.
 */
#include "GUI/Templates/QV_PropertyDialog.h"

#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>

QV_PropertyDialog::QV_PropertyDialog(QWidget* parent)
    : UI_DialogController(parent, "Property Dialog")
{
    LoadDialog("forms/QV_PropertiesDlg.ui", parent, true);
    QDialog* dialog = GetDialog();
    if (!dialog)
        return;
    auto label = [dialog](const char* name) { return dialog->findChild<QLabel*>(QString::fromLatin1(name)); };
    m_pixmapLabel = label("m_pixmapLabel");
    m_filenameLabel = label("m_filenameLabel");
    m_typeLabel = label("m_typeLabel");
    m_versionLabel = label("m_versionLabel");
    m_artistNameLabel = label("m_artistNameLabel");
    m_copyrightLabel = label("m_copyrightLabel");
    m_sizeLabel = label("m_sizeLabel");
    m_modifiedLabel = label("m_modifiedLabel");
    m_sourceLabel = label("m_sourceLabel");
    m_detailsListView = dialog->findChild<QTableWidget*>(QStringLiteral("m_detailsListView"));
    if (!m_detailsListView)
        return;
    m_detailsListView->setColumnCount(2);
    m_detailsListView->setHorizontalHeaderLabels({tr("Element Type"), tr("Frames")});
    m_detailsListView->setRowCount(0);
    const int width = m_detailsListView->width();
    // For a table 400 pixels wide this gives 300 and then 200. The Stretch mode set below then
    // sizes the first column to whatever the second one leaves.
    m_detailsListView->setColumnWidth(0, int(3 * width * 0.25));
    m_detailsListView->setColumnWidth(1, int(width * 0.5));
    m_detailsListView->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_detailsListView->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft);
    m_detailsListView->verticalHeader()->hide();
}

QV_PropertyDialog::~QV_PropertyDialog() = default;

void QV_PropertyDialog::SetText(QLabel* label, const QString& text)
{
    if (label)
        label->setText(text);
}

void QV_PropertyDialog::SetPixmap(const QPixmap& picture)
{
    if (m_pixmapLabel)
        m_pixmapLabel->setPixmap(picture.copy());
}

void QV_PropertyDialog::ClearDetailsTable()
{
    if (m_detailsListView)
        m_detailsListView->setRowCount(0);
}

void QV_PropertyDialog::AddDetailElement(const QString& name, int frames)
{
    if (!m_detailsListView)
        return;
    // The row count before the insertion is the index of the new last row. The table takes
    // ownership of the items set into it.
    const int row = m_detailsListView->rowCount();
    m_detailsListView->insertRow(row);
    m_detailsListView->setItem(row, 0, new QTableWidgetItem(name));
    m_detailsListView->setItem(row, 1, new QTableWidgetItem(QString::number(frames)));
    // Half the default height keeps the rows compact: a default of 30 gives 15.
    m_detailsListView->setRowHeight(row, m_detailsListView->verticalHeader()->defaultSectionSize() / 2);
}
