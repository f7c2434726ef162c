#pragma once

// VS_ContextGL: the OpenGL context of a canvas widget, made when it is first
// needed rather than with its widget: when the widget is first shown, or
// when something first makes it current. A view that stays hidden costs no
// context. The context shares the framework's shared context, which is made
// first if it does not exist yet.
//
// Give it to a QGLWidget at construction: the widget's own attempt to make
// it there does nothing. Make() makes it; the framework counts each context
// made (VS_FrameworkGL::ContextsMade).

#include <QGLContext>

class QWidget;

class VS_ContextGL : public QGLContext
{
public:
    explicit VS_ContextGL(QGLFormat const& format);

    // Makes the context now when it was not made yet; whether it is valid.
    // A context that failed once is not tried again.
    bool Make();
    bool IsMade() const { return m_made; }
    // Gives the widget's native window, when it is not made yet, this
    // context's format: a context made later in another format would
    // replace the window under the widget, which then paints no more.
    void PrepareWindowOf(QWidget* widget) const;

    // For the tests: contexts made while this is set fail, as where the
    // driver gives the shared context but no other.
    static void RefuseContexts(bool refuse);

    bool create(const QGLContext* shareContext = nullptr) override;
    void makeCurrent() override;

private:
    bool m_made = false;
    bool m_making = false;
};
