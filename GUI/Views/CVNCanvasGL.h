#pragma once

// CVNCanvasGL: the OpenGL host of a canvas. Every canvas shares one
// context, which the OpenGL back-end's framework makes when the first view
// asks for it: textures, buffers and shader programs loaded once serve all
// views. Making it fails honestly where no OpenGL is available (no display,
// for one); the views then draw in software. A host's own context is made
// when the host is first shown (or first made current), so a view that
// stays hidden costs none. The host draws nothing itself: each paint goes to
// its view, and the canvas back-end swaps the buffers.

#include "GUI/Views/CVNCanvasWidget.h"

#include <QGLWidget>

class VS_ContextGL;

class CVNCanvasGL : public QGLWidget, public CVNCanvasImplementation
{
    Q_OBJECT

public:
    // Shares the framework's context; no automatic buffer swap.
    explicit CVNCanvasGL(QWidget* parent);
    ~CVNCanvasGL() override;

    void createTabletPlugin() override {}
    QWidget* GetWidget() override { return this; }
    void Update() override { update(); }
    void MakeCurrent() override;
    void Repaint() override { repaint(); }

    // Makes this host's context now, when it was not made yet; whether it
    // is valid. When it cannot be made the view is told, and draws in
    // software from then on.
    bool MakeContext();
    // Whether this host's context was made (or tried) already.
    bool HasMadeContext() const;

    // False when no context could be made; a second call keeps the first.
    static bool CommonContextGLCreate();
    static void CommonContextGLDestroy();
    // The widget that holds the shared context, or null.
    static QGLWidget* CommonContextWidget();

public slots:
    void GetDelegate(QObject** out);

protected:
    void paintGL() override;
    void glDraw() override;
    void showEvent(QShowEvent*) override;
    void hideEvent(QHideEvent*) override {}
    void focusInEvent(QFocusEvent*) override {}
    void enterEvent(QEvent*) override {}

private:
    CVNCanvasGL(VS_ContextGL* context, QWidget* parent);

    VS_ContextGL* m_context;
};
