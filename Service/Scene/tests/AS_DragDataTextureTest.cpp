// Drag data carries what it holds whole: a texture written into a dragged
// data store keeps its pixels inline, even inside a project, so that a
// paste into another project or another running copy has them (and a copy
// writes nothing into the project's folder).
#include "Service/Bitmap/BM_PixelMap.h"
#include "Service/Bitmap/BM_QVXBitmap.h"
#include "Service/Color/CM_Texture.h"
#include "Service/DragDrop/DD_DragData.h"
#include "Service/UtilitiesSrv/PL_FileSpec.h"
#include "TestSupport/CvnTestTemp.h"

#include <gtest/gtest.h>

#include <QDir>

namespace {

QString g_project;

PL_FileSpec ProjectFolderForTest()
{
    return PL_FileSpec(UT_String(g_project));
}

// The project folder the bitmaps see, for one test.
struct InProject
{
    explicit InProject(const QString& path)
    {
        g_project = path;
        BM_QVXBitmap::SetProjectFolderProvider(&ProjectFolderForTest);
    }
    ~InProject() { BM_QVXBitmap::SetProjectFolderProvider(nullptr); }
};

BM_PixelMap<BM_PixelRgba32>* Filled(unsigned width, unsigned height)
{
    auto* map = new BM_PixelMap<BM_PixelRgba32>(width, height, BM_OwnerPersData{true, false});
    for (unsigned y = 0; y < height; ++y)
        for (unsigned x = 0; x < width; ++x)
            map->SetPixelAt(x, y, BM_PixelRgba32{1, 2, 3, 4});
    return map;
}

} // namespace

TEST(DragDataTexture, a_texture_in_a_data_store_keeps_its_pixels_inline_inside_a_project)
{
    CvnTestTemp projectDir;
    const InProject project(projectDir.path());
    DD_DragDataStore data;
    {
        CM_ShareTextureData texture(Filled(2, 3));
        texture.Store(data.GetStore());
    }
    EXPECT_TRUE(data.GetStore().IsStream1File());
    ASSERT_GT(data.GetStoreSize(), 1u);
    EXPECT_EQ(data.GetBuffer()[0], 0) << "the inline form, announced by its flag";
    EXPECT_FALSE(QDir(projectDir.file(QStringLiteral("Textures"))).exists()) << "nothing written beside the project";

    // Read back from the data store's own bytes, as a drop does.
    DD_DragDataStore copy(data.GetBuffer(), data.GetStoreSize());
    copy.Rewind();
    CM_ShareTextureData back;
    back.Load(copy.GetStore());
    ASSERT_NE(back.GetBitmap(), nullptr);
    EXPECT_EQ(back.GetBitmap()->GetWidth(), 2u);
    EXPECT_EQ(back.GetBitmap()->GetHeight(), 3u);
}
