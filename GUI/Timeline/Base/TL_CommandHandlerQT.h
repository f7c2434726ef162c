#pragma once

// The timeline's command handler as the timeline's frames know it: a Qt
// object named "TimeLine" that the application's actions can target by
// name, and the operations the dock frame forwards to it. The handler
// that implements them is the document timeline's.

#include <QObject>

class GUT_CmdUI;

// What the dock frame's edit and zoom slots reach.
class TL_DockCommandTarget
{
public:
    virtual void OnCut() = 0;
    virtual void OnUpdateCut(GUT_CmdUI* ui) = 0;
    virtual void OnCopy() = 0;
    virtual void OnUpdateCopy(GUT_CmdUI* ui) = 0;
    virtual void OnPaste() = 0;
    virtual void OnUpdatePaste(GUT_CmdUI* ui) = 0;
    virtual void OnDelete() = 0;
    virtual void OnUpdateDelete(GUT_CmdUI* ui) = 0;
    virtual void OnCutSpecial() = 0;
    virtual void OnUpdateCutSpecial(GUT_CmdUI* ui) = 0;
    virtual void OnPasteSpecial() = 0;
    virtual void OnUpdatePasteSpecial(GUT_CmdUI* ui) = 0;
    virtual void OnPasteSpecialAgain() = 0;
    virtual void OnUpdatePasteSpecialAgain(GUT_CmdUI* ui) = 0;
    virtual void OnSelectAll() = 0;
    virtual void OnDeselectAll() = 0;
    virtual void OnUpdateDeselectAll(GUT_CmdUI* ui) = 0;
    virtual void OnZoomIn() = 0;
    virtual void OnUpdateZoomIn(GUT_CmdUI* ui) = 0;
    virtual void OnZoomOut() = 0;
    virtual void OnUpdateZoomOut(GUT_CmdUI* ui) = 0;

protected:
    ~TL_DockCommandTarget() = default;
};

class TL_CommandHandlerQT : public QObject
{
    Q_OBJECT

public:
    TL_CommandHandlerQT();
    ~TL_CommandHandlerQT() override;

    // What the dock frame forwards to; none until the document's handler
    // installs itself.
    TL_DockCommandTarget* GetDockTarget() const { return m_dockTarget; }
    void SetDockTarget(TL_DockCommandTarget* target) { m_dockTarget = target; }

private:
    TL_DockCommandTarget* m_dockTarget = nullptr;
};
