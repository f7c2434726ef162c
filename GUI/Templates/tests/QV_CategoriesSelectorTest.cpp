// The catalogue selector: its strip of library buttons (selection, positions,
// the label, removal), the layout that shrinks and fades the neighbours of
// the selected library, the library pictures and the cover drop, and the
// whole-library commands with their messages and files on disk.

#include "GUI/Templates/QV_CategoriesSelector.h"
#include "GUI/Templates/QV_RightListCtrl.h"
#include "GUI/Templates/tests/LibraryTestSupport.h"
#include "GUI/Windows/Commands/GUT_CmdUI.h"
#include "GUI/Windows/Commands/GUT_ConfigGUI.h"
#include "GUI/Windows/GUT_FileDialog.h"
#include "Platform/Bundle/PLT_Bundle.h"
#include "Service/DragDrop/DD_DragFileDescriptor.h"
#include "Service/DragDrop/DD_DragMessage.h"
#include "Service/DragDrop/DD_DragObject.h"
#include "Service/Persistence/CDatabaseManager.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/UtilitiesSrv/UT_Command.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Templates/QV_CatalogRootNode.h"
#include "Service/Templates/QV_TemplateLibrary.h"
#include "Service/Templates/QV_TemplateMgr.h"
#include "Service/Templates/QV_TemplateNodes.h"
#include "Service/UtilitiesSrv/UT_Config.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"
#include "Service/UtilitiesSrv/UT_SkinsManager.h"
#include "TestSupport/CvnTestTemp.h"
#include "TestSupport/Scene/ProjectHarness.h"
#include "TestSupport/Utilities/RecordingMessageHandler.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPainter>
#include <QPixmapCache>

#include <cmath>
#include <memory>

using namespace SceneTests;

namespace {

using SelectorGui = UT_Config<GUT_ConfigGUI>;

using SelectorAnswers = LibraryTests::AnsweringHandler;
using SelectorDialogs = LibraryTests::ScriptedDialogs;

QImage PixelsOf(const QPixmap& picture)
{
    // Images are equal only if their formats agree, so both sides of each comparison are brought
    // to the same one.
    return picture.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

QPixmap Plain(int width, int height, QColor colour)
{
    QPixmap picture(width, height);
    // A new pixmap has undefined contents, so it has to be filled before use.
    picture.fill(colour);
    return picture;
}

// The shipped GUI table as the product has it.
struct SelectorGuiTable : GUT_ConfigGUI
{
    void Init(BoolMap& b, IntMap& i, StringMap& s) override
    {
        GUT_ConfigGUI::Init(b, i, s);
        // Set after the base table has been filled; the other way round the base could overwrite
        // it.
        b[eTemplateCategories] = true;
    }
    void GetWindowsMenuOrder(std::list<int>&) override {}
    void GetToolBarsMenuOrder(std::list<UT_String>&) override {}
};

class CategoriesSelectorTest : public ::testing::Test
{
protected:
    CategoriesSelectorTest()
    {
        UT_CoreConfig::_stringConfigs[UT_ConfigCore::eTemplateExtension] = UT_String("qvx");
        // The table of an earlier test is dropped before this one is installed.
        SelectorGui::Reset();
        SelectorGui::Install(std::make_unique<SelectorGuiTable>());
        // Comes before the skins manager is initialised, as the pictures the tests load are in the
        // shipped resources.
        PLT_Bundle::SetResourceFolder(QStringLiteral(CVN_SOURCE_ROOT "/Resources").toStdU16String());
        // A default skin is set only when there is none. The flag records that, so the destructor
        // takes away only what this fixture added.
        if (UT_CoreConfig::GetString(UT_ConfigCore::eDefaultSkin).empty()) {
            UT_CoreConfig::_stringConfigs[UT_ConfigCore::eDefaultSkin] = UT_String("Default_mac");
            setSkin = true;
        }
        UT_SkinsManager::GetInstance()->Initialize();
        QV_InstallTemplateLibrary();
        project = BuildProject("scene A\nvector Walk: A B\n");
        CAnimationSetObj::s_pAS = project.get();
        // New libraries get their folders here, so the commands under test write to the temporary
        // folder only.
        QV_TemplateMgr::GetInstance()->SetGlobalFolder(PL_FileSpec(UT_String(temp.path())));
        // The picture cache is shared by the whole program, so each test starts without pictures
        // left by others.
        QPixmapCache::clear();
    }
    ~CategoriesSelectorTest() override
    {
        // The selector and the list point at each other and use the item collection, so they go
        // first. Undo steps follow, since they can refer to library nodes, and only then are the
        // libraries themselves cleared.
        selector.reset();
        list.reset();
        project->GetUndoRedoManager()->ClearAll();
        QV_TemplateMgr::GetInstance()->Clear();
        QV_TemplateMgr::GetInstance()->SetGlobalFolder(PL_FileSpec());
        CAnimationSetObj::s_pAS = nullptr;
        PLT_Bundle::SetResourceFolder(u"");
        UT_CoreConfig::_stringConfigs.erase(UT_ConfigCore::eTemplateExtension);
        if (setSkin)
            UT_CoreConfig::_stringConfigs.erase(UT_ConfigCore::eDefaultSkin);
        SelectorGui::Reset();
        QPixmapCache::clear();
    }

    // A library in its own folder of the temporary folder, opened.
    QV_CatalogRootNode* Library(const QString& name, QV_TemplateMgr::CatalogRootType type = QV_TemplateMgr::eGeneralTemplates)
    {
        QDir().mkpath(temp.file(name));
        // The folder and the file share the library's name, as in L1/L1.qvc, and tests build paths
        // from that pattern.
        const PL_FileSpec file(UT_String(temp.file(name + "/" + name + ".qvc")));
        {
            QV_CatalogRootNode empty{UT_String(name)};
            CDatabaseManager::StoreTemplateRoot(file, &empty);
        }
        // The manager owns the opened root, so the returned pointer is good only until the library
        // is closed, reloaded or cleared.
        return QV_TemplateMgr::GetInstance()->OpenGlobalRootNode(file, false, type);
    }

    static QV_QuorvaneTemplate* Template(QV_CatalogNode* parent, const char* name)
    {
        // The empty contents are enough because pictures are put into the cache by hand and no
        // template is played.
        return static_cast<QV_QuorvaneTemplate*>(parent->AddChild(
            std::make_unique<QV_QuorvaneTemplate>(parent, UT_String(name), std::vector<unsigned char>{})));
    }

    // The template's picture as the list finds it in its cache.
    static void CachePicture(QV_QuorvaneTemplate* leaf, const QPixmap& picture)
    {
        // The key is the full path of the thumbnail file, worked out from the template's save
        // path. The template must therefore already hang below a library root. No file is written.
        const PL_FileSpec png = QV_ThumbnailFileOf(leaf->GetRoot()->GetSavePath(leaf->GetName()));
        QPixmapCache::insert(png.GetFilePath().ToQString(), picture);
    }

    // Replaces the earlier pair, so a test can call it again with another role. The new strip is
    // empty until it is synchronised or filled by hand.
    void Make(const QString& role = QStringLiteral("Library"), int target = 1)
    {
        list = std::make_unique<QV_RightListCtrl>(target, items, nullptr, nullptr, nullptr, false, false);
        selector = std::make_unique<QV_CategoriesSelector>(target, items, nullptr, role);
        selector->SetRightPane(list.get());
        list->SetLeftPane(selector.get());
        selector->ConnectToAnimationSet(project.get());
        // The layout depends on the width, so it is fixed; the height stays as the role and the
        // frame picture made it.
        selector->resize(600, selector->height());
    }

    // Libraries L1..Ln, the strip filled with them (the project's own first
    // when it has one).
    void MakeWith(int count, const QString& role = QStringLiteral("Library"))
    {
        // Appends to the list of libraries, so a test that calls this twice has to clear the list
        // in between.
        for (int i = 1; i <= count; ++i)
            libraries.push_back(Library(QStringLiteral("L%1").arg(i)));
        Make(role);
        // Fills the strip from the manager's roots and selects the first button, which tests rely
        // on when they expect "L1".
        selector->CrtlSyncToRootNodes(false);
    }

    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        // A button knows only an item id; the name comes from the node behind that id. The order
        // is that of the strip.
        for (QV_CategoriesSelectorItem* item : selector->Items())
            names.push_back(items.At(item->GetItemId()).GetNode()->GetName().ToQString().toStdString());
        return names;
    }

    std::string Selected() const
    {
        QV_CategoriesSelectorItem* item = selector->SelectedItem();
        // An empty name stands for no selection, so tests can compare without a separate check for
        // null.
        return item ? items.At(item->GetItemId()).GetNode()->GetName().ToQString().toStdString() : "";
    }

    std::string Label() const { return selector->SelectionLabel()->text().toStdString(); }

    bool Enabled(void (QV_CategoriesSelector::*update)(GUT_CmdUI*))
    {
        // The update handler reports by changing this object, so each question starts with a fresh
        // one.
        GUT_CmdUI ui;
        (selector.get()->*update)(&ui);
        return ui.IsEnabled();
    }

    bool setSkin = false;
    CvnTestTemp temp;
    std::unique_ptr<CAnimationSetObj> project;
    // Declared before the list and the selector, which work on it, so it is destroyed after them.
    QV_ItemCol items;
    std::unique_ptr<QV_RightListCtrl> list;
    std::unique_ptr<QV_CategoriesSelector> selector;
    // Borrowed from the template manager. An entry dangles once its library has been reloaded or
    // closed.
    std::vector<QV_CatalogRootNode*> libraries;
};

QPixmap SkinPicture(const char* name)
{
    return QPixmap::fromImage(UT_SkinsManager::GetInstance()->LoadImage(QString::fromLatin1(name)));
}

} // namespace

