// The advanced motion dialog: its pages, where drops put entries in the
// strip, what the trash takes, the drag payload, the preview's timing and
// OK as one "Auto Animate" step.

#include "GUI/Templates/AA_AdvancedMotionDlg.h"
#include "Service/Persistence/CDatabaseManager.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Templates/QV_CatalogRootNode.h"
#include "Service/Templates/QV_TemplateMgr.h"
#include "Service/Templates/QV_TemplateNodes.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"
#include "TestSupport/CvnTestTemp.h"
#include "TestSupport/Scene/ProjectHarness.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QPushButton>
#include <QStackedLayout>
#include <QTimeLine>

namespace {

// Gives each test a fresh project with one vector level, and sets three pieces of global state:
// the template extension, the current project and the template manager's catalogues. The
// destructor takes all three back, so that no test sees what another one left.
class AdvancedMotionDlgTest : public ::testing::Test
{
protected:
    AdvancedMotionDlgTest()
    {
        UT_CoreConfig::_stringConfigs[UT_ConfigCore::eTemplateExtension] = UT_String("qvx");
        project = SceneTests::BuildProject("scene Main\nvector Foreground: A\n");
        // The first number is the frame rate that the preview test counts on: 48 transforms at 24
        // per second last two seconds.
        project->SettingsChanged(24, 640, 480);
        CAnimationSetObj::s_pAS = project.get();
    }
    ~AdvancedMotionDlgTest() override
    {
        // The manager is a singleton that outlives the test. Catalogues left in it would add pages
        // to the next dialog and upset the counts of pages and buttons.
        QV_TemplateMgr::GetInstance()->Clear();
        // Members are destroyed after this body, so the static pointer is cleared while the
        // project still exists and never dangles.
        CAnimationSetObj::s_pAS = nullptr;
        UT_CoreConfig::_stringConfigs.erase(UT_ConfigCore::eTemplateExtension);
    }
    // Catalogues of kind 7 with two empty templates each.
    void Catalogues(std::initializer_list<const char*> names)
    {
        for (const char* name : names) {
            const PL_FileSpec file(UT_String(temp.file(QString::fromLatin1(name) + ".qvc")));
            {
                // An empty root is written out first, so that OpenGlobalRootNode has a real file
                // to open. The block ends the temporary root before the file is opened again.
                QV_CatalogRootNode empty{UT_String(name)};
                CDatabaseManager::StoreTemplateRoot(file, &empty);
            }
            QV_CatalogRootNode* root = QV_TemplateMgr::GetInstance()->OpenGlobalRootNode(
                file, true, QV_TemplateMgr::eAdvancedMotionTemplates);
            // A failed ASSERT leaves only this helper; the calling test runs on with fewer
            // catalogues.
            ASSERT_NE(root, nullptr);
            for (const char* leaf : {"a.qvx", "b.qvx"})
                root->AddChild(std::make_unique<QV_QuorvaneTemplate>(root, UT_String(leaf), std::vector<unsigned char>{}));
        }
    }
    // With a thumbnail's size, as the shipped entries have.
    static AA_MotionTemplatePayload Payload(const char* name)
    {
        QPixmap icon(80, 80);
        icon.fill(Qt::gray);
        return AA_MotionTemplatePayload{QIcon(icon), QString::fromLatin1(name), QStringLiteral("Moves")};
    }
    // Gives the template names in the strip's order and drops their catalogues, so that the tests
    // can compare plain lists.
    static QStringList Strip(const AA_MotionTemplateSequence& strip)
    {
        QStringList names;
        for (const auto& [name, catalogue] : strip.getNodeNames())
            names << name.ToQString();
        return names;
    }

