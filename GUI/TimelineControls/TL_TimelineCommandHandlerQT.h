#pragma once

// The timeline's command handler and the dock window that holds the
// timeline, as the shell builds them. TL_DockWindowQT is the window's
// platform part; its native window is what the window set shows.

#include <QObject>
#include <QPointer>
#include <QWidget>

class CDopeSheetObj;
class TL_LumwickTimeline;

class TL_TimelineCommandHandlerQT : public QObject
{
    Q_OBJECT

public:
    TL_TimelineCommandHandlerQT();

    void SetTimeline(TL_LumwickTimeline* timeline) { m_timeline = timeline; }
    TL_LumwickTimeline* GetTimeline() const { return m_timeline; }
    void SetDopeSheet(CDopeSheetObj* scene) { m_scene = scene; }
    CDopeSheetObj* GetDopeSheet() const { return m_scene; }

public slots:
    void OnRemoveExposure() { ++m_removedExposures; }

public:
    int RemovedExposures() const { return m_removedExposures; }

private:
    TL_LumwickTimeline* m_timeline = nullptr;
    CDopeSheetObj* m_scene = nullptr;
    int m_removedExposures = 0;
};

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
