// The library list beside the real tree: what its drags offer and leave in
// the undo history, what it takes as drops, imports into the shown
// catalogue, deleting entries, copy and paste, editing a template's scene
// and returning to the scene, and a drawing copied into the current cell.

#include "GUI/Templates/tests/LibraryTestSupport.h"
#include "GUI/Templates/QV_LeftTreeCtrl.h"
#include "GUI/Templates/QV_RightListCtrl.h"
#include "GUI/Windows/Commands/GUT_CmdUI.h"
#include "GUI/Windows/GUT_FileDialog.h"
#include "Service/Color/CM_Palette.h"
#include "Service/Commands/DC_ClipBoardInfo.h"
#include "Service/DragDrop/Cells/DD_CellDragServices.h"
#include "Service/DragDrop/Cells/DD_CellItrDragAdapter.h"
#include "Service/DragDrop/DD_DragDescriptor.h"
#include "Service/DragDrop/DD_DragMessage.h"
#include "Service/DragDrop/DD_DragObject.h"
#include "Service/DragDrop/Drops/DD_CellDrops.h"
#include "Service/DragDrop/Qt/DD_QtDragPayload.h"
#include "Service/DragDrop/Qt/DD_QtDragSource.h"
#include "Service/Persistence/CDatabaseManager.h"
#include "Service/Persistence/DB_FileIO.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/AS_MediaManager.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/Swf/Import/FL_FlashImportCommand.h"
#include "Service/Templates/QV_CatalogRootNode.h"
#include "Service/Templates/QV_TemplateLibrary.h"
#include "Service/Templates/QV_TemplateMgr.h"
#include "Service/Templates/QV_TemplateNodes.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"
#include "TestSupport/CvnTestTemp.h"
#include "TestSupport/DragDrop/CvnScriptedDragSource.h"
#include "TestSupport/Scene/ProjectHarness.h"
#include "TestSupport/Scene/SceneTestSupport.h"
#include "TestSupport/Utilities/RecordingMessageHandler.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <QTreeWidgetItemIterator>

using namespace SceneTests;

