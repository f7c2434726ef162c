#pragma once

// DS_SLTListBox: the static-light-table strip under the exposure grid. So
// far an empty list.

#include <QListWidget>

class DS_SLTListBox : public QListWidget
{
public:
    explicit DS_SLTListBox(QWidget* parent)
        : QListWidget(parent)
    {
        setObjectName(QStringLiteral("DS_SLTListBox"));
    }
};