TEST_F(CategoriesSelectorTest, the_role_chooses_the_frame_picture_and_the_target_number_the_name)
{
    const QPixmap book = SkinPicture("templateBrowser/emptyCatalog.png");
    const QPixmap sleeve = SkinPicture("templateBrowser/emptySoundCatalog.png");
    ASSERT_FALSE(book.isNull());
    ASSERT_FALSE(sleeve.isNull());
    // If the two pictures had the same size, the table below could not tell which of them a role
    // had chosen.
    ASSERT_NE(book.size(), sleeve.size());
    struct Case
    {
        const char* role;
        int target;
        bool framed;
        QSize frame;
        int height;
        const char* name;
    } cases[] = {
        {"Library", 1, true, book.size(), book.height() + 10, "Template Browser Left Tree Ctrl"},
        {"Sounds Catalogue", 2, true, sleeve.size(), sleeve.height() + 10, "Template Browser Left Tree Ctrl2"},
        {"Lip-sync", 3, true, book.size(), book.height() + 10, "Template Browser Left Tree Ctrl3"},
        {"Sounds Catalogue", 1, false, QSize(0, 0), 15, "Template Browser Left Tree Ctrl"},
    };
    // The height is that of the frame picture plus 10, or 15 when framing is off. Target 1 leaves
    // the object name bare, while targets 2 and 3 append their number.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.role);
        // The constructor picks the frame picture, so the setting has to be made before the
        // selector is created.
        SelectorGui::_boolConfigs[GUT_ConfigGUI::eBool41] = c.framed;
        QV_ItemCol collection;
        QV_CategoriesSelector made(c.target, collection, nullptr, QString::fromLatin1(c.role));
        EXPECT_EQ(made.FramePicture().size(), c.frame);
        EXPECT_EQ(made.height(), c.height);
        EXPECT_EQ(made.objectName().toStdString(), c.name);
        EXPECT_EQ(made.SelectionLabel()->text().toStdString(), "0 / 0");
        EXPECT_TRUE(made.SelectionLabel()->isHidden());
    }
}

TEST_F(CategoriesSelectorTest, the_lip_sync_role_shows_only_normal_catalogs)
{
    // All three are opened with the same general type, so only the name can tell them apart.
    Library(QStringLiteral("Mouths"));
    Library(QStringLiteral("Normal Catalog 1"));
    Library(QStringLiteral("Sound Catalog 1"));
    Make(QStringLiteral("Lip-sync"));
    selector->CrtlSyncToRootNodes(false);
    // The other two are hidden, not closed: with the "Library" role the same three roots all show,
    // in the order they were opened.
    EXPECT_EQ(Names(), std::vector<std::string>({"Normal Catalog 1"}));
    Make(QStringLiteral("Library"));
    selector->CrtlSyncToRootNodes(false);
    EXPECT_EQ(Names(), std::vector<std::string>({"Mouths", "Normal Catalog 1", "Sound Catalog 1"}));
}