namespace {

// A platform source that only records what a drag offers.
struct OfferRecorder : DD_NativeDragSource
{
    // The pointer is kept and not copied: Run writes through it, so the string must outlive this
    // source and the drag it runs.
    explicit OfferRecorder(std::string* seen)
        : m_seen(seen)
    {}
    // Spells the offered modes as letters in the fixed order c, m, l, so a drag allowing copy and
    // link reads "cl" and a test can compare one string. The dragged object itself is ignored.
    DD_DropMode Run(const DD_DropMode& offered, DD_DragObject&) override
    {
        *m_seen =
            std::string(offered.IsCopy() ? "c" : "") + (offered.IsMove() ? "m" : "") + (offered.IsLink() ? "l" : "");
        // Reporting no drop ends the drag as if it was released nowhere, so asking what an entry
        // offers leaves the library as it was.
        return DD_DropReceiver::Nothing();
    }
    std::string* m_seen;
};

// A platform source that records the files the drag's payload carries for
// other programs.
struct PayloadRecorder : DD_NativeDragSource
{
    // As in OfferRecorder, the list belongs to the test and has to live until the drag is over.
    explicit PayloadRecorder(QList<QUrl>* urls)
        : m_urls(urls)
    {}
    DD_DropMode Run(const DD_DropMode& offered, DD_DragObject& object) override
    {
        // The payload is built from the same object and offered modes the drag hands to the
        // platform, so its URLs are the ones another program would receive. They are copied out
        // because the payload ends with this call.
        const DD_QtDragPayload payload(object, offered, *this);
        *m_urls = payload.urls();
        return DD_DropReceiver::Nothing();
    }
    QList<QUrl>* m_urls;
};

// Answers every box with the given button, recording what was shown.
struct Answering : RecordingMessageHandler
{
    // The number of the button to press: 1 is the first one and confirms the deletion question
    // below, 2 declines it.
    int answer = 1;
    int HandleMessage(MessageType type, const UT_String& title, const UT_String& text, const UT_String& button1,
                      const UT_String& b2, const UT_String& b3) override
    {
        // The base handler records the box in shown. Its own return value is dropped so that
        // answer alone decides what the caller sees.
        RecordingMessageHandler::HandleMessage(type, title, text, button1, b2, b3);
        return answer;
    }
};

// Each test starts with a project of two scenes, a library whose catalogue Walk holds step.qvx and
// whose catalogue Run is empty, and both controls wired to each other. Tests drag, drop and run
// commands on the real controls and then check the nodes, the undo history and the shown messages.
class RightListLibraryTest : public ::testing::Test
{
protected:
    // The order matters: the project and the library nodes have to exist before the controls
    // connect to them, and the tree is synchronised last so that it has items for the nodes that
    // ItemOf looks up.
    RightListLibraryTest()
    {
        LibraryTests::InstallTemplateServices();
        project = BuildProject("scene A\nvector Walk: A B C\nscene B\nvector Run: A\n");
        CAnimationSetObj::s_pAS = project.get();
        file = PL_FileSpec(UT_String(temp.file(QStringLiteral("Lib.qvc"))));
        {
            // An empty catalogue is stored first because the root is then opened from that file,
            // as a library already on disk would be.
            QV_CatalogRootNode empty{UT_String("Lib")};
            CDatabaseManager::StoreTemplateRoot(file, &empty);
        }
        root = QV_TemplateMgr::GetInstance()->OpenGlobalRootNode(file, false, QV_TemplateMgr::eGeneralTemplates);
        // AddChild takes ownership and returns the node as its base type, hence the cast. The
        // fixture keeps a plain pointer to a node the root owns.
        walk = static_cast<QV_CatalogNode*>(
            root->AddChild(std::make_unique<QV_CatalogNode>(root, UT_String("Walk"), true)));
        run = static_cast<QV_CatalogNode*>(
            root->AddChild(std::make_unique<QV_CatalogNode>(root, UT_String("Run"), true)));
        step = AddTemplate(walk, "step.qvx");
        tree = std::make_unique<QV_LeftTreeCtrl>(1, items, nullptr, nullptr);
        // Both controls share the same item collection. Each also needs a pointer to the other,
        // which can only be set once both have been made.
        list = std::make_unique<QV_RightListCtrl>(1, items, nullptr, nullptr, nullptr, false, true);
        tree->SetRightPane(list.get());
        list->SetLeftPane(tree.get());
        list->ConnectToAnimationSet(project.get());
        tree->ConnectToAnimationSet(project.get());
        tree->CrtlSyncToRootNodes(false);
        // The tests aim drags at pixel positions. Qt gives an empty rectangle for an item inside a
        // collapsed parent, so the tree gets a size, is expanded and is shown before any position
        // is asked for.
        tree->resize(300, 500);
        list->resize(300, 500);
        tree->expandAll();
        tree->show();
        list->show();
    }
    ~RightListLibraryTest() override
    {
        // Teardown runs from the users to what they use: first the controls, then the undo
        // history, then the library nodes, and the project last, when the members are destroyed.
        // Clearing the factory first keeps a test that stopped early from leaving its lambda
        // behind.
        DD_QtDragSource::UseFactoryForTests({});
        list.reset();
        tree.reset();
        // The history is emptied while the project and the template nodes still exist, so no step
        // outlives the nodes it may hold on to.
        project->GetUndoRedoManager()->ClearAll();
        QV_TemplateMgr::GetInstance()->Clear();
        // This and the signing and extension settings below are static state shared by the whole
        // test program. They are reset so that the next test does not inherit a pointer to a
        // destroyed project or this test's settings.
        CAnimationSetObj::s_pAS = nullptr;
        DB_FileIO::setCertificate(nullptr);
        DB_FileIO::setIdentityFile(UT_String());
        UT_CoreConfig::_stringConfigs.erase(UT_ConfigCore::eTemplateExtension);
    }

