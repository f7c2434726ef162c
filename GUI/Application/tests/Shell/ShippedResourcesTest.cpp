// What the program finds in its shipped resources as a user meets them: a
// new project saved and opened again asks for no resource that is missing,
// the main tool bar's buttons show pictures, the palettes have titles and
// the Skins submenu lists the default skin.

#include "GUI/Application/tests/Shell/ShellTestApplication.h"
#include "GUI/Application/tests/Shell/ShellTestProject.h"
#include "GUI/Resources/PR_Preferences.h"
#include "GUI/Widgets/UI_CarbonFloatingToolBar.h"
#include "GUI/Windows/Commands/GUT_Action.h"
#include "GUI/Windows/Commands/GUT_DropDownButtonHandler.h"
#include "GUI/Windows/Desktop/QUI_LayoutManagerMacImpl.h"
#include "GUI/Windows/GUT_AdvancedProgress.h"
#include "GUI/Windows/GUT_FileDialog.h"
#include "GUI/Windows/GUT_SkinMenuHandler.h"
#include "Platform/Bundle/PLT_Bundle.h"
#include "Service/Persistence/DB_FileIO.h"
#include "Service/UtilitiesSrv/UT_SkinsManager.h"
#include "TestSupport/CvnDiagnostics.h"
#include "TestSupport/CvnTestTemp.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMainWindow>
#include <QMenu>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// The lines that say a resource is missing, written while it lives.
class MissingResources
{
public:
    // The handler below is a plain function pointer and cannot carry a captured object, so it
    // reaches this object's list through the static pointer. That pointer is set first, so a
    // message arriving right after the installation already has a list to go to.
    MissingResources()
    {
        s_lines = &m_lines;
        // The replaced handler is kept for the destructor but not called from here, so while this
        // object lives a message that does not contain the searched words is dropped.
        m_previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& line) {
            if (s_lines && line.contains(QLatin1String("resource not found")))
                s_lines->append(line);
        });
    }
    // The earlier handler goes back before the pointer is cleared. Because the list is shared
    // through one static pointer, only one of these objects may live at a time: a second would
    // take over the list and leave the pointer null when it ends.
    ~MissingResources()
    {
        qInstallMessageHandler(m_previous);
        s_lines = nullptr;
    }
    const QStringList& lines() const { return m_lines; }

private:
    // Declared first, so it is constructed before the handler is installed and destroyed after the
    // destructor body has put the old one back.
    CvnDiagnosticsOn m_diagnostics;
    QStringList m_lines;
    QtMessageHandler m_previous = nullptr;
    static inline QStringList* s_lines = nullptr;
};

// A new project of its own, closed again at the end.
class ShippedResources : public ShellStoryTest
{
protected:
    void SetUp() override
    {
        // The path is built from the source root compiled into the test, so the source tree must
        // still be at that place when the test runs.
        DB_FileIO::setIdentityFile(UT_String(CVN_SOURCE_ROOT "/Resources/signing/default_identity.hex"));
        DB_FileIO::setCertificate(DB_FileIO::demoCertificate().c_str());
        GUT_AdvancedProgress::SetClosingDelay(0);
        App()->GetMainWindow()->show();
    }
    // The base class closes down first, with the identity and certificate still set. What follows
    // puts back settings held outside the fixture, which would otherwise carry over into the next
    // test of the same process.
    void TearDown() override
    {
        ShellStoryTest::TearDown();
        // A test's script captures its local path by reference, so it must not stay installed for
        // later tests.
        GUT_FileDialog::SetSaveAsScript(nullptr);
        DB_FileIO::setCertificate(DB_FileIO::demoCertificate().c_str()); // as start-up installs it
        DB_FileIO::setIdentityFile(UT_String());
    }
    // A member of the fixture, so each test has its own folder, and it outlasts TearDown.
    CvnTestTemp temp;
};

} // namespace

