// The bitmap files a template's drawings use travel after its body in the
// template file: appended when the library is saved, extracted into the
// private cache folder before the template is dropped.

#include "Service/DragDrop/DD_DragData.h"
#include "Service/DragDrop/DD_DragDescriptor.h"
#include "Service/DragDrop/DD_DragLevel.h"
#include "Service/DragDrop/DD_DragObject.h"
#include "Service/Persistence/CDatabaseManager.h"
#include "Service/Persistence/DB_FileIO.h"
#include "Service/Persistence/UT_Cache.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Templates/QV_CatalogRootNode.h"
#include "Service/Templates/QV_TemplateNodes.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"
#include "Service/UtilitiesSrv/UT_MessageHandler.h"
#include "TestSupport/Bitmap/FakeBitmapSystem.h"
#include "TestSupport/CvnTestTemp.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>

#include <memory>

namespace {

// Keeps only the texts, as the tests here look at how many messages came and at the code that ends
// them.
struct TrailerMessages : UT_MessageHandler
{
    int HandleMessage(MessageType, const UT_String&, const UT_String& text, const UT_String&, const UT_String&,
                      const UT_String&) override
    {
        texts << text.ToQString();
        return 1;
    }
    QStringList texts;
};

// Gives no bytes when the file cannot be opened, so a missing file and an empty one look alike to
// the caller.
QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Replaces what the file held before. It makes no folders, so the one it writes to must exist.
void Put(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Appends the value in four bytes, lowest first, whatever the byte order of the machine: 3 becomes
// 03 00 00 00 and 0x40000000 becomes 00 00 00 40.
void Word(QByteArray& bytes, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        bytes.append(char((value >> (8 * i)) & 0xff));
}

// The length counts 16-bit units and not bytes, and each unit follows with its low byte first.
// "ok.png" is the number 6 and then 12 bytes; an empty name is the number 0 alone.
void Name(QByteArray& bytes, const QString& name)
{
    Word(bytes, quint32(name.size()));
    for (QChar c : name) {
        bytes.append(char(c.unicode() & 0xff));
        bytes.append(char(c.unicode() >> 8));
    }
}

// Reads PNG pictures, as the program's bitmap system does.
struct PngBitmaps : FakeBitmapSystem
{
    // Decides by extension alone and without regard to case, so notes.txt is no picture whatever
    // it holds. The override would hide the base's other overloads of this name, which the using
    // line below brings back.
    bool IsFormatSupported(const UT_String& extension) override
    {
        return UT_CompareNoCase(extension, UT_String("png")) == 0;
    }
    using FakeBitmapSystem::IsFormatSupported;
};

class TemplateTrailerTest : public ::testing::Test
{
protected:
    // The expectations here do not stop the test, since a constructor cannot hold a fatal
    // assertion. The picture is a real PNG, while the text file has content that would show up in
    // the template if it were carried along.
    TemplateTrailerTest()
    {
        UT_CoreConfig::_stringConfigs[UT_ConfigCore::eTemplateExtension] = UT_String("qvx");
        DB_FileIO::setIdentityFile(UT_String(CVN_SOURCE_ROOT "/Resources/signing/default_identity.hex"));
        DB_FileIO::setCertificate(DB_FileIO::demoCertificate().c_str());
        CAnimationSetObj::s_pAS = &project;
        QDir().mkpath(temp.file("library"));
        root.SetTemplateFolder(PL_FileSpec(UT_String(temp.file("library"))));
        root.SetSavePath(UT_String("Lib.qvc"));
        QImage paper(4, 3, QImage::Format_RGB32);
        paper.fill(Qt::red);
        EXPECT_TRUE(paper.save(temp.file("paper.png"), "PNG"));
        Put(temp.file("notes.txt"), "private notes");
    }
    // Undoes the settings shared by the whole process. It runs before the members go, so the root
    // is destroyed after this with no current project set.
    ~TemplateTrailerTest() override
    {
        CAnimationSetObj::s_pAS = nullptr;
        DB_FileIO::setCertificate(nullptr);
        DB_FileIO::setIdentityFile(UT_String());
        UT_CoreConfig::_stringConfigs.erase(UT_ConfigCore::eTemplateExtension);
    }
    // A template of one level whose drawings name the three files.
    QV_QuorvaneTemplate* Template()
    {
        auto* descriptors = new DD_DragLevelDescriptorList;
        descriptors->AddObjectDescriptor(new DD_DragVectorLevelDescriptor(1, true), true);
        auto* levels = new DD_DragLevelList(UT_String("Walk"), AS_DopeSheetId(1));
        levels->AddLevel(new DD_DragLevel, true);
        auto* bitmaps = new DD_DragBmpList;
        // One name for each case: a picture that exists, a file that exists but is no picture, and
        // a picture name without a file.
        for (const char* name : {"paper.png", "notes.txt", "missing.png"})
            bitmaps->AddBmpPath(UT_String(temp.file(name)), UT_String());
        const DD_DragObject drag(levels, descriptors, bitmaps, nullptr, 0);
        // The root owns the template, and the pointer returned is good only as long as the
        // template stays in it.
        return static_cast<QV_QuorvaneTemplate*>(
            root.AddChild(std::make_unique<QV_QuorvaneTemplate>(&root, UT_String("Walk.qvx"), drag)));
    }
    // The library is stored under the name the journal hands out, and Execute completes the save.
    // If that fails, the assertion returns early and the root is not told of a success. The inner
    // block lets go of the journal before the root is told.
    void Save()
    {
        {
            SmPtr<DB_SaveLog> journal = CDatabaseManager::GetSaveLog();
            CDatabaseManager::StoreTemplateRoot(journal->AddNewFileEntry(root.GetFileName()), &root);
            ASSERT_TRUE(journal->Execute());
        }
        root.SaveWasSuccessfull();
    }
    // The folder's path is used with its closing separator, so callers add the file name directly.
    QString Cache() const { return UT_Cache::Instance()->GetPrivateCacheFolder().ToQString(); }

    PngBitmaps bitmaps;
    CvnTestTemp temp;
    CAnimationSetObj project;
    // Declared last and so destroyed first, while the project and the temporary folder still
    // exist.
    QV_CatalogRootNode root{UT_String("Lib")};
};

} // namespace

TEST_F(TemplateTrailerTest, a_saved_template_carries_its_pictures_and_only_its_pictures)
{
    QV_QuorvaneTemplate* walk = Template();
    // Taken before the save, as the measure for where the body ends in the written file and the
    // trailer begins.
    const std::vector<unsigned char> body = walk->CloneFileBuffer();
    Save();
    const QByteArray file = FileBytes(temp.file("library/Walk.qvx"));
    ASSERT_GT(file.size(), int(body.size()));
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(body.data()), int(body.size())), file.left(int(body.size())));

    QByteArray trailer;
    // The trailer is a count and then, for each entry, a name, a size and the bytes. The count
    // includes the empty entries, each of which is eight zero bytes. With the nine letters of
    // "paper.png" the whole comes to 46 bytes and the picture.
    Word(trailer, 3);
    // In key order: the text file and the missing picture leave empty entries.
    Name(trailer, QString());
    Word(trailer, 0);
    Name(trailer, QString());
    Word(trailer, 0);
    const QByteArray paper = FileBytes(temp.file("paper.png"));
    Name(trailer, QStringLiteral("paper.png"));
    Word(trailer, quint32(paper.size()));
    trailer += paper;
    EXPECT_EQ(file.mid(int(body.size())), trailer);

    // Read back, the node holds header and body alone.
    walk->ReleaseIfNotModified();
    // The buffer was released, so this copy is read from the saved file, which is longer than the
    // body; the trailer must not come back with it.
    EXPECT_EQ(walk->CloneFileBuffer(), body);

    QV_QuorvaneTemplate::ExtractBitmapsFromTemplate(PL_FileSpec(UT_String(temp.file("library/Walk.qvx"))));
    EXPECT_EQ(FileBytes(Cache() + "paper.png"), paper);
    Put(Cache() + "paper.png", "kept");
    QV_QuorvaneTemplate::ExtractBitmapsFromTemplate(PL_FileSpec(UT_String(temp.file("library/Walk.qvx"))));
    EXPECT_EQ(FileBytes(Cache() + "paper.png"), QByteArray("kept")) << "a picture in the cache is not written again";
}