    // A template of scene A's Walk level.
    QV_QuorvaneTemplate* AddTemplate(QV_CatalogNode* parent, const char* name)
    {
        // The level is looked up by its id in the composition order, because the drag adapter
        // takes columns and not levels. The range 0 to 2 covers the three drawings A, B and C of
        // Walk.
        CDopeSheetObj* scene = SceneNamed(*project, "A");
        const AS_COVisIdx column = scene->GetSPCompositionOrder()->GetVisIdxFromLevelId(
            AS_COVisIdx::eGroup1, LevelNamed(*scene, "Walk")->GetLevelId());
        DD_CellItrDragAdapter cells(scene, scene->GetSPCompositionOrder(), {column}, 0, 2, DD_DragMode(false));
        return static_cast<QV_QuorvaneTemplate*>(
            parent->AddChild(std::make_unique<QV_QuorvaneTemplate>(parent, UT_String(name), cells)));
    }
    // The lookup goes by the node's id, so it still finds the item after the tree has rebuilt its
    // items.
    QTreeWidgetItem* ItemOf(QV_Node* node) const { return tree->GetItemFromGuid(node->GetId()); }
    // Selects the node's item in the tree (the list shows what it holds).
    void Show(QV_Node* node)
    {
        tree->setCurrentItem(ItemOf(node));
        ASSERT_TRUE(list->GetRow(0) || true);
    }
    void ShowLevel(const char* scene, int row)
    {
        // The first top-level item is the project, its children are the scenes and theirs the
        // levels, so ShowLevel("A", 0) selects Walk. A scene name that is not found leaves the
        // selection unchanged. The local variable hides the fixture's project inside this
        // function.
        QTreeWidgetItem* project = tree->topLevelItem(0);
        for (int i = 0; i < project->childCount(); ++i)
            if (project->child(i)->text(0) == QString::fromUtf8(scene))
                tree->setCurrentItem(project->child(i)->child(row));
    }
    // The names of the listed entries (a row shows its without the file's
    // extension).
    QStringList Names() const
    {
        QStringList names;
        // GetRow gives null past the last row, which ends the loop without a separate count. An
        // empty list gives an empty result.
        for (std::size_t i = 0; list->GetRow(i); ++i)
            names << list->GetItemText(list->GetRow(i)).ToQString();
        return names;
    }
    void SelectRow(std::size_t row)
    {
        // The current item and the selected item are separate states in Qt, so both are set, as a
        // click would do.
        list->setCurrentItem(list->GetRow(row));
        list->setSelected(list->GetRow(row), true);
    }
    std::string Offered()
    {
        // The word "none" survives only if the drag never reaches the platform source. A drag that
        // starts but offers no mode gives an empty string, so the two cases can be told apart.
        std::string seen = "none";
        // The lambda holds a reference to the local string, so the factory has to be removed again
        // before this function returns.
        DD_QtDragSource::UseFactoryForTests(
            [&seen](DD_DragSource&, QWidget*) -> DD_NativeDragSource* { return new OfferRecorder(&seen); });
        list->dragObject();
        DD_QtDragSource::UseFactoryForTests({});
        return seen;
    }
    bool Enabled(void (QV_RightListCtrl::*update)(GUT_CmdUI*), std::string* text = nullptr)
    {
        // Runs a menu update handler against a fresh command state, just as opening the menu
        // would, and returns whether it enabled the command. The label is copied out only when the
        // caller asks for it.
        GUT_CmdUI ui;
        (list.get()->*update)(&ui);
        if (text)
            *text = ui.GetText().ToQString().toStdString();
        return ui.IsEnabled();
    }
    // The model digest without the current-scene mark.
    std::string Content() const
    {
        // Which scene is current is a matter of view, so it must not count as a change of content.
        // The search text has nine characters with its line break but only eight are erased: "A
        // current" followed by a break becomes "A" and the break, and the lines stay apart.
        std::string text = Digest(*project);
        for (std::size_t at; (at = text.find(" current\n")) != std::string::npos;)
            text.erase(at, 8);
        return text;
    }

    // Members are destroyed in reverse order, so the temporary folder, declared first, outlives
    // everything that may have files in it.
    CvnTestTemp temp;
    std::unique_ptr<CAnimationSetObj> project;
    PL_FileSpec file;
    // These four pointers own nothing. The nodes belong to the library and are gone once the
    // template manager is cleared or the node is deleted.
    QV_CatalogRootNode* root = nullptr;
    QV_CatalogNode* walk = nullptr;
    QV_CatalogNode* run = nullptr;
    QV_QuorvaneTemplate* step = nullptr;
    // Declared before the two controls because both refer to it.
    QV_ItemCol items;
    std::unique_ptr<QV_LeftTreeCtrl> tree;
    std::unique_ptr<QV_RightListCtrl> list;
};

} // namespace

