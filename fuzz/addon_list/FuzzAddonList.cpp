// An add-on list file of the resources' "add-ons" folder (anyone may put
// one there): read into a tutorial list, then every tutorial is asked for
// what the Goodies menu shows and opens. A damaged file gives no tutorials
// or fewer, never a crash.

#include "GUI/ProjectDialogs/Tutorials/NU_Tutorials.h"

#include "fuzz/FuzzSupport.h"
#include "fuzz/widget_support/FuzzWidgets.h"

#include <string>

namespace {

std::string ListFile()
{
    return CvnFuzz::Scratch() + "/list.xml";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The records carry icons, which need the GUI application.
    CvnFuzz::EnsureWidgetApplication();
    if (size > 64 * 1024)
        return 0;
    CvnFuzz::WriteFile(ListFile(), data, size);
    const NU_Tutorials list{UT_String(ListFile())};
    std::size_t seen = std::size_t(list.objectName().size());
    for (int i = 0; i < list.count(); ++i) {
        const NU_Tutorial* tutorial = list.tutorial(i);
        if (!tutorial || !tutorial->isValid())
            CvnFuzz::Fail("the list holds a tutorial that is not valid");
        seen += tutorial->caption().size() + tutorial->target().size() + tutorial->tooltip().size()
              + std::size_t(tutorial->isTargetURL());
        const NU_Tutorial copy(*tutorial);
        if (copy.tutorialID() != tutorial->tutorialID())
            CvnFuzz::Fail("a copied tutorial has another id");
    }
    if (list.tutorial(list.count()) || list.tutorial(-1))
        CvnFuzz::Fail("an index outside the list gave a tutorial");
    [[maybe_unused]] static volatile std::size_t sink;
    sink = seen;
    return 0;
}

extern "C" int CvnFuzzWriteSeeds(const char* folder)
{
    const std::string base(folder);
    CvnFuzz::WriteFile(base + "/named_list.xml",
                       std::string("<tutorials name=\"Tutorials\">"
                                   "<tutorial id=\"1001\" caption=\"Getting started\" "
                                   "target=\"https://www.celvane.org/tutorials/getting-started\"/>"
                                   "<tutorial id=\"1002\" caption=\"Sample\" target=\"/tmp/sample.cvn\"/>"
                                   "</tutorials>"));
    CvnFuzz::WriteFile(base + "/unnamed_list.xml",
                       std::string("<tutorials><tutorial id=\"7\" caption=\"Page\" target=\"/docs/a.html\"/>"
                                   "<other/><tutorial/></tutorials>"));
    CvnFuzz::WriteFile(base + "/foreign_root.xml", std::string("<menus><tutorial id=\"1\"/></menus>"));
    return 0;
}
