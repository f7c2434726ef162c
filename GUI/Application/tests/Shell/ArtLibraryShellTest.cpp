// The art library as an animator uses it: shown from the Window menu, its
// strip of libraries stepped with Previous/Next Catalogue, libraries opened,
// made and deleted from the strip's own menu.

#include "GUI/Application/MainApplication.h"
#include "GUI/Application/tests/Shell/ShellTestProject.h"
#include "GUI/Templates/QV_ArtLibrary.h"
#include "GUI/Templates/QV_CategoriesSelector.h"
#include "GUI/Templates/QV_RightListCtrl.h"
#include "GUI/Windows/Commands/GUT_Action.h"
#include "GUI/Windows/GUT_FileDialog.h"
#include "Service/Persistence/CDatabaseManager.h"
#include "Service/Templates/QV_CatalogRootNode.h"
#include "Service/Templates/QV_TemplateMgr.h"
#include "TestSupport/CvnTestTemp.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMenu>

#include <gtest/gtest.h>

namespace {

QV_ArtLibrary* ArtLibrary()
{
    auto* app = dynamic_cast<MainApplication*>(QCoreApplication::instance());
    return app ? app->GetArtLibrary() : nullptr;
}

// The strip's own menu command of that id.
QAction* StripCommand(QV_CategoriesSelector* selector, const char* id)
{
    for (QAction* action : selector->GetContextMenu()->actions())
        if (action->objectName() == QLatin1String(id))
            return action;
    return nullptr;
}

// The menu as it shows: every command updated.
void OpenMenu(QV_CategoriesSelector* selector)
{
    QMetaObject::invokeMethod(selector->GetContextMenu(), "aboutToShow");
}

QString Shown(QV_ArtLibrary* library)
{
    QV_CategoriesSelector* selector = library->GetCategoriesSelector();
    QV_CategoriesSelectorItem* item = selector->SelectedItem();
    QV_Node* node = item ? library->GetItemCol().At(item->GetItemId()).GetNode() : nullptr;
    return node ? node->GetName().ToQString() : QString();
}

} // namespace

