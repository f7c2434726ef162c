/*
 * Runs tables of expected values through QV_Utilities: level descriptors against their type code
 * and name, and file extensions against their import format. The format test depends on the
 * globally installed DD_FileKinds, so it installs a stub first and removes it at the end. Failures
 * print the row they belong to, and the loops go on to the next row.
 */
#include "Service/Templates/QV_Utilities.h"

#include "Service/DragDrop/DD_DragDescriptor.h"
#include "Service/DragDrop/DD_FileKinds.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The kinds the installed import gives for the extensions of the table.
struct TableKinds : DD_FileKinds
{
    static bool Is(const UT_String& extension, const char* expected)
    {
        return UT_CompareNoCase(extension, UT_String(expected)) == 0;
    }
    // Each kind claims exactly one extension, compared without regard to letter case, so a row can
    // match one format at most.
    bool IsTemplateExtension(const UT_String& e) const override { return Is(e, "qvx"); }
    bool IsBitmapExtension(const UT_String& e) const override { return Is(e, "png"); }
    // Refuses every file, so "png" can get its format from the extension alone.
    bool IsBitmapFile(const UT_String&) const override { return false; }
    bool IsMovieExtension(const UT_String& e) const override { return Is(e, "mov"); }
    bool IsSoundExtension(const UT_String& e) const override { return Is(e, "wav"); }
};

} // namespace

TEST(QV_Utilities, level_kinds_have_the_codes_and_names_of_the_library)
{
    struct Row
    {
        std::unique_ptr<DD_DragLevelDescriptor> descriptor;
        int code;
        const char* name;
    };
    // The last two rows are the fallbacks: a page level and a null descriptor both give code 0 and
    // an empty name.
    Row rows[] = {
        {std::make_unique<DD_DragVectorLevelDescriptor>(), 59414, "Drawing"},
        {std::make_unique<DD_DragBitmapLevelDescriptor>(), 59415, "Image"},
        {std::make_unique<DD_DragMediaLinkLevelDescriptor>(), 59425, "Media link level"},
        {std::make_unique<DD_DragSoundLevelDescriptor>(), 59420, "Sound"},
        {std::make_unique<DD_DragCameraLevelDescriptor>(), 59421, "Camera"},
        {std::make_unique<DD_DragPegLevelDescriptor>(), 59422, "Peg"},
        {std::make_unique<DD_DragSkeletonLevelDescriptor>(), 59450, "Skeleton"},
        {std::make_unique<DD_DragBoneLevelDescriptor>(), 59451, "Bone"},
        {std::make_unique<DD_DragEffectLevelDescriptor>(), 59440, "Effect"},
        {std::make_unique<DD_DragParamGroupLevelDescriptor>(), 59441, "Parameter"},
        {std::make_unique<DD_DragPageLevelDescriptor>(), 0, ""},
        {nullptr, 0, ""},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(QV_Utilities::GetLevelType(row.descriptor.get()), row.code) << row.name;
        EXPECT_EQ(QV_Utilities::GetLevelTypeAsString(row.descriptor.get()), UT_String(row.name)) << row.code;
    }
}

TEST(QV_Utilities, imported_files_have_the_format_of_their_extension)
{
    const TableKinds kinds;
    DD_FileKinds::InstallFileKinds(&kinds);
    const std::pair<const char*, int> rows[] = {{"qvx", 1}, {"png", 2}, {"mov", 3}, {"wav", 4}, {"txt", 0}, {"", 0}};
    for (const auto& [extension, format] : rows)
        EXPECT_EQ(QV_Utilities::GetFileFormat(UT_String(extension)), format) << extension;
    // kinds is about to leave scope, so it must not stay installed. The loop uses EXPECT, which
    // does not return early, so this line is reached.
    DD_FileKinds::InstallFileKinds(nullptr);
}
