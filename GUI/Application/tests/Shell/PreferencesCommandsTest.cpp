/*
 * Drives the shell's modal commands, the file converter's set-up and close, and the storing of
 * settings through the application that App() returns. A dialog is handled from inside: OpensModal
 * starts a timer before it runs the command, and the dialog's own event loop fires that timer,
 * whose slot reads or fills the widgets and closes the dialog. What the dialog showed is copied
 * into locals of the test and checked once the command has returned. The tests share singletons
 * such as PR_Preferences, UT_TimeUnits and QV_TemplateMgr, so each sets the state it needs and
 * puts changed values back for the next.
 */
#include "GUI/Application/tests/Shell/ShellTestApplication.h"
#include "GUI/Resources/PR_Preferences.h"
#include "GUI/ToolFramework/DT_DrawingToolManager.h"
#include "GUI/Views/CCanvasView.h"
#include "GUI/Views/CVNEditorEnvironment.h"
#include "GUI/Widgets/UI_Accelerators.h"
#include "Platform/Files/PLF_Durable.h"
#include "Platform/Preferences/PLPR_Store.h"
#include "Service/Compositing/VL_View.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Templates/QV_CatalogRootNode.h"
#include "Service/Templates/QV_TemplateMgr.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"
#include "Service/UtilitiesSrv/UT_TimeUnits.h"
#include "TestSupport/CvnTestTemp.h"

#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

namespace {

// Runs the command; a modal dialog it opens is answered by `answer` (then
// closed when still open). True when one was opened.
bool OpensModal(const std::function<void()>& command, const std::function<void(QDialog*)>& answer = {})
{
    bool opened = false;
    // Has to run before command() does: a dialog run by exec() keeps command() from returning, and
    // only the nested event loop can then deliver the ticks.
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        // Null while no modal widget is up, and also when the modal widget is no QDialog; the
        // timer then just tries again 5 ms later.
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        opened = true;
        // Stopped before the answer, so an answer that spins the event loop cannot enter this slot
        // again. It also means that only the first dialog is answered; a second one run by the
        // same command would wait with nobody to close it.
        poll.stop();
        if (answer)
            answer(dialog);
        // An accepted dialog is hidden by now and keeps its result. One left open, say because an
        // ASSERT in the answer returned early from that lambda, is rejected so that command() can
        // return. The answer must not delete the dialog, which is still used here.
        if (dialog->isVisible())
            dialog->reject();
    });
    poll.start();
    command();
    // What the command posted runs too: a dialog it opens later is seen.
    QCoreApplication::processEvents();
    return opened;
}

// Emits the button box's clickedOK by name, so its class need not be known here. The call is
// direct within one thread: the dialog's handlers have run when this returns. Without such a child
// nothing happens, and OpensModal rejects the dialog.
void PressOKOf(QDialog* dialog)
{
    if (auto* ok = dialog->findChild<QWidget*>(QStringLiteral("m_OKCancelButtons")))
        QMetaObject::invokeMethod(ok, "clickedOK");
}

} // namespace

TEST(PreferencesCommand, is_blocked_by_core_flag_33_and_by_a_modal_dialog)
{
    UT_Config<UT_ConfigCore>::_boolConfigs[UT_ConfigCore::ePreferencesCommand] = false;
    EXPECT_FALSE(OpensModal([] { App()->OnShowPreferences(); }));
    // The flag is static and outlives the test. It is on again before the second half, so that
    // there only the modal dialog can be what blocks the commands.
    UT_Config<UT_ConfigCore>::_boolConfigs[UT_ConfigCore::ePreferencesCommand] = true;

    QDialog blocker;
    blocker.setModal(true);
    // Shown with show(), not exec(), so the test itself goes on while the dialog is modal.
    blocker.show();
    QCoreApplication::processEvents();
    ASSERT_EQ(QApplication::activeModalWidget(), &blocker);
    // Called without OpensModal, which would take the blocker, a visible modal QDialog, for a
    // dialog the command opened and would reject it.
    App()->OnShowPreferences();
    App()->OnAppAbout();
    EXPECT_EQ(QApplication::activeModalWidget(), &blocker);
    blocker.hide();
}

