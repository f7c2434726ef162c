#include "GUI/ToolFramework/DT_SoftenEdgeDlg.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QSpinBox>

DT_SoftenEdgeDlg::DT_SoftenEdgeDlg(QWidget* parent)
    : UI_DialogController(nullptr, "DT_SoftenEdgeDlg")
{
    auto* dialog = new QDialog(parent);
    dialog->setObjectName(QStringLiteral("DT_SoftenEdgeDlg"));
    dialog->setWindowTitle(QCoreApplication::translate("DT_SoftenEdgeDlg", "Soften Edges"));
    auto* layout = new QFormLayout(dialog);
    m_count = new QSpinBox(dialog);
    m_count->setObjectName(QStringLiteral("m_Count"));
    m_count->setRange(1, 100);
    m_width = new QSpinBox(dialog);
    m_width->setObjectName(QStringLiteral("m_Width"));
    m_width->setRange(1, 100);
    layout->addRow(QCoreApplication::translate("DT_SoftenEdgeDlg", "Passes:"), m_count);
    layout->addRow(QCoreApplication::translate("DT_SoftenEdgeDlg", "Width:"), m_width);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    connect(buttons, &QDialogButtonBox::accepted, this, &UI_DialogController::Accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &UI_DialogController::Reject);
    layout->addRow(buttons);
    SetDialog(dialog);
}

void DT_SoftenEdgeDlg::SetNum(int count)
{
    if (m_count)
        m_count->setValue(count);
}

void DT_SoftenEdgeDlg::SetWidth(int width)
{
    if (m_width)
        m_width->setValue(width);
}

int DT_SoftenEdgeDlg::GetNum() const
{
    return m_count ? m_count->value() : 0;
}

int DT_SoftenEdgeDlg::GetWidth() const
{
    return m_width ? m_width->value() : 0;
}
