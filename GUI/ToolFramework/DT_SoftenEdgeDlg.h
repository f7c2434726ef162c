#pragma once

// DT_SoftenEdgeDlg: asks how many passes and how wide the soften-edges
// operation works; Exec answers 1 on OK.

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

private:
    QPointer<QSpinBox> m_count;
    QPointer<QSpinBox> m_width;
};