TEST(PreferencesCommand, accepted_without_a_project_applies_the_time_units)
{
    ASSERT_EQ(App()->GetWorkingDocument(), nullptr);
    // Starts from frames in both places, the stored preference and the live numbering system, so
    // that a change in either is the dialog's doing.
    PR_Preferences::GetInstance()->timeMeasurementUnit = 1;
    UT_TimeUnits::GetInstance().SetNumberingSystem(UT_TimeUnits::eFrames);
    QWidget tabs;
    tabs.show();
    App()->SetPropertyTabsWindow(&tabs);
    bool hiddenMeanwhile = false;
    EXPECT_TRUE(OpensModal([] { App()->OnShowPreferences(); },
                           [&](QDialog* dialog) {
                               // Sampled while the dialog is up, since the property tabs are
                               // hidden only for that time and are back when the command returns.
                               hiddenMeanwhile = tabs.isHidden();
                               dialog->findChild<QComboBox*>(QStringLiteral("m_timeMeasurementComboBox"))
                                   ->setCurrentIndex(1);
                               PressOKOf(dialog);
                           }));
    // The window lives on this test's stack, so the application must forget it before the test
    // ends.
    App()->SetPropertyTabsWindow(nullptr);
    EXPECT_TRUE(hiddenMeanwhile);
    EXPECT_FALSE(tabs.isHidden());
    // The stored unit is one more than the combo's index: index 1 is stored as 2, which sets
    // eFeet, as 1 goes with eFrames.
    EXPECT_EQ(PR_Preferences::GetInstance()->timeMeasurementUnit, 2);
    EXPECT_EQ(UT_TimeUnits::GetInstance().GetNumberingSystem(), UT_TimeUnits::eFeet);
    PR_Preferences::GetInstance()->timeMeasurementUnit = 1;
    UT_TimeUnits::GetInstance().SetNumberingSystem(UT_TimeUnits::eFrames);
}

TEST(PreferencesCommand, a_new_global_folder_marks_the_library_that_lay_in_the_old_one)
{
    CvnTestTemp temp;
    PR_Preferences* preferences = PR_Preferences::GetInstance();
    const PL_FileSpec saved = preferences->globalTemplatePath;
    const PL_FileSpec old(UT_String(temp.file("old")));
    QV_TemplateMgr* templates = QV_TemplateMgr::GetInstance();
    templates->Clear();
    // The library lies inside "old", not at it: being below the former preference folder is what
    // counts in the last step.
    templates->SetGlobalFolder(PL_FileSpec(UT_String(temp.file("old/Library"))));
    templates->LoadGlobals();
    QV_CatalogRootNode* global = templates->GetRoot(false);
    ASSERT_NE(global, nullptr);

    preferences->globalTemplatePath = old;
    // The argument is the folder the preference held before. Here it equals the present one, so
    // nothing has moved and the library stays unmarked.
    App()->OnPreferencesChanged(old);
    EXPECT_FALSE(global->GetSkipPreferencePath());

    preferences->globalTemplatePath = PL_FileSpec(UT_String(temp.file("new")));
    // The folder did change, but the library did not lie in the one said to be the former, so it
    // is still unmarked. The next call differs in that argument alone.
    App()->OnPreferencesChanged(PL_FileSpec(UT_String(temp.file("elsewhere"))));
    EXPECT_FALSE(global->GetSkipPreferencePath());
    App()->OnPreferencesChanged(old);
    EXPECT_TRUE(global->GetSkipPreferencePath());

    templates->Clear();
    templates->SetGlobalFolder(PL_FileSpec());
    preferences->globalTemplatePath = saved;
}

