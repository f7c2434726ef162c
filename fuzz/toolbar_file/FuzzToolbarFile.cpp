// A tool-bar definition file of the resources, built by each of its loaders
// against the shipped actions (first byte: 0 the native tool bar, 1 a docked
// tool bar, 2 a floating palette, others all three). A damaged file raises
// the loader's error, never a crash.

#include "GUI/Resources/RM_GuiResource.h"
#include "GUI/Widgets/UI_Accelerators.h"
#include "GUI/Widgets/UI_CarbonFloatingToolBar.h"
#include "GUI/Widgets/UI_CocoToolBar.h"
#include "Platform/Bundle/PLT_Bundle.h"

#include "fuzz/FuzzSupport.h"
#include "fuzz/shipped_actions/ShippedActions.h"
#include "fuzz/widget_support/FuzzWidgets.h"

#include <QMainWindow>
#include <QObject>

#include <stdexcept>
#include <string>

namespace {

std::string Resources()
{
    return CvnFuzz::ScratchResources();
}

UI_Accelerators& Shipped()
{
    return CvnFuzz::ShippedActions();
}

std::string Shipped(const char* name)
{
    return CvnFuzz::ReadFile(std::string(CVN_SOURCE_ROOT) + "/Resources/" + name);
}

template <typename Load>
void Quietly(Load load)
{
    try {
        load();
    } catch (const std::runtime_error&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    CvnFuzz::LoadShippedActions();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1 || size > 1024 * 1024)
        return 0;
    CvnFuzz::WriteFile(Resources() + "/input.xml", data + 1, size - 1);
    const UT_String file("input.xml");
    const int which = data[0];
    QMainWindow window;
    if (which == 0 || which > 2)
        Quietly([&] {
            UI_CocoToolBar bar(&window, "fuzz");
            RM_GuiResource::RM_LoadToolBars(&bar, file, Shipped());
        });
    if (which == 1 || which > 2)
        Quietly([&] { RM_GuiResource::RM_LoadNotFloatingToolBar(&window, Shipped(), file); });
    if (which == 2 || which > 2)
        Quietly([&] { delete RM_GuiResource::RM_LoadFloatingToolBar(&window, Shipped(), file); });
    return 0;
}

extern "C" int CvnFuzzWriteSeeds(const char* folder)
{
    const std::string base(folder);
    const std::pair<const char*, char> files[] = {
        {"default_tool_bar.xml", 0}, {"scene_tool_bar.xml", 1}, {"drawing_tool_bar.xml", 2},
        {"bone_tool_bar.xml", 3},    {"fx_tool_bar.xml", 3},
    };
    for (const auto& [name, which] : files)
        CvnFuzz::WriteFile(base + "/" + name, std::string(1, which) + Shipped(name));
    return 0;
}
