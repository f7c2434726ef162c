#pragma once

// The Qt splitter the timeline's panes sit in, side by side in the order
// their implementations were made. No pane gets narrower than 200 pixels
// or collapses; the first keeps its width when the splitter is resized.
// One pane at most is hidden at a time.

#include "GUI/TimelineControls/TL_Window.h"

#include <QPointer>
#include <QSplitter>

#include <vector>

class TL_BasicWindowQT;
class TL_CommandHandlerQT;

class TL_QTSplitterWnd : public QSplitter
{
    Q_OBJECT

public:
    TL_QTSplitterWnd(TL_CommandHandlerQT* handler, QWidget* parent);

    TL_CommandHandlerQT* GetCommandHandler() const { return m_handler; }
    // The child at index among the splitter's children when it is a widget.
    QWidget* getChildWidget(int index) const;
    int GetHiddenChild() const { return m_hiddenChild; }
    void SetHiddenChild(int index) { m_hiddenChild = index; }

private:
    TL_CommandHandlerQT* m_handler;
    int m_hiddenChild = -1;
};

class TL_SplitterWindowQT : public TL_SplitterWindowImplementation
{
public:
    static constexpr int kMinimumPaneWidth = 200;

    explicit TL_SplitterWindowQT(TL_CommandHandlerQT* handler);

    void CreateNativeWindow() override;
    void* GetNativeWindow() override { return m_splitter.data(); }
    void SetParentNativeWindow(void* parent) override { m_parent = static_cast<QWidget*>(parent); }
    TL_BasicWindowImplementation* CreateBasicWindowImplementation() override;
    void SetVisible(bool visible) override;
    void ShowBasicWindow(int index, bool show) override;

    TL_QTSplitterWnd* GetSplitter() const { return m_splitter; }

private:
    QPointer<TL_QTSplitterWnd> m_splitter;
    TL_CommandHandlerQT* m_handler;
    std::vector<TL_BasicWindowQT*> m_windows;
    QWidget* m_parent = nullptr;
    int m_hiddenIndex = -1;
};
