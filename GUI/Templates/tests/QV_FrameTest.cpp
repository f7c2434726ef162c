// The library browser frame: which panes its form gives it, what it shows
// for its library names and hidden flag, its double clicks, and a merge that
// cannot happen leaving the undo history alone.

#include "GUI/Templates/QV_CategoriesSelector.h"
#include "GUI/Templates/QV_Frame.h"
#include "GUI/Templates/QV_RightListCtrl.h"
#include "GUI/Templates/QV_TemplateMerge.h"
#include "GUI/Widgets/UI_MultipleListView.h"
#include "Platform/Bundle/PLT_Bundle.h"
#include "Service/Persistence/CDatabaseManager.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Templates/QV_CatalogRootNode.h"
#include "Service/Templates/QV_TemplateLibrary.h"
#include "Service/Templates/QV_TemplateMgr.h"
#include "Service/Templates/QV_TemplateNodes.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"
#include "TestSupport/CvnTestTemp.h"
#include "TestSupport/Scene/ProjectHarness.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QMetaMethod>
#include <QSplitter>
#include <QToolButton>

using namespace SceneTests;

namespace {

// Each test gets a small project and the process-wide state that the browser classes read: string
// settings, the resource folder, the installed template library and the current project pointer.
// The constructor sets these and the destructor takes them back, because statics outlive the
// fixture and would otherwise carry over into the next test. Libraries are made on disk under temp
// and opened through QV_TemplateMgr, which keeps them until Clear.
class FrameTest : public ::testing::Test
{
protected:
    FrameTest()
    {
        UT_CoreConfig::_stringConfigs[UT_ConfigCore::eTemplateExtension] = UT_String("qvx");
        PLT_Bundle::SetResourceFolder(QStringLiteral(CVN_SOURCE_ROOT "/Resources").toStdU16String());
        QV_InstallTemplateLibrary();
        project = BuildProject("scene A\nvector Walk: A\n");
        // A borrowed pointer in a static: project keeps ownership. The destructor body sets it to
        // null before the members are destroyed, so it never points at a freed project.
        CAnimationSetObj::s_pAS = project.get();
    }
    ~FrameTest() override
    {
        // The undo history goes first, while the library nodes that its steps may refer to still
        // exist. Only then does the manager drop its roots.
        project->GetUndoRedoManager()->ClearAll();
        QV_TemplateMgr::GetInstance()->Clear();
        CAnimationSetObj::s_pAS = nullptr;
        PLT_Bundle::SetResourceFolder(u"");
        UT_CoreConfig::_stringConfigs.erase(UT_ConfigCore::eTemplateExtension);
    }

    // Writes a library to <temp>/<name>/<name>.qvc and opens it among the hidden roots.
    // Hidden("Hands") gives Hands/Hands.qvc, so each library has a folder of its own. The returned
    // root belongs to the manager; callers must not delete it.
    QV_CatalogRootNode* Hidden(const char* name)
    {
        const QString folder = temp.file(QString::fromLatin1(name));
        QDir().mkpath(folder);
        const PL_FileSpec file(UT_String(folder + "/" + name + ".qvc"));
        {
            // This root exists only to be written. It is gone before the file is opened, so what
            // the tests see is the root read back from disk, with the catalogue Inner as its first
            // child.
            QV_CatalogRootNode empty{UT_String(name)};
            empty.AddChild(std::make_unique<QV_CatalogNode>(&empty, UT_String("Inner"), true));
            CDatabaseManager::StoreTemplateRoot(file, &empty);
        }
        return QV_TemplateMgr::GetInstance()->OpenGlobalRootNode(file, false, QV_TemplateMgr::eHiddenTemplates);
    }

    // The names in the category strip, in strip order. An item carries only an id, which is looked
    // up in the selector's item collection to reach the node, so each item must stand for a node.
    static std::vector<std::string> Strip(const QV_Frame& frame)
    {
        std::vector<std::string> names;
        QV_CategoriesSelector* selector = frame.GetCategoriesSelector();
        for (QV_CategoriesSelectorItem* item : selector->Items())
            names.push_back(selector->ItemCol().At(item->GetItemId()).GetNode()->GetName().ToQString().toStdString());
        return names;
    }