TEST_F(ShellProjectTest, the_art_library_steps_through_its_libraries_and_opens_makes_and_deletes_them)
{
    QV_ArtLibrary* library = ArtLibrary();
    ASSERT_NE(library, nullptr) << "the program builds the art library";
    EXPECT_EQ(library->GetAnimationSet(), set);
    ASSERT_TRUE(Enabled("ArtLibraryWindowShowHide"));
    Trigger("ArtLibraryWindowShowHide");
    QCoreApplication::processEvents();
    ASSERT_TRUE(library->isVisible()) << "Window > Art Library shows it";
    QV_CategoriesSelector* selector = library->GetCategoriesSelector();
    ASSERT_NE(selector->GetContextMenu(), nullptr);

    // The program's own libraries go; three of the user's are opened from the
    // strip's menu.
    for (QV_CatalogRootNode* root : QV_TemplateMgr::GetInstance()->GetRoots(QV_TemplateMgr::eGeneralTemplates))
        selector->RemoveLibraryEntry(root);
    CvnTestTemp temp;
    for (const char* name : {"Walks", "Runs", "Jumps"}) {
        QDir().mkpath(temp.file(name));
        QV_CatalogRootNode made{UT_String(name)};
        CDatabaseManager::StoreTemplateRoot(PL_FileSpec(UT_String(temp.file(QStringLiteral("%1/%1.qvc").arg(name)))),
                                            &made);
        GUT_FileDialog::SetDialogScript([&](const GUT_FileDialog::DialogRequest&) {
            return std::vector<UT_String>{UT_String(temp.file(QStringLiteral("%1/%1.qvc").arg(name)))};
        });
        OpenMenu(selector);
        QAction* open = StripCommand(selector, "qvLeftContextOpenLibrary");
        ASSERT_NE(open, nullptr);
        ASSERT_TRUE(open->isEnabled());
        open->trigger();
    }
    GUT_FileDialog::SetDialogScript({});
    ASSERT_EQ(selector->Items().size(), 3u);
    EXPECT_EQ(selector->SelectionLabel()->text(), QStringLiteral("0 / 3"));

    // View > Next Catalogue steps the strip, round at the end.
    ASSERT_TRUE(Enabled("selectNextCatalog"));
    Trigger("selectNextCatalog");
    EXPECT_EQ(Shown(library), QStringLiteral("Walks"));
    Trigger("selectNextCatalog");
    EXPECT_EQ(selector->SelectionLabel()->text(), QStringLiteral("2 / 3"));
    EXPECT_EQ(Shown(library), QStringLiteral("Runs"));
    EXPECT_EQ(library->GetItemList()->GetParentItemId(), selector->GetSelectedItemId()) << "the list shows it";
    Trigger("selectPrevCatalog");
    Trigger("selectPrevCatalog");
    EXPECT_EQ(Shown(library), QStringLiteral("Jumps")) << "previous on the first";
    EXPECT_EQ(selector->SelectionLabel()->text(), QStringLiteral("3 / 3"));
    // The selected one stands in the middle at full size.
    EXPECT_EQ(selector->SelectedItem()->x(), selector->width() / 2 - selector->FramePicture().width() / 2);
    EXPECT_DOUBLE_EQ(selector->SelectedItem()->GetScale(), 1.0);

    // New Library from the strip: a numbered library in its own folder of the
    // template folder, selected and open for changes.
    OpenMenu(selector);
    QAction* create = StripCommand(selector, "qvLeftContextCreateLibrary");
    ASSERT_NE(create, nullptr);
    ASSERT_TRUE(create->isEnabled());
    create->trigger();
    ASSERT_EQ(selector->Items().size(), 4u);
    const QString made = Shown(library);
    EXPECT_TRUE(made.startsWith(QStringLiteral("Normal Catalog "))) << made.toStdString();
    auto* root = dynamic_cast<QV_CatalogRootNode*>(
        library->GetItemCol().At(selector->GetSelectedItemId()).GetNode());
    ASSERT_NE(root, nullptr);
    EXPECT_FALSE(root->IsLocked());
    PL_FileSpec folder;
    ASSERT_TRUE(root->GetTemplateFolder(folder));
    const QString where = folder.GetFilePath().ToQString();
    EXPECT_TRUE(QDir(where).exists());
    EXPECT_EQ(QDir(where).dirName(), made);

    // Delete Library, answered Yes: gone from the strip, the program and disk.
    {
        ShellBoxes boxes;
        OpenMenu(selector);
        QAction* remove = StripCommand(selector, "qvLeftContextDeleteLibrary");
        ASSERT_NE(remove, nullptr);
        ASSERT_TRUE(remove->isEnabled());
        remove->trigger();
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].text.ToQString(), QStringLiteral("Are you sure you want to remove the collection?"));
    }
    EXPECT_EQ(selector->Items().size(), 3u);
    EXPECT_EQ(Shown(library), QStringLiteral("Jumps")) << "the last again";
    EXPECT_FALSE(QDir(where).exists());
    for (QV_CatalogRootNode* held : QV_TemplateMgr::GetInstance()->GetRoots(QV_TemplateMgr::eGeneralTemplates))
        EXPECT_NE(held->GetName().ToQString(), made);
    QCoreApplication::processEvents();
    EXPECT_EQ(library->GetItemList()->GetParentItemId(), selector->GetSelectedItemId());
    Trigger("ArtLibraryWindowShowHide");
    // The user's libraries are closed again for the next stories.
    for (QV_CatalogRootNode* held : QV_TemplateMgr::GetInstance()->GetRoots(QV_TemplateMgr::eGeneralTemplates))
        if (held->GetFileName().GetFilePath().ToQString().startsWith(temp.path())) {
            selector->RemoveLibraryEntry(held);
            QV_TemplateMgr::GetInstance()->DeleteRootNode(held);
        }
}
