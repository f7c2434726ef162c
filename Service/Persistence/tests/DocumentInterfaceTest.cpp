/*
 * Checks the document slots through Qt's meta-object system, along with the extension test and the
 * hook that opens from cloud storage. A call by name is resolved at run time, so the compiler does
 * not notice a renamed slot or a changed signature; these tests do.
 */
#include "Service/Persistence/QUI_DocumentInterface.h"
#include "TestSupport/Persistence/CvnNullDocument.h"

#include <gtest/gtest.h>

#include <QMetaMethod>
#include <QMetaObject>

namespace {

// Implements what it must and overrides only enableICloud, to see which
// slot a call by name reaches.
struct BareDocument : CvnNullDocument
{
    void enableICloud(bool askFilename) override { asked.push_back(askFilename); }
    std::vector<bool> asked;
};

} // namespace

TEST(QUI_DocumentInterface, recognises_consumer_packages_by_extension_ignoring_case)
{
    struct Row
    {
        const char* path;
        bool consumer;
    };
    // The near misses show that the whole extension counts: "wdp" matches but "wdpd" and "wdpi" do
    // not, and "plx3" matches but "plx4" does not.
    const Row rows[] = {
        {"/p/Cat.WDP", true}, {"/p/Cat.Skg", true}, {"/p/a.plx1", true},  {"/p/a.plx3", true},
        {"/p/a.wdv", true},   {"/p/a.skp", true},   {"/p/a.wdpd", false}, {"/p/a.wdpi", false},
        {"/p/a.plx4", false}, {"/p/Cat", false},    {"/p/a.qvp", false},
    };
    for (const Row& row : rows)
        EXPECT_EQ(QUI_DocumentInterface::ItIsConsumerProductProjectFile(PL_FileSpec(row.path)), row.consumer)
            << row.path;
}

TEST(QUI_DocumentInterface, slots_called_by_name_reach_the_overrides_and_the_defaults)
{
    BareDocument doc;
    // Called without an argument, the slot's default arrives as true, hence {true, false} after
    // both calls.
    EXPECT_TRUE(QMetaObject::invokeMethod(&doc, "enableICloud"));
    EXPECT_TRUE(QMetaObject::invokeMethod(&doc, "enableICloud", Q_ARG(bool, false)));
    EXPECT_EQ(doc.asked, (std::vector<bool>{true, false}));

    // The result starts as the opposite of the expected answer each time, so a slot that never ran
    // cannot pass.
    bool result = false;
    EXPECT_TRUE(QMetaObject::invokeMethod(&doc, "save", Q_RETURN_ARG(bool, result)));
    EXPECT_TRUE(result);
    result = false;
    EXPECT_TRUE(QMetaObject::invokeMethod(&doc, "saveICloud", Q_RETURN_ARG(bool, result)));
    EXPECT_TRUE(result);
    result = true;
    EXPECT_TRUE(QMetaObject::invokeMethod(&doc, "saveAs", Q_RETURN_ARG(bool, result)));
    EXPECT_FALSE(result);
    // These slots return nothing, so true only means that the slot was found and called, here with
    // a null pointer.
    EXPECT_TRUE(QMetaObject::invokeMethod(&doc, "updateSave", Q_ARG(GUT_CmdUI*, nullptr)));
    EXPECT_TRUE(QMetaObject::invokeMethod(&doc, "updateMergeFromIPad", Q_ARG(GUT_CmdUI*, nullptr)));
    EXPECT_FALSE(doc.IsCloudStorageEnabled());
}

TEST(QUI_DocumentInterface, registers_its_slots_in_order)
{
    const QMetaObject& meta = QUI_DocumentInterface::staticMetaObject;
    // Starting at methodOffset skips the methods inherited from the base classes.
    QStringList names;
    for (int i = meta.methodOffset(); i < meta.methodCount(); ++i)
        names << QString::fromLatin1(meta.method(i).methodSignature());
    // enableICloud appears twice because moc registers a slot with a default argument a second
    // time without it.
    EXPECT_EQ(names, (QStringList{"save()", "saveICloud()", "updateSave(GUT_CmdUI*)", "saveAs()", "undo()",
                                  "updateUndo(GUT_CmdUI*)", "redo()", "updateRedo(GUT_CmdUI*)", "enableICloud(bool)",
                                  "enableICloud()", "updateEnableICloud(GUT_CmdUI*)", "mergeFromIPad()",
                                  "updateMergeFromIPad(GUT_CmdUI*)", "ItIsConsumerProductProjectFile(PL_FileSpec)"}))
        << names.join(' ').toStdString();
}

TEST(QUI_ConsumerDocument, asks_the_application_to_open_from_cloud_storage)
{
    int opened = 0;
    QUI_ConsumerDocument::SetCloudOpener([&] { ++opened; });
    CvnNullDocumentOf<QUI_ConsumerDocument> doc;
    EXPECT_FALSE(doc.isICloudEnabled());
    EXPECT_TRUE(doc.loadICloud());
    EXPECT_EQ(opened, 1);
    doc.setICloudEnabled(true);
    EXPECT_TRUE(doc.IsCloudStorageEnabled());
    // The opener is static and captures the local counter by reference, so it must be cleared
    // before the counter goes away.
    QUI_ConsumerDocument::SetCloudOpener(nullptr);
}
