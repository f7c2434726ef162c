// Pictures made by ImageMagick brought in through File > Import Files...: each
// arrives as ImageMagick decodes it, shows upright in the software frame,
// and is there again, pixel for pixel, after the project is saved, closed
// and opened again.

#include "GUI/Application/tests/Fidelity/FidelityStory.h"


#include <QDir>

namespace fidelity {
namespace {

class PicturesFidelity : public FidelityStory
{
protected:
    // The red square's box in a frame must sit in its top-left quarter, the
    // blue bar on the right: a flipped or mirrored picture cannot pass.
    static void ExpectUpright(const QImage& frame, const char* what)
    {
        const QRect red = BoxOf(frame, qRgb(255, 0, 0));
        const QRect blue = BoxOf(frame, qRgb(0, 0, 255));
        ASSERT_FALSE(red.isEmpty()) << what << ": no red square";
        ASSERT_FALSE(blue.isEmpty()) << what << ": no blue bar";
        EXPECT_LT(red.center().y(), frame.height() / 2) << what << ": the red square is at the top";
        EXPECT_LT(red.center().x(), blue.center().x()) << what << ": the red square is left of the bar";
        EXPECT_LT(red.center().y(), blue.center().y()) << what << ": the red square is above the bar";
    }
};

TEST_F(PicturesFidelity, a_png_imported_saved_and_reopened_is_the_picture_imagemagick_decodes)
{
    const QString png = world.file(QStringLiteral("single.png"));
    ASSERT_TRUE(MakeAsymmetricPicture(png));
    const QImage reference = MagickDecode(png);
    ASSERT_FALSE(reference.isNull());

    EXPECT_EQ(ImportFiles({png}), 1) << "the import options were asked";
    EXPECT_EQ(Shown(), "");
    AS_DrawingLevelObj* level = Level("single.png");
    ASSERT_NE(level, nullptr) << SceneTests::Digest(*set);
    const QImage imported = CellPicture(level, 0);
    ASSERT_EQ(imported.size(), reference.size());
    EXPECT_LE(MeanDifference(imported, reference), 2.0);
    ExpectUpright(SoftwareFrame(0), "the software frame after import");

    SaveCloseReopen();
    EXPECT_EQ(Shown(), "") << "the pictures open without a word";
    level = Level("single.png");
    ASSERT_NE(level, nullptr);
    const QImage reopened = CellPicture(level, 0);
    ASSERT_EQ(reopened.size(), reference.size()) << "the picture is read back";
    EXPECT_LE(MeanDifference(reopened, reference), 2.0);
    ExpectUpright(SoftwareFrame(0), "the software frame after reopening");
    EXPECT_EQ(Shown(), "");
}

} // namespace
} // namespace fidelity
