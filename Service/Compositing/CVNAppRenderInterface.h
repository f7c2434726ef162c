#pragma once

// CVNAppRenderInterface: what renderers and canvas code ask of the
// application without depending on it. The application installs its
// implementation before main runs; the answers need the running
// application and are asked for only once it exists.

class QWidget;

class CVNAppRenderInterface
{
public:
    virtual ~CVNAppRenderInterface() = default;

    // Gives the widget the focus from the event loop.
    virtual void setWinFocus(QWidget* widget) = 0;
    virtual bool isWinInFocus(QWidget* widget) = 0;
    virtual bool InPlayback() = 0;
    // Drawings the onion skin shows before and after; 0 while it is off.
    virtual int GetOnionSkinPreviousDrawing() = 0;
    virtual int GetOnionSkinNextDrawing() = 0;
    virtual bool AutoLightTableEnabled() = 0;
    // Asks for one refresh of the views after background render work.
    virtual void RefreshAllViewsFromRenderer() = 0;

    static CVNAppRenderInterface* _instance;
};
