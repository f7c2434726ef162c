#include "GUI/TabletProjects/ICG_LoadDlg.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QInputDialog>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr int kOnCloudRole = Qt::UserRole + 1;
}

ICG_LoadDlg::ICG_LoadDlg(QWidget* parent)
    : QDialog(parent)
    , m_list(new QListWidget(this))
{
    setObjectName(QStringLiteral("ICG_LoadDlg"));
    setWindowTitle(tr("Projects"));
    m_list->setObjectName(QStringLiteral("projectList"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Open | QDialogButtonBox::Cancel, this);
    QPushButton* remove = buttons->addButton(tr("Delete"), QDialogButtonBox::DestructiveRole);
    QPushButton* rename = buttons->addButton(tr("Rename..."), QDialogButtonBox::ActionRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &ICG_LoadDlg::OnOpen);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(remove, &QPushButton::clicked, this, &ICG_LoadDlg::OnDelete);
    connect(rename, &QPushButton::clicked, this, [this] {
        if (m_list->currentRow() < 0)
            return;
        bool ok = false;
        const QString name = QInputDialog::getText(this, tr("Rename"), tr("Name:"), QLineEdit::Normal,
                                                   QFileInfo(NameAt(m_list->currentRow())).completeBaseName(), &ok);
        if (ok)
            OnRename(name);
    });
    connect(m_list, &QListWidget::itemDoubleClicked, this, &ICG_LoadDlg::OnOpen);
    layout->addWidget(buttons);
}

ICG_LoadDlg::~ICG_LoadDlg() = default;

void ICG_LoadDlg::Add(const QString& name, bool onCloud)
{
    auto* item = new QListWidgetItem(name, m_list);
    item->setData(kOnCloudRole, onCloud);
}

void ICG_LoadDlg::ICloudListEmpty(bool) {}

void ICG_LoadDlg::ICloudListOk(const std::vector<std::string>& names, bool onCloud)
{
    for (const std::string& name : names)
        Add(QString::fromStdString(name), onCloud);
    if (m_list->currentRow() < 0 && m_list->count() > 0)
        m_list->setCurrentRow(0);
}

int ICG_LoadDlg::Count() const
{
    return m_list->count();
}

QString ICG_LoadDlg::NameAt(int row) const
{
    const QListWidgetItem* item = m_list->item(row);
    return item ? item->text() : QString();
}

bool ICG_LoadDlg::OnCloudAt(int row) const
{
    const QListWidgetItem* item = m_list->item(row);
    return item && item->data(kOnCloudRole).toBool();
}

void ICG_LoadDlg::Select(int row)
{
    m_list->setCurrentRow(row);
}

void ICG_LoadDlg::OnOpen()
{
    const int row = m_list->currentRow();
    if (row < 0)
        return;
    emit openRequested(NameAt(row), OnCloudAt(row));
    accept();
}

void ICG_LoadDlg::OnDelete()
{
    const int row = m_list->currentRow();
    if (row < 0)
        return;
    const QString name = NameAt(row);
    const bool onCloud = OnCloudAt(row);
    delete m_list->takeItem(row);
    emit deleteRequested(name, onCloud);
}

void ICG_LoadDlg::OnRename(const QString& newName)
{
    const int row = m_list->currentRow();
    if (row < 0 || newName.isEmpty())
        return;
    const QString old = NameAt(row);
    const QString suffix = old.mid(old.lastIndexOf(QLatin1Char('.')));
    const QString renamed = newName + (old.contains(QLatin1Char('.')) ? suffix : QString());
    m_list->item(row)->setText(renamed);
    emit renameRequested(old, renamed, OnCloudAt(row));
}
