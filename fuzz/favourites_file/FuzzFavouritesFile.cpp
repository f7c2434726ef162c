// A project's favourite-colours file ("colors"): its "color" elements set
// the favourite pots in order, each channel read as a number. Whatever the
// file holds, every pot keeps a colour, the selected pot's colour becomes
// the current one, and nothing outside the pots changes.

#include "GUI/ColorPanels/CUI_FavoriteColor.h"
#include "GUI/ColorPanels/CUI_MainColorPickerMgr.h"
#include "Service/Color/Values/CM_Rgba.h"
#include "Service/UtilitiesSrv/UT_String.h"

#include "fuzz/FuzzSupport.h"
#include "fuzz/widget_support/FuzzWidgets.h"

#include <QList>
#include <QWidget>

#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    CvnFuzz::EnsureWidgetApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string path = CvnFuzz::Scratch() + "/colors";
    CvnFuzz::WriteFile(path, data, size);
    QWidget owner;
    QList<CUI_FavoriteColor*> pots;
    for (int i = 0; i < 8; ++i) {
        auto* pot = new CUI_FavoriteColor(&owner, "pot");
        pot->InitColor(CM_Rgba(128, 128, 128, 255));
        pots.append(pot);
    }
    auto* manager = new CUI_MainColorPickerMgr(&owner, pots);
    manager->FinishCreate();
    manager->Load(UT_String(path.c_str()));
    if (!(manager->CurrentColor() == pots.front()->GetColor()))
        CvnFuzz::Fail("the selected pot's colour is not the current one");
    return 0;
}

extern "C" int CvnFuzzWriteSeeds(const char* folder)
{
    const std::string base(folder);
    CvnFuzz::WriteFile(base + "/three_colours.xml",
                       std::string("<?xml version=\"1.0\"?>\n<favorites>\n"
                                   "  <color r=\"10\" g=\"20\" b=\"30\" a=\"255\"/>\n"
                                   "  <color r=\"200\" g=\"0\" b=\"0\" a=\"255\"/>\n"
                                   "  <color r=\"0\" g=\"0\" b=\"255\" a=\"128\"/>\n"
                                   "</favorites>\n"));
    CvnFuzz::WriteFile(base + "/comment_and_gaps.xml",
                       std::string("<favorites><color r=\"1\" g=\"2\" b=\"3\" a=\"4\"/><!-- here -->"
                                   "<color r=\"9\" g=\"9\" b=\"9\"/><other a=\"5\"/>"
                                   "<color r=\"x\" g=\"-7\" b=\"999\" a=\"7\"/></favorites>"));
    CvnFuzz::WriteFile(base + "/not_xml", std::string("colors\x01\x02"));
    return 0;
}