TEST_F(CategoriesSelectorTest, positions_wrap_around_and_the_label_counts_them)
{
    MakeWith(3);
    EXPECT_EQ(Selected(), "L1");
    // Labels count from 1 while positions count from 0, so position 0 of three reads "1 / 3".
    EXPECT_EQ(Label(), "1 / 3");
    EXPECT_EQ(list->GetParentItemId(), selector->GetSelectedItemId());
    selector->OnSelectNext();
    EXPECT_EQ(Label(), "2 / 3");
    // From the second, one step reaches L3 and the next goes round to L1.
    selector->OnSelectNext();
    selector->OnSelectNext();
    EXPECT_EQ(Selected(), "L1") << "next on the last";
    selector->OnSelectPrev();
    EXPECT_EQ(Selected(), "L3") << "previous on the first";
    EXPECT_EQ(list->GetParentItemId(), selector->GetSelectedItemId());

    libraries.push_back(Library(QStringLiteral("L4")));
    // The new button goes to the end, so the strip is now L1 to L4.
    selector->AddLibraryEntry(libraries.back());
    // There is no sixth library, and the last one is taken instead.
    selector->OnShowTemplatesSixthPanel();
    EXPECT_EQ(Selected(), "L4");
    selector->OnShowTemplatesFirstPanel();
    // A position below zero gives the last button. The first is selected beforehand so that the
    // change can be seen.
    selector->setSelectedItemNdx(-1);
    EXPECT_EQ(Selected(), "L4");
    selector->OnShowTemplatesSecondPanel();
    // A position too large also gives the last and is not wrapped: 9 modulo 4 would be 1, which is
    // L2, the button already selected.
    selector->setSelectedItemNdx(9);
    EXPECT_EQ(Selected(), "L4");

    // A strip filled without choosing: none selected; previous then takes the last.
    selector->Clear();
    // Inserting buttons this way selects none of them, unlike a synchronisation with the roots.
    for (QV_CatalogRootNode* root : libraries)
        selector->InsertQVItem(QV_ItemElem(root), QV_TemplateMgr::eGeneralTemplates, nullptr);
    selector->UpdateSelectionLabel();
    EXPECT_EQ(Label(), "0 / 4");
    selector->OnSelectPrev();
    EXPECT_EQ(Selected(), "L4");
}

TEST_F(CategoriesSelectorTest, choosing_a_foreign_or_the_selected_button_changes_nothing)
{
    MakeWith(2);
    // The second strip shows the same libraries through a collection of its own, so its buttons
    // are strangers to the first.
    QV_ItemCol otherItems;
    QV_CategoriesSelector other(1, otherItems, nullptr, QStringLiteral("Library"));
    other.CrtlSyncToRootNodes(false);
    ASSERT_FALSE(other.Items().empty());
    // Empties the list on purpose. If one of the three calls below passed its choice on, the
    // parent would no longer be 0.
    list->Update(0);
    selector->setSelected(other.Items().front());
    selector->setSelected(selector->SelectedItem());
    selector->setSelected(nullptr);
    EXPECT_EQ(Selected(), "L1");
    EXPECT_EQ(list->GetParentItemId(), 0) << "the list was not asked again";
}

TEST_F(CategoriesSelectorTest, removing_a_button_selects_the_one_in_its_place)
{
    struct Case
    {
        // The selection keeps its position, not its button. With five and position 2 removed, L4
        // moves into its place. With three, position 1 selected and position 0 removed, position 1
        // now holds L3. If the position no longer exists, the new last one is taken, and an empty
        // strip has no selection.
        int count;
        int selected;
        int removed;
        const char* expected;
    } cases[] = {{5, 2, 2, "L4"}, {3, 1, 0, "L3"}, {1, 0, 0, ""}, {3, 2, 2, "L2"}};
    QV_CatalogRootNode* gone = nullptr;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.removed);
        // Each round opens the same files again, so the manager has to let go of the former ones,
        // and the pointers kept to them are dropped as well.
        QV_TemplateMgr::GetInstance()->Clear();
        libraries.clear();
        selector.reset();
        MakeWith(c.count);
        selector->setSelectedItemNdx(c.selected);
        gone = libraries[std::size_t(c.removed)];
        // Only the button and its item entry go. The library stays open in the manager, so its
        // node can still be used afterwards.
        EXPECT_TRUE(selector->RemoveQVItem(gone, gone->GetId()));
        EXPECT_EQ(Selected(), c.expected);
        EXPECT_EQ(int(selector->Items().size()), c.count - 1);
        EXPECT_EQ(items.Find(gone->GetId()), 0) << "its entry went too";
    }
    // The node of the last round is still alive here, but without a button there is nothing left
    // to remove.
    EXPECT_FALSE(selector->RemoveQVItem(gone, gone->GetId())) << "no button any more";
}

TEST_F(CategoriesSelectorTest, folders_get_buttons_only_after_their_library_and_refreshes_only_rebuild_libraries)
{
    MakeWith(2);
    // Adding to the library itself does not touch the strip; a folder gets a button only through
    // InsertQVItem.
    auto* folder = static_cast<QV_CatalogNode*>(
        libraries[0]->AddChild(std::make_unique<QV_CatalogNode>(libraries[0], UT_String("Walk"), true)));
    auto* inner = static_cast<QV_CatalogNode*>(
        folder->AddChild(std::make_unique<QV_CatalogNode>(folder, UT_String("Fast"), true)));
    EXPECT_FALSE(selector->InsertQVItem(inner, folder->GetId())) << "its parent has no button";
    EXPECT_EQ(selector->Items().size(), 2u);
    // The folder lands right behind its library, which pushes L2 from position 1 to 2.
    EXPECT_TRUE(selector->InsertQVItem(folder, libraries[0]->GetId()));
    EXPECT_EQ(Names(), std::vector<std::string>({"L1", "Walk", "L2"}));

    // A library whose first template now has a picture: rebuilt and selected.
    QV_QuorvaneTemplate* leaf = Template(libraries[1], "Run.qvx");
    CachePicture(leaf, Plain(80, 80, Qt::red));
    selector->setSelectedItemNdx(0);
    QV_CategoriesSelectorItem* second = selector->Items()[2];
    ASSERT_FALSE(second->HasThumbnail());
    // Called with a folder's id although the leaf belongs to L2: the id decides, and a folder is
    // passed over.
    selector->RefreshForAdd(inner->GetId(), leaf);
    EXPECT_EQ(Selected(), "L1") << "a folder's id does nothing";
    selector->RefreshForAdd(libraries[1]->GetId(), leaf);
    // The same button object as before: its picture was made anew in place, and it was selected.
    EXPECT_EQ(selector->SelectedItem(), second);
    EXPECT_TRUE(second->HasThumbnail());
}

