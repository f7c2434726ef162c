#pragma once

// GUT_DockWidget: a QDockWidget whose content sits in a framed, scrolling
// area with size hints of its own, and which remembers the size it last had
// while floating (a size counts once the dock has kept it for 400 ms, so
// the sizes passed through during a live resize are dropped). Floating, it
// stays on the screen while shown, whatever the window manager does with it.
//
// DockFrame: the frame that holds a dock's content.

#include "Service/UtilitiesSrv/UT_String.h"

#include <QDockWidget>
#include <QFrame>
#include <QPointer>

#include <deque>

class PLD_WindowMapping;
class QScrollArea;

// Stands in for a dock's title bar when the dock shows none: it takes no
// room (a plain widget's size hint reads as invalid, which the docking
// turns into negative sizes).
class GUT_NoTitleBar : public QWidget
{
public:
    using QWidget::QWidget;
    QSize sizeHint() const override { return QSize(0, 0); }
    QSize minimumSizeHint() const override { return QSize(0, 0); }
};

class DockFrame : public QFrame
{
    Q_OBJECT

public:
    explicit DockFrame(QWidget* parent = nullptr);

    QSize sizeHint() const override { return m_sizeHint; }
    QSize minimumSizeHint() const override { return m_minimumSizeHint; }
    void SetSizeHint(const QSize& size) { m_sizeHint = size; }

private:
    QSize m_sizeHint{50, 50};
    QSize m_minimumSizeHint{-1, -1};
};

class GUT_DockWidget : public QDockWidget
{
    Q_OBJECT

public:
    GUT_DockWidget(const UT_String& name, const UT_String& title, QWidget* parent, Qt::WindowFlags flags);

    // Wraps the content in a resizable scroll area inside a DockFrame (margin
    // 3), which becomes the dock's widget.
    void setInterneWidget(QWidget* content);
    // Where a panel made for this dock is best made: the scroll area's
    // viewport, so that setInterneWidget has nothing to move.
    QWidget* ContentParent();
    // Takes out, without a parent, what was made in ContentParent() and not
    // given to setInterneWidget: its makers own it, not the dock.
    void ReleaseUngivenContent();

    // What the content frame is given; the dock's own hints stay Qt's.
    QSize GetSizeHint() const { return m_sizeHint; }
    QSize GetMinimumSizeHint() const { return m_minimumSizeHint; }
    QSize LastFloatingSize() const { return m_lastFloatingSize; }
    void SetLastFloatingSize(const QSize& size) { m_lastFloatingSize = size; }

    // Also the last floating size, and the content frame's hint.
    virtual void setSizeHint(const QSize& size);
    // The content frame then prefers the size hint while floating, the
    // minimum size hint while docked.
    virtual void setMinimumSizeHint(const QSize& size);
    // Floating: the dock takes its last floating size.
    virtual void TopLevelChanged(bool floating);
    // What X and the window manager made of the floating window.
    PLD_WindowMapping* Mapping() const { return m_mapping; }

public slots:
    void OnTopLevelChanged(bool floating);
    void OnSaveLastIfCurrent();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Puts content that waited for the first show into the scroll area.
    void TakeWaitingContent();
    QScrollArea* MakeScrollArea();

    PLD_WindowMapping* m_mapping = nullptr;
    QPointer<QScrollArea> m_scroll;
    QPointer<QWidget> m_waiting;
    QSize m_sizeHint{175, 175};
    QSize m_minimumSizeHint{75, 0};
    QSize m_lastFloatingSize{-1, -1};
    std::deque<QSize> m_pendingSizes;
};
