#include "Service/Import/IM_BmpVectorize.h"

#include "Service/Scene/CAnimationSetObj.h"
#include "TestSupport/Bitmap/FakeBitmapSystem.h"
#include "TestSupport/CvnTestTemp.h"
#include "TestSupport/Utilities/CvnTestSpec.h"
#include "TestSupport/Utilities/RecordingMessageHandler.h"

#include <QImage>
#include <QImageWriter>

#include <gtest/gtest.h>

TEST(IM_BmpVectorize, without_an_engine_a_loaded_picture_makes_nothing_and_the_user_is_told)
{
    FakeBitmapSystem system;
    CvnTestTemp temp;
    RecordingMessageHandler messages;
    QImage image(4, 4, QImage::Format_ARGB32);
    image.fill(Qt::black);
    ASSERT_TRUE(QImageWriter(temp.file("a.png"), "png").write(image));
    CAnimationSetObj project;
    const AS_CellIterator cells;
    IM_BmpVectorize batch(cells, &project, {Spec(temp.file("a.png")), Spec(temp.file("b.png"))}, 0, 0,
                          BM_BmpVectorizeBase::eTextured);
    ASSERT_EQ(batch.GetBitmapList().size(), 1u);
    EXPECT_EQ(batch.GetThreshold(), 254);

    EXPECT_TRUE(batch.VectorizeBmp(nullptr, true, 0, 0));
    EXPECT_FALSE(batch.HasVectorized());
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, UT_String(IM_BmpVectorize::kNotAvailable));
    EXPECT_EQ(project.GetUndoRedoManager()->GetUndoCount(), 0u) << "no undo step";
    EXPECT_FALSE(project.GetUndoRedoManager()->IsUndoMarkOpen());

    // Nothing loaded: only the loader's warning.
    messages.shown.clear();
    IM_BmpVectorize none(cells, &project, {Spec(temp.file("missing.png"))}, 0, 0, BM_BmpVectorizeBase::eTextured);
    none.VectorizeBmp(nullptr, true, 0, 0);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_NE(messages.shown[0].text.utf8().find("[E1007]"), std::string::npos);
}
