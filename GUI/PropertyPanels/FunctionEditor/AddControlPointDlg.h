#pragma once

// AddControlPointDlg: asks for the frame and the kind of a new motion-path
// point. The caller gives the kinds their meaning (0 a control point, 1 a
// key frame) and checks the frame against the element's frames; an empty
// frame field reads as frame 0.

#include "GUI/Widgets/UI_DialogController.h"

class QComboBox;
class QLineEdit;

class AddControlPointDlg : public UI_DialogController
{
    Q_OBJECT

public:
    AddControlPointDlg(QWidget* parent, double frame);

    double GetFrame() const { return m_frame; }
    int GetTypeIndex() const { return m_typeIndex; }
    QLineEdit* GetFrameEdit() const { return m_frameEdit; }
    QComboBox* GetTypeCombo() const { return m_type; }

public slots:
    void Accept() override;

private:
    QLineEdit* m_frameEdit = nullptr;
    QComboBox* m_type = nullptr;
    double m_frame;
    int m_typeIndex = 0;
};
