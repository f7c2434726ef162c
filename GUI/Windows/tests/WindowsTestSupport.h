#pragma once

// Shared pieces of the windows' tests: a layout manager whose platform
// part records its calls, a dock added to a main window, a working document
// that does nothing, the application object as the windows see it, a GUI
// configuration with a Window-menu order of the test's choosing, and a
// fixture with private preference stores and a resource folder of its own.

#include "GUI/Resources/PR_Preferences.h"
#include "GUI/Widgets/UI_Accelerators.h"
#include "GUI/Windows/Commands/GUT_ConfigGUI.h"
#include "GUI/Windows/GUT_MainWindowDockWidget.h"
#include "GUI/Windows/QUI_AppServices.h"
#include "GUI/Windows/QUI_LayoutManagerInterface.h"
#include "Platform/Bundle/PLT_Bundle.h"
#include "Platform/Preferences/PLPR_Store.h"
#include "Service/Persistence/QUI_DocumentInterface.h"
#include "Service/UtilitiesSrv/PL_FileSpec.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"
#include "TestSupport/CvnTestTemp.h"
#include "TestSupport/Persistence/CvnNullDocument.h"
#include "TestSupport/Utilities/TestProductConfig.h"

#include <QDir>
#include <QLabel>
#include <QMainWindow>
#include <gtest/gtest.h>

#include <algorithm>
#include <list>
#include <memory>
#include <string>
#include <vector>

using FakeDocument = CvnNullDocument;

// Installed while it lives.
struct FakeApplication : QUI_AppServices
{
    FakeApplication() { QUI_AppServices::Install(this); }
    ~FakeApplication() override { QUI_AppServices::Install(nullptr); }

    UI_Accelerators* GetAccelerators() const override { return accelerators; }
    QUI_DocumentInterface* GetWorkingDoc() const override { return document; }
    QUI_LayoutManagerInterface* GetLayoutManager() const override { return manager; }
    bool DoesWidgetHaveSheets(const QWidget* widget) const override
    {
        return widget == sheetOn || QUI_AppServices::DoesWidgetHaveSheets(widget);
    }

    UI_Accelerators* accelerators = nullptr;
    QUI_DocumentInterface* document = nullptr;
    QUI_LayoutManagerInterface* manager = nullptr;
    const QWidget* sheetOn = nullptr;
};

class TestGuiConfig : public GUT_ConfigGUI
{
public:
    void GetWindowsMenuOrder(std::list<int>& order) override { order = windowsMenuOrder; }
    void GetToolBarsMenuOrder(std::list<UT_String>&) override {}

    static inline std::list<int> windowsMenuOrder;
};

class PreferencesFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PLPR_Store::SetFoldersForTesting(temp.file("user").toStdString(), temp.file("system").toStdString());
        QDir().mkpath(temp.file("Resources"));
        PLT_Bundle::SetResourceFolder(temp.file("Resources").toStdU16String());
        UT_Config<UT_ConfigCore>::Reset();
        UT_Config<UT_ConfigCore>::Install(std::make_unique<TestProductConfig>());
        UT_Config<GUT_ConfigGUI>::Reset();
        UT_Config<GUT_ConfigGUI>::Install(std::make_unique<TestGuiConfig>());
        PR_Preferences::DeleteInstance();
    }
    void TearDown() override
    {
        PR_Preferences::DeleteInstance();
        UT_Config<GUT_ConfigGUI>::Reset();
        UT_Config<UT_ConfigCore>::Reset();
        PLT_Bundle::SetResourceFolder(u"");
        PLPR_Store::SetFoldersForTesting("", "");
    }
    static PR_Preferences* prefs() { return PR_Preferences::GetInstance(); }

    CvnTestTemp temp;
};

// A layout manager whose platform part records what it is asked to do.
class RecordingManager : public QUI_LayoutManagerInterface
{
public:
    UT_String LayoutFileName() const override { return UT_String("cvn_mac_layouts.bin"); }
    void LoadToolBars() override { calls.push_back("LoadToolBars"); }
    void DeleteToolBars() override { calls.push_back("DeleteToolBars"); }
    void EnterModalMode(bool) override { calls.push_back("EnterModalMode"); }
    void SaveOSSpeceficControlsState(QUI_Layout&) override { calls.push_back("SaveOSSpeceficControlsState"); }
    void RestoreOSSpeceficControlsState(const QUI_Layout&) override
    {
        calls.push_back("RestoreOSSpeceficControlsState");
    }
    QWidget* GetWindowParent(int) const override { return MainWindow(); }
    void SetupAppForIdleState() override { calls.push_back("SetupAppForIdleState"); }
    void SetupAppForDockSystem() override { calls.push_back("SetupAppForDockSystem"); }
    void SetupFullScreen(bool on) override
    {
        calls.push_back(on ? "SetupFullScreen(true)" : "SetupFullScreen(false)");
        SetFullScreenFlag(on);
    }
    void OnShowFloatingTools() override
    {
        calls.push_back("OnShowFloatingTools");
        SetFloatingToolsHiddenFlag(!AreFloatingToolsHidden());
    }
    int Count(const std::string& call) const { return int(std::count(calls.begin(), calls.end(), call)); }

    std::vector<std::string> calls;
};

// A dock of the program, with a label as its panel, added to the window.
inline GUT_MainWindowDockWidget* AddDock(QMainWindow& window, const char* name,
                                         Qt::DockWidgetArea area = Qt::RightDockWidgetArea)
{
    auto* dock = new GUT_MainWindowDockWidget(UT_String(name), UT_String(name), &window, Qt::WindowFlags());
    dock->setInterneWidget(new QLabel(name));
    window.addDockWidget(area, dock);
    return dock;
}