TEST_F(CategoriesSelectorTest, close_stays_enabled_while_hidden_and_delete_does_not)
{
    MakeWith(2);
    // The fixture does not show the strip, and three of the four updates checked depend on its
    // being visible.
    selector->show();
    EXPECT_TRUE(Enabled(&QV_CategoriesSelector::OnUpdateCloseLibrary));
    EXPECT_TRUE(Enabled(&QV_CategoriesSelector::OnUpdateDeleteLibrary));
    EXPECT_TRUE(Enabled(&QV_CategoriesSelector::OnUpdateSelectNext));
    selector->hide();
    EXPECT_TRUE(Enabled(&QV_CategoriesSelector::OnUpdateCloseLibrary));
    EXPECT_FALSE(Enabled(&QV_CategoriesSelector::OnUpdateDeleteLibrary));
    EXPECT_FALSE(Enabled(&QV_CategoriesSelector::OnUpdateSelectNext));
    EXPECT_FALSE(Enabled(&QV_CategoriesSelector::OnUpdateNewLibrary));
}

// --- layout ------------------------------------------------------------------------------------

TEST_F(CategoriesSelectorTest, the_selected_library_stands_in_the_middle_and_its_neighbours_shrink_and_fade)
{
    MakeWith(5);
    const int W = selector->width();
    const int f = selector->FramePicture().width();
    // Measured while the first library is selected, so this is the full, unscaled width.
    const int bw = selector->Items()[0]->width();
    selector->setSelectedItemNdx(2);
    const auto& b = selector->Items();
    // The frame picture's width, not the button's, centres the selected library.
    EXPECT_EQ(b[2]->pos(), QPoint(W / 2 - f / 2, 5));
    EXPECT_DOUBLE_EQ(b[2]->GetScale(), 1.0);
    EXPECT_DOUBLE_EQ(b[3]->GetScale(), 0.85);
    EXPECT_DOUBLE_EQ(b[4]->GetScale(), std::pow(0.85, 2));
    EXPECT_DOUBLE_EQ(b[3]->GetOpacity(), 0.55);
    EXPECT_DOUBLE_EQ(b[4]->GetOpacity(), std::pow(0.55, 2));
    EXPECT_EQ(b[3]->x(), W / 2 - f / 2 + bw);
    // Going right, each position adds the width of the button before it, scaled and cut to a whole
    // number. The first step is a full width, the second 0.85 of it.
    EXPECT_EQ(b[4]->x(), b[3]->x() + int(bw * 0.85));
    // Going left, the step uses the button's own scaled width plus 5, with the cut made after the
    // sum. The two sides are therefore not exact mirrors of each other.
    EXPECT_EQ(b[1]->x(), W / 2 - f / 2 - int(bw * 0.85 + 5));
    EXPECT_EQ(b[0]->x(), b[1]->x() - int(bw * std::pow(0.85, 2) + 5));
    EXPECT_DOUBLE_EQ(b[0]->GetOpacity(), std::pow(0.55, 2));
}

TEST_F(CategoriesSelectorTest, more_libraries_than_the_ring_holds_go_round_both_sides)
{
    MakeWith(8);
    // Three libraries stand to the right, at positions 1 to 3, and four to the left, with position
    // 7 nearest the centre and 4 farthest away.
    selector->setSelectedItemNdx(0);
    const auto& b = selector->Items();
    const int centre = selector->width() / 2 - selector->FramePicture().width() / 2;
    EXPECT_EQ(b[0]->x(), centre);
    for (int i = 1; i < 4; ++i)
        EXPECT_GT(b[std::size_t(i)]->x(), b[std::size_t(i - 1)]->x()) << i;
    // 8, 7, 6, 5 to the left, 8 nearest.
    EXPECT_LT(b[7]->x(), centre);
    for (int i = 7; i > 4; --i)
        EXPECT_LT(b[std::size_t(i - 1)]->x(), b[std::size_t(i)]->x()) << i;
    EXPECT_DOUBLE_EQ(b[7]->GetScale(), 0.85);
    // Scaling follows the distance round the ring: position 4 is the fourth step to the left, at
    // about 0.52, although it is also four to the right of 0.
    EXPECT_DOUBLE_EQ(b[4]->GetScale(), std::pow(0.85, 4));
}

