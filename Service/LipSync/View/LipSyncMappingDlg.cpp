/*
 * Builds a form with one combo box for the drawing element and one edit per mouth shape, each
 * filled in with the shape's own letter. The constructor keeps references to the caller's two
 * results, which must outlive the dialog, and Exec writes them once the user accepts.
 */
#include "Service/LipSync/View/LipSyncMappingDlg.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

const char* const LipSyncMappingDlg::kMouths[8] = {"A", "B", "C", "D", "E", "F", "G", "X"};

LipSyncMappingDlg::LipSyncMappingDlg(const QString& soundName, const QStringList& elementNames, int& chosen,
                                     std::vector<QString>& names, QWidget* parent)
    : QDialog(parent)
    , m_chosen(chosen)
    , m_names(names)
    , m_elementCombo(new QComboBox(this))
{
    setObjectName(QStringLiteral("LipSyncMappingDlg"));
    setWindowTitle(tr("Lip-sync Mapping"));
    auto* column = new QVBoxLayout(this);
    column->addWidget(new QLabel(tr("Mouth shapes of %1").arg(soundName), this));
    auto* fields = new QFormLayout;
    m_elementCombo->setObjectName(QStringLiteral("m_elementCombo"));
    m_elementCombo->addItems(elementNames);
    fields->addRow(tr("Drawing element:"), m_elementCombo);
    for (const char* mouth : kMouths) {
        auto* edit = new QLineEdit(QString::fromLatin1(mouth), this);
        edit->setObjectName(QStringLiteral("m_mouth") + QLatin1String(mouth));
        fields->addRow(tr("%1:").arg(QLatin1String(mouth)), edit);
        // Kept in the order of kMouths, so edit i belongs to mouth code i + 1 and X, at index 7,
        // to code 8.
        m_mouthEdits.push_back(edit);
    }
    column->addLayout(fields);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(QStringLiteral("m_buttons"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    column->addWidget(buttons);
}

int LipSyncMappingDlg::Exec()
{
    if (exec() != QDialog::Accepted)
        return 0;
    // Reached on acceptance alone, so cancelling leaves both results as they were. With no
    // elements to choose from the index is -1.
    m_chosen = m_elementCombo->currentIndex();
    m_names.clear();
    for (QLineEdit* edit : m_mouthEdits)
        m_names.push_back(edit->text().trimmed());
    return 1;
}