TEST_F(ShippedResources, a_new_project_saved_and_opened_again_asks_for_no_missing_resource)
{
    // Given without an extension; the project is looked for further down as the same path with
    // ".qvpd" added, so "Shipped" becomes "Shipped.qvpd".
    const QString saveTo = temp.file("Shipped");
    GUT_FileDialog::SetSaveAsScript(
        [&](const PL_FileSpec&, const UT_String&, const UT_String&) { return PL_FileSpec(UT_String(saveTo)); });
    // Created before the new project and alive to the end of the test, so creating, saving and
    // opening again are all recorded in the one list.
    MissingResources missing;
    App()->OnFileNewIndirect();
    Settle();
    ASSERT_NE(App()->GetWorkingDocument(), nullptr);
    ASSERT_TRUE(App()->GetWorkingDocument()->saveAs());
    const PL_FileSpec project =
        MainApplication::ResolveProjectPackage(PL_FileSpec(UT_String(saveTo + QStringLiteral(".qvpd"))));
    // Registering comes first because the open call takes no argument and works on the registered
    // document.
    App()->RegisterDocument(project);
    App()->OnFileOpenRegistered();
    Settle();
    ASSERT_NE(App()->GetWorkingDocument(), nullptr);
    EXPECT_EQ(missing.lines(), QStringList());
}

TEST_F(ShippedResources, every_tool_bar_and_palette_button_shows_a_picture_and_every_palette_a_title)
{
    App()->OnFileNewIndirect();
    Settle();
    ASSERT_NE(App()->GetWorkingDocument(), nullptr);
    auto* layout = dynamic_cast<QUI_LayoutManagerMacImpl*>(App()->GetLayoutManager());
    ASSERT_NE(layout, nullptr);

    int buttons = 0;
    // findChildren searches the whole tree below the main window, so bars nested inside other
    // widgets are covered too.
    for (QToolBar* bar : App()->GetMainWindow()->findChildren<QToolBar*>()) {
        for (QToolButton* button : bar->findChildren<QToolButton*>()) {
            // Qt's own extension arrow is no command.
            if (button->objectName() == QLatin1String("qt_toolbar_ext_button"))
                continue;
            SCOPED_TRACE(bar->objectName().toStdString() + ": " + button->toolTip().toStdString());
            EXPECT_FALSE(button->icon().isNull());
            ++buttons;
        }
    }
    // Without this, a window with no tool buttons would pass, as the loops above would check
    // nothing.
    EXPECT_GT(buttons, 0);

    const struct
    {
        UI_CarbonFloatingToolBar* palette;
        const char* title;
    } palettes[] = {{layout->DrawingPalette(), "Drawing Tools"},
                    {layout->AnimationPalette(), "Animation Tools"},
                    {layout->BonePalette(), "Bone Tools"},
                    {layout->EffectsPalette(), "Effects"}};
    int paletteButtons = 0;
    for (const auto& entry : palettes) {
        SCOPED_TRACE(entry.title);
        // A palette that is absent or has no window is passed over rather than failed. The count
        // after the loop still requires at least one button among the four.
        if (!entry.palette || !entry.palette->Window())
            continue;
        EXPECT_EQ(entry.palette->Window()->windowTitle(), QString::fromLatin1(entry.title));
        // Each button shows its current command's picture; a group's menu
        // shows one for every command in it.
        for (const UI_BevelToolButton* button : entry.palette->Buttons()) {
            // An assertion that ends the test, since the control is dereferenced a few lines down.
            ASSERT_NE(button->Control(), nullptr);
            // May be null for a button without a current command; the trace then reads "no
            // command", and the button must show a picture all the same.
            const GUT_Action* current = button->CurrentAction();
            SCOPED_TRACE(current ? current->GetIconName().utf8() : std::string("no command"));
            EXPECT_FALSE(button->Control()->ContentIcon().isNull());
            for (const QIcon& icon : button->MenuIcons())
                EXPECT_FALSE(icon.isNull());
            for (const GUT_Action* action : button->Actions()) {
                SCOPED_TRACE(action->GetIconName().utf8());
                EXPECT_FALSE(action->iconSet().isNull());
            }
            ++paletteButtons;
        }
    }
    EXPECT_GT(paletteButtons, 0);
}

TEST_F(ShippedResources, the_skins_submenu_lists_the_default_skin)
{
    Settle();
    // The handler fills a bare menu directly, so this story needs neither a project nor the main
    // window's own menu.
    GUT_SkinMenuHandler handler(nullptr);
    QMenu menu;
    handler.PopulateDropDownMenu(GUT_DropDownButtonHandler::eSkinsMenu, &menu);
    QStringList names;
    for (const QAction* item : menu.actions())
        names << item->text();
    // The whole list is compared, so a missing default, an extra skin or a repeated entry each
    // fail.
    EXPECT_EQ(names, QStringList{QStringLiteral("Default")});
}

