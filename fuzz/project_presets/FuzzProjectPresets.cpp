// The new-project presets file ("projects_presets.xml" of the resources,
// which anyone may edit): read after a "Default" preset; every preset read
// must be complete, and a damaged file ends the reading with one of the
// reader's own reasons, never a crash.

#include "GUI/ProjectDialogs/Wizard/NU_NewProjectWidget.h"

#include "fuzz/FuzzSupport.h"
#include "fuzz/widget_support/FuzzWidgets.h"

#include <stdexcept>
#include <string>

namespace {

std::string PresetFile()
{
    return CvnFuzz::Scratch() + "/projects_presets.xml";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > 64 * 1024)
        return 0;
    CvnFuzz::EnsureWidgetApplication();
    CvnFuzz::WriteFile(PresetFile(), data, size);
    const SAniPreset first{UT_String("default"), UT_String("Default"), UT_String("24"),
                           UT_String("640"),     UT_String("480"),     UT_String("Default")};
    std::vector<SAniPreset> presets;
    try {
        NU_NewProjectWidget::ReadPresetFile(QString::fromStdString(PresetFile()), first, presets);
    } catch (const std::runtime_error& error) {
        if (std::string(error.what()).rfind("error while parsing animation preset definition file", 0) != 0
            && std::string(error.what()) != "cannot open animation preset definition file")
            CvnFuzz::Fail("the preset reader gave a reason of no kind it knows");
    }
    for (const SAniPreset& preset : presets)
        if (preset.id.empty() || preset.text.empty() || preset.width.empty() || preset.height.empty())
            CvnFuzz::Fail("an incomplete preset was kept");
    return 0;
}