// The two names with separators must be passed over together with their bytes, 3 and 1 of them. If
// the reader did not step past these, it would take them for the next entry and never reach
// "ok.png", which has to be written.
TEST_F(TemplateTrailerTest, trailer_entries_that_are_no_plain_name_or_run_past_the_end_write_nothing_outside)
{
    QV_QuorvaneTemplate* walk = Template();
    const std::vector<unsigned char> body = walk->CloneFileBuffer();
    const QByteArray head(reinterpret_cast<const char*>(body.data()), int(body.size()));
    QByteArray evil = head;
    Word(evil, 3);
    Name(evil, QStringLiteral("../../x.png"));
    Word(evil, 3);
    evil += "abc";
    Name(evil, QStringLiteral("a/b.png"));
    Word(evil, 1);
    evil += "d";
    Name(evil, QStringLiteral("ok.png"));
    Word(evil, 2);
    evil += "ok";
    Put(temp.file("evil.qvx"), evil);
    TrailerMessages messages;
    UT_MsgHandlerSetter handler(&messages);
    QV_QuorvaneTemplate::ExtractBitmapsFromTemplate(PL_FileSpec(UT_String(temp.file("evil.qvx"))));
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join("|").toStdString();
    // Compares the whole listing of the cache, so the folder must hold no other file when this
    // test runs.
    EXPECT_EQ(QDir(Cache()).entryList(QDir::Files), QStringList{"ok.png"});
    EXPECT_FALSE(QFile::exists(Cache() + "../../x.png"));

    // Nothing follows the count, so the first entry already runs past the end of the file. A small
    // count and one of 1073741824 must both end with a single message.
    for (const quint32 count : {quint32(5), quint32(0x40000000)}) {
        QByteArray cut = head;
        Word(cut, count);
        Put(temp.file("cut.qvx"), cut);
        messages.texts.clear();
        QV_QuorvaneTemplate::ExtractBitmapsFromTemplate(PL_FileSpec(UT_String(temp.file("cut.qvx"))));
        ASSERT_EQ(messages.texts.size(), 1) << count;
        EXPECT_TRUE(messages.texts[0].endsWith("[E1046]")) << messages.texts[0].toStdString();
    }
}