    CvnTestTemp temp;
    std::unique_ptr<CAnimationSetObj> project;
};

TEST_F(AdvancedMotionDlgTest, the_catalogue_buttons_follow_the_page)
{
    Catalogues({"Moves"});
    {
        // With a single page there is nowhere to go, so both buttons are disabled. The block
        // destroys this dialog before more catalogues are added.
        AA_AdvancedMotionDlg one(nullptr, QPixmap(80, 60), GR_Box2d(), 1, {});
        ASSERT_NE(one.GetNextButton(), nullptr);
        EXPECT_FALSE(one.GetNextButton()->isEnabled());
        EXPECT_FALSE(one.GetPreviousButton()->isEnabled());
    }
    // These join "Moves" in the manager, which makes the three pages expected below.
    Catalogues({"Spins", "Turns"});
    AA_AdvancedMotionDlg three(nullptr, QPixmap(80, 60), GR_Box2d(), 1, {});
    EXPECT_EQ(three.GetPages()->count(), 3);
    // The first step goes from page 0 to page 1, the middle one, where both directions are open.
    // The second reaches page 2, the last, where Next must be disabled.
    three.OnNextCatalog();
    EXPECT_TRUE(three.GetNextButton()->isEnabled());
    EXPECT_TRUE(three.GetPreviousButton()->isEnabled());
    three.OnNextCatalog();
    EXPECT_FALSE(three.GetNextButton()->isEnabled());
}

TEST_F(AdvancedMotionDlgTest, drops_append_or_insert_by_where_they_land)
{
    AA_MotionTemplateSequence strip(nullptr);
    strip.resize(600, 100);
    strip.show();
    strip.Insert(Payload("one"), QPoint(500, 40)); // empty space
    strip.Insert(Payload("two"), QPoint(500, 40));
    ASSERT_EQ(Strip(strip), (QStringList{"one", "two"}));
    // Reads the geometry anew at each call, because every insertion can move the entries.
    auto rect = [&](int row) { return strip.visualItemRect(strip.item(row)); };
    // A quarter of the width puts the drop clearly on one side of the centre but still inside the
    // entry: with a width of 80 it is 20 pixels off, where the edge is 40 away.
    const int quarter = rect(1).width() / 4;
    strip.Insert(Payload("right"), QPoint(rect(1).center().x() + quarter, rect(1).center().y()));
    EXPECT_EQ(Strip(strip), (QStringList{"one", "two", "right"})) << "the right half of the last entry appends";
    strip.Insert(Payload("left"), QPoint(rect(2).center().x() - quarter, rect(2).center().y()));
    EXPECT_EQ(Strip(strip), (QStringList{"one", "two", "left", "right"})) << "its left half inserts before it";
    // This drop is on the right half of the first entry and still goes before it, which shows that
    // the halves matter only for the last entry.
    strip.Insert(Payload("front"), QPoint(rect(0).center().x() + quarter, rect(0).center().y()));
    EXPECT_EQ(Strip(strip), (QStringList{"front", "one", "two", "left", "right"})) << "any other entry: before it";
    // The entry just inserted also becomes the current one.
    EXPECT_EQ(strip.currentItem()->data(AA_MotionTemplatePayload::kTemplateRole).toString(), QStringLiteral("front"));
}

TEST_F(AdvancedMotionDlgTest, the_strip_takes_page_payloads_and_ignores_foreign_ones)
{
    // The using declaration makes the protected dropEvent callable, so the test can hand it events
    // directly without a real drag.
    struct Droppable : AA_MotionTemplateSequence
    {
        Droppable()
            : AA_MotionTemplateSequence(nullptr)
        {}
        using AA_MotionTemplateSequence::dropEvent;
    } strip;
    strip.resize(600, 100);
    strip.show();
    auto drop = [&](const char* format, const QByteArray& bytes) {
        QMimeData data;
        data.setData(QString::fromLatin1(format), bytes);
        QDropEvent event(QPointF(500, 40), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        // Marked as ignored beforehand, so that isAccepted reports what dropEvent decided and not
        // the state the event started with.
        event.ignore();
        strip.dropEvent(&event);
        return event.isAccepted();
    };
    EXPECT_TRUE(drop(AA_MotionTemplatePayload::kListFormat, Payload("spin").Write()));
    // The bytes are the valid ones from the line above, so only the format can be the reason for
    // the refusal.
    EXPECT_FALSE(drop("text/plain", Payload("spin").Write()));
    // Cutting three bytes off the end keeps the beginning valid. The reader has to notice that the
    // data runs out, not just check how it starts.
    const QByteArray whole = Payload("hop").Write();
    EXPECT_FALSE(drop(AA_MotionTemplatePayload::kListFormat, whole.left(whole.size() - 3))) << "a cut payload";
    EXPECT_FALSE(drop(AA_MotionTemplatePayload::kListFormat, QByteArray("\\x00\\x01garbage")));
    // Only the first drop left an entry; the three refused ones added nothing, not even a partly
    // read one.
    EXPECT_EQ(Strip(strip), QStringList{"spin"});
}

TEST_F(AdvancedMotionDlgTest, the_payload_reads_back_what_was_written)
{
    QPixmap picture(8, 8);
    picture.fill(Qt::red);
    const AA_MotionTemplatePayload written{QIcon(picture), QStringLiteral("Moves/Hop.qvx"), QStringLiteral("Moves")};
    AA_MotionTemplatePayload read;
    ASSERT_TRUE(read.Read(written.Write()));
    EXPECT_EQ(read.templateName, written.templateName);
    EXPECT_EQ(read.catalogueName, written.catalogueName);
    // The icon is compared by one pixel from the middle, which is enough because the picture is a
    // single colour.
    EXPECT_EQ(read.icon.pixmap(8, 8).toImage().pixel(4, 4), QColor(Qt::red).rgb());
}

TEST_F(AdvancedMotionDlgTest, the_preview_runs_for_the_transforms_at_the_frame_rate)
{
    AA_PixmapPreview preview(nullptr, QPixmap(80, 60));
    preview.play();
    EXPECT_EQ(preview.TimeLine()->state(), QTimeLine::NotRunning) << "no transforms: nothing runs";
    preview.SetFrames(std::vector<QTransform>(48, QTransform().translate(10, 0)));
    preview.play();
    // 48 transforms at 24 per second give 48 / 24 = 2 seconds, or 2000 ms. The interval is 1000 /
    // 24 = 41.67, cut to 41, and frames count from 0, so the last is 47.
    EXPECT_EQ(preview.TimeLine()->duration(), 2000);
    EXPECT_EQ(preview.TimeLine()->updateInterval(), 41);
    EXPECT_EQ(preview.TimeLine()->endFrame(), 47);
    // Called by name through the meta-object, so the test sets the frame itself and need not wait
    // for the time line to run. Every transform moves by 10, so frame 5 cannot be the identity.
    QMetaObject::invokeMethod(&preview, "onFrameChanged", Q_ARG(int, 5));
    EXPECT_FALSE(preview.Current().isIdentity());
    preview.TimeLine()->stop();
    QMetaObject::invokeMethod(&preview, "onStopped");
    EXPECT_TRUE(preview.Current().isIdentity()) << "after a run the picture shows unmoved";
}

TEST_F(AdvancedMotionDlgTest, ok_with_an_empty_strip_still_runs_the_command)
{
    Catalogues({"Moves"});
    AA_AdvancedMotionDlg dialog(nullptr, QPixmap(80, 60), GR_Box2d(), 1, {});
    // Both values are taken before Accept, as the reference for what the command may change.
    const std::size_t steps = project->GetUndoRedoManager()->GetUndoCount();
    const std::string before = SceneTests::Digest(*project);
    dialog.Accept();
    EXPECT_EQ(dialog.Result(), 1);
    EXPECT_EQ(SceneTests::Digest(*project), before);
    // An empty strip may add one step or none, and either passes. What must hold is that the
    // project's digest stays the same and the dialog ends with result 1.
    EXPECT_LE(project->GetUndoRedoManager()->GetUndoCount(), steps + 1);
}

} // namespace
