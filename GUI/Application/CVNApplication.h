#pragma once

// CVNApplication: the product's application: the product's web-message
// context, its titles of the timeline and exposure-sheet windows, and its
// factories.

#include "GUI/Application/MainApplication.h"

class CVNApplication : public MainApplication
{
    Q_OBJECT

public:
    CVNApplication(int& argc, char** argv);
    ~CVNApplication() override;

    // "Timeline [scene] - [frame text]"; the frame text is "Frame n" or,
    // while playing, "Playing frames a to b" (frames counted from 1).
    static QString TimelineTitle(const QString& scene, bool playing, int frame, int firstFrame, int lastFrame);
    static QString ExposureSheetTitle(const QString& scene);

public slots:
    void OnOpenFunctionEditor();
    void OnEditVelocity();
    void OnUpdateEditVelocity(GUT_CmdUI* cmdUI);
};
