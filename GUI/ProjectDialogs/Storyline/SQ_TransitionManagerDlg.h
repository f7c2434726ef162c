#pragma once

// SQ_TransitionManagerDlg: the storyline panel. So far the animation set it
// shows. StandardHomeDlg: the home dialog (new project, open, save, quit),
// shown modally.

#include <QDialog>
#include <QWidget>

class CAnimationSetObj;

class SQ_TransitionManagerDlg : public QWidget
{
    Q_OBJECT

public:
    explicit SQ_TransitionManagerDlg(QWidget* parent);
    void FinishCreate() {}
    // Null detaches.
    void setAnimationSet(CAnimationSetObj* set) { m_set = set; }
    CAnimationSetObj* animationSet() const { return m_set; }

private:
    CAnimationSetObj* m_set = nullptr;
};

class StandardHomeDlg : public QDialog
{
    Q_OBJECT

public:
    explicit StandardHomeDlg(QWidget* parent);
    int Exec() { return exec() == QDialog::Accepted ? 1 : 0; }
};
