#pragma once

// The hosts a canvas is shown in. A host draws nothing and handles no input
// itself: every paint goes to its delegate, the canvas view it serves, and
// the command routing asks it for that view through GetDelegate.
// CVNCanvasWidget is the software host: a raster widget painted through
// the backing store (the OpenGL host is CVNCanvasGL).

#include <QPointer>
#include <QWidget>

class CCanvasView;

class CVNCanvasImplementation
{
public:
    virtual ~CVNCanvasImplementation() = default;

    virtual void createTabletPlugin() = 0;
    virtual QWidget* GetWidget() = 0;
    virtual void Update() = 0;
    virtual void MakeCurrent() = 0;
    virtual void Repaint() = 0;

    // Not owned; null paints nothing.
    void SetDelegate(CCanvasView* view);
    CCanvasView* GetDelegateView() const;

protected:
    QPointer<QObject> m_delegate;
};

class CVNCanvasWidget : public QWidget, public CVNCanvasImplementation
{
    Q_OBJECT

public:
    explicit CVNCanvasWidget(QWidget* parent);

    void createTabletPlugin() override {}
    QWidget* GetWidget() override { return this; }
    void Update() override { update(); }
    void MakeCurrent() override {}
    void Repaint() override { repaint(); }

public slots:
    void GetDelegate(QObject** out);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent*) override {}
    void hideEvent(QHideEvent*) override {}
    void focusInEvent(QFocusEvent*) override {}
    void enterEvent(QEvent*) override {}
};