    // The name of the node whose content the list shows, or an empty string when the list's parent
    // entry holds no node.
    static std::string Listed(QV_Frame& frame)
    {
        QV_Node* node = frame.GetItemCol().At(frame.GetItemList()->GetParentItemId()).GetNode();
        return node ? node->GetName().ToQString().toStdString() : "";
    }

    // Whether the list's double clicks reach the frame (asked once: the
    // answer takes the connection away).
    static bool ReactsToDoubleClicks(QV_Frame& frame)
    {
        // QObject::disconnect returns true only when it broke a connection, so the result tells
        // whether the frame had made one. The string signatures must match those of the classes,
        // since a mismatch gives false as well.
        return QObject::disconnect(frame.GetItemList(), SIGNAL(doubleClicked(UI_MultipleListViewItem*, QPoint, int)),
                                   &frame, SLOT(OnRightDoubleClicked(UI_MultipleListViewItem*)));
    }

    // Declared before project and therefore destroyed after it.
    CvnTestTemp temp;
    std::unique_ptr<CAnimationSetObj> project;
};

} // namespace

// Four frames are built in one scope and stay alive together. That matters for the numbering: the
// second frame gets control number 2 only because the first still exists.
TEST_F(FrameTest, the_form_gives_the_panes_and_a_missing_form_an_empty_frame)
{
    QV_Frame browser(nullptr, UT_String(), UT_String("forms/TemplateBrowser.ui"), 0, {}, false, false, true);
    EXPECT_NE(browser.GetTree(), nullptr);
    EXPECT_EQ(browser.GetCategoriesSelector(), nullptr);
    EXPECT_NE(browser.GetPreview(), nullptr);
    EXPECT_NE(browser.GetItemList()->GetPropertyDialog(), nullptr) << "the third flag";
    ASSERT_NE(browser.GetHorizontalSplitter(), nullptr);
    ASSERT_NE(browser.GetVerticalSplitter(), nullptr);
    EXPECT_FALSE(ReactsToDoubleClicks(browser)) << "the tree's browser";
    EXPECT_NE(browser.findChild<QToolButton*>(QStringLiteral("importTemplate")), nullptr);

    QV_Frame selector(nullptr, UT_String("Sounds Catalogue"), UT_String("forms/QV_TemplateBrowserForSelector.ui"), 1,
                      {}, false, false, false);
    EXPECT_EQ(selector.GetTree(), nullptr);
    ASSERT_NE(selector.GetCategoriesSelector(), nullptr);
    EXPECT_EQ(selector.GetPreview(), nullptr) << "no place for it";
    EXPECT_EQ(selector.TargetCtrlNum(), 2) << "built while another lives";
    EXPECT_EQ(selector.GetCategoriesSelector()->objectName(), QStringLiteral("Template Browser Left Tree Ctrl2"));
    EXPECT_TRUE(ReactsToDoubleClicks(selector));
    for (const char* name : {"newLibrary", "delLibrary"})
        EXPECT_NE(selector.findChild<QToolButton*>(QString::fromLatin1(name)), nullptr) << name;
    // The strip's own arrows say what they do.
    for (const char* name : {"btnNextCatalogue", "btnPreviousCatalogue"}) {
        auto* button = selector.findChild<QToolButton*>(QString::fromLatin1(name));
        ASSERT_NE(button, nullptr) << name;
        EXPECT_FALSE(button->toolTip().isEmpty()) << name;
    }

    // The same form as the selector above, with another title and the number 0 instead of 1. The
    // differing answer about double clicks therefore does not come from the form.
    QV_Frame lipSync(nullptr, UT_String("Lip-sync"), UT_String("forms/QV_TemplateBrowserForSelector.ui"), 0, {}, false,
                     false, false);
    EXPECT_FALSE(ReactsToDoubleClicks(lipSync)) << "its dialog takes them";

    // A form that cannot be found still gives a constructed frame, but its pane getters return
    // null. Code that uses a frame has to allow for that.
    QV_Frame broken(nullptr, UT_String(), UT_String("forms/NoSuchForm.ui"), 0, {}, false, false, false);
    EXPECT_EQ(broken.GetTree(), nullptr);
    EXPECT_EQ(broken.GetCategoriesSelector(), nullptr);
    EXPECT_EQ(broken.GetPreview(), nullptr);
}

