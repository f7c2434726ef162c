/*
 * Checks how files take part in a drag, from text handed over by another program to the parts of a
 * finished drag object. A line of a URI list is cleaned to a local path, paths are filtered by the
 * installed file kinds, and an extension picks the descriptor class. GetDragInfo then finds
 * descriptors and data by type, also inside lists, and a data list goes through a store and back.
 * File kinds are state shared by the whole program, so a test that needs them declares a
 * CvnFileKinds before it makes descriptors.
 */
#include "Service/DragDrop/DD_DragData.h"
#include "Service/DragDrop/DD_DragDescriptor.h"
#include "Service/DragDrop/DD_DragFileDescriptor.h"
#include "Service/DragDrop/DD_DragLevel.h"
#include "Service/DragDrop/DD_DragObject.h"
#include "Service/DragDrop/DD_DragUtil.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/DB_MemFile.h"

#include "TestSupport/DragDrop/CvnFileKinds.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

TEST(DD_CleanExtFilePath, a_line_of_a_uri_list_becomes_the_local_path)
{
    struct Case
    {
        const char* name;
        // The raw line with whatever ends it: CR, LF or nothing. Cleaning may drop only a real
        // line end, never simply the last character.
        const char* line;
        // The expected path; empty means that the line names no local file and is to be passed
        // over.
        const char* path;
    };
    const Case cases[] = {
        {"a file URL with its line end", "file:///tmp/a.png\r", "/tmp/a.png"},
        {"percent-encoded space", "file:///tmp/a%20b.png\r", "/tmp/a b.png"},
        {"percent-encoded non-ASCII", "file:///tmp/%C3%A9t%C3%A9.png\r", "/tmp/\xC3\xA9t\xC3\xA9.png"},
        {"a last line without a line end keeps its last letter", "file:///tmp/c.png", "/tmp/c.png"},
        {"a line end of LF alone", "file:///tmp/d.png\n", "/tmp/d.png"},
        {"an encoded hash and percent sign", "file:///tmp/a%231%25.png\r", "/tmp/a#1%.png"},
        {"raw UTF-8 of a hand-made list", "file:///tmp/\xC3\xA9.png\r", "/tmp/\xC3\xA9.png"},
        {"another scheme names no file", "http://example.org/a.png\r", ""},
        {"a comment line", "# from the file manager\r", ""},
        {"a bare path is no URL of a file", "/tmp/a.png\r", ""},
        {"a relative file URL", "file:a.png\r", ""},
        {"an encoded NUL", "file:///tmp/a%00.png\r", ""},
        {"several leading slashes", "file://///tmp/c.mov\r", "/tmp/c.mov"},
        {"doubled slashes and dot parts inside", "file:///tmp//x/./y/../a.png\r", "/tmp/x/a.png"},
        {"a trailing slash", "file:///tmp/dir/\r", "/tmp/dir"},
        {"the local host named", "file://localhost/tmp/a.png\r", "/tmp/a.png"},
        {"another machine's file", "file://studio/tmp/a.png\r", ""},
    };
    for (const Case& c : cases) {
        UT_String path = UT_String::FromUTF8(c.line);
        // The functor rewrites the string in place, so the line has to be converted afresh for
        // each case.
        DD_CleanExtFilePath()(path);
        EXPECT_EQ(path.utf8(), c.path) << c.name;
        // Path takes bytes and a length and must agree with the functor. strlen covers the encoded
        // NUL case too, since %00 is three ordinary characters until it is decoded.
        EXPECT_EQ(DD_CleanExtFilePath::Path(c.line, std::strlen(c.line)).utf8(), c.path) << c.name << ", as bytes";
    }
}

