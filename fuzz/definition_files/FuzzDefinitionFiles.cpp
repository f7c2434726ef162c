// An action or menu definition file of the resources (first byte: even for
// the action file, odd for a menu file read against the shipped actions):
// read into an action table or built into a menu bar and the menu map. A
// damaged file raises the loader's error, never a crash.

#include "GUI/Resources/RM_GuiResource.h"
#include "GUI/Widgets/UI_Accelerators.h"
#include "Platform/Bundle/PLT_Bundle.h"

#include "fuzz/FuzzSupport.h"
#include "fuzz/shipped_actions/ShippedActions.h"
#include "fuzz/widget_support/FuzzWidgets.h"

#include <QMenuBar>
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
    try {
        if (data[0] % 2 == 0) {
            QObject parent;
            UI_Accelerators table;
            RM_GuiResource::RM_LoadActions(file, table, &parent);
        } else {
            QMenuBar bar;
            RM_GuiResource::tMenuBarMap menus;
            RM_GuiResource::RM_LoadMenus(file, Shipped(), &bar, &menus);
            RM_GuiResource::RM_LoadMenus(file, Shipped(), nullptr, nullptr);
        }
    } catch (const std::runtime_error&) {
    }
    return 0;
}

extern "C" int CvnFuzzWriteSeeds(const char* folder)
{
    const std::string base(folder);
    CvnFuzz::WriteFile(base + "/actions.xml", std::string(1, '\0') + Shipped("actions.xml"));
    for (const char* name : {"default_menu_bar.xml", "canvas_popup_menus.xml", "dope_sheet_grid_menus.xml"})
        CvnFuzz::WriteFile(base + "/" + name, std::string(1, '\1') + Shipped(name));
    CvnFuzz::WriteFile(base + "/entity_laughs.xml",
                       std::string("\1<!DOCTYPE m [<!ENTITY a \"aaaa\"><!ENTITY b \"&a;&a;&a;&a;\">]>"
                                   "<menu-def><menu text=\"&b;\"/></menu-def>"));
    return 0;
}