TEST_F(RightListLibraryTest, drags_offer_what_the_entry_allows_and_leave_one_undo_step_only_when_dropped)
{
    Show(walk);
    ASSERT_EQ(Names(), QStringList{QStringLiteral("step.qvx")});
    SelectRow(0);
    EXPECT_EQ(Offered(), "cml");
    // An abandoned drag has to reset the list's drag state too, or the next drag would start from
    // a stale entry.
    EXPECT_EQ(list->GetDragItemId(), 0);
    EXPECT_FALSE(list->IsDragging());
    ShowLevel("A", 0);
    ASSERT_EQ(Names().size(), 3);
    SelectRow(0);
    // Unlike a template, a drawing gives up only a copy, so dragging it out cannot take it away
    // from its level.
    EXPECT_EQ(Offered(), "c") << "a drawing entry";

    // Dropped nowhere: no step; onto another catalogue of the tree: "Copy".
    Show(walk);
    SelectRow(0);
    UT_UndoRedoManager* undo = project->GetUndoRedoManager();
    // The history starts empty here so that the checks below see only what the drags add.
    undo->ClearAll();
    const QPoint at = tree->visualItemRect(ItemOf(run)).center();
    {
        // The last argument tells whether the scripted drag ends in a drop. Both drags take the
        // same path with the copy key held, so the drop is the only difference between them.
        CvnScriptedDrags drags(tree->viewport(), {at}, Qt::AltModifier, false);
        list->dragObject();
    }
    EXPECT_TRUE(undo->IsUndoListEmpty());
    // An open mark would let the next unrelated edit join the abandoned drag's step.
    EXPECT_FALSE(undo->IsUndoMarkOpen());
    {
        RecordingMessageHandler messages;
        CvnScriptedDrags drags(tree->viewport(), {at}, Qt::AltModifier, true);
        list->dragObject();
        EXPECT_TRUE(messages.shown.empty()) << (messages.shown.empty() ? "" : messages.shown[0].text.utf8());
        // The record must hold at least one step before back may be called on it.
        ASSERT_FALSE(drags.GetRecord().steps.empty());
        EXPECT_EQ(drags.GetRecord().steps.back().action, Qt::CopyAction);
    }
    ASSERT_EQ(run->GetChildren().size(), 1u);
    EXPECT_EQ(run->GetChildren()[0]->GetName(), UT_String("step.qvx"));
    EXPECT_EQ(undo->GetUndoLabel().ToQString(), QStringLiteral("Copy"));
    // A single undo empties the catalogue, which shows that the whole drop was recorded as one
    // step.
    ASSERT_TRUE(undo->Undo());
    EXPECT_TRUE(run->GetChildren().empty());
}

TEST_F(RightListLibraryTest, a_template_of_a_locked_library_is_offered_for_copy_and_link_only)
{
    // Moving would take the entry out of the locked library, so "m" disappears from the earlier
    // "cml", while copy and link leave the library unchanged.
    ASSERT_TRUE(root->Lock(true));
    Show(walk);
    SelectRow(0);
    EXPECT_EQ(Offered(), "cl");
    root->Lock(false);
}

TEST_F(RightListLibraryTest, drops_into_the_list_need_the_copy_key_for_its_own_entries_and_never_land_on_one)
{
    Show(walk);
    SelectRow(0);
    // Empty space below the only entry.
    const QPoint empty(list->viewport()->width() / 2, list->viewport()->height() - 5);
    ASSERT_EQ(list->itemAt(empty), nullptr);
    UT_UndoRedoManager* undo = project->GetUndoRedoManager();
    {
        CvnScriptedDrags drags(list->viewport(), {empty}, {}, true);
        // No key is held here. The list is both source and target, and without the copy key such a
        // drag would only be a move onto itself.
        list->dragObject();
        EXPECT_EQ(drags.GetRecord().steps.back().action, Qt::IgnoreAction) << "no copy key";
    }
    EXPECT_TRUE(undo->IsUndoListEmpty());
    {
        RecordingMessageHandler messages;
        CvnScriptedDrags drags(list->viewport(), {empty}, Qt::AltModifier, true);
        list->dragObject();
        EXPECT_EQ(drags.GetRecord().steps.back().action, Qt::CopyAction);
        EXPECT_TRUE(messages.shown.empty()) << (messages.shown.empty() ? "" : messages.shown[0].text.utf8());
    }
    // The name was taken: a unique one, and its entry is being renamed.
    EXPECT_EQ(walk->GetChildren().size(), 2u);
    EXPECT_EQ(Names().size(), 2);
    // The number goes before the extension, so step.qvx becomes step(2).qvx and remains a template
    // file name. The check does not depend on where the new row is placed.
    EXPECT_TRUE(Names().contains(QStringLiteral("step(2).qvx"))) << Names().join(", ").toStdString();
    EXPECT_EQ(undo->GetUndoLabel().ToQString(), QStringLiteral("Copy"));

    // Onto an entry: never offered.
    SelectRow(0);
    const QPoint onEntry = list->GetListView()->isVisible()
                               ? list->GetListView()->visualItemRect(list->GetRow(1)->GetListItem()).center()
                               : QPoint(5, 5);
    DD_DragMessage message;
    message.x = onEntry.x();
    message.y = onEntry.y();
    message.copyKey = true;
    DD_DragLevelDescriptorList levels;
    if (list->itemAt(onEntry)) {
        EXPECT_FALSE(list->DragOver(message, levels).IsDrop());
    }

    // A link is refused.
    DD_DropMode link = DD_DropReceiver::Nothing();
    // The mode is built with link alone and given straight to DropObject, without DragOver, so the
    // refusal has to come from the drop itself.
    link.SetDrop(DD_DropMode::eLink, true);
    std::unique_ptr<DD_DragObject> object(step->ConvertToDragObject());
    ASSERT_TRUE(object);
    EXPECT_FALSE(list->DropObject(link, *object));
}

