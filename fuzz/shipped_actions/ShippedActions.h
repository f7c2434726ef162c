#pragma once

// For the harnesses of the definition files read against the shipped
// actions: a scratch resource folder that holds the input, and the shipped
// action table loaded once.

#include "GUI/Resources/RM_GuiResource.h"
#include "GUI/Widgets/UI_Accelerators.h"
#include "Platform/Bundle/PLT_Bundle.h"

#include "fuzz/FuzzSupport.h"
#include "fuzz/widget_support/FuzzWidgets.h"

#include <QObject>
#include <QString>

#include <string>

namespace CvnFuzz {

inline std::string ScratchResources()
{
    return Scratch() + "/Resources";
}

inline UI_Accelerators& ShippedActions()
{
    static UI_Accelerators table;
    return table;
}

// The widget application, the scratch folder as the resources, and the
// shipped actions in `ShippedActions()`.
inline void LoadShippedActions()
{
    EnsureWidgetApplication();
    MakeFolder(ScratchResources());
    PLT_Bundle::SetResourceFolder(QString::fromStdString(ScratchResources()).toStdU16String());
    static QObject owner;
    WriteFile(ScratchResources() + "/shipped_actions.xml",
              ReadFile(std::string(CVN_SOURCE_ROOT) + "/Resources/actions.xml"));
    RM_GuiResource::RM_LoadActions(UT_String("shipped_actions.xml"), ShippedActions(), &owner);
}

} // namespace CvnFuzz
