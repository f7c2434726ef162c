#pragma once

// GUT_MessageHandler: the message handler of the running program. Each
// request becomes a modal Qt message box over the main window; the button
// pressed becomes the answer: the first (Ok) 1, the second (No) 2, anything
// else (the third button, Escape, closing the box) 0. Boxes without a title
// carry the product name (core string 10).

#include "Service/UtilitiesSrv/UT_MessageHandler.h"

#include <QMessageBox>

class QWidget;

class GUT_MessageHandler : public UT_MessageHandler
{
public:
    GUT_MessageHandler();
    ~GUT_MessageHandler() override;

    int HandleMessage(MessageType type, const UT_String& title, const UT_String& text, const UT_String& button1,
                      const UT_String& button2, const UT_String& button3) override;
    int AskSaveChange(bool flag, const UT_String& name, const UT_String& question) override;
    int HandleAnnoyingMessage(MessageType type, const UT_String& text, bool& dontShowAgain, const UT_String& button1,
                              const UT_String& button2) override;
    // A box that blocks nothing (object name "notice"), over the main window
    // without taking the keyboard from it; one of the same text already up
    // is raised instead of a second.
    void HandleNotice(MessageType type, const UT_String& text) override;

    // The window boxes are shown over; the application sets it once its main
    // window exists (boxes have no parent before).
    static void SetMainWindow(QWidget* window);
    static QWidget* GetMainWindow();

    static QMessageBox::Icon IconOf(MessageType type);
};
