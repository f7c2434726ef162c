#pragma once

// DT_SoftenEdgeDlg: asks how wide and in how many steps the feather-edges
// command works, from the form "forms/DT_SoftenEdgeDlg.ui"; Exec answers 1
// on OK. Many steps are slow, so more than 30 are confirmed first.

#include "GUI/Widgets/UI_DialogController.h"

#include <QPointer>

class QSpinBox;
class QWidget;

class DT_SoftenEdgeDlg : public UI_DialogController
{
    Q_OBJECT

public:
    explicit DT_SoftenEdgeDlg(QWidget* parent);

    void SetNum(int count);
    void SetWidth(int width);
    int GetNum() const;
    int GetWidth() const;

public slots:
    void Accept() override;

private:
    QPointer<QSpinBox> _widthEdit;
    QPointer<QSpinBox> _numEdit;
};
