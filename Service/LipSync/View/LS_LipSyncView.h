#pragma once

// LS_LipSyncView: the lip-sync panel. So far a panel the shell shows.

#include <QWidget>

class LS_LipSyncView : public QWidget
{
    Q_OBJECT

public:
    explicit LS_LipSyncView(QWidget* parent = nullptr);
    void FinishCreate() { m_finished = true; }
    bool IsFinished() const { return m_finished; }

private:
    bool m_finished = false;
};
