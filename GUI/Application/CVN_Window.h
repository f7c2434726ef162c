/*
 * Ties each panel to a fixed number that the base class receives as its window id, so that code
 * without this type can still name a panel.
 */
#pragma once

// CVN_Window: the product's panel of the main window; a QUI_Window with the
// product's window ids.

#include "GUI/Windows/QUI_Window.h"

class CVN_Window : public QUI_Window
{
    Q_OBJECT

public:
    // Values 1 and 17 are not used. The numbers matter outside this enum:
    // MainApplication::XSheetInFocus passes a bare 6, eDopeSheet here, to the layout manager.
    enum WindowID {
        eMainWindow = 0,
        eDrawingView = 2,
        eCameraView = 3,
        eTopView = 4,
        eSideView = 5,
        eDopeSheet = 6,
        eTemplateBrowser = 7,
        eToolProperties = 8,
        eFunctionEditor = 9,
        eTimeLine = 10,
        eElementProperties = 11,
        eFont = 12,
        eCells = 13,
        ePen = 14,
        eColor = 15,
        eSceneElementProperties = 16,
        eTransitionManager = 18,
        eSoftPreview = 19,
        eMotionCapture = 20,
        eLipSync = 21,
        eLayerManager = 22,
        eArtLibrary = 23,
    };

    CVN_Window(const UT_String& internalName, const UT_String& title, QWidget* widget, QUI_Window::WindowType_t type,
               CVN_Window::WindowID id)
        : QUI_Window(internalName, title, widget, type, id)
    {}
};