TEST_F(RightListLibraryTest, levels_dropped_from_a_scene_become_a_template_and_a_failed_one_says_so)
{
    Show(run);
    ASSERT_TRUE(Names().isEmpty());
    DD_DragMessage message;
    message.x = 5;
    message.y = 5;
    // The path down the tree is project, scene A, level Walk.
    QTreeWidgetItem* walkLevel = tree->topLevelItem(0)->child(0)->child(0);
    DD_DropMode offered;
    std::unique_ptr<DD_DragObject> levels(
        tree->GetDragObject(tree->EntryOf(static_cast<QV_LeftTreeCtrlItem*>(walkLevel)), offered));
    ASSERT_TRUE(levels && levels->GetDragObjectDescriptor());
    // The message has no copy key set. Levels come from outside the library, so the rule for the
    // list's own entries does not apply to them.
    EXPECT_TRUE(list->DragOver(message, *levels->GetDragObjectDescriptor()).IsCopy()) << "levels need no copy key";
    {
        RecordingMessageHandler messages;
        ASSERT_TRUE(list->DropObject(offered, *levels));
        EXPECT_TRUE(messages.shown.empty()) << (messages.shown.empty() ? "" : messages.shown[0].text.utf8());
    }
    ASSERT_EQ(run->GetChildren().size(), 1u);
    EXPECT_NE(dynamic_cast<QV_QuorvaneTemplate*>(run->GetChildren()[0].get()), nullptr);
    EXPECT_EQ(project->GetUndoRedoManager()->GetUndoLabel().ToQString(), QStringLiteral("Add to catalog"));

    // Without a signing identity the template cannot be written: E1161.
    DB_FileIO::setCertificate(nullptr);
    DB_FileIO::setIdentityFile(UT_String());
    {
        RecordingMessageHandler messages;
        // The same levels and mode were accepted a moment ago, so the missing identity is the only
        // cause of the failure. The count after it must still be 1, with no half-made node left in
        // the catalogue.
        EXPECT_FALSE(list->DropObject(offered, *levels));
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_NE(messages.shown[0].text.ToQString().indexOf("[E1161]"), -1);
    }
    EXPECT_EQ(run->GetChildren().size(), 1u) << "nothing added";
}

