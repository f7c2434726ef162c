#pragma once

// CScrollDrawView: the view frame of an editor window. It shows one editor
// environment at a time (its canvas, its title) with a horizontal strip of
// view resets and a vertical strip of the four view buttons, each beside
// its scroll bar. The scroll bars and the Control-wheel move and zoom the
// canvas view shown; the view buttons ask for another editor in this frame.
// The canvas, the strips and the scroll bars sit on the main window's
// central widget. Start-up chooses whether its canvases draw with OpenGL.

#include "GUI/Views/CCanvasView.h"

#include <QMainWindow>

class CVNEditorEnvironment;
class QGridLayout;
class QScrollBar;
class QToolButton;
class QFocusEvent;
class QWheelEvent;

class CScrollDrawView : public QMainWindow, public CCanvasListener
{
    Q_OBJECT

public:
    static inline bool s_useOpenGL = true;

    CScrollDrawView(QWidget* parent, const char* name);
    ~CScrollDrawView() override;

    CVNEditorEnvironment* GetEditorEnvironment() const { return m_environment; }
    // Shows the environment here: the one shown before is let go, a frame
    // that showed this one shows nothing any more, the canvas moves in and
    // gets the focus, the scroll bars take the view's ranges, and the
    // drawing editor's tools draw in it.
    void SetEditorEnvironment(CVNEditorEnvironment* environment);

    void OnZoomChanged() override { UpdateScrollBars(); }
    // Steps and positions from the view; the values are set without
    // scrolling the view back.
    void UpdateScrollBars();

    QScrollBar* GetHorizontalScrollBar() const { return m_hScroll; }
    QScrollBar* GetVerticalScrollBar() const { return m_vScroll; }

public slots:
    void OnHScroll(int value);
    void OnVScroll(int value);
    void OnResetCanvasTransform();
    void OnResetCanvasCenter();
    void OnResetCanvasRotation();
    void OnResetCanvasZoom();
    void OnSceneSwitchviews();

signals:
    void switchToDrawing(CScrollDrawView* frame);
    void switchToCamera(CScrollDrawView* frame);
    void switchToTop(CScrollDrawView* frame);
    void switchToSide(CScrollDrawView* frame);

protected:
    void wheelEvent(QWheelEvent* event) override;
    // The frame hands its focus on to the canvas.
    void focusInEvent(QFocusEvent* event) override;

private:
    void Release();
    // Runs the shown view's slot of that name, when it has one.
    void PerformOnView(const char* slot);
    void CheckViewButtons();

    CVNEditorEnvironment* m_environment = nullptr;
    QWidget* m_central;
    QGridLayout* m_layout;
    QScrollBar* m_hScroll;
    QScrollBar* m_vScroll;
    // Drawing, camera, side, top.
    QToolButton* m_viewButtons[4] = {};
};
