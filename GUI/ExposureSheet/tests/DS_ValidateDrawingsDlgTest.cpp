// The check list of drawings to update from their templates: what each row
// says, which rows start ticked, and what OK and Cancel write back.

#include "GUI/ExposureSheet/DS_ValidateDrawingsDlg.h"

#include "Platform/Bundle/PLT_Bundle.h"
#include "Service/DragDrop/DD_DrawingUpdateInfo.h"
#include "Service/Scene/AS_MediaManager.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "TestSupport/Scene/MediaTestSupport.h"
#include "TestSupport/Scene/ProjectHarness.h"

#include <QCheckBox>
#include <QDialog>
#include <QPushButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// A template node whose version the test picks, so that a record's version can be made to match it
// or to differ. The path given as `full` is what the rows show after "in".
class VersionedTemplateNode : public MediaTestNode
{
public:
    VersionedTemplateNode(long long id, const char* full, long long version)
        : MediaTestNode(id, "walk.tpl", full)
        , version(UT_Id::FromInt64(version))
    {}
    UT_Id GetVersionId() const override { return version; }
    UT_Id version;
};

struct ValidateDrawingsTest : ::testing::Test
{
    // The resource folder is set before any dialog is built, so that resources come from the
    // source tree.
    void SetUp() override
    {
        PLT_Bundle::SetResourceFolder(QStringLiteral(CVN_SOURCE_ROOT "/Resources").toStdU16String());
        project = SceneTests::BuildProject("scene Main\nvector Char: A\n");
        project->GetMediaManager()->InsertTemplateNode(&node);
    }
    void TearDown() override
    {
        // The manager was given the address of a fixture member, so the node is taken out again
        // before the members are destroyed.
        project->GetMediaManager()->RemoveTemplateNode(node.GetId());
        PLT_Bundle::SetResourceFolder(u"");
    }

    // A record of drawing `name` taken from template `templ` at `version`.
    static DD_DrawingUpdateInfo Record(const char* name, long long templ, long long version, bool modified,
                                       bool isNew)
    {
        // A new drawing carries the id -1, the others 7. The records start out authorised, which
        // the cancel test relies on.
        return DD_DrawingUpdateInfo(1, isNew ? -1 : 7, UT_Id::FromInt64(templ), UT_Id::FromInt64(version),
                                    UT_String(name), UT_String("Walk-1"), UT_Id::FromInt64(99), modified, isNew,
                                    true);
    }

    VersionedTemplateNode node{501, "Local/Walks/walk.tpl", 42};
    std::unique_ptr<CAnimationSetObj> project;
    DD_DrawingUpdateInfoCol set{UT_String("Walk"), DD_DrawingUpdateInfoCol::eById};
};

} // namespace