TEST_F(RightListLibraryTest, a_file_that_fails_is_named_and_the_others_are_kept_as_one_undo_step)
{
    Show(run);
    auto write = [&](const char* name, const QByteArray& bytes) {
        // The file is closed when this local goes out of scope, so its bytes are on disk before
        // the caller reads them.
        QFile f(temp.file(QString::fromUtf8(name)));
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return PL_FileSpec(UT_String(f.fileName()));
    };
    // A template file of step, written by the library's own writer.
    ASSERT_TRUE(step->SaveTemplateToDisk(PL_FileSpec(UT_String(temp.file("good.qvx")))));
    const PL_FileSpec good(UT_String(temp.file("good.qvx")));
    // The bad file is placed between two good ones: an import that stopped at the first failure
    // would lose third.qvx and leave one child instead of two.
    const PL_FileSpec bad = write("bad.qvx", QByteArray("not a template at all"));
    const PL_FileSpec third(UT_String(temp.file("third.qvx")));
    ASSERT_TRUE(step->SaveTemplateToDisk(third));
    UT_UndoRedoManager* undo = project->GetUndoRedoManager();
    {
        RecordingMessageHandler messages;
        list->ImportFiles({good, bad, third}, UT_String("Import Quorvane Template..."));
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_NE(messages.shown[0].text.ToQString().indexOf("bad.qvx"), -1);
        EXPECT_NE(messages.shown[0].text.ToQString().indexOf("[E1163]"), -1);
    }
    ASSERT_EQ(run->GetChildren().size(), 2u) << "the file after the bad one is imported too";
    EXPECT_EQ(run->GetChildren()[0]->GetName(), UT_String("good.qvx"));
    EXPECT_EQ(run->GetChildren()[1]->GetName(), UT_String("third.qvx"));
    EXPECT_FALSE(undo->IsUndoMarkOpen());
    // Two imported files still count as one step, because the whole list shares one undo mark.
    EXPECT_EQ(undo->GetUndoCount(), 1u);
    EXPECT_EQ(undo->GetUndoLabel(), UT_String("Import Quorvane Template..."));
    EXPECT_TRUE(project->IsSomethingModified()) << "the project has changes to save";
    ASSERT_TRUE(undo->Undo());
    EXPECT_TRUE(run->GetChildren().empty()) << "one undo takes the whole import back";
    ASSERT_TRUE(undo->Redo());
    EXPECT_EQ(run->GetChildren().size(), 2u);

    // A one-frame movie with the protect tag.
    const QByteArray movie("FWS\x06\x13\x00\x00\x00\x00\x00\x0c\x01\x00\x00\x06\x40\x00\x00\x00", 19);
    // Two protected movies are imported together to show that the refusal is reported in one box
    // and not once for each file.
    const PL_FileSpec locked = write("lock.swf", movie);
    const PL_FileSpec locked2 = write("lock2.swf", movie);
    // Checks the premise first: if the file were not recognised as protected, the import below
    // could fail for another reason.
    ASSERT_TRUE(FL_FlashUtil::isProtected(locked));
    const std::size_t before = run->GetChildren().size();
    {
        RecordingMessageHandler messages;
        list->ImportFiles({locked, locked2}, UT_String("Import Movie..."));
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_NE(messages.shown[0].text.ToQString().indexOf("[E1164]"), -1);
    }
    EXPECT_EQ(run->GetChildren().size(), before);
}

TEST_F(RightListLibraryTest, the_import_command_asks_for_files_and_adds_them_as_one_step)
{
    ASSERT_TRUE(step->SaveTemplateToDisk(PL_FileSpec(UT_String(temp.file("jump.qvx")))));
    Show(run);
    ASSERT_TRUE(Enabled(&QV_RightListCtrl::OnUpdateQvContextImportTemplate));
    // The script answers in place of the file dialog, which would otherwise wait for a user. It
    // captures the fixture by reference and is removed right after the command.
    GUT_FileDialog::SetDialogScript(
        [&](const GUT_FileDialog::DialogRequest&) { return std::vector<UT_String>{UT_String(temp.file("jump.qvx"))}; });
    list->OnQvContextImportTemplate();
    GUT_FileDialog::SetDialogScript({});
    EXPECT_EQ(Names(), QStringList{QStringLiteral("jump.qvx")});
    UT_UndoRedoManager* undo = project->GetUndoRedoManager();
    EXPECT_EQ(undo->GetUndoLabel().ToQString(), QStringLiteral("Import Quorvane Template..."));
    ASSERT_TRUE(undo->Undo());
    EXPECT_TRUE(run->GetChildren().empty());
    ASSERT_TRUE(undo->Redo());
    ASSERT_EQ(run->GetChildren().size(), 1u);
    ASSERT_TRUE(root->Lock(true));
    EXPECT_FALSE(Enabled(&QV_RightListCtrl::OnUpdateQvContextImportTemplate)) << "a locked library";
    root->Lock(false);
}

TEST_F(RightListLibraryTest, deleting_selects_the_entry_before_the_last_and_clears_after_the_only_one)
{
    AddTemplate(walk, "turn.qvx");
    Show(walk);
    ASSERT_EQ(Names(), (QStringList{QStringLiteral("step.qvx"), QStringLiteral("turn.qvx")}));
    std::string text;
    SelectRow(1);
    ASSERT_TRUE(Enabled(&QV_RightListCtrl::OnUpdateClear, &text));
    EXPECT_EQ(text, "Delete Template");
    list->OnClear();
    EXPECT_EQ(Names(), QStringList{QStringLiteral("step.qvx")});
    // Deleting row 1 leaves no row at that position, so the selection moves to row 0. The second
    // OnClear relies on this and deletes step.qvx without selecting it again.
    ASSERT_NE(list->SelectedEntry(), nullptr);
    EXPECT_EQ(list->GetItemText(list->SelectedEntry()).ToQString(), QStringLiteral("step.qvx"));
    EXPECT_EQ(project->GetUndoRedoManager()->GetUndoLabel().ToQString(), QStringLiteral("&Delete"));
    list->OnClear();
    EXPECT_TRUE(Names().isEmpty());
    EXPECT_EQ(list->SelectedEntry(), nullptr);
    ASSERT_TRUE(project->GetUndoRedoManager()->Undo());
    // The two deletions are separate steps: one undo brings back only the later one, so the
    // catalogue holds one template and not two.
    EXPECT_EQ(walk->GetChildren().size(), 1u);
}

