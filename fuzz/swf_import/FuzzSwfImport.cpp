// A whole SWF file imported into a scratch scene through the undoable
// import command, then undone: whatever the file holds, the import either
// refuses it and changes nothing, or builds levels that its undo takes out
// again, leaving the project as it was. Bitmap fills decode through the
// program's bitmap system.

#include "Service/Media/MMX_BitmapSystemQT.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/Swf/Import/FL_FlashImportCommand.h"
#include "Service/UtilitiesSrv/UT_MessageHandler.h"
#include "Service/UtilitiesSrv/UT_Progress.h"
#include "TestSupport/Scene/ProjectHarness.h"
#include "TestSupport/Swf/CvnSwfBuilder.h"

#include "fuzz/FuzzSupport.h"

#include <QBuffer>
#include <QImage>

#include <memory>
#include <string>

namespace {

// Messages are answered, never shown.
class Quiet : public UT_MessageHandler
{
public:
    // Gives the same answer to whatever is asked, so an import never waits for a user.
    int HandleMessage(MessageType, const UT_String&, const UT_String&, const UT_String&, const UT_String&,
                      const UT_String&) override
    {
        return 1;
    }
};

} // namespace

// The digest taken before the import is the reference for both outcomes: it must match after the
// undo, and equally after a refusal. The project is built anew for each input, so nothing carries
// over from one run to the next.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // 1 MiB, which also keeps the size within the command's int parameter.
    if (size > (1u << 20))
        return 0;
    CvnFuzz::EnsureApplication();
    MMX_BitmapSystemQT::Install();
    Quiet quiet;
    // Declared after the handler, so it is destroyed first, while the handler still exists.
    UT_MsgHandlerSetter install(&quiet);
    std::unique_ptr<CAnimationSetObj> project = SceneTests::BuildProject("scene Main\nvector Back: A\n");
    CDopeSheetObj* scene = SceneTests::SceneNamed(*project, "Main");
    const std::string before = SceneTests::Digest(*project);
    UT_SilentProgress progress;
    // The command works on the input bytes, the scene and the project by pointer and reference;
    // all of them outlive it here.
    FL_FlashImportCommand command(reinterpret_cast<const char*>(data), int(size), UT_String("fuzz.swf"), *scene,
                                  *project, progress);
    // Executing returns the command that undoes the work; null means the import was refused.
    std::unique_ptr<UT_Command> reverse(command.Execute());
    if (reverse) {
        // Undoing returns a redo in turn. It is held only to be freed and is not run.
        std::unique_ptr<UT_Command> redo(reverse->Execute());
        if (SceneTests::Digest(*project) != before)
            CvnFuzz::Fail("the undo of a SWF import left the project changed");
    } else if (SceneTests::Digest(*project) != before) {
        CvnFuzz::Fail("a refused SWF import changed the project");
    }
    return 0;
}

extern "C" int CvnFuzzWriteSeeds(const char* folder)
{
    using namespace CvnSwf;
    CvnFuzz::EnsureApplication();
    const std::string dir = folder;
    auto seed = [&](const char* name, const Bytes& bytes) {
        CvnFuzz::WriteFile(dir + "/" + name, bytes.data(), bytes.size());
    };
    // In twips, so b is 100 pixels to the right and c 200.
    const Matrix a = Translate(0, 0), b = Translate(2000, 0), c = Translate(4000, 0);
    Cxform half;
    half.mult = true;
    half.add = true;
    // Halves the alpha, since 256 means one, and adds 40 to the red.
    half.ma = 128;
    half.ar = 40;
    Header h;
    h.frames = 3;
    // Frame 2 moves and fades the first shape and removes the second; frame 3 moves the first
    // again, with no colour change given.
    seed("three-shapes-moving-and-fading",
         Movie(h, {SolidRectShape(1, 0, 0, 1000, 1000, 0xFF0000FF), SolidRectShape(2, 0, 0, 500, 500, 0x00FF00FF, 2),
                   SolidRectShape(3, 0, 0, 800, 800, 0x0000FF80), PlaceObject2(1, 1, &a), PlaceObject2(2, 2, &b),
                   PlaceObject2(3, 3, &c), ShowFrame(), PlaceObject2(1, -1, &b, &half, true), RemoveObject2(2),
                   ShowFrame(), PlaceObject2(1, -1, &c, nullptr, true), ShowFrame(), End()}));
    // The third frame changes nothing, so it repeats what the second shows.
    seed("three-shapes-compressed",
         Movie(h, {SolidRectShape(1, 0, 0, 1000, 1000, 0xFF0000FF), PlaceObject2(1, 1, &a), ShowFrame(),
                   PlaceObject2(1, -1, &b, nullptr, true), ShowFrame(), ShowFrame(), End()},
               true));
    Bits sprite;
    // The sprite's id and its frame count, matching its two ShowFrame tags.
    sprite.U16(2);
    sprite.U16(2);
    sprite.Append(PlaceObject2(1, 1, &a));
    sprite.Append(ShowFrame());
    sprite.Append(PlaceObject2(1, -1, &b, &half, true));
    sprite.Append(ShowFrame());
    sprite.Append(End());
    // One sprite stands at two depths, so its shape and its movement have to be imported twice
    // from a single definition.
    seed("sprite-placed-twice",
         Movie(h, {SolidRectShape(1, 0, 0, 500, 500, 0x00FF0080), Tag(39, sprite.Get(), true), PlaceObject2(1, 2, &a),
                   PlaceObject2(2, 2, &c), ShowFrame(), ShowFrame(), ShowFrame(), End()}));

    // A JPEG with its alpha plane filling a square, and a lossless bitmap
    // filling another.
    QImage picture(16, 16, QImage::Format_RGB32);
    picture.fill(qRgb(100, 50, 0));
    QByteArray encoded;
    QBuffer buffer(&encoded);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "JPG", 90);
    const Bytes jpeg(encoded.begin(), encoded.end());
    Matrix pixels;
    pixels.scale = true;
    // One bitmap pixel covers 20 twips, so the 16 by 16 picture fills the 320 square and the 4 by
    // 4 one the 80 square.
    pixels.sx = pixels.sy = 20 << 16;
    Header two;
    two.frames = 2;
    seed("bitmap-fills",
         Movie(two, {BitsJpeg3(7, jpeg, Bytes(256, 127)), BitsLossless(8, 4, 4, 0xFF3366CC),
                     RectShape(1, 0, 0, 320, 320, {BitmapFill(7, pixels)}, {}, 1),
                     RectShape(2, 0, 0, 80, 80, {BitmapFill(8, pixels, 0x40)}, {Line{20, 0x000000FF}}, 1, 0, 1),
                     PlaceObject2(1, 1, &a), PlaceObject2(2, 2, &b), ShowFrame(), PlaceObject2(1, -1, &c, nullptr, true),
                     ShowFrame(), End()}));
    return 0;
}
