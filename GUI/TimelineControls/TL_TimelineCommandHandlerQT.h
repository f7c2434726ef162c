#pragma once

// The dock window that holds the timeline, as the shell builds it.
// TL_DockWindowQT is the window's platform part; its native window is what
// the window set shows. The command handler is GUI/Timeline's.

#include <QObject>
#include <QPointer>
#include <QWidget>

class TL_TimelineCommandHandlerQT;

class TL_DockWindowQT : public QObject
{
    Q_OBJECT

public:
    TL_DockWindowQT(TL_TimelineCommandHandlerQT* handler, QWidget* parent);
    ~TL_DockWindowQT() override;
    QWidget* GetNativeWindow() const { return m_window; }

private:
    QPointer<QWidget> m_window;
};

class TL_DockWindow
{
public:
    explicit TL_DockWindow(TL_DockWindowQT* implementation);
    ~TL_DockWindow();
    TL_DockWindowQT* GetImplementation() const { return m_implementation; }
    // The timeline moves into the native window.
    void SetReference(QWidget* timeline) { m_reference = timeline; }
    void Create();

private:
    TL_DockWindowQT* m_implementation;
    QWidget* m_reference = nullptr;
};