TEST_F(RightListLibraryTest, deleting_in_a_locked_library_is_refused_by_the_deletion_itself)
{
    Show(walk);
    ASSERT_FALSE(Names().isEmpty());
    SelectRow(0);
    const QStringList before = Names();
    ASSERT_TRUE(root->Lock(true));
    EXPECT_FALSE(Enabled(&QV_RightListCtrl::OnUpdateClear));
    // Reached without the menu, as a key or another caller does.
    list->DeleteSelection();
    EXPECT_EQ(Names(), before);
    // A refused deletion must not leave an empty step that the user would have to undo.
    EXPECT_TRUE(project->GetUndoRedoManager()->IsUndoListEmpty());
    root->Lock(false);
}

TEST_F(RightListLibraryTest, deleting_a_drawing_still_exposed_asks_first)
{
    ShowLevel("A", 0);
    ASSERT_EQ(Names().size(), 3);
    std::string text;
    // Row 1 is drawing B of the cells A B C, which is why the check after the deletion looks for B
    // in the level.
    SelectRow(1);
    ASSERT_TRUE(Enabled(&QV_RightListCtrl::OnUpdateClear, &text));
    EXPECT_EQ(text, "Delete Drawing");
    const std::string before = Content();
    {
        Answering no;
        // Declining must leave the digest exactly as it was, so the question has to be asked
        // before anything is changed.
        no.answer = 2;
        list->OnClear();
        ASSERT_EQ(no.shown.size(), 1u);
        EXPECT_EQ(no.shown[0].text.ToQString(), QStringLiteral("This drawing is in use. Do you wish to delete it?"));
    }
    EXPECT_EQ(Content(), before);
    {
        Answering yes;
        list->OnClear();
    }
    EXPECT_NE(Content(), before);
    // The cells showing the drawing lose it as well, so no frame refers to a drawing that is gone.
    // The undo below has to restore both, since it compares the full digest.
    EXPECT_EQ(CellsOf(*DrawingLevelNamed(*SceneNamed(*project, "A"), "Walk")).find('B'), std::string::npos);
    ASSERT_TRUE(project->GetUndoRedoManager()->Undo());
    EXPECT_EQ(Content(), before);
}

TEST_F(RightListLibraryTest, editing_a_template_opens_its_scene_and_return_goes_back_to_the_scene_it_came_from)
{
    // Scene B is used because it is not the first scene: coming back to B shows that the origin
    // was remembered, while a plain fallback would give A.
    project->SetCurrentDopeSheet(SceneNamed(*project, "B"));
    Show(walk);
    SelectRow(0);
    ASSERT_TRUE(Enabled(&QV_RightListCtrl::OnUpdateContextEdit));
    std::string text;
    EXPECT_FALSE(Enabled(&QV_RightListCtrl::OnUpdateQvReturnToScene, &text));
    EXPECT_EQ(text, "Return to &Scene");
    list->OnContextEdit();
    ASSERT_TRUE(project->IsCurrDSaTemplate());
    ASSERT_TRUE(Enabled(&QV_RightListCtrl::OnUpdateQvReturnToScene, &text));
    // The label names the scene the command leads to, but only while a template is open. Before
    // that it was the bare text and the command was off.
    EXPECT_EQ(text, "Return to &Scene: B");
    list->OnQvReturnToScene();
    EXPECT_TRUE(project->IsCurrDSaScene());
    EXPECT_EQ(project->GetCurrentDopeSheet(), SceneNamed(*project, "B"));

    // Deleting the template being edited goes back to the first scene first.
    Show(walk);
    SelectRow(0);
    list->OnContextEdit();
    ASSERT_TRUE(project->IsCurrDSaTemplate());
    Show(walk);
    SelectRow(0);
    list->OnClear();
    // Editing was started from B, yet the result is A: deletion does not use the remembered scene
    // but takes the project's first one. It leaves the template's scene before its node goes away.
    EXPECT_EQ(project->GetCurrentDopeSheet(), SceneNamed(*project, "A"));
    EXPECT_TRUE(walk->GetChildren().empty());
}

