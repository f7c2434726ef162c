#include "GUI/Application/CVNApplication.h"

#include "GUI/Windows/Commands/GUT_CmdUI.h"

#include <QCoreApplication>

CVNApplication::CVNApplication(int& argc, char** argv)
    : MainApplication(argc, argv)
{}

CVNApplication::~CVNApplication() = default;

QString CVNApplication::TimelineTitle(const QString& scene, bool playing, int frame, int firstFrame, int lastFrame)
{
    const QString frameText =
        playing ? QCoreApplication::translate("CVNApplication", "Playing frames %1 to %2").arg(firstFrame + 1).arg(lastFrame + 1)
                : QCoreApplication::translate("CVNApplication", "Frame %1").arg(frame + 1);
    return QCoreApplication::translate("CVNApplication", "Timeline [%1] - [%2]").arg(scene, frameText);
}

QString CVNApplication::ExposureSheetTitle(const QString& scene)
{
    return QCoreApplication::translate("CVNApplication", "Exposure Sheet [%1]").arg(scene);
}

// The function editor comes with the first project's panels; until then
// these commands have nothing to show.
void CVNApplication::OnOpenFunctionEditor() {}

void CVNApplication::OnEditVelocity() {}

void CVNApplication::OnUpdateEditVelocity(GUT_CmdUI* cmdUI)
{
    if (cmdUI)
        cmdUI->SetEnabled(false);
}
