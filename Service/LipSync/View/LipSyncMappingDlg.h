#pragma once

// LipSyncMappingDlg: which drawing element a sound element's mouth shapes
// go to, and which of its drawings stands for each shape (A to G, then X).
// Run modally; on acceptance the chosen element's index and the drawing
// names, one per mouth code from 1, are written to the caller's values.

#include <QDialog>
#include <QStringList>

#include <vector>

class QComboBox;
class QLineEdit;

class LipSyncMappingDlg : public QDialog
{
    Q_OBJECT

public:
    LipSyncMappingDlg(const QString& soundName, const QStringList& elementNames, int& chosen,
                      std::vector<QString>& names, QWidget* parent);

    // 1 when accepted, 0 when cancelled.
    int Exec();

    // The shapes' letters, in mouth-code order.
    static const char* const kMouths[8];

private:
    int& m_chosen;
    std::vector<QString>& m_names;
    QComboBox* m_elementCombo;
    std::vector<QLineEdit*> m_mouthEdits;
};
