// The workspace file that ships in Resources is written by our own writer
// from the definitions below. Run with CVN_UPDATE_RESOURCES=1 to write it
// again after changing them.

#include "GUI/Windows/QUI_LayoutManagerInterface.h"

#include "WindowsTestSupport.h"

#include <QFile>
#include <QMainWindow>
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// The system workspaces: ids 1 to 4, the last one for full screen. The
// main-window state stays empty, so the docks take their default areas; the
// window records name every panel, without splitter sizes.
std::list<QUI_Layout> ShippedDefinitions()
{
    const struct
    {
        int id;
        const char* name;
        QUI_Layout::LayoutMode_t mode;
        int central;
    } rows[] = {
        {1, "Drawing", QUI_Layout::eDocking, 2},
        {2, "Animation", QUI_Layout::eDocking, 2},
        {3, "Scene Planning", QUI_Layout::eDocking, 4},
        {4, "Full Screen", QUI_Layout::eFullScreenDocking, 2},
    };
    std::list<QUI_Layout> layouts;
    for (const auto& row : rows) {
        QUI_Layout layout(row.id);
        layout.SetValid(true);
        layout.SetLayoutMode(row.mode);
        layout.SetName(UT_String(row.name));
        layout.setCentralWindow(row.central);
        for (int id = 1; id <= 21; ++id) {
            UI_WindowState::WindowInfo_t info;
            info.windowId = id;
            info.geometry = QRect(0, 0, 100, 100);
            info.relative = true;
            info.visibility = UI_WindowState::eNormal;
            info.splitterSizes.clear();
            layout.SetWindowInfo(info);
        }
        layouts.push_back(layout);
    }
    return layouts;
}

QByteArray Bytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class ShippedWorkspaces : public PreferencesFixture
{};

TEST_F(ShippedWorkspaces, the_shipped_file_is_what_our_writer_writes_and_loads_whole)
{
    const QString shipped = QStringLiteral(CVN_SOURCE_ROOT "/Resources/cvn_mac_layouts.bin");
    RecordingManager writer;
    if (std::getenv("CVN_UPDATE_RESOURCES"))
        writer.SavePresetLayoutInFile(UT_String(shipped), ShippedDefinitions());
    writer.SavePresetLayoutInFile(UT_String(temp.file("fresh.bin")), ShippedDefinitions());
    EXPECT_EQ(Bytes(shipped), Bytes(temp.file("fresh.bin")));

    std::list<QUI_Layout> loaded;
    writer.LoadPresetLayoutFromFile(UT_String(shipped), loaded);
    ASSERT_EQ(loaded.size(), 4u);
    EXPECT_EQ(loaded.back().IsFullScreenMode(), true);
    EXPECT_EQ(loaded.front().WindowInfos().size(), 21u);
    EXPECT_TRUE(loaded.front().GetMainWindowState().isEmpty());

    // The program starts on it.
    QMainWindow window;
    EXPECT_TRUE(writer.Init(&window, UT_String(shipped), QUI_Layout::eDocking));
    EXPECT_EQ(writer.CurrentLayout().GetID(), 1);
}
