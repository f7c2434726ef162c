#pragma once

// The timeline's dock frame: a main window named "timeline" whose central
// widget is the hosted window (the splitter with the panes), and whose
// slots take the application's edit and zoom commands while the timeline
// has the focus, forwarding them to the timeline's command handler. With
// no handler the commands do nothing and their updates disable them.

#include "GUI/TimelineControls/TL_Window.h"

#include <QMainWindow>
#include <QPointer>

class GUT_CmdUI;
class TL_CommandHandlerQT;
class TL_DockCommandTarget;

class TL_QTDockWnd : public QMainWindow
{
    Q_OBJECT

public:
    TL_QTDockWnd(QWidget* parent, TL_WindowImplementation* hosted, TL_CommandHandlerQT* handler);

    // The handler's target unless one is set here.
    TL_DockCommandTarget* GetCommandTarget() const;
    void SetCommandTarget(TL_DockCommandTarget* target) { m_target = target; }
    TL_WindowImplementation* GetHosted() const { return m_hosted; }
    // A strip below the hosted window, across the frame (the sound track);
    // the frame does not own it beyond Qt's parenthood.
    void SetBottomWidget(QWidget* widget);

public slots:
    // The chain of command's next receiver past the frame: the handler, so
    // that the commands the timeline shares with other panels reach it
    // while the timeline has the focus.
    void GetDelegate(QObject** out);
    void cut();
    void updateCut(GUT_CmdUI* ui);
    void copy();
    void updateCopy(GUT_CmdUI* ui);
    void paste();
    void updatePaste(GUT_CmdUI* ui);
    void OnClear();
    void OnUpdateClear(GUT_CmdUI* ui);
    void OnEditCutSpecial();
    void OnUpdateEditCutSpecial(GUT_CmdUI* ui);
    void OnEditPasteSpecial();
    void OnUpdateEditPasteSpecial(GUT_CmdUI* ui);
    void OnEditPasteSpecialAgain();
    void OnUpdateEditPasteSpecialAgain(GUT_CmdUI* ui);
    void selectAll();
    void deselect();
    void updateDeselect(GUT_CmdUI* ui);
    void OnCanvasZoomIn();
    void OnUpdateCanvasZoomIn(GUT_CmdUI* ui);
    void OnCanvasZoomOut();
    void OnUpdateCanvasZoomOut(GUT_CmdUI* ui);

private:
    TL_WindowImplementation* m_hosted;
    QPointer<TL_CommandHandlerQT> m_handler;
    TL_DockCommandTarget* m_target = nullptr;
};

class TL_DockWindowQT : public TL_DockWindowImplementation
{
public:
    TL_DockWindowQT(TL_CommandHandlerQT* handler, QWidget* parent);
    ~TL_DockWindowQT() override;

    void* GetNativeWindow() override { return m_frame.data(); }
    void SetParentNativeWindow(void*) override {}
    void SetReference(TL_WindowImplementation* reference) override { m_hosted = reference; }
    void setCaption(UT_String& caption) override;
    void CreateNativeWindow() override;

    TL_QTDockWnd* GetFrame() const { return m_frame; }

private:
    QWidget* m_parent;
    QPointer<TL_QTDockWnd> m_frame;
    TL_WindowImplementation* m_hosted = nullptr;
    TL_CommandHandlerQT* m_handler;
};
