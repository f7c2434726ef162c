// What the motion-template widgets own: the dialog its index of the shipped
// advanced motion templates (never the library nodes, which the template
// manager's roots keep), the preview its frames, time line and picture.

#include "GUI/Templates/AA_AdvancedMotionDlg.h"
#include "Service/Persistence/CDatabaseManager.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Templates/QV_CatalogRootNode.h"
#include "Service/Templates/QV_TemplateMgr.h"
#include "Service/Templates/QV_TemplateNodes.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"
#include "TestSupport/CvnTestTemp.h"

#include <QDialog>
#include <QListWidget>
#include <QTimeLine>

#include <gtest/gtest.h>

namespace {

// A template leaf that counts the ones alive.
class CountedTemplate : public QV_QuorvaneTemplate
{
public:
    // The contents are an empty byte vector: these leaves are only listed and counted, not played.
    CountedTemplate(QV_CatalogNode* parent, const char* name)
        : QV_QuorvaneTemplate(parent, UT_String(name), std::vector<unsigned char>{})
    {
        ++alive;
    }
    ~CountedTemplate() override { --alive; }
    // Goes up in the constructor and down in the destructor, so it shows when a library node is
    // deleted, whoever deletes it.
    static int alive;
};
int CountedTemplate::alive = 0;

} // namespace

TEST(AA_AdvancedMotionDlg, its_index_goes_with_it_and_the_library_nodes_stay)
{
    UT_CoreConfig::_stringConfigs[UT_ConfigCore::eTemplateExtension] = UT_String("qvx");
    CAnimationSetObj project;
    // Points at a local object, so it has to be set back to null before the test returns.
    CAnimationSetObj::s_pAS = &project;
    CvnTestTemp temp;
    QV_TemplateMgr* templates = QV_TemplateMgr::GetInstance();
    // Each catalogue of the advanced motion library is a library of kind 7.
    for (const char* name : {"Jumps", "Bounces"}) {
        const PL_FileSpec file(UT_String(temp.file(QString::fromLatin1(name) + ".qvc")));
        {
            QV_CatalogRootNode empty{UT_String(name)};
            // Opening reads from disk, so an empty catalogue has to be stored first. Its temporary
            // root is gone by the time the manager opens its own.
            CDatabaseManager::StoreTemplateRoot(file, &empty);
        }
        QV_CatalogRootNode* catalogue = templates->OpenGlobalRootNode(file, true, QV_TemplateMgr::eAdvancedMotionTemplates);
        ASSERT_NE(catalogue, nullptr);
        // Added to the opened root in memory only. The root owns the leaves and the manager keeps
        // the root.
        catalogue->AddChild(std::make_unique<CountedTemplate>(catalogue, "high.qvx"));
        catalogue->AddChild(std::make_unique<CountedTemplate>(catalogue, "low.qvx"));
    }
    ASSERT_EQ(CountedTemplate::alive, 4);
    {
        AA_AdvancedMotionDlg dialog(nullptr, QPixmap(40, 20), GR_Box2d(), 1, {});
        ASSERT_EQ(dialog.GetIndex().size(), 2u);
        // "Jumps" was opened first, so finding "Bounces" in front shows sorting by name and not by
        // opening order.
        EXPECT_EQ(dialog.GetIndex().begin()->first, UT_String("Bounces")) << "catalogues in name order";
        EXPECT_EQ(dialog.GetIndex().at(UT_String("Jumps")).size(), 2u);
        // One page per catalogue, an entry per template in name order.
        const auto pages = dialog.GetDialog()->findChildren<AA_MotionTemplateList*>();
        ASSERT_EQ(pages.size(), 2);
        EXPECT_EQ(pages[0]->item(0)->text(), QStringLiteral("high.qvx"));
        EXPECT_EQ(pages[0]->item(1)->text(), QStringLiteral("low.qvx"));
        // Gives the sequence an entry, so the dialog is also destroyed with something in it.
        dialog.GetSequence()->Append(UT_String("high.qvx"), UT_String("Jumps"));
        EXPECT_EQ(dialog.GetSequence()->getNodeNames().size(), 1u);
    }
    EXPECT_EQ(CountedTemplate::alive, 4) << "the dialog deleted no library node";
    // Clearing the manager takes the count from 4 to 0, which shows that the leaves belonged to
    // its roots all along.
    templates->Clear();
    EXPECT_EQ(CountedTemplate::alive, 0);
    CAnimationSetObj::s_pAS = nullptr;
    UT_CoreConfig::_stringConfigs.erase(UT_ConfigCore::eTemplateExtension);
}

TEST(AA_PixmapPreview, releases_its_frames_then_its_time_line_then_its_picture)
{
    // Made with new and without a parent, because the test itself has to choose the moment of
    // deletion.
    auto* preview = new AA_PixmapPreview(nullptr, QPixmap(30, 10));
    preview->SetFrames({QTransform(), QTransform().translate(4, 0), QTransform().translate(8, 0)});
    EXPECT_EQ(preview->TimeLine()->duration(), 1000);
    // Both start values would fail the checks below, so a signal that does not arrive cannot pass
    // unnoticed.
    std::size_t framesWhenTimeLineWent = 99;
    bool pictureWhenTimeLineWent = false;
    // The signal comes while the time line is being destroyed, inside the preview's own
    // destructor. The handler can read the frames and the picture only because the time line goes
    // before those members do.
    QObject::connect(preview->TimeLine(), &QObject::destroyed, [&] {
        framesWhenTimeLineWent = preview->FrameCount();
        pictureWhenTimeLineWent = !preview->Picture().isNull();
    });
    // Started so that the deletion meets a running time line.
    preview->play();
    delete preview;
    EXPECT_EQ(framesWhenTimeLineWent, 0u);
    EXPECT_TRUE(pictureWhenTimeLineWent);
}
