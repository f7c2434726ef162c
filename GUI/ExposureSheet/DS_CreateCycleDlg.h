#pragma once

// DS_CreateCycleDlg: how many times the selected cells run in all, the
// selection itself counting as the first cycle.

#include "GUI/Widgets/UI_DialogController.h"

#include <QPointer>

class QSpinBox;
class QWidget;

class DS_CreateCycleDlg : public UI_DialogController
{
    Q_OBJECT

public:
    explicit DS_CreateCycleDlg(QWidget* parent);

    int GetCycle() const;

public slots:
    void Accept() override { UI_DialogController::Accept(); }

private:
    QPointer<QSpinBox> m_cycleEdit;
};