TEST_F(ValidateDrawingsTest, rows_name_the_drawing_and_its_template_and_tick_only_untouched_drawings)
{
    // Only the drawing's own state decides the tick: a modified or new one starts unticked, while
    // a changed template leaves it ticked. For Char-4 the suffix "(New)" wins over "(Modified)"
    // although 41 differs from 42. Template 777 is not registered, so its path is empty and its
    // version counts as 0: 42 against 0 is a change, 0 against 0 is none.
    struct Case
    {
        const char* name;
        DD_DrawingUpdateInfo record;
        const char* first;
        const char* second;
        bool checked;
    } cases[] = {
        {"same version", Record("Char-1", 501, 42, false, false), "Char-1", "Walk-1 in Local/Walks/walk.tpl", true},
        {"changed since created", Record("Char-2", 501, 42, true, false), "Char-2 (Modified)",
         "Walk-1 in Local/Walks/walk.tpl", false},
        {"template changed", Record("Char-3", 501, 41, false, false), "Char-3",
         "Walk-1 in Local/Walks/walk.tpl (Modified)", true},
        {"new drawing", Record("Char-4", 501, 41, false, true), "Char-4", "Walk-1 in Local/Walks/walk.tpl (New)",
         false},
        {"template gone, version 0 against another", Record("Char-5", 777, 42, false, false), "Char-5",
         "Walk-1 in  (Modified)", true},
        {"template gone, version 0", Record("Char-6", 777, 0, false, false), "Char-6", "Walk-1 in ", true},
    };
    for (const Case& c : cases)
        set.AddInfo(c.record);
    DS_ValidateDrawingsDlg dlg(set, project.get(), nullptr);
    ASSERT_NE(dlg.GetDialog(), nullptr);
    EXPECT_EQ(dlg.objectName(), "Validate Drawings Dialog");
    for (const char* name : {"m_listView", "m_clearAllButton", "m_selectAllButton", "m_updateColorsCheckBox",
                             "m_OKCancelButtons"})
        EXPECT_NE(dlg.GetDialog()->findChild<QWidget*>(QLatin1String(name)), nullptr) << name;
    ASSERT_EQ(dlg.Count(), int(std::size(cases)));
    for (int row = 0; row < dlg.Count(); ++row) {
        const Case& c = cases[row];
        EXPECT_EQ(dlg.Item(row)->text(0).toStdString(), c.first) << c.name;
        EXPECT_EQ(dlg.Item(row)->text(1).toStdString(), c.second) << c.name;
        EXPECT_EQ(dlg.Item(row)->IsOn(), c.checked) << c.name;
        // Rows point at the set's own records, not at copies, in the order they were added. The
        // set is therefore filled before the dialog is built and outlives it.
        EXPECT_EQ(dlg.Item(row)->GetInfo(), &set.GetInfos()[std::size_t(row)]) << c.name;
    }
}

TEST_F(ValidateDrawingsTest, ok_writes_the_ticks_back_and_cancel_leaves_the_records)
{
    // Of these three only Char-1 would start ticked, yet all three records are authorised.
    set.AddInfo(Record("Char-1", 501, 42, false, false));
    set.AddInfo(Record("Char-2", 501, 42, true, false));
    set.AddInfo(Record("Char-3", 501, 42, false, true));
    {
        // Neither the starting ticks nor the cleared ones may reach the set on a cancel, so all
        // three records must still be authorised afterwards.
        DS_ValidateDrawingsDlg dlg(set, project.get(), nullptr);
        dlg.GetDialog()->findChild<QPushButton*>("m_clearAllButton")->click();
        dlg.Reject();
        EXPECT_EQ(dlg.Result(), 0);
    }
    for (const DD_DrawingUpdateInfo& info : set.GetInfos())
        EXPECT_TRUE(info.IsAuthorised()) << info.GetCurrentName().ToQString().toStdString();

    // Accept is called directly, without a modal loop; it has to write the unticked rows back and
    // set the result to 1.
    DS_ValidateDrawingsDlg cleared(set, project.get(), nullptr);
    cleared.GetDialog()->findChild<QPushButton*>("m_clearAllButton")->click();
    cleared.Accept();
    EXPECT_EQ(cleared.Result(), 1);
    for (const DD_DrawingUpdateInfo& info : set.GetInfos())
        EXPECT_FALSE(info.IsAuthorised()) << info.GetCurrentName().ToQString().toStdString();

    // The previous dialog left every record unauthorised, so a true found at the end can only come
    // from this one. The colour option starts off and is read from the dialog, not from the
    // records.
    DS_ValidateDrawingsDlg all(set, project.get(), nullptr);
    EXPECT_FALSE(all.GetUpdateColor());
    all.GetDialog()->findChild<QPushButton*>("m_selectAllButton")->click();
    all.GetDialog()->findChild<QCheckBox*>("m_updateColorsCheckBox")->setChecked(true);
    all.Accept();
    EXPECT_TRUE(all.GetUpdateColor());
    for (const DD_DrawingUpdateInfo& info : set.GetInfos())
        EXPECT_TRUE(info.IsAuthorised()) << info.GetCurrentName().ToQString().toStdString();
}