TEST_F(CategoriesSelectorTest, a_resize_without_selection_moves_nothing)
{
    for (int i = 1; i <= 4; ++i)
        libraries.push_back(Library(QStringLiteral("L%1").arg(i)));
    Make();
    // Filled by hand so that no button is selected; a synchronisation would have chosen the first.
    for (QV_CatalogRootNode* root : libraries)
        selector->InsertQVItem(QV_ItemElem(root), QV_TemplateMgr::eGeneralTemplates, nullptr);
    std::vector<QPoint> before;
    for (QV_CategoriesSelectorItem* item : selector->Items())
        before.push_back(item->pos());
    selector->resize(900, selector->height());
    // The position for no selection, given directly, must leave the layout alone just as the
    // resize does.
    selector->ScrollTo(-1);
    for (std::size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(selector->Items()[i]->pos(), before[i]);
}

TEST_F(CategoriesSelectorTest, a_hovered_pressed_button_draws_smaller_at_full_opacity)
{
    MakeWith(1);
    QV_CategoriesSelectorItem* button = selector->Items().front();
    // A low value, so that a button still using it while hovered would come out visibly paler than
    // the expected picture.
    button->SetOpacity(0.3);
    button->SetHovered(true);
    button->SetPressed(true);
    QImage drawn(button->size(), QImage::Format_ARGB32_Premultiplied);
    drawn.fill(Qt::white);
    // Without the flag for the window background the white fill stays below the button, as it does
    // in the expected image.
    button->render(&drawn, QPoint(), QRegion(), QWidget::DrawChildren);
    QImage expected(button->size(), QImage::Format_ARGB32_Premultiplied);
    expected.fill(Qt::white);
    {
        QPainter painter(&expected);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        // The scale comes first, so the offsets given to drawPixmap are themselves scaled by 0.92.
        painter.scale(0.92, 0.92);
        painter.drawPixmap(int((button->width() - button->width() * 0.92) * 0.5),
                           int((button->height() - button->height() * 0.92) * 0.5), button->GetPixmap());
    }
    EXPECT_EQ(drawn, expected);
}

// --- pictures ------------------------------------------------------------------------------------

TEST_F(CategoriesSelectorTest, library_pictures_come_from_the_cover_the_thumbnail_file_or_the_first_template)
{
    QV_CatalogRootNode* covered = Library(QStringLiteral("Covered"));
    Library(QStringLiteral("Filed"));
    QV_CatalogRootNode* deep = Library(QStringLiteral("Deep"));
    QV_CatalogRootNode* sounding = Library(QStringLiteral("Sounding"));
    // A recorded cover whose picture cannot be made: the first template
    // decides, not the thumbnail file.
    CachePicture(Template(covered, "Walk.qvx"), Plain(80, 80, Qt::green));
    // Has no picture in the cache and serves further down as a cover that cannot be shown.
    QV_QuorvaneTemplate* blank = Template(covered, "Blank.qvx");
    QV_QuorvaneTemplate* run = Template(covered, "Run.qvx");
    CachePicture(run, Plain(80, 80, Qt::darkRed));
    covered->SetThumbnailSource(run);
    Plain(40, 40, Qt::blue).save(temp.file("Covered/thumbnail.png"), "PNG");
    Plain(72, 84, Qt::yellow).save(temp.file("Covered/book.png"), "PNG");
    // The thumbnail file and no template.
    Plain(30, 60, Qt::magenta).save(temp.file("Filed/thumbnail.png"), "PNG");
    // The first template through an empty-less folder.
    auto* folder = static_cast<QV_CatalogNode*>(deep->AddChild(std::make_unique<QV_CatalogNode>(deep, UT_String("F"), true)));
    CachePicture(Template(folder, "Hop.qvx"), Plain(60, 90, Qt::cyan));
    // A sound file first: no picture even with a template after it.
    sounding->AddChild(
        std::make_unique<QV_SoundFileNode>(sounding, UT_String("beep.wav"), std::vector<unsigned char>{}, true));
    CachePicture(Template(sounding, "Late.qvx"), Plain(80, 80, Qt::red));
    Make();
    selector->CrtlSyncToRootNodes(false);
    const QPixmap frame = selector->FramePicture();
    auto expected = [&](const QPixmap& background, const QPixmap& cover) {
        // The reference: the cover's centre part, proportioned to the frame
        // rectangle, drawn into it, with its outline.
        const QRect rect(16, 22, 44, 53);
        QPixmap result = background.copy();
        // The part taken has the frame rectangle's proportions at full cover height. A cover of 80
        // by 80 gives 80 * 44 / 53 = 66 wide, starting at 7. For one of 30 by 60 the part is 49
        // wide, more than the cover has, and the start is -9.
        const int w = cover.height() * rect.width() / rect.height();
        QPainter painter(&result);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        painter.drawPixmap(rect, cover, QRect((cover.width() - w) / 2, 0, w, cover.height()));
        painter.drawRect(rect);
        // Painting must be finished before the pixmap is turned into an image.
        painter.end();
        return PixelsOf(result);
    };
    const auto& b = selector->Items();
    ASSERT_EQ(Names(), std::vector<std::string>({"Covered", "Filed", "Deep", "Sounding"}));
    EXPECT_EQ(PixelsOf(b[0]->GetPixmap()), expected(Plain(72, 84, Qt::yellow), Plain(80, 80, Qt::darkRed)))
        << "the cover template, in the library's own book";
    // Changing the cover alone does not redraw the button; its picture has to be reset and then
    // made again.
    covered->SetThumbnailSource(blank);
    b[0]->ResetThumbnail();
    selector->UpdateThumbnailof(b[0]);
    EXPECT_TRUE(b[0]->HasThumbnail());
    EXPECT_EQ(PixelsOf(b[0]->GetPixmap()), expected(Plain(72, 84, Qt::yellow), Plain(80, 80, Qt::green)))
        << "no thumbnail.png fallback: the first template";
    // Without a cover or a template the thumbnail file is used, in the plain frame because this
    // folder has no book.
    EXPECT_EQ(PixelsOf(b[1]->GetPixmap()), expected(frame, Plain(30, 60, Qt::magenta)));
    EXPECT_EQ(PixelsOf(b[2]->GetPixmap()), expected(frame, Plain(60, 90, Qt::cyan)));
    // The sound file comes first and ends the search, so the picture of the template behind it is
    // not used.
    EXPECT_FALSE(b[3]->HasThumbnail());
    EXPECT_EQ(PixelsOf(b[3]->GetPixmap()), PixelsOf(SkinPicture("templateBrowser/emptyCatalog.png")));

    // The art library's selector (no role): the background unchanged.
    EXPECT_EQ(PixelsOf(QV_CategoriesSelector::MergeThumbnail(frame, Plain(80, 80, Qt::red), QString())), PixelsOf(frame));
}

TEST_F(CategoriesSelectorTest, without_framed_pictures_covers_are_scaled_to_fifty_pixels_and_nothing_is_a_placeholder)
{
    // Has to be set before the strip is made, because the constructor decides about the frame.
    SelectorGui::_boolConfigs[GUT_ConfigGUI::eBool41] = false;
    QV_CatalogRootNode* covered = Library(QStringLiteral("Covered"));
    Library(QStringLiteral("Bare"));
    CachePicture(Template(covered, "Walk.qvx"), Plain(80, 40, Qt::green));
    Make();
    selector->CrtlSyncToRootNodes(false);
    const auto& b = selector->Items();
    // Height 50 is the fixed side and the proportions are kept, so 80 by 40 becomes 100 by 50.
    EXPECT_EQ(b[0]->GetPixmap().size(), QSize(100, 50));
    EXPECT_TRUE(b[1]->GetPixmap().isNull());
    // Resetting only withdraws the mark that the picture is valid.
    b[0]->ResetThumbnail();
    EXPECT_FALSE(b[0]->HasThumbnail());
    EXPECT_EQ(b[0]->GetPixmap().size(), QSize(100, 50)) << "the picture stays";
}

TEST_F(CategoriesSelectorTest, library_files_are_read_once_per_button_and_afresh_when_the_library_is_reloaded)
{
    QV_CatalogRootNode* filed = Library(QStringLiteral("Filed"));
    // Written after the library was opened but before its button exists, which is early enough:
    // the button reads the file when it is made.
    Plain(40, 40, Qt::blue).save(temp.file("Filed/thumbnail.png"), "PNG");
    Make();
    selector->CrtlSyncToRootNodes(false);
    ASSERT_EQ(selector->Items().size(), 1u);
    const QImage plain = PixelsOf(QV_CategoriesSelector::MergeThumbnail(
        selector->FramePicture(), Plain(40, 40, Qt::blue), QStringLiteral("Library")));
    EXPECT_EQ(PixelsOf(selector->Items()[0]->GetPixmap()), plain);

    // A book put there later: the button keeps what it read...
    Plain(72, 84, Qt::yellow).save(temp.file("Filed/book.png"), "PNG");
    // The same pair of calls that shows a changed cover template does not read the library's files
    // again.
    selector->Items()[0]->ResetThumbnail();
    selector->UpdateThumbnailof(selector->Items()[0]);
    EXPECT_EQ(PixelsOf(selector->Items()[0]->GetPixmap()), plain);
    // ...until the library is read again.
    selector->SelectNode(filed);
    // Works on the selected library, and the old root is replaced, so the pointer to it must not
    // be used after this.
    selector->ReloadRoot();
    ASSERT_EQ(selector->Items().size(), 1u);
    EXPECT_EQ(PixelsOf(selector->Items().back()->GetPixmap()),
              PixelsOf(QV_CategoriesSelector::MergeThumbnail(Plain(72, 84, Qt::yellow), Plain(40, 40, Qt::blue),
                                                             QStringLiteral("Library"))));
}

TEST_F(CategoriesSelectorTest, a_template_dropped_on_its_own_library_becomes_its_cover)
{
    QV_CatalogRootNode* a = Library(QStringLiteral("A"));
    QV_CatalogRootNode* b = Library(QStringLiteral("B"));
    QV_QuorvaneTemplate* first = Template(a, "First.qvx");
    QV_QuorvaneTemplate* second = Template(a, "Second.qvx");
    CachePicture(first, Plain(80, 80, Qt::green));
    CachePicture(second, Plain(80, 80, Qt::red));
    CachePicture(Template(b, "Other.qvx"), Plain(80, 80, Qt::blue));
    // Locked before the strip is made; this matters only in the last part, where its own template
    // is dropped on it.
    b->Lock(true);
    Make();
    selector->CrtlSyncToRootNodes(false);
    QV_CategoriesSelectorItem* buttonA = selector->Items()[0];
    QV_CategoriesSelectorItem* buttonB = selector->Items()[1];
    const QImage pictureA = PixelsOf(buttonA->GetPixmap());
    const QImage pictureB = PixelsOf(buttonB->GetPixmap());
    DD_DragMessage message;
    // The drag is known by the template's id alone, from which the button finds the library the
    // template belongs to.
    message.id = second->GetId();
    DD_DragTemplateFileDescriptor descriptor;

    // Over another library's button: nothing shown, no copy.
    EXPECT_FALSE(buttonB->DragEnter(message, descriptor).IsCopy());
    EXPECT_EQ(PixelsOf(buttonB->GetPixmap()), pictureB);
    buttonB->DragLeave();

    // Over its own: the template framed, copy answered; leaving restores.
    const DD_DropMode answer = buttonA->DragEnter(message, descriptor);
    // A copy and not a move, since the template stays where it is and the library only remembers
    // it.
    EXPECT_TRUE(answer.IsCopy());
    EXPECT_FALSE(answer.IsMove());
    EXPECT_EQ(PixelsOf(buttonA->GetPixmap()),
              PixelsOf(QV_CategoriesSelector::MergeThumbnail(selector->FramePicture(), Plain(80, 80, Qt::red),
                                                          QStringLiteral("Library"))));
    EXPECT_TRUE(buttonA->DragOver(message, descriptor).IsCopy());
    buttonA->DragLeave();
    EXPECT_EQ(PixelsOf(buttonA->GetPixmap()), pictureA);

    // Dropped: the cover, kept with the library and read back.
    buttonA->DragEnter(message, descriptor);
    DD_DragObject object;
    // The object is empty, so the template has to be the one remembered from DragEnter. A drop
    // therefore needs an enter before it.
    EXPECT_TRUE(buttonA->DropObject(answer, object));
    EXPECT_EQ(a->GetThumbnailSource(), second);
    EXPECT_EQ(PixelsOf(buttonA->GetPixmap()),
              PixelsOf(QV_CategoriesSelector::MergeThumbnail(selector->FramePicture(), Plain(80, 80, Qt::red),
                                                          QStringLiteral("Library"))));
    EXPECT_TRUE(a->IsSomethingModified()) << "the library is to be saved";
    // The cover has to be on disk before the reload, which would otherwise bring back the library
    // without it.
    QV_TemplateMgr::GetInstance()->SaveTemplates(true, false, false);
    // Taken now because the reload replaces the nodes and leaves this pointer dangling. The id is
    // kept in the file and can be compared afterwards.
    const UT_Id secondId = second->GetId();
    QV_CatalogRootNode* back = QV_TemplateMgr::GetInstance()->ReloadRootNode(a);
    ASSERT_NE(back, nullptr);
    ASSERT_NE(back->GetThumbnailSource(), nullptr) << "read back from the catalogue file";
    EXPECT_EQ(back->GetThumbnailSource()->GetId(), secondId);
    EXPECT_FALSE(QFileInfo::exists(temp.file(QStringLiteral("A/addinf.cti")))) << "no side file in this product";

    // A locked library neither previews nor takes a cover.
    buttonB = selector->Items()[1];
    DD_DragMessage other;
    // This template does belong to the library, so the lock is the only thing left to refuse it.
    other.id = b->GetChildren().front()->GetId();
    EXPECT_FALSE(buttonB->DragEnter(other, descriptor).IsCopy());
    // The drop counts as handled although nothing is changed; the cover itself has to be looked
    // at.
    EXPECT_TRUE(buttonB->DropObject(answer, object));
    EXPECT_EQ(b->GetThumbnailSource(), nullptr);
}

// --- library commands ------------------------------------------------------------------------------

TEST_F(CategoriesSelectorTest, opening_a_library_file_refuses_a_loaded_folder_and_names_an_unreadable_file)
{
    MakeWith(1);
    QDir().mkpath(temp.file(QStringLiteral("Bad")));
    const QString bad = temp.file(QStringLiteral("Bad/Bad.qvc"));
    {
        // The inner block closes the file, so its contents are on disk before the selector tries
        // to read it.
        QFile damaged(bad);
        ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
        damaged.write("not a library");
    }
    QDir().mkpath(temp.file(QStringLiteral("Other")));
    const QString other = temp.file(QStringLiteral("Other/Other.qvc"));
    {
        QV_CatalogRootNode library{UT_String("Other")};
        CDatabaseManager::StoreTemplateRoot(PL_FileSpec(UT_String(other)), &library);
    }
    {
        SelectorAnswers messages(1);
        // With no answers the first dialog is cancelled, and the command must end without a
        // message.
        SelectorDialogs dialogs({});
        selector->OnOpenLibrary();
        EXPECT_TRUE(messages.shown.empty()) << "cancel ends quietly";
    }
    SelectorAnswers messages(1);
    SelectorDialogs dialogs({temp.file(QStringLiteral("L1/L1.qvc")), bad, other});
    // One call goes through all three answers: after each refusal the dialog is shown again. L1 is
    // already open, the second file cannot be read, and the third succeeds.
    selector->OnOpenLibrary();
    ASSERT_EQ(messages.shown.size(), 2u);
    EXPECT_EQ(messages.shown[0], "A template library in this folder is already opened. Choose a different template "
                                 "library.\n[E1139]");
    EXPECT_EQ(messages.shown[1], "Cannot open following library:\nPath:\"" + bad.toStdString() + "\".\n[E1140]");
    EXPECT_EQ(Names(), std::vector<std::string>({"L1", "Other"}));
}

TEST_F(CategoriesSelectorTest, the_default_library_opens_once_locked)
{
    const QString resources = temp.file(QStringLiteral("Resources"));
    QDir().mkpath(resources + "/Templates");
    {
        QV_CatalogRootNode library{UT_String("Quorvane Templates")};
        CDatabaseManager::StoreTemplateRoot(PL_FileSpec(UT_String(resources + "/Templates/Quorvane Templates.qvc")),
                                            &library);
    }
    // Points the program at a resource folder holding just this library, and must come before the
    // command looks for it.
    PLT_Bundle::SetResourceFolder(resources.toStdU16String());
    Make();
    selector->OpenTemplateLibrary();
    ASSERT_EQ(Names(), std::vector<std::string>({"Quorvane Templates"}));
    auto* root = dynamic_cast<QV_CatalogRootNode*>(items.At(selector->Items()[0]->GetItemId()).GetNode());
    EXPECT_TRUE(root->IsLocked());
    // Finds the library already open, so the second call adds no button.
    selector->OpenTemplateLibrary();
    EXPECT_EQ(selector->Items().size(), 1u);
}

TEST_F(CategoriesSelectorTest, new_libraries_are_numbered_per_kind_in_their_own_folders)
{
    MakeWith(1);
    // A bare folder without a library in it, which is enough to make its number unusable.
    QDir().mkpath(temp.file(QStringLiteral("Normal Catalog 1")));
    selector->OnNewLibrary();
    const std::string first = Selected();
    selector->OnNewLibrary();
    const std::string second = Selected();
    selector->OnNewSoundLibrary();
    const std::string sound = Selected();
    // The counters run for the whole program; only the shapes are sure.
    EXPECT_EQ(first.rfind("Normal Catalog ", 0), 0u) << first;
    EXPECT_EQ(second.rfind("Normal Catalog ", 0), 0u) << second;
    EXPECT_NE(first, "Normal Catalog 1") << "an existing folder is passed over";
    EXPECT_NE(first, second);
    EXPECT_EQ(sound.rfind("Sound Catalog ", 0), 0u) << sound;
    for (const std::string& name : {first, second, sound}) {
        EXPECT_TRUE(QDir(temp.file(QString::fromStdString(name))).exists()) << name;
        // A new library has a folder at once but no catalogue file. It is marked as modified and
        // is written at the next save.
        EXPECT_FALSE(QFile::exists(temp.file(QString::fromStdString(name + "/" + name + ".qvc"))))
            << "saved with the other libraries";
    }
    // The sound library was made last and is the one selected, so these checks are about it.
    auto* made = dynamic_cast<QV_CatalogRootNode*>(items.At(selector->GetSelectedItemId()).GetNode());
    ASSERT_NE(made, nullptr);
    EXPECT_FALSE(made->IsLocked());
    EXPECT_TRUE(made->IsSomethingModified());
    EXPECT_EQ(selector->SelectedItem()->GetRootType(), QV_TemplateMgr::eSoundTemplates);
    EXPECT_EQ(QV_TemplateMgr::GetInstance()->GetRoots(QV_TemplateMgr::eSoundTemplates).size(), 1u);
}

TEST_F(CategoriesSelectorTest, locking_asks_for_a_modified_library_and_reloads_an_unmodified_one)
{
    MakeWith(2);
    selector->setSelectedItemNdx(0);
    struct Nothing : UT_Command
    {
        // Does nothing when run; the step is there only to show whether the undo list is emptied.
        UT_Command* Execute() override { return nullptr; }
    };
    project->GetUndoRedoManager()->AddUndo(new Nothing(), UT_String("Step"));
    libraries[0]->SetModif(true);
    {
        // The second button declines, so the lock, the library and the undo list must all be as
        // before.
        SelectorAnswers no(2);
        selector->OnLock();
        ASSERT_EQ(no.shown.size(), 1u);
        EXPECT_FALSE(libraries[0]->IsLocked());
        EXPECT_TRUE(!project->GetUndoRedoManager()->IsUndoListEmpty());
    }
    // Clears the modified mark, so the same command now runs without asking.
    libraries[0]->SaveWasSuccessfull();
    {
        SelectorAnswers messages(1);
        selector->OnLock();
        EXPECT_TRUE(messages.shown.empty());
        EXPECT_FALSE(!project->GetUndoRedoManager()->IsUndoListEmpty());
        // The reload has replaced the root, so it is looked up through the selection; the pointer
        // in the list of libraries is stale.
        auto* reloaded = dynamic_cast<QV_CatalogRootNode*>(items.At(selector->GetSelectedItemId()).GetNode());
        ASSERT_NE(reloaded, nullptr);
        EXPECT_EQ(reloaded->GetName().ToQString(), QStringLiteral("L1"));
        EXPECT_TRUE(reloaded->IsLocked());
    }
    // Someone else holds the lock: taking it is refused.
    libraries[1]->Lock(true);
    // An empty file with the library's name and the lock ending is enough to count as a lock held
    // elsewhere.
    QFile lock(temp.file(QStringLiteral("L2/L2.lock")));
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    lock.close();
    selector->setSelectedItemNdx(0);
    // Searched by name because the reload has rebuilt a button and positions should not be relied
    // on.
    while (Selected() != "L2")
        selector->OnSelectNext();
    SelectorAnswers messages(1);
    selector->OnLock();
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0], "Cannot obtain write access on this library.\n[E1137]");
}