TEST(DD_DragExternalFileDescriptor, keeps_only_the_files_of_kinds_the_program_takes_in_drag_order)
{
    // Has to live while the descriptors are made: without installed kinds the same descriptors
    // would keep no paths.
    CvnFileKinds formats;
    const DD_DragExternalFileDescriptor files(
        {UT_String("file:///tmp/notes.txt\r"), UT_String("file:///tmp/b.png\r"), UT_String("file:///tmp/a.JPG\r")},
        true);
    // Three lines go in and notes.txt drops out. The order stays as dragged, b before a, and JPG
    // matches in upper case while the path keeps its spelling. ASSERT stops here on a wrong count,
    // before the indexing below.
    ASSERT_EQ(files.GetPaths().size(), 2u);
    EXPECT_EQ(files.GetPaths()[0].utf8(), "/tmp/b.png");
    EXPECT_EQ(files.GetPaths()[1].utf8(), "/tmp/a.JPG");
    EXPECT_EQ(files.GetDragCompareInfo(), "EFL");

    // Paths given as they are, without cleaning.
    const DD_DragExternalFileDescriptor plain(
        {UT_String("/tmp/c.png"), UT_String("/tmp/d.wav"), UT_String("/tmp/e.doc"), UT_String("/tmp/f.qvx")}, false);
    // Only the .doc file drops out; image, sound and template files all count as kinds the program
    // takes.
    ASSERT_EQ(plain.GetPaths().size(), 3u);
    EXPECT_EQ(plain.GetPaths()[0].utf8(), "/tmp/c.png");
    EXPECT_EQ(plain.GetPaths()[1].utf8(), "/tmp/d.wav");
    EXPECT_EQ(plain.GetPaths()[2].utf8(), "/tmp/f.qvx");
}

TEST(DD_DragExternalFileDescriptor, keeps_nothing_while_no_file_kinds_are_installed)
{
    // A precondition: kinds left installed by another test would make the filter accept these
    // paths, so the test stops at once.
    ASSERT_EQ(DD_FileKinds::Get(), nullptr);
    const DD_DragExternalFileDescriptor files({UT_String("/tmp/c.png"), UT_String("/tmp/d.wav")}, false);
    EXPECT_TRUE(files.GetPaths().empty());
    // The movie class for SWF does not depend on the installed kinds. A null result would pass
    // through dynamic_cast as null and fail the check without a crash.
    std::unique_ptr<DD_DragFileDescriptor> swf(DD_DragFileDescriptor::CreateFileDescriptor(UT_String("SWF")));
    EXPECT_NE(dynamic_cast<DD_DragMovieFileDescriptor*>(swf.get()), nullptr) << "SWF is a movie all the same";
}

TEST(DD_DragFileDescriptor, create_file_descriptor_tells_the_kind_by_extension)
{
    CvnFileKinds kinds;
    struct Case
    {
        const char* extension;
        const char* className; // empty: none
    };
    const Case cases[] = {
        {"qvx", "DD_DragTemplateFileDescriptor"}, {"QVX", "DD_DragTemplateFileDescriptor"},
        {"png", "DD_DragImageFileDescriptor"},    {"SWF", "DD_DragMovieFileDescriptor"},
        {"mov", "DD_DragMovieFileDescriptor"},    {"wav", "DD_DragSoundFileDescriptor"},
        {"txt", ""},                              {"", ""},
    };
    for (const Case& c : cases) {
        // The factory returns a heap object that the caller owns, or null when the extension
        // belongs to no kind. Case does not matter: qvx and QVX give the same class.
        std::unique_ptr<DD_DragFileDescriptor> made(DD_DragFileDescriptor::CreateFileDescriptor(UT_String(c.extension)));
        // Null is turned into an empty string, so that it compares equal to the empty class name
        // in the table.
        EXPECT_EQ(made ? made->GetClassName() : std::string(), c.className) << c.extension;
    }
}

TEST(DD_DragFileDescriptor, file_descriptors_are_drag_descriptors_of_their_own_kinds)
{
    const DD_DragImageFileDescriptor image;
    const DD_DragExternalFileDescriptor outside;
    // IsKindOf accepts the class itself and its descendants, so the image descriptor passes for
    // its own tag and for the general file tag, but not for its sibling, the sound tag.
    EXPECT_TRUE(DD_DragImageFileDescriptor::s_pObjectType->IsKindOf(image));
    EXPECT_TRUE(DD_DragFileDescriptor::s_pObjectType->IsKindOf(image)) << "an image file is a library file";
    EXPECT_FALSE(DD_DragSoundFileDescriptor::s_pObjectType->IsKindOf(image));
    // Files from outside are not in the library file family. Code that looks for
    // DD_DragFileDescriptor misses them and has to ask for the external tag separately.
    EXPECT_FALSE(DD_DragFileDescriptor::s_pObjectType->IsKindOf(outside));
    EXPECT_TRUE(DD_DragExternalFileDescriptor::s_pObjectType->IsKindOf(outside));
    EXPECT_EQ(image.GetDragCompareInfo(), "BMP");
    EXPECT_EQ(DD_DragTemplateFileDescriptor().GetDragCompareInfo(), "QVX");
}