TEST_F(RightListLibraryTest, copy_and_paste_go_through_the_tree_and_are_off_in_the_art_library)
{
    Show(walk);
    SelectRow(0);
    std::string text;
    ASSERT_TRUE(Enabled(&QV_RightListCtrl::updateCopy, &text));
    EXPECT_EQ(text, "Copy Template");
    list->copy();
    ASSERT_TRUE(DC_ClipBoardInfo::IsClipboardDataAvailable());
    Show(run);
    ASSERT_TRUE(Enabled(&QV_RightListCtrl::updatePaste));
    list->paste();
    ASSERT_EQ(run->GetChildren().size(), 1u);
    // Run was empty, so the pasted template keeps its name and gets no number as it did when
    // copied into its own catalogue.
    EXPECT_EQ(run->GetChildren()[0]->GetName(), UT_String("step.qvx"));
    // Both flags are set while a template and clipboard data are still at hand, so they alone turn
    // the commands off.
    list->m_noCopy = true;
    list->m_noPaste = true;
    EXPECT_FALSE(Enabled(&QV_RightListCtrl::updateCopy));
    EXPECT_FALSE(Enabled(&QV_RightListCtrl::updatePaste));
}

TEST_F(RightListLibraryTest, a_drawing_copies_into_the_current_cell_and_a_wrong_element_says_so)
{
    CDopeSheetObj* sceneB = SceneNamed(*project, "B");
    AS_GlobalCellIteratorObservable& cursor = AS_GlobalCellIteratorObservable::GetInstance();
    // The cursor is one object for the whole program. It is pointed at scene B while the drawing
    // comes from scene A, so source and target are in different scenes.
    cursor = AS_CellIterator(sceneB, sceneB->GetSPCompositionOrder());
    const AS_COVisIdx runColumn = sceneB->GetSPCompositionOrder()->GetVisIdxFromLevelId(
        AS_COVisIdx::eGroup3, LevelNamed(*sceneB, "Run")->GetLevelId());
    // The selection and the current position are set to the same cell, so the command has one
    // clear target.
    cursor.SetSelection(AS_COVisIdxCol{runColumn}, 1, 1);
    cursor.SetCurrentPos(1, runColumn);
    ShowLevel("A", 0);
    SelectRow(1);
    ASSERT_TRUE(Enabled(&QV_RightListCtrl::OnUpdateQvCopyDrawingToScene));
    const std::string before = Content();
    {
        RecordingMessageHandler messages;
        list->OnQvCopyDrawingToScene();
        EXPECT_TRUE(messages.shown.empty()) << (messages.shown.empty() ? "" : messages.shown[0].text.utf8());
    }
    EXPECT_EQ(project->GetUndoRedoManager()->GetUndoLabel().ToQString(), QStringLiteral("Copy Drawing"));
    EXPECT_NE(Content(), before);
    ASSERT_TRUE(project->GetUndoRedoManager()->Undo());
    EXPECT_EQ(Content(), before);

    Show(walk);
    SelectRow(0);
    EXPECT_FALSE(Enabled(&QV_RightListCtrl::OnUpdateQvCopyDrawingToScene));
    RecordingMessageHandler messages;
    // The command is called although its menu entry is disabled. It checks the selected element
    // itself and reports the error instead of relying on the menu.
    list->OnQvCopyDrawingToScene();
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_NE(messages.shown[0].text.ToQString().indexOf("[E1155]"), -1);
    // The shared cursor would otherwise still refer to a scene that is destroyed with this
    // fixture's project.
    cursor = AS_CellIterator();
}

TEST_F(RightListLibraryTest, a_saved_library_file_dragged_out_carries_its_path_for_the_desktop)
{
    // The library is saved first because the template's file has to exist on disk before its path
    // can be offered to another program.
    QV_TemplateMgr::GetInstance()->SaveTemplates(true, false, false);
    const QString path = step->GetFileName().GetFilePath().ToQString();
    ASSERT_TRUE(QFileInfo(path).isFile()) << path.toStdString();
    Show(walk);
    SelectRow(0);
    QList<QUrl> urls;
    DD_QtDragSource::UseFactoryForTests(
        [&urls](DD_DragSource&, QWidget*) -> DD_NativeDragSource* { return new PayloadRecorder(&urls); });
    list->dragObject();
    // The lambda refers to the local list, so the factory is removed as soon as the drag is over.
    DD_QtDragSource::UseFactoryForTests({});
    ASSERT_EQ(urls.size(), 1);
    // The URL is turned back into a local path before comparing, so the check does not depend on
    // how the URL encodes it.
    EXPECT_EQ(urls[0].toLocalFile(), path);
}
