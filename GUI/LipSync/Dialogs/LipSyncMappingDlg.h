#pragma once

// LipSyncMappingDlg: which drawing element receives a sound element's mouth
// shapes, and which of its drawings stands for each shape (A to G, then X).
// Run modally; on acceptance the chosen element's index and the eight
// drawing names, in mouth-code order, are written to the caller's values.
// A cancel leaves them as they were.

#include "GUI/Widgets/UI_DialogController.h"
#include "Service/UtilitiesSrv/UT_String.h"

#include <vector>

class QComboBox;
class QLineEdit;
class QWidget;

class LipSyncMappingDlg : public UI_DialogController
{
    Q_OBJECT

public:
    LipSyncMappingDlg(const UT_String& soundName, const std::vector<UT_String>& destinations,
                      unsigned long& selectedIndex, std::vector<UT_String>& mouthNames, QWidget* parent);

    int Exec() override;

    // The shapes' letters in mouth-code order, and the form's names of
    // their edits ("m_aEdit" ...).
    static const char* const kMouths[8];
    static QString EditName(int mouth);

public slots:
    void Accept() override;
    void Reject() override;

private:
    unsigned long& m_selectedIndex;
    std::vector<UT_String>& m_mouthNames;
    QComboBox* m_destinations = nullptr;
    std::vector<QLineEdit*> m_mouthEdits;
};