TEST(PreferencesCommand, the_dialog_shows_every_tab_plain_names_and_slash_folders_and_no_stand_ins_as_values)
{
    PR_Preferences* preferences = PR_Preferences::GetInstance();
    const UT_String savedName = preferences->userName;
    const PL_FileSpec savedFolder = preferences->globalTemplatePath;
    CvnTestTemp temp;
    QDir().mkpath(temp.file("My Library"));
    preferences->globalTemplatePath = PL_FileSpec(UT_String(temp.file("My Library")));
    // A stored name equal to defaultUserName counts as none given: the edit must stay empty and
    // offer only a placeholder.
    preferences->userName = preferences->defaultUserName;
    preferences->copyright = preferences->defaultCopyright;

    int tabsWidth = 0, tabWidgetWidth = 0;
    // Starts as true, and the list below as empty, so that an answer cut short by an ASSERT fails
    // the checks after the dialog instead of passing them.
    bool scrolls = true;
    QStringList backgrounds;
    QString name, copyright, namePlaceholder, folder;
    EXPECT_TRUE(OpensModal([] { App()->OnShowPreferences(); },
                           [&](QDialog* dialog) {
                               auto* tabs = dialog->findChild<QTabWidget*>(QStringLiteral("m_tabWidget"));
                               ASSERT_NE(tabs, nullptr);
                               scrolls = tabs->tabBar()->usesScrollButtons();
                               for (int i = 0; i < tabs->count(); ++i)
                                   tabsWidth += tabs->tabBar()->tabRect(i).width();
                               tabWidgetWidth = tabs->width();
                               auto* list = dialog->findChild<QComboBox*>(QStringLiteral("_backgroundCombo"));
                               ASSERT_NE(list, nullptr);
                               for (int i = 0; i < list->count(); ++i)
                                   backgrounds << list->itemText(i);
                               auto* nameEdit = dialog->findChild<QLineEdit*>(QStringLiteral("m_userNameEdit"));
                               auto* copyrightEdit = dialog->findChild<QLineEdit*>(QStringLiteral("m_copyrightEdit"));
                               auto* folderEdit = dialog->findChild<QLineEdit*>(QStringLiteral("m_globalLibraryEdit"));
                               ASSERT_TRUE(nameEdit && copyrightEdit && folderEdit);
                               name = nameEdit->text();
                               copyright = copyrightEdit->text();
                               namePlaceholder = nameEdit->placeholderText();
                               folder = folderEdit->text();
                               nameEdit->setText(QStringLiteral("Ada"));
                               PressOKOf(dialog);
                           }));
    EXPECT_FALSE(scrolls);
    EXPECT_LE(tabsWidth, tabWidgetWidth) << "every tab in sight";
    ASSERT_FALSE(backgrounds.isEmpty());
    for (const QString& background : backgrounds)
        EXPECT_FALSE(background.isEmpty());
    EXPECT_TRUE(backgrounds.contains("White")) << backgrounds.join('|').toStdString();
    EXPECT_EQ(name, "");
    EXPECT_EQ(copyright, "");
    EXPECT_FALSE(namePlaceholder.isEmpty());
    EXPECT_EQ(folder, temp.file("My Library")) << "written as this desktop writes folders";
    EXPECT_EQ(preferences->userName, UT_String("Ada"));
    EXPECT_EQ(preferences->copyright, preferences->defaultCopyright) << "left empty, the stand-in stays stored";

    // The About box shows a name the user gave, and no stand-in as the program's.
    const auto aboutNames = [] {
        // Each label found adds its text and a bar, so an empty label still leaves a trace:
        // "<b>Ada</b>|" and "|" give "<b>Ada</b>||", while a missing label would leave one bar
        // fewer.
        QString shown;
        OpensModal([] { App()->OnAppAbout(); },
                   [&](QDialog* dialog) {
                       for (const char* label : {"nameLabel", "copyrightLabel"})
                           if (auto* found = dialog->findChild<QLabel*>(QLatin1String(label)))
                               shown += found->text() + "|";
                   });
        return shown;
    };
    EXPECT_EQ(aboutNames(), "<b>Ada</b>||");
    preferences->userName = preferences->defaultUserName;
    EXPECT_EQ(aboutNames(), "||");

    preferences->userName = savedName;
    preferences->globalTemplatePath = savedFolder;
}

TEST(AboutCommand, shows_the_about_box_with_its_window_flags)
{
    Qt::WindowFlags flags;
    QString text;
    EXPECT_TRUE(OpensModal([] { App()->OnAppAbout(); },
                           [&](QDialog* dialog) {
                               flags = dialog->windowFlags();
                               if (auto* label = dialog->findChild<QLabel*>(QStringLiteral("productLabel")))
                                   text = label->text();
                           }));
    // Compared as a whole number, so a flag added or lost fails as well.
    EXPECT_EQ(int(flags), 0x2003003);
    EXPECT_EQ(text, "<b>Celvane 8.0</b>");
}

