#pragma once

// The interactive-whiteboard adapter. When a board is connected and reports
// that a pen, the eraser or no tool is selected, the plugin emits
// penSelected (with the pen's colour, alpha 255), eraserSelected or
// noToolSelected; the application switches the drawing tools on them. The
// kit's position callbacks only write debug lines.
//
// The kit calls OnMessageReceived from a thread of its own; the handler
// passes that on with a signal that reaches the plugin through a queued
// connection, so the kit's data, and every tool callback it triggers, is
// processed on the GUI thread.

#include "Platform/Whiteboard/CSBSDK2.h"

#include <QObject>
#include <QPointer>
#include <QRgb>

#include <memory>

class QWidget;

class GUT_SmartBoardEventHandler : public QObject, public CSBSDK2EventHandler
{
    Q_OBJECT

public:
    void OnXYDown(int x, int y, int z, int pointerId) override;
    void OnXYMove(int x, int y, int z, int pointerId) override;
    void OnXYUp(int x, int y, int z, int pointerId) override;
    void OnXYNonProjectedDown(int x, int y, int z, int pointerId) override;
    void OnXYNonProjectedMove(int x, int y, int z, int pointerId) override;
    void OnXYNonProjectedUp(int x, int y, int z, int pointerId) override;
    void OnNoTool(int pointerId) override;
    void OnPen(int pointerId) override;
    void OnEraser(int pointerId) override;
    void OnClear(int pointerId) override;
    bool OnMessageReceived() override;

signals:
    void SBSDKProcessDataSignal();
    void eraserSelected(int);
    void penSelected(int);
    void noToolSelected(int);
};

class GUT_SmartBoardPlugin : public QObject
{
    Q_OBJECT

public:
    // Made on first use; lives to the end of the program.
    static GUT_SmartBoardPlugin* GetInstance();
    ~GUT_SmartBoardPlugin() override;

    // Attaches the kit to the widget's window when a board is connected;
    // false (with a debug line) otherwise.
    bool InitializePlugin(QWidget* widget);

    GUT_SmartBoardEventHandler* EventHandler() const { return m_handler.get(); }

signals:
    void eraserSelected();
    void penSelected(QRgb colour);
    void noToolSelected();

public slots:
    void SBSDKProcessDataSlot();
    void OnNoToolSelected(int iPointerID);
    void OnEraserSelected(int iPointerID);
    void OnPenSelected(int iPointerID);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    GUT_SmartBoardPlugin();
    void UpdateWindowRect();

    std::unique_ptr<GUT_SmartBoardEventHandler> m_handler;
    std::unique_ptr<CSBSDK2> m_kit;
    std::unique_ptr<CSBSDKWnd> m_window;
    QPointer<QWidget> m_widget;
    static GUT_SmartBoardPlugin* s_instance;
};
