#pragma once

// CVNCanvasGL: the OpenGL host of a canvas. Every canvas shares one
// context, which the OpenGL back-end's framework makes at start-up:
// textures, buffers and shader programs loaded once serve all views. Making
// it fails honestly where no OpenGL is available (no display, for one); the
// views then draw in software. The host draws nothing itself: each paint
// goes to its view, and the canvas back-end swaps the buffers.

#include "GUI/Views/CVNCanvasWidget.h"

#include <QGLWidget>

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
    void MakeCurrent() override { makeCurrent(); }
    void Repaint() override { repaint(); }

    // False when no context could be made; a second call keeps the first.
    static bool CommonContextGLCreate();
    static void CommonContextGLDestroy();
    // The widget that holds the shared context, or null.
    static QGLWidget* CommonContextWidget();

public slots:
    void GetDelegate(QObject** out);

protected:
    void paintGL() override;
    void showEvent(QShowEvent*) override {}
    void hideEvent(QHideEvent*) override {}
    void focusInEvent(QFocusEvent*) override {}
    void enterEvent(QEvent*) override {}
};