TEST_F(CategoriesSelectorTest, a_reloaded_library_whose_lock_another_copy_holds_reports_E1138)
{
    // On disk the library was renamed by another copy, which holds the lock
    // of its new name: the copy read back cannot be opened for changes.
    MakeWith(1);
    libraries[0]->Lock(true);
    {
        QV_CatalogRootNode renamed{UT_String("Other")};
        // Written over the file of the open library, so the name in memory and the name on disk
        // now differ.
        CDatabaseManager::StoreTemplateRoot(PL_FileSpec(UT_String(temp.file(QStringLiteral("L1/L1.qvc")))), &renamed);
    }
    // The lock file is named after the library and not after its catalogue file. L1's own lock is
    // free, so the first step succeeds, and the failure comes only after the reload has brought in
    // the name "Other".
    QFile lock(temp.file(QStringLiteral("L1/Other.lock")));
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    lock.close();
    selector->setSelectedItemNdx(0);
    SelectorAnswers messages(1);
    selector->OnLock();
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0], "Cannot obtain write access on this library.\n[E1138]");
    auto* reloaded = dynamic_cast<QV_CatalogRootNode*>(items.At(selector->GetSelectedItemId()).GetNode());
    ASSERT_NE(reloaded, nullptr);
    EXPECT_EQ(reloaded->GetName(), UT_String("Other"));
    EXPECT_TRUE(reloaded->IsLocked()) << "left as loading gave it";
    EXPECT_FALSE(QFile::exists(temp.file(QStringLiteral("L1/L1.lock")))) << "no lock of the old copy left behind";
}

