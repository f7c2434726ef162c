// The workspace file: a count, then workspace records, each with its window
// records, splitter sizes, main-window state and floating-bar states. What
// loads must be valid, must hold no more than the input's bytes can carry,
// and must write back to bytes that read again to the same bytes.

#include "GUI/Windows/QUI_Layout.h"
#include "GUI/Windows/QUI_LayoutManagerInterface.h"

#include "fuzz/FuzzSupport.h"

#include <QByteArray>
#include <QDataStream>

#include <string>

namespace {

// The reader is the manager's; its platform part is never reached.
class Loader : public QUI_LayoutManagerInterface
{
public:
    UT_String LayoutFileName() const override { return UT_String("cvn_mac_layouts.bin"); }
    void LoadToolBars() override {}
    void DeleteToolBars() override {}
    void EnterModalMode(bool) override {}
    void SaveOSSpeceficControlsState(QUI_Layout&) override {}
    void RestoreOSSpeceficControlsState(const QUI_Layout&) override {}
    QWidget* GetWindowParent(int) const override { return nullptr; }
    void SetupAppForIdleState() override {}
    void SetupAppForDockSystem() override {}
    void SetupFullScreen(bool) override {}
    void OnShowFloatingTools() override {}
};

Loader& TheLoader()
{
    static Loader* const loader = new Loader;
    return *loader;
}

QByteArray Bytes(const QUI_Layout& layout)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream << layout;
    return bytes;
}

const std::string& FilePath()
{
    static const std::string path = CvnFuzz::Scratch() + "/cvn_mac_layouts.bin";
    return path;
}

QUI_Layout Record(int id, const char* name, QUI_Layout::LayoutMode_t mode)
{
    QUI_Layout layout(id);
    layout.SetValid(true);
    layout.SetLayoutMode(mode);
    layout.SetName(UT_String(name));
    return layout;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    CvnFuzz::EnsureApplication();
    TheLoader();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CvnFuzz::WriteFile(FilePath(), data, size);
    QUI_LayoutManagerInterface::LayoutList loaded;
    TheLoader().LoadPresetLayoutFromFile(UT_String(FilePath()), loaded);

    std::size_t carried = 0;
    for (const QUI_Layout& layout : loaded) {
        if (!layout.IsValid())
            CvnFuzz::Fail("a workspace that is not valid was loaded");
        // A window record takes at least 29 bytes and a splitter size 4.
        for (const UI_WindowState::WindowInfo_t& info : layout.WindowInfos())
            carried += 29 + 4 * info.splitterSizes.size();
        carried += 13 * layout.FloatingBarStates().size() + std::size_t(layout.GetMainWindowState().size());

        const QByteArray first = Bytes(layout);
        QDataStream stream(first);
        QUI_Layout again(-1);
        stream >> again;
        if (stream.status() != QDataStream::Ok || !again.IsValid() || Bytes(again) != first)
            CvnFuzz::Fail("a loaded workspace does not read back as it was written");
    }
    if (carried > size)
        CvnFuzz::Fail("the loaded workspaces hold more than the file's bytes can carry");
    return 0;
}

extern "C" int CvnFuzzWriteSeeds(const char* folder)
{
    LLVMFuzzerInitialize(nullptr, nullptr);
    const std::string dir = folder;
    const auto write = [&](const char* name, const QUI_LayoutManagerInterface::LayoutList& list) {
        TheLoader().SavePresetLayoutInFile(UT_String(FilePath()), list);
        CvnFuzz::WriteFile(dir + "/" + name, CvnFuzz::ReadFile(FilePath()));
    };

    write("empty", {});

    QUI_Layout drawing = Record(1, "Drawing", QUI_Layout::eDocking);
    UI_WindowState::WindowInfo_t sheet;
    sheet.windowId = 6;
    sheet.geometry = QRect(0, 0, 550, 500);
    sheet.relative = true;
    sheet.splitterSizes = {120, -1, 300};
    drawing.SetWindowInfo(sheet);
    UI_WindowState::WindowInfo_t timeline;
    timeline.windowId = 10;
    timeline.visibility = UI_WindowState::eHidden;
    timeline.splitterSizes.clear();
    drawing.SetWindowInfo(timeline);
    drawing.SetMainWindowState(QByteArray::fromHex("000000ff00000000fd00000001"));
    drawing.SetFloatingBarState(UT_String("drawing_toolbar"), 5, 124, true);
    QUI_Layout fullScreen = Record(4, "Full Screen", QUI_Layout::eFullScreenDocking);
    fullScreen.setCentralWindow(3);
    fullScreen.SetOverWritedLayout(2);
    write("two-workspaces", {drawing, fullScreen});

    // A record stored as not valid is skipped; the one after it still loads.
    QUI_Layout notValid = Record(2, "Scene Planning", QUI_Layout::eFullScreen);
    write("skipped-then-loaded", {notValid, drawing});
    return 0;
}
