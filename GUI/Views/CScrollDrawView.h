#pragma once

// CScrollDrawView: the view frame of an editor window. It shows one editor
// environment at a time (its canvas, its title) and offers buttons that ask
// for another editor in this frame. Start-up chooses whether its canvases
// draw with OpenGL.

#include <QFrame>

class CVNEditorEnvironment;
class QVBoxLayout;

class CScrollDrawView : public QFrame
{
    Q_OBJECT

public:
    static inline bool s_useOpenGL = true;

    CScrollDrawView(QWidget* parent, const char* name);
    ~CScrollDrawView() override;

    CVNEditorEnvironment* GetEditorEnvironment() const { return m_environment; }
    // Shows the environment here: the one shown before is let go, a frame
    // that showed this one shows nothing any more, the canvas moves in and
    // gets the focus, and the drawing editor's tools draw in it.
    void SetEditorEnvironment(CVNEditorEnvironment* environment);

signals:
    void switchToDrawing(CScrollDrawView* frame);
    void switchToCamera(CScrollDrawView* frame);
    void switchToTop(CScrollDrawView* frame);
    void switchToSide(CScrollDrawView* frame);

private:
    void Release();

    CVNEditorEnvironment* m_environment = nullptr;
    QVBoxLayout* m_layout;
};