TEST(FileConverterMode, init_makes_one_drawing_editor_and_close_takes_it_down)
{
    ASSERT_EQ(App()->GetWorkingDocument(), nullptr);
    // Closing with nothing set up must change nothing; the last line of the test asks the same
    // after a real close.
    App()->OnCloseMainAppForFileConverter();
    EXPECT_EQ(App()->GetWorkingDocument(), nullptr);

    // Owned by this test and handed over as a bare pointer, so the close below must come before it
    // goes out of scope.
    CAnimationSetObj converted;
    converted.InitializeEmptyAnim(UT_String());
    CAnimationSetObj* set = &converted;
    App()->InitMainAppForFileConverter(set);
    ASSERT_NE(App()->GetWorkingDocument(), nullptr);
    EXPECT_EQ(App()->GetWorkingDocument()->GetAnimationSet(), set);
    DT_DrawingToolManager* tools = App()->GetDrawingToolManager();
    ASSERT_NE(tools, nullptr);
    EXPECT_TRUE(tools->IsCurrentToolManager());
    ASSERT_NE(App()->GetDrawingEnvironment(), nullptr);
    // The converter gets the drawing editor alone, without a camera one.
    EXPECT_EQ(App()->GetCameraEnvironment(), nullptr);
    auto* view = dynamic_cast<CDrawingView*>(tools->GetDrawingView());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->objectName(), "DrawingView");
    auto* projection = dynamic_cast<VL_DrawingView*>(App()->GetDrawingEnvironment()->GetView());
    ASSERT_NE(projection, nullptr);
    EXPECT_EQ(projection->GetDrawingExtent(), 5000);

    App()->OnCloseMainAppForFileConverter();
    EXPECT_EQ(App()->GetWorkingDocument(), nullptr);
    EXPECT_EQ(App()->GetDrawingEnvironment(), nullptr);
    EXPECT_EQ(App()->GetDrawingToolManager(), nullptr) << "nothing refers to the converted project";
    App()->OnCloseMainAppForFileConverter();
}

TEST(LastingSettings, are_written_once_a_group_however_many_shortcuts_there_are)
{
    ShellTestApplication* app = App();
    ASSERT_NE(app, nullptr);
    // Every action has a stored shortcut; hundreds of them.
    UI_Accelerators::KeySequenceMap shortcuts;
    app->GetAccelerators().GetKeySequenceMap(shortcuts);
    // Well above the limit of 32 renames below, so one write a shortcut could not slip through.
    ASSERT_GT(shortcuts.size(), std::size_t(100));
    // Not stored yet (a quit of an earlier story stored them as they stand).
    ASSERT_TRUE(PLPR_Store::CurrentUser().Remove(u"Shortcut"));
    int syncs = 0;
    std::map<std::string, int> renamed;
    // Used as a counter only: it returns 0 at each step, so no fault is raised. Whatever is not a
    // rename counts as a sync.
    PLF_Durable::SetFaultForTesting([&](PLF_Durable::Step step, const std::string& path) {
        if (step == PLF_Durable::Step::Rename)
            ++renamed[path];
        else
            ++syncs;
        return 0;
    });
    app->StoreLastingSettings();
    // Taken out before the checks, as the hook refers to this test's locals.
    PLF_Durable::SetFaultForTesting({});
    // Each group's file is replaced once (a rename, a sync of the file and
    // one of its folder), the shortcuts' too: a few dozen at most, not one
    // a shortcut.
    int renames = 0, shortcutFiles = 0;
    for (auto const& [path, times] : renamed) {
        EXPECT_EQ(times, 1) << path;
        renames += times;
        // Adds 1 for a path that holds "Shortcut", otherwise 0. Exactly one is expected, so
        // shortcuts that were not written at all fail too.
        shortcutFiles += path.find("Shortcut") != std::string::npos;
    }
    EXPECT_EQ(shortcutFiles, 1);
    EXPECT_LE(renames, 32);
    // Ten files replaced, for example, allow at most 20 syncs.
    EXPECT_LE(syncs, 2 * renames);
}