TEST_F(CategoriesSelectorTest, closing_asks_only_for_a_modified_library)
{
    MakeWith(3);
    selector->setSelectedItemNdx(1);
    libraries[1]->SetModif(true);
    {
        // Declining keeps all three libraries, the modified one included.
        SelectorAnswers no(2);
        selector->OnCloseLibrary();
        EXPECT_EQ(no.shown.size(), 1u);
        EXPECT_EQ(Names(), std::vector<std::string>({"L1", "L2", "L3"}));
    }
    SelectorAnswers messages(1);
    selector->setSelectedItemNdx(0);
    // L1 is unmodified and closes without a question, although L2 still has changes. L2 moves up
    // into the selected position.
    selector->OnCloseLibrary();
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(Names(), std::vector<std::string>({"L2", "L3"}));
    EXPECT_EQ(Selected(), "L2");
}

TEST_F(CategoriesSelectorTest, deleting_the_third_of_five_removes_only_its_files_and_selects_the_new_third)
{
    MakeWith(5);
    Template(libraries[2], "Walk.qvx");
    libraries[2]->SetModif(true);
    // Saved first, so the deletion has an up to date catalogue file to remove.
    QV_TemplateMgr::GetInstance()->SaveTemplates(true, false, false);
    // A file the library knows nothing about, which must keep its folder from being wiped as a
    // whole.
    QFile mine(temp.file(QStringLiteral("L3/notes.txt")));
    ASSERT_TRUE(mine.open(QIODevice::WriteOnly));
    mine.close();
    selector->setSelectedItemNdx(2);
    SelectorAnswers yes(1);
    selector->OnDeleteLibrary();
    ASSERT_EQ(yes.shown.size(), 1u);
    EXPECT_EQ(yes.shown[0], "Are you sure you want to remove the collection?");
    EXPECT_EQ(Names(), std::vector<std::string>({"L1", "L2", "L4", "L5"}));
    EXPECT_EQ(Selected(), "L4");
    EXPECT_FALSE(QFile::exists(temp.file(QStringLiteral("L3/L3.qvc"))));
    EXPECT_TRUE(QFile::exists(temp.file(QStringLiteral("L3/notes.txt")))) << "the user's own file stays";
    // Empties the list so that the pending update can be seen arriving when the events are
    // processed.
    list->Update(0);
    QApplication::processEvents();
    EXPECT_EQ(list->GetParentItemId(), selector->GetSelectedItemId()) << "the list follows at the next pass";
}