// The three hidden libraries are opened as Mouths, Hands, Eyes, and the expected strips depend on
// that order. Asking for {Eyes, Mouths} gives Mouths, Eyes: the names filter the manager's list
// and do not sort it.
TEST_F(FrameTest, library_names_and_the_hidden_flag_choose_what_the_browser_shows)
{
    Hidden("Mouths");
    Hidden("Hands");
    Hidden("Eyes");
    const UT_String form("forms/QV_TemplateBrowserForSelector.ui");
    {
        // One name: that hidden catalogue in the list, the strip left alone.
        QV_Frame frame(nullptr, UT_String("Library"), form, 0, {UT_String("Hands")}, false, false, false);
        frame.ConnectToAnimationSet(project.get());
        EXPECT_EQ(Listed(frame), "Hands");
        EXPECT_TRUE(Strip(frame).empty());
    }
    {
        // Hidden has opened no library called Feet, so the list keeps the parent id 0, which
        // stands for showing nothing.
        QV_Frame frame(nullptr, UT_String("Library"), form, 0, {UT_String("Feet")}, false, false, false);
        frame.ConnectToAnimationSet(project.get());
        EXPECT_EQ(frame.GetItemList()->GetParentItemId(), 0) << "a name that matches nothing";
    }
    {
        QV_Frame frame(nullptr, UT_String("Library"), form, 0, {UT_String("Eyes"), UT_String("Mouths")}, false, false,
                       false);
        frame.ConnectToAnimationSet(project.get());
        EXPECT_EQ(Strip(frame), (std::vector<std::string>{"Mouths", "Eyes"})) << "the manager's order";
        EXPECT_EQ(Listed(frame), "Mouths");
    }
    {
        // The first flag is now true. Only Eyes is asked for, yet the strip shows all three hidden
        // libraries: with the flag set, the names no longer filter.
        QV_Frame frame(nullptr, UT_String("Library"), form, 0, {UT_String("Eyes")}, true, false, false);
        frame.ConnectToAnimationSet(project.get());
        EXPECT_EQ(Strip(frame), (std::vector<std::string>{"Mouths", "Hands", "Eyes"})) << "hidden: all of them";
    }
}

// Refused merges must return false and also leave nothing half done in the undo manager. The nodes
// cover a template without content and a catalogue that is no template at all.
TEST_F(FrameTest, a_merge_that_cannot_happen_leaves_the_history_alone)
{
    QV_CatalogRootNode* root = Hidden("Shapes");
    // AddChild takes ownership and returns the base type, hence the cast back. The new template
    // goes behind Inner, so the front child used further down is still the catalogue.
    auto* leaf = static_cast<QV_QuorvaneTemplate*>(
        root->AddChild(std::make_unique<QV_QuorvaneTemplate>(root, UT_String("Blank.qvx"), std::vector<unsigned char>{})));
    UT_UndoRedoManager* undo = project->GetUndoRedoManager();
    // No drawing tools at all, and a folder instead of a template.
    EXPECT_FALSE(QV_TemplateMerge::MergeAsStep(leaf, nullptr, project.get(), true));
    EXPECT_FALSE(QV_TemplateMerge::MergeAsStep(root->GetChildren().front().get(), nullptr, project.get(), true));
    EXPECT_TRUE(undo->IsUndoListEmpty());
    // An empty list alone would not reveal a step that was opened and never closed, so the open
    // mark is checked separately.
    EXPECT_FALSE(undo->IsUndoMarkOpen());
    EXPECT_TRUE(QV_TemplateMerge::IsVectorDrawingTemplate(leaf)) << "no page level in it";
    EXPECT_TRUE(QV_TemplateMerge::IsVectorDrawingTemplate(nullptr));
}

#include "TestSupport/Utilities/RecordingMessageHandler.h"

