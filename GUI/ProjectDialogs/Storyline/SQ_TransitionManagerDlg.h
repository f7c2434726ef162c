#pragma once

// SQ_TransitionManagerDlg: the storyline panel. So far the animation set it
// shows.

#include "GUI/ProjectDialogs/Storyline/StandardHomeDlg.h"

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