TEST_F(CategoriesSelectorTest, a_reloaded_sound_catalogue_comes_back_as_a_template_library_button)
{
    Library(QStringLiteral("Voices"), QV_TemplateMgr::eSoundTemplates);
    Make(QStringLiteral("Sounds Catalogue"));
    // Sound libraries have a synchronisation of their own, and this strip is filled through it.
    selector->CrtlSyncToSoundTemplatesRootNodes();
    ASSERT_EQ(Names(), std::vector<std::string>({"Voices"}));
    EXPECT_EQ(selector->Items()[0]->GetRootType(), QV_TemplateMgr::eSoundTemplates);
    EXPECT_NE(selector->ReloadLibrary(), nullptr);
    ASSERT_EQ(Names(), std::vector<std::string>({"Voices"}));
    // The reload does not carry the kind over: the button returns with the general type, and so
    // with the book picture instead of the sleeve.
    EXPECT_EQ(selector->Items()[0]->GetRootType(), QV_TemplateMgr::eGeneralTemplates);
    EXPECT_EQ(PixelsOf(selector->Items()[0]->GetPixmap()), PixelsOf(SkinPicture("templateBrowser/emptyCatalog.png")));
}

TEST_F(CategoriesSelectorTest, the_context_delete_beeps_on_a_locked_node_and_records_one_step_on_an_unlocked_one)
{
    MakeWith(2);
    auto* folder = static_cast<QV_CatalogNode*>(
        libraries[0]->AddChild(std::make_unique<QV_CatalogNode>(libraries[0], UT_String("Walk"), true)));
    // The folder's button follows L1, so position 1 below is the folder and not L2.
    ASSERT_TRUE(selector->InsertQVItem(folder, libraries[0]->GetId()));
    // The lock is on the library, and the folder inside it is refused because of that.
    libraries[0]->Lock(true);
    selector->setSelectedItemNdx(1);
    GUT_CmdUI ui;
    selector->OnUpdateQvLeftContextDelete(&ui);
    EXPECT_FALSE(ui.IsEnabled()) << "locked";
    EXPECT_EQ(ui.GetText().ToQString(), QStringLiteral("&Delete"));
    // Called although the menu entry is disabled: the command has to check the lock itself and
    // leave no undo step.
    selector->OnQvLeftContextDelete();
    EXPECT_FALSE(!project->GetUndoRedoManager()->IsUndoListEmpty());
    EXPECT_EQ(libraries[0]->GetChildren().size(), 1u);

    libraries[0]->Lock(false);
    // The same object is used again, so the handler must also switch the entry back on.
    selector->OnUpdateQvLeftContextDelete(&ui);
    EXPECT_TRUE(ui.IsEnabled());
    selector->OnQvLeftContextDelete();
    EXPECT_TRUE(libraries[0]->GetChildren().empty());
    ASSERT_TRUE(!project->GetUndoRedoManager()->IsUndoListEmpty());
    // The step carries the menu text as it stands, with the mark for the shortcut key.
    EXPECT_EQ(project->GetUndoRedoManager()->GetUndoLabel().ToQString(), QStringLiteral("&Delete"));
}