TEST_F(ShippedResources, view_skins_checks_the_skin_in_use_and_choosing_it_again_says_so)
{
    App()->OnFileNewIndirect();
    Settle();
    const std::vector<QMenu*>& special = App()->GetSpecialMenus();
    // View > Skins is taken by its position, the third of the special menus; the size check keeps
    // a shorter list from being read past its end.
    QMenu* skins = special.size() > 2 ? special[2] : nullptr;
    ASSERT_NE(skins, nullptr) << "View > Skins";
    // popup returns at once, where exec would wait for a choice. It also announces that the menu
    // is about to show, so entries filled in on opening are there to be read after it is hidden.
    skins->popup(App()->GetMainWindow()->geometry().center());
    QCoreApplication::processEvents();
    skins->hide();
    ASSERT_EQ(skins->actions().size(), 1);
    QAction* entry = skins->actions().first();
    EXPECT_EQ(entry->text(), QStringLiteral("Default"));
    EXPECT_TRUE(entry->isCheckable());
    EXPECT_TRUE(entry->isChecked()) << "the skin in use is checked";
    // Triggering a lone checkable action would toggle its mark off, so the next check shows that
    // choosing the current skin again leaves it marked.
    entry->trigger();
    EXPECT_TRUE(entry->isChecked());
    ASSERT_NE(App()->GetStatusBar(), nullptr);
    EXPECT_EQ(App()->GetStatusBar()->currentMessage(), QStringLiteral("This skin is already in use."));
}

namespace {

// The shipped resources with a second skin, "Classic", beside the default:
// its folder "Classic.skin" and its style sheet "Classic/Classic.qss", which
// paints the status bar green. The styles are copied (the style-sheet list
// takes no links); everything else is linked.
class TwoSkins
{
public:
    // The shipped folder is remembered in the initializer, before Use at the end of the body
    // points the bundle at the temporary one.
    TwoSkins()
        : m_shipped(PLT_Bundle::ResourceFolder())
    {
        const QDir shipped(QString::fromStdU16String(m_shipped));
        const QDir resources(m_temp.path());
        for (const QFileInfo& entry : shipped.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
            // Styles is left out of the linking because the second skin is written inside it;
            // through a link those files would land in the shipped folder itself.
            if (entry.fileName() != QLatin1String("Styles")) {
                EXPECT_TRUE(QFile::link(entry.absoluteFilePath(), resources.filePath(entry.fileName())));
            }
        }
        Copy(shipped.filePath("Styles"), resources.filePath("Styles"));
        Write(resources.filePath("Styles/Classic.skin/info.xml"),
              "<?xml version=\"1.0\"?>\n<def-skin><local><lang value=\"en\"/><folder value=\"en\"/>"
              "<localized value=\"Classic\"/></local></def-skin>\n");
        Write(resources.filePath("Styles/Classic/Classic.qss"),
              "/* <CVN_METADATA>\n  <META name=\"Name\" content=\"Classic\"/>\n</CVN_METADATA> */\n"
              "QStatusBar { background-color: rgb(0, 200, 0); }\n");
        // Comes last, since it loads the skins and the style sheet from the folder and needs the
        // files in place.
        Use(m_temp.path().toStdU16String());
    }
    // The body runs before the members are destroyed, so the program is back on the shipped folder
    // before the temporary one goes.
    ~TwoSkins() { Use(m_shipped); }

