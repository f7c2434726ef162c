// The shipped mouth library and the template selector over it. The library
// "TemplatesLipsync/Mouths.qvc" and its templates are made by the first test
// here: run it with CVN_UPDATE_RESOURCES=1 to write them again.

#include "GUI/Templates/QV_Frame.h"
#include "GUI/Templates/QV_RightListCtrl.h"
#include "GUI/Templates/QV_TemplateSelectorDlg.h"
#include "Platform/Bundle/PLT_Bundle.h"
#include "Service/DragDrop/Cells/DD_CellItrDragAdapter.h"
#include "Service/DragDrop/DD_DragLevel.h"
#include "Service/DragDrop/DD_DropMode.h"
#include "Service/Persistence/CDatabaseManager.h"
#include "Service/Persistence/DB_FileIO.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/Templates/QV_CatalogRootNode.h"
#include "Service/Templates/QV_TemplateMgr.h"
#include "Service/Templates/QV_TemplateNodes.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"
#include "TestSupport/Scene/ProjectHarness.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QDir>
#include <QFile>

#include <cstdlib>
#include <memory>

using namespace SceneTests;

namespace {

const char* const kMouthTemplates[] = {"Mouth A.qvx", "Mouth B.qvx", "Mouth C.qvx"};

QString MouthsFolder()
{
    return QStringLiteral(CVN_SOURCE_ROOT "/Resources/TemplatesLipsync");
}

PL_FileSpec MouthsCatalogue()
{
    return PL_FileSpec(UT_String(MouthsFolder() + "/Mouths.qvc"));
}

class MouthLibraryTest : public ::testing::Test
{
protected:
    MouthLibraryTest()
    {
        UT_CoreConfig::_stringConfigs[UT_ConfigCore::eTemplateExtension] = UT_String("qvx");
        DB_FileIO::setIdentityFile(UT_String(CVN_SOURCE_ROOT "/Resources/signing/default_identity.hex"));
        DB_FileIO::setCertificate(DB_FileIO::demoCertificate().c_str());
        CAnimationSetObj::s_pAS = &project;
        PLT_Bundle::SetResourceFolder(QStringLiteral(CVN_SOURCE_ROOT "/Resources").toStdU16String());
    }
    ~MouthLibraryTest() override
    {
        PLT_Bundle::SetResourceFolder(u"");
        QV_TemplateMgr::GetInstance()->Clear();
        CAnimationSetObj::s_pAS = nullptr;
        DB_FileIO::setCertificate(nullptr);
        DB_FileIO::setIdentityFile(UT_String());
        UT_CoreConfig::_stringConfigs.erase(UT_ConfigCore::eTemplateExtension);
    }

    // Each mouth template is one drawing element of the mouth chart: the
    // shapes A to G and X, one frame each, named by their letter.
    static void WriteMouthLibrary()
    {
        QDir(MouthsFolder()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(MouthsFolder()));
        QV_CatalogRootNode root(UT_String("Mouths"));
        root.SetGlobal(true);
        root.SetSavePath(UT_String("Mouths.qvc"));
        root.SetTemplateFolder(PL_FileSpec(UT_String(MouthsFolder())));
        std::vector<std::unique_ptr<CAnimationSetObj>> sources;
        for (const char* name : kMouthTemplates) {
            const std::string element = std::string(name).substr(0, std::string(name).size() - 4);
            sources.push_back(BuildProject("scene Main\nvector " + element + ": A B C D E F G X\n"));
            CDopeSheetObj* scene = SceneNamed(*sources.back(), "Main");
            DD_CellItrDragAdapter cells(scene, scene->GetSPCompositionOrder(),
                                        {AS_COVisIdx(AS_COVisIdx::eGroup1, 0)}, 0, 7, DD_DragMode(false));
            root.AddChild(std::make_unique<QV_QuorvaneTemplate>(&root, UT_String(name), cells));
        }
        {
            SmPtr<DB_SaveLog> journal = CDatabaseManager::GetSaveLog();
            CDatabaseManager::StoreTemplateRoot(journal->AddNewFileEntry(MouthsCatalogue()), &root);
            ASSERT_TRUE(journal->Execute());
        }
    }

    CAnimationSetObj project;
};

} // namespace

TEST_F(MouthLibraryTest, the_shipped_mouth_library_opens_with_a_template_of_the_mouth_chart_each)
{
    if (std::getenv("CVN_UPDATE_RESOURCES"))
        WriteMouthLibrary();
    std::unique_ptr<QV_CatalogRootNode> root(CDatabaseManager::LoadTemplateRoot(MouthsCatalogue()));
    ASSERT_NE(root, nullptr) << "run with CVN_UPDATE_RESOURCES=1 to make the mouth library";
    root->SetTemplateFolder(PL_FileSpec(UT_String(MouthsFolder())));
    ASSERT_EQ(root->GetChildren().size(), std::size(kMouthTemplates));
    for (std::size_t i = 0; i < root->GetChildren().size(); ++i) {
        auto* mouth = dynamic_cast<QV_QuorvaneTemplate*>(root->GetChildren()[i].get());
        ASSERT_NE(mouth, nullptr) << kMouthTemplates[i];
        EXPECT_EQ(mouth->GetName(), UT_String(kMouthTemplates[i]));
        EXPECT_EQ(mouth->GetVersion(), "v8.1");
        // The signed body reads and verifies.
        std::unique_ptr<DD_DragObject> levels = mouth->ConvertToDragObject();
        ASSERT_NE(levels, nullptr) << kMouthTemplates[i];
    }
}

TEST_F(MouthLibraryTest, the_selector_lists_the_library_once_and_a_double_click_accepts)
{
    const QString file = MouthsCatalogue().GetFilePath().ToQString();
    QV_TemplateSelectorDlg selector(nullptr, file);
    ASSERT_NE(selector.GetFrame(), nullptr);
    QV_RightListCtrl* list = selector.GetFrame()->GetItemList();
    ASSERT_EQ(list->count(), int(std::size(kMouthTemplates)));
    EXPECT_EQ(selector.GetFrame()->GetNodeSelected(), nullptr);

    UI_MultipleListViewItem* second = list->GetRow(1);
    ASSERT_NE(second, nullptr);
    list->setSelected(second, true);
    emit list->clicked(second);
    EXPECT_EQ(selector.GetFrame()->GetNodeSelected()->GetName(), UT_String("Mouth B.qvx"));
    EXPECT_NE(selector.Result(), 1) << "a single click only selects";
    emit list->doubleClicked(second, QPoint(), 0);
    EXPECT_EQ(selector.Result(), 1);

    QV_TemplateSelectorDlg again(nullptr, file);
    EXPECT_EQ(QV_TemplateMgr::GetInstance()->GetRoots(QV_TemplateMgr::eHiddenTemplates).size(), 1u)
        << "the library already open is used again";
    EXPECT_EQ(again.GetFrame()->GetItemList()->count(), int(std::size(kMouthTemplates)));
}

TEST_F(MouthLibraryTest, a_library_that_cannot_be_read_leaves_the_selector_empty)
{
    QV_TemplateSelectorDlg selector(nullptr, QStringLiteral(CVN_SOURCE_ROOT "/Resources/TemplatesLipsync/none.qvc"));
    ASSERT_NE(selector.GetFrame(), nullptr);
    EXPECT_EQ(selector.GetFrame()->GetItemList()->count(), 0);
    EXPECT_TRUE(QV_TemplateMgr::GetInstance()->GetRoots(QV_TemplateMgr::eHiddenTemplates).empty());
}