// The loop runs once just below kMaxTemplates and once at it. With 95 templates the new one is
// selected in silence; with 96 it is selected as well, and one message follows.
TEST_F(FrameTest, the_ninety_sixth_template_is_chosen_and_then_the_limit_is_told)
{
    QV_CatalogRootNode* root = Hidden("Many");
    // Takes away the catalogue Inner that Hidden puts in, so that the number of children equals
    // the number of templates and of rows.
    root->DeleteChild(root->GetChildren().front().get());
    QV_Frame frame(nullptr, UT_String("Library"), UT_String("forms/QV_TemplateBrowserForSelector.ui"), 0, {}, false,
                   false, false);
    frame.ConnectToAnimationSet(project.get());
    QV_RightListCtrl* list = frame.GetItemList();
    // The list is addressed by entry ids of the frame's item collection. Adding an entry for the
    // root gives an id that Update can show without any selection in the strip.
    const QV_ItemId key = frame.GetItemCol().Add(QV_ItemElem(root));
    for (int count : {95, 96}) {
        SCOPED_TRACE(count);
        // The library is topped up, not rebuilt: the first pass adds T00 to T94, the second only
        // T95. The name uses the child count before the add, so with 42 children present the next
        // one is T42.qvx.
        while (int(root->GetChildren().size()) < count)
            root->AddChild(std::make_unique<QV_QuorvaneTemplate>(
                root, UT_String(QStringLiteral("T%1.qvx").arg(root->GetChildren().size(), 2, 10, QLatin1Char('0'))),
                std::vector<unsigned char>{}));
        list->Update(key);
        ASSERT_EQ(list->count(), count);
        RecordingMessageHandler messages;
        // T42 lies in the middle of the list, so a selection that merely took the last row would
        // fail here. The code passed in comes back in brackets at the end of the message.
        QV_TemplateMerge::ShowNewTemplate(list, UT_String("T42.qvx"), "E1141");
        ASSERT_NE(list->GetNodeSelected(), nullptr);
        EXPECT_EQ(list->GetNodeSelected()->GetName(), UT_String("T42.qvx")) << "the new one chosen";
        if (count < QV_TemplateMerge::kMaxTemplates) {
            EXPECT_TRUE(messages.shown.empty());
            continue;
        }
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(messages.shown[0].title, UT_String("Maximum Number of Template Reached"));
        EXPECT_EQ(messages.shown[0].text, UT_String("You have reached the maximum number of Template. Please delete "
                                                    "some one or create a new collection.\n[E1141]"));
    }
}

#include "GUI/Templates/QV_ArtLibrary.h"
#include "GUI/Windows/Commands/GUT_ConfigGUI.h"
#include "Service/UtilitiesSrv/UT_Config.h"

namespace {

// The product's GUI table while it lives (role names, frame pictures).
struct ProductGui
{
    // Both lists are left as the caller passed them; the tests here use the table for other
    // entries, not for menu order.
    struct Table : GUT_ConfigGUI
    {
        void GetWindowsMenuOrder(std::list<int>&) override {}
        void GetToolBarsMenuOrder(std::list<UT_String>&) override {}
    };
    // Reset comes before Install so that no earlier table remains. Tests declare this object ahead
    // of their windows, so the table is destroyed after them.
    ProductGui()
    {
        UT_Config<GUT_ConfigGUI>::Reset();
        UT_Config<GUT_ConfigGUI>::Install(std::make_unique<Table>());
    }
    ~ProductGui() { UT_Config<GUT_ConfigGUI>::Reset(); }
};

// Like Hidden, but the library has no catalogue in it and is opened among the general templates.
// The root again belongs to the manager.
QV_CatalogRootNode* OpenLibrary(CvnTestTemp& temp, const char* name)
{
    const QString folder = temp.file(QString::fromLatin1(name));
    QDir().mkpath(folder);
    const PL_FileSpec file(UT_String(folder + "/" + name + ".qvc"));
    {
        QV_CatalogRootNode empty{UT_String(name)};
        CDatabaseManager::StoreTemplateRoot(file, &empty);
    }
    return QV_TemplateMgr::GetInstance()->OpenGlobalRootNode(file, false, QV_TemplateMgr::eGeneralTemplates);
}

} // namespace