    // The order matters: the folder is switched, the skins are loaded from it, and only then is
    // the style sheet resolved from the preferences and applied. Static, so a test can run the
    // same sequence again after changing the stored skin.
    static void Use(const std::u16string& folder)
    {
        PLT_Bundle::SetResourceFolder(folder);
        App()->OnLoadSkinsManager();
        App()->ApplyStyleSheet(PR_Preferences::GetInstance()->CurrentStyleSheetFile());
    }

private:
    // Recurses into subfolders. QFile::copy refuses to overwrite, so the target must not already
    // hold a file of the same name.
    static void Copy(const QString& from, const QString& to)
    {
        QDir().mkpath(to);
        for (const QFileInfo& entry : QDir(from).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
            const QString target = QDir(to).filePath(entry.fileName());
            if (entry.isDir())
                Copy(entry.absoluteFilePath(), target);
            else
                EXPECT_TRUE(QFile::copy(entry.absoluteFilePath(), target)) << target.toStdString();
        }
    }
    static void Write(const QString& path, const char* text)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        // A failure here returns from Write alone; the constructor carries on, with the failure
        // recorded.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    CvnTestTemp m_temp;
    std::u16string m_shipped;
};

// The entries of View > Skins as the user opens it: name and check.
std::vector<std::pair<QString, bool>> SkinsMenu()
{
    const std::vector<QMenu*>& special = App()->GetSpecialMenus();
    QMenu* skins = special.size() > 2 ? special[2] : nullptr;
    // An empty list fails the comparison with the expected entries, so callers need no check of
    // their own.
    if (!skins)
        return {};
    skins->popup(App()->GetMainWindow()->geometry().center());
    QCoreApplication::processEvents();
    skins->hide();
    std::vector<std::pair<QString, bool>> entries;
    for (const QAction* item : skins->actions())
        entries.emplace_back(item->text(), item->isChecked());
    return entries;
}

// Triggers the entry already in the menu without opening it, so SkinsMenu has to have run first,
// and the special menus must number at least three. A name that matches no entry does nothing.
void ChooseSkin(const QString& name)
{
    const std::vector<QMenu*>& special = App()->GetSpecialMenus();
    for (QAction* item : special[2]->actions())
        if (item->text() == name)
            item->trigger();
}

QRgb StatusBarPixel()
{
    QStatusBar* bar = App()->GetStatusBar();
    const QImage shot = bar->grab().toImage();
    // Read four pixels from the right end at half height, away from the left end where messages
    // are written. A picture 1400 by 22 is read at (1396, 11).
    return shot.pixel(shot.width() - 4, shot.height() / 2);
}

} // namespace

TEST_F(ShippedResources, a_chosen_skin_paints_with_its_own_style_sheet_and_is_kept_by_its_name)
{
    PR_Preferences* prefs = PR_Preferences::GetInstance();
    // Kept so that the stored choice can be put back before the two-skin folder is given up.
    const UT_String before = prefs->skin;
    App()->OnFileNewIndirect();
    Settle();
    ASSERT_NE(App()->GetStatusBar(), nullptr);
    {
        TwoSkins skins;
        // Taken before any choice is made, as the colour the default must return to in the loop
        // below.
        const QRgb plain = StatusBarPixel();
        using Menu = std::vector<std::pair<QString, bool>>;
        // The extra parentheses keep the commas inside the braces from splitting the macro's
        // arguments.
        EXPECT_EQ(SkinsMenu(), (Menu{{"Classic", false}, {"Default", true}}));

        ChooseSkin(QStringLiteral("Classic"));
        // Two names are in play: the preference holds "Classic", while the skins manager knows the
        // same skin by its folder, "Classic.skin".
        EXPECT_EQ(prefs->skin, UT_String("Classic")) << "kept as the style sheets are named";
        EXPECT_EQ(UT_SkinsManager::GetInstance()->CurrentSkin().name, QStringLiteral("Classic.skin"));
        EXPECT_TRUE(QDir::cleanPath(prefs->CurrentStyleSheetFile().ToQString()).endsWith(QStringLiteral("/Styles/Classic/Classic.qss")))
            << prefs->CurrentStyleSheetFile().utf8();
        EXPECT_EQ(StatusBarPixel(), qRgb(0, 200, 0)) << "the status bar in the skin's green";
        EXPECT_EQ(SkinsMenu(), (Menu{{"Classic", true}, {"Default", false}}));

        // A preference file of an earlier version named the skin's folder;
        // it still selects the skin at start-up, in any case.
        for (const char* stored : {"Classic.skin", "classic"}) {
            SCOPED_TRACE(stored);
            // Each pass goes through the default first, so the green that follows can only come
            // from the name stored after it and not from the previous pass.
            prefs->skin = UT_String("Default_mac");
            // The folder stays the same; the call is made to load the skins and apply the style
            // sheet anew from the changed preference.
            TwoSkins::Use(PLT_Bundle::ResourceFolder());
            EXPECT_EQ(StatusBarPixel(), plain);
            prefs->skin = UT_String(stored);
            TwoSkins::Use(PLT_Bundle::ResourceFolder());
            EXPECT_EQ(UT_SkinsManager::GetInstance()->CurrentSkin().name, QStringLiteral("Classic.skin"));
            EXPECT_EQ(StatusBarPixel(), qRgb(0, 200, 0));
            EXPECT_EQ(SkinsMenu(), (Menu{{"Classic", true}, {"Default", false}}));
        }
        // Must happen inside this block: the destructor of the two skins applies whatever skin the
        // preference names at that moment.
        prefs->skin = before;
    }
    EXPECT_NE(StatusBarPixel(), qRgb(0, 200, 0));
}