TEST(DD_DragUtil, the_parts_of_a_drag_by_type_and_through_a_descriptor_list)
{
    // A library file drag: its descriptor and its drag file.
    {
        // The drag object takes over both heap objects, so nothing here deletes them.
        DD_DragObject object(new DD_DragFile(UT_Id(7), UT_String("walk")), new DD_DragImageFileDescriptor, nullptr,
                             nullptr, 0);
        // The result holds bare pointers into the drag, as the comparison by address below shows;
        // use it only while the object lives. Parts that the drag lacks stay null.
        const DD_DragInfo parts = DD_DragUtil::GetDragInfo(object);
        EXPECT_EQ(parts.fileDescriptor, object.GetDragObjectDescriptor());
        ASSERT_NE(parts.file, nullptr);
        EXPECT_EQ(parts.file->GetName().utf8(), "walk");
        EXPECT_EQ(parts.descriptors, nullptr);
        EXPECT_EQ(parts.externalFiles, nullptr);
        EXPECT_EQ(parts.dataList, nullptr);
    }
    // A list of a file and a drag of levels: the first of each.
    {
        // Descriptors and data are built in parallel: entry 0 is a file on both sides and entry 1
        // is a group of levels.
        auto* list = new DD_DragObjectDescriptorList;
        list->AddObjectDescriptor(new DD_DragSoundFileDescriptor, true);
        auto* levelDescriptors = new DD_DragLevelDescriptorList;
        list->AddObjectDescriptor(levelDescriptors, true);
        auto* data = new DD_DragObjectDataList;
        data->AddData(new DD_DragFile(UT_Id(1), UT_String("a")), true);
        auto* levelList = new DD_DragLevelList;
        data->AddData(levelList, true);
        DD_DragObject object(data, list, nullptr, nullptr, 0);
        const DD_DragInfo parts = DD_DragUtil::GetDragInfo(object);
        // The nested level list is found, not the outer one, though a level descriptor list is
        // also a kind of object descriptor list. The outer list is reported separately as
        // descriptorList.
        EXPECT_EQ(parts.descriptors, levelDescriptors);
        EXPECT_EQ(parts.levels, levelList);
        EXPECT_EQ(parts.fileDescriptor, list->GetObjectDescriptor(0));
        EXPECT_EQ(parts.file, data->GetData(0));
        EXPECT_EQ(parts.descriptorList, list);
        EXPECT_EQ(parts.dataList, data);

        const DD_DragLevelDescriptorList* d = nullptr;
        const DD_DragExternalFileDescriptor* e = nullptr;
        const DD_DragFileDescriptor* f = nullptr;
        const DD_DragObjectDescriptorList* l = nullptr;
        // The same search with only descriptors at hand; the results come back through the
        // reference arguments, and the kind that is absent leaves its pointer null.
        DD_DragUtil::GetDragDescriptorInfo(*list, d, e, f, l);
        EXPECT_EQ(d, levelDescriptors);
        EXPECT_EQ(f, list->GetObjectDescriptor(0));
        EXPECT_EQ(e, nullptr);
    }
}

TEST(DD_DragObjectDataList, round_trips_its_entries_and_null_markers)
{
    DD_DragObjectDataList list;
    list.AddData(new DD_DragFile(UT_Id(42), UT_String("cat")), true);
    // A null entry is legal and takes up a slot, so entries after it would keep their positions.
    // Storing must write a marker for it instead of skipping it.
    list.AddData(nullptr, true);
    DB_MemFile memory;
    CPersistentStore out(&memory, false);
    out.StoreObject(&list);
    // Needed between writing and reading, so that the reader starts at the first byte of the
    // record.
    memory.Reset();
    CPersistentStore in(&memory, false);
    // The class comes from the record itself, so the result arrives as a base pointer and is cast
    // below. The unique_ptr stays the owner; back only looks at the same object.
    std::unique_ptr<CPersistentObjBase> read(in.LoadDynamic());
    auto* back = dynamic_cast<DD_DragObjectDataList*>(read.get());
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->CountData(), 2u);
    auto* file = dynamic_cast<DD_DragFile*>(back->GetData(0));
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->GetGuid(), UT_Id(42));
    EXPECT_EQ(file->GetName().utf8(), "cat");
    EXPECT_EQ(back->GetData(1), nullptr);
}