TEST_F(FrameTest, the_art_library_detached_keeps_its_strip_and_shows_icons)
{
    ProductGui gui;
    OpenLibrary(temp, "One");
    OpenLibrary(temp, "Two");
    QV_ArtLibrary art(nullptr, nullptr);
    art.ConnectToAnimationSet(project.get());
    QV_CategoriesSelector* selector = art.GetCategoriesSelector();
    // A copy of the item pointers. The comparison at the end holds only if the strip still has the
    // very same items in the same order.
    const std::vector<QV_CategoriesSelectorItem*> before = selector->Items();
    ASSERT_EQ(before.size(), 2u);
    // Set to details first, so that finding large icons after the detach shows that the detach
    // changed the mode.
    art.GetItemList()->setMode(UI_MultipleListView::DetailsMode);
    // Opened after the strip was filled. A strip built again on detaching would now have three
    // items, not two.
    OpenLibrary(temp, "Three");

    art.ConnectToAnimationSet(nullptr);
    EXPECT_EQ(art.GetAnimationSet(), nullptr);
    EXPECT_EQ(art.GetItemList()->GetAnimationSet(), nullptr);
    EXPECT_EQ(selector->LibraryProject(), nullptr);
    EXPECT_EQ(art.GetItemList()->mode(), UI_MultipleListView::LargeIconMode);
    EXPECT_EQ(selector->Items(), before) << "the strip is not built again";
}

// The same renames run in both windows. Renaming Run to Walk beside an existing Walk.qvx leaves
// two children of that name in the art library, and one plus a message in the library panel.
TEST_F(FrameTest, a_name_already_in_the_catalogue_is_taken_on_rename_only_in_the_art_library)
{
    ProductGui gui;
    struct Case
    {
        const char* name;
        bool art;
        bool renamed;
    };
    for (const Case& c : {Case{"art library", true, true}, Case{"library panel", false, false}}) {
        SCOPED_TRACE(c.name);
        QV_CatalogRootNode* root = OpenLibrary(temp, c.art ? "Art" : "Panel");
        // Lock(false) opens the library for changes and returns whether that worked. The pass ends
        // with Lock(true) to give it back.
        ASSERT_TRUE(root->Lock(false));
        for (const char* name : {"Walk.qvx", "Run.qvx"})
            root->AddChild(std::make_unique<QV_QuorvaneTemplate>(root, UT_String(name), std::vector<unsigned char>{}));
        // Only one of the two owners is filled in each pass. The list pointer is borrowed from
        // that window and is valid until the reset at the end.
        std::unique_ptr<QV_ArtLibrary> art;
        std::unique_ptr<QV_Frame> frame;
        QV_RightListCtrl* list = nullptr;
        if (c.art) {
            art = std::make_unique<QV_ArtLibrary>(nullptr, nullptr);
            art->ConnectToAnimationSet(project.get());
            art->GetCategoriesSelector()->SelectNode(root);
            list = art->GetItemList();
        } else {
            frame = std::make_unique<QV_Frame>(nullptr, UT_String("Library"),
                                               UT_String("forms/QV_TemplateBrowserForSelector.ui"), 0,
                                               std::list<UT_String>{}, false, false, false);
            frame->ConnectToAnimationSet(project.get());
            frame->GetCategoriesSelector()->SelectNode(root);
            list = frame->GetItemList();
        }
        QV_RightListCtrlItem* run = nullptr;
        // GetRow returns null past the last row, which ends the loop. The row is found through its
        // node's name, so the order of the rows does not matter.
        for (std::size_t i = 0; QV_RightListCtrlItem* row = list->GetRow(i); ++i)
            if (QV_Node* node = list->NodeOf(row); node && node->GetName() == UT_String("Run.qvx"))
                run = row;
        ASSERT_NE(run, nullptr);
        {
            // Letter case alone cannot rename the file: the user is told.
            RecordingMessageHandler caseOnly;
            list->OnItemRenamed(run, 0, QStringLiteral("RUN"));
            EXPECT_EQ(list->NodeOf(run)->GetName(), UT_String("Run.qvx"));
            ASSERT_EQ(caseOnly.shown.size(), 1u);
            EXPECT_TRUE(caseOnly.shown[0].text.ToQString().endsWith(QStringLiteral("[E1157]")));
        }
        RecordingMessageHandler messages;
        // The editor text has no extension, while the node names do: Walk is compared as Walk.qvx.
        list->OnItemRenamed(run, 0, QStringLiteral("Walk"));
        int walks = 0;
        for (const auto& child : root->GetChildren())
            walks += child->GetName() == UT_String("Walk.qvx");
        EXPECT_EQ(walks, c.renamed ? 2 : 1);
        EXPECT_EQ(messages.shown.empty(), c.renamed);
        // The check above does not stop the test when it fails, so the first message is read only
        // if there is one.
        if (!c.renamed && !messages.shown.empty()) {
            EXPECT_TRUE(messages.shown[0].text.ToQString().endsWith(QStringLiteral("[E1157]")));
        }
        // The window goes before the history and the lock, so that nothing still shows the library
        // when the next pass starts.
        art.reset();
        frame.reset();
        project->GetUndoRedoManager()->ClearAll();
        root->Lock(true);
    }
}

