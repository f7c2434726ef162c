#pragma once

// IA_ImageAcquisitionDialog: the dialog of image capture. ShowDialog runs
// it in a capture mode (0, 1, or 2 for capture then vectorisation); without
// a capture device there is nothing to capture and it answers false.

#include <QDialog>

class IA_ImageAcquisitionDialog : public QDialog
{
    Q_OBJECT

public:
    IA_ImageAcquisitionDialog(const QString& name, QWidget* parent);
    bool ShowDialog(int mode);
    int LastMode() const { return m_mode; }

private:
    int m_mode = -1;
};
