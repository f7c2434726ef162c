#pragma once

// SE_ScrollerQt: the Qt widget that hosts one sound editor view tree. It is
// the tree's root: it double-buffers the drawing in a pixmap, forwards the
// mouse, focus, show and resize events into the tree, runs the 10 ms pulse
// timer while some view drags, and keeps a horizontal scroll bar in step
// with the installed view's image. The editor's form makes it under the
// class name "SE_ScrollerQt".

#include "GUI/SoundEditor/SE_View.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <set>

class QScrollBar;
class QTimer;
class SE_SoundLevelEditorDlg;

class SE_ScrollerQt : public QWidget, public SE_ScrollerInterf
{
    Q_OBJECT

public:
    SE_ScrollerQt(QWidget* parent, char const* name);
    ~SE_ScrollerQt() override;

    // Makes the class known to the form factory.
    static void RegisterWidget();

    void Init(SE_SoundLevelEditorDlg* editor, QScrollBar* scrollBar);
    SE_SoundLevelEditorDlg* GetEditor() const { return m_editor; }
    SE_View* GetInstalledView() const { return m_installed; }
    bool IsPulsing() const { return m_timer != nullptr; }

    void InstallView(SE_View* view) override;
    void EnableScroller(bool on) override;

    void SetActive(bool on) override;
    void SetEnable(bool on) override;
    void SetVisible(bool on) override;
    void ChangeCursor(int kind) override;
    bool GetGraphicContext(PL_DeviceContext& dc) override;
    void ReleaseGraphicContext(PL_DeviceContext& dc) override;
    bool GetCursorPosition(UT_Point& p) const override;
    void Refresh(bool full) override;
    void NotifySubChange(SE_View* view) override;
    void StopPulse(SE_View* view) override;
    void StartPulse(SE_View* view) override;

    // Brings the offscreen picture up to date: everything after a size or
    // scroll change or a full refresh, else only the pointers.
    void RedrawOffscreen();
    // The widget's content as it was last painted.
    QImage const& Offscreen() const { return m_offscreen; }

public slots:
    void Pulse();
    void OnHScroll(int value);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void Press(QMouseEvent* event, int clicks);

    SE_View* m_installed = nullptr;
    QPointer<QScrollBar> m_scrollBar;
    std::set<SE_View*> m_pulses;
    std::unique_ptr<QTimer> m_timer;
    SE_SoundLevelEditorDlg* m_editor = nullptr;
    int m_paintedWidth = -1;
    UT_Point m_paintedScroll{-1, -1};
    // An image, so that waveforms are drawn into its pixels directly.
    QImage m_offscreen;
    bool m_fullRedraw = false;
};