#include "Service/DragDrop/DD_DragDescriptor.h"
#include "Service/DragDrop/DD_DragLevel.h"
#include "Service/Persistence/DB_FileIO.h"

namespace {

// A template of one level whose descriptor is of that kind.
template <class Descriptor>
QV_QuorvaneTemplate* LevelTemplate(QV_CatalogNode* catalog, const char* name)
{
    // Builds a drag object of one level and one descriptor and makes the template from it. The
    // type parameter decides the kind, and the template has real content, unlike the ones made
    // from empty bytes elsewhere.
    auto* descriptors = new DD_DragLevelDescriptorList;
    descriptors->AddObjectDescriptor(new Descriptor(1, true), true);
    auto* levels = new DD_DragLevelList(UT_String("Level"), AS_DopeSheetId(1));
    levels->AddLevel(new DD_DragLevel, true);
    const DD_DragObject drag(levels, descriptors, nullptr, nullptr, 0);
    return static_cast<QV_QuorvaneTemplate*>(
        catalog->AddChild(std::make_unique<QV_QuorvaneTemplate>(catalog, UT_String(name), drag)));
}

} // namespace

TEST_F(FrameTest, the_art_library_tells_a_templates_kind_once_for_the_run)
{
    ProductGui gui;
    // The identity and certificate are static settings of DB_FileIO. They are set before the
    // templates are made and taken back in the last two lines.
    DB_FileIO::setIdentityFile(UT_String(CVN_SOURCE_ROOT "/Resources/signing/default_identity.hex"));
    DB_FileIO::setCertificate(DB_FileIO::demoCertificate().c_str());
    QV_CatalogRootNode* root = OpenLibrary(temp, "Kinds");
    QV_QuorvaneTemplate* page = LevelTemplate<DD_DragPageLevelDescriptor>(root, "Page.qvx");
    QV_QuorvaneTemplate* line = LevelTemplate<DD_DragVectorLevelDescriptor>(root, "Line.qvx");
    QV_ArtLibrary art(nullptr, nullptr);
    art.ConnectToAnimationSet(project.get());
    art.GetCategoriesSelector()->SelectNode(root);
    QV_RightListCtrl* list = art.GetItemList();
    for (std::size_t i = 0; QV_RightListCtrlItem* row = list->GetRow(i); ++i)
        if (list->NodeOf(row) == page)
            row->setSelected(true);
    ASSERT_EQ(list->GetNodeSelected(), page);
    // The id names an entry in the item collection that the art library and its list share, which
    // is what lets the next step change the node behind it.
    const QV_ItemId key = list->GetSelectedItemId();
    EXPECT_FALSE(art.ItsVectorDrawingObjTemplate(key)) << "a page template goes into page elements";

    // The same entry now stands for a vector template: the answer stays.
    art.GetItemCol().At(key) = QV_ItemElem(line);
    // Asked directly, the new node counts as a vector template. The false that the art library
    // still gives can therefore only be its first answer, kept.
    ASSERT_TRUE(QV_TemplateMerge::IsVectorDrawingTemplate(line));
    EXPECT_FALSE(art.ItsVectorDrawingObjTemplate(key));
    DB_FileIO::setCertificate(nullptr);
    DB_FileIO::setIdentityFile(UT_String());
}
