// The OpenGL canvas on a real context (Xvfb, Mesa's llvmpipe): results are
// read from the back buffer before the swap.
#include "Service/Canvas/OpenGL/tests/GLTestSupport.h"
#include "Service/Canvas/VS_CanvasObj.h"
#include "Service/Canvas/VS_OptimizedCanvasObj.h"
#include "Service/Canvas/VS_ShaderOperations.h"
#include "TestSupport/Canvas/CanvasTestSupport.h"
#include "TestSupport/Canvas/RecordingCanvas.h"

namespace {

// For states of a single value. GL_POLYGON_MODE writes two, so the tests read it into an array of
// their own instead.
GLint Integer(GLenum name)
{
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

const VS_RGBA kRed(255, 0, 0, 255);
const VS_RGBA kGreen(0, 255, 0, 255);
const VS_RGBA kBlack(0, 0, 0, 255);

} // namespace

TEST_F(GLCanvasFixture, X11_a_drawing_opens_once_and_needs_a_context)
{
    ASSERT_TRUE(m_canvas->BeginDraw(true, true, false));
    EXPECT_TRUE(m_canvas->IsDrawing());
    // The refused call must leave the first drawing open, since the EndDraw below is the one that
    // closes it.
    EXPECT_FALSE(m_canvas->BeginDraw(true, true, false)) << "already open";
    m_canvas->EndDraw(false);
    EXPECT_FALSE(m_canvas->IsDrawing());
    EXPECT_EQ(VS_CanvasGL::m_pCurrentCanvas, nullptr);
    // Both flags are static, so an earlier test in the same process may already have set them.
    EXPECT_TRUE(VS_CanvasGL::s_openGLBugsChecked) << "the first non-empty window ran the driver test";
    EXPECT_TRUE(VS_CanvasGL::s_alternateDisableBackBuffer) << "llvmpipe: colour masks";
}

// The background's alpha is 0 yet 255 is expected back, so the clear ignores it. Three different
// channel values make a swap of red and blue show up. The window is uniform, so this says nothing
// about row order.
TEST_F(GLCanvasFixture, X11_clearing_fills_the_background_opaque)
{
    m_canvas->SetBackground(VS_RGBA(10, 20, 30, 0));
    ASSERT_TRUE(m_canvas->BeginDraw(true, true, false));
    EXPECT_EQ(PixelAt(ReadBack(), 3, 3), VS_RGBA(10, 20, 30, 255));
    EXPECT_EQ(m_canvas->GetPixel(3, 3), VS_RGBA(10, 20, 30, 255));
    m_canvas->EndDraw(false);
}

TEST_F(GLCanvasFixture, X11_depth_state_and_polygon_mode_touch_opengl_only_when_needed)
{
    ASSERT_TRUE(m_canvas->BeginDraw(true, true, false));
    // Depth on without clipping keeps the test enabled but lets everything pass. OpenGL writes no
    // depth while GL_DEPTH_TEST is disabled, so turning the test off would lose the depth values
    // too.
    m_canvas->SetDepthMode(true, false);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_EQ(Integer(GL_DEPTH_FUNC), GL_ALWAYS);
    m_canvas->SetDepthMode(true, true);
    EXPECT_EQ(Integer(GL_DEPTH_FUNC), GL_LEQUAL) << "the stored test mode";
    m_canvas->SetDepthTestImpl(VS_CanvasObjBuilder::eDepthGreater);
    EXPECT_EQ(m_canvas->GetDepthTest(), VS_CanvasObjBuilder::eDepthGreater);

    // Behind the canvas's back: an unchanged mode makes no call.
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    // setPolygonMode returns the mode before the call. The canvas still believes in fill, so
    // asking for fill changes nothing and OpenGL stays at the line mode set directly above.
    EXPECT_EQ(m_canvas->setPolygonMode(VS_Canvas::ePolygonFill), VS_Canvas::ePolygonFill);
    GLint modes[2] = {};
    glGetIntegerv(GL_POLYGON_MODE, modes);
    EXPECT_EQ(modes[0], GL_LINE);
    // Going to line and back are real changes by the canvas's own record, so the second call does
    // reach OpenGL and undoes the mode set behind its back.
    EXPECT_EQ(m_canvas->setPolygonMode(VS_Canvas::ePolygonLine), VS_Canvas::ePolygonFill);
    EXPECT_EQ(m_canvas->setPolygonMode(VS_Canvas::ePolygonFill), VS_Canvas::ePolygonLine);
    glGetIntegerv(GL_POLYGON_MODE, modes);
    EXPECT_EQ(modes[0], GL_FILL);
    m_canvas->EndDraw(false);
}

// A depth clear after something drew into the depth buffer clears it, even
// where an earlier one came while depth writes were off (inside a clipping
// mask): the far quad drawn after it shows.
TEST_F(GLCanvasFixture, X11_a_depth_clear_after_a_drawing_with_depth_clears)
{
    struct Case
    {
        char const* name;
        bool clearInsideMaskFirst;
    };
    const Case cases[] = {{"a clear after a near quad", false},
                          {"a clear after one inside a mask, where depth writes are off", true}};
    // With the default depth range, z -0.5 is stored as depth 0.25 and z 0.5 as 0.75. Under
    // less-or-equal the far quad fails against 0.25 but passes against a buffer cleared to 1, so
    // green at the centre proves that the clear happened.
    auto quadAt = [&](float z, VS_RGBA colour) { Quad(-1, -1, 1, 1, colour, z); };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(BeginDepthClippedFrame());
        // The frame's first clear comes before anything drew.
        m_canvas->ClearDepthBuffer();
        quadAt(-0.5f, kRed);
        // glClear obeys the depth mask, so the clear inside the clipping mask leaves the near
        // quad's 0.25 in place. A canvas that skips repeated clears must not count this one as
        // done, or the clear after the mask would be dropped and red would stay.
        if (c.clearInsideMaskFirst) {
            m_canvas->BeginClippingMaskImpl(false);
            m_canvas->ClearDepthBuffer();
            m_canvas->EndClippingMaskImpl();
            m_canvas->ClearClippingMaskImpl();
        }
        m_canvas->ClearDepthBuffer();
        quadAt(0.5f, kGreen);
        const auto pixels = ReadBack();
        EXPECT_EQ(PixelAt(pixels, 8, 8).g, 255);
        EXPECT_EQ(PixelAt(pixels, 8, 8).r, 0);
        m_canvas->SetDepthMode(false, true);
        m_canvas->EndDraw(false);
    }
}

// With depth writes off a near quad leaves no depth behind, so a far quad
// drawn after it with depth clipping still shows; a mask ending in between
// must not turn them back on, and restoring the state they were turned off
// in does.
TEST_F(GLCanvasFixture, X11_depth_writes_off_leave_no_depth_to_clip_by_until_restored)
{
    struct Case
    {
        char const* name;
        bool maskBetween;
        bool restoredFirst;
        bool farShows;
    };
    // With writes off the red quad leaves the depth at its cleared value and the green one passes.
    // In the last case writes are back on before the red quad, which stores 0.25, so the green one
    // at 0.75 fails and red stays.
    const Case cases[] = {{"writes off", false, false, true},
                          {"writes off, a mask drawn and cleared in between", true, false, true},
                          {"the state from before restored", false, true, false}};
    auto quadAt = [&](float z, VS_RGBA colour) { Quad(-1, -1, 1, 1, colour, z); };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(BeginDepthClippedFrame());
        // The state is saved before writes are turned off, so that restoring it brings them back
        // on.
        m_canvas->SaveGraphicState();
        m_canvas->SetDepthWrites(false);
        if (c.maskBetween) {
            m_canvas->BeginClippingMaskImpl(false);
            m_canvas->EndClippingMaskImpl();
            m_canvas->ClearClippingMaskImpl();
        }
        if (c.restoredFirst)
            m_canvas->RestoreGraphicState();
        quadAt(-0.5f, kRed);
        quadAt(0.5f, kGreen);
        const auto pixels = ReadBack();
        EXPECT_EQ(PixelAt(pixels, 8, 8), c.farShows ? kGreen : kRed);
        // Each case restores exactly once, here or before the quads, which keeps saves and
        // restores paired. The check below then holds for all three.
        if (!c.restoredFirst)
            m_canvas->RestoreGraphicState();
        EXPECT_TRUE(m_canvas->AreDepthWritesEnabled());
        m_canvas->SetDepthMode(false, true);
        m_canvas->EndDraw(false);
    }
}

// The pixels a swap showed come in RGBA rows from the bottom, however often
// they are asked for: a red square at the bottom left on blue. The canvas
// reads them from the back buffer after the swap, when first asked for.
TEST_F(GLCanvasFixture, X11_the_shown_pixels_are_the_swapped_frame_in_rgba)
{
    const VS_RGBA blue(0, 0, 255, 255);
    m_canvas->SetBackground(VS_RGBA(0, 0, 255, 0));
    ASSERT_TRUE(m_canvas->BeginDraw(true, true, false));
    m_canvas->SetTransparencyImpl(false);
    // From -1 to 0 is columns 0-7 and rows 0-7, the lower left quarter. The samples at (12, 2) and
    // (2, 12) lie to its right and above it, so a picture turned upside down or mirrored fails.
    Quad(-1, -1, 0, 0, kRed);
    m_canvas->EndDraw(true);
    // The first round reads the pixels and the second must get the same picture. The size is 16 *
    // 16 * 4 = 1024 bytes.
    for (int ask = 0; ask < 2; ++ask) {
        SCOPED_TRACE(ask);
        std::vector<unsigned char> const& shown = m_canvas->ShownPixels();
        ASSERT_EQ(shown.size(), std::size_t(W) * H * 4);
        EXPECT_EQ(PixelAt(shown, 2, 2), kRed);
        EXPECT_EQ(PixelAt(shown, 12, 2), blue);
        EXPECT_EQ(PixelAt(shown, 2, 12), blue);
    }
    // Not asked for before the next drawing began: the back buffer no longer
    // holds what was shown, so no picture rather than a wrong one.
    ASSERT_TRUE(m_canvas->BeginDraw(true, true, false));
    // This frame is swapped but its pixels are not asked for, and the BeginDraw that follows
    // clears the back buffer they would have come from.
    m_canvas->EndDraw(true);
    ASSERT_TRUE(m_canvas->BeginDraw(true, true, false));
    Quad(-1, -1, 1, 1, kGreen);
    m_canvas->EndDraw(false);
    EXPECT_TRUE(m_canvas->ShownPixels().empty());
}

TEST_F(GLCanvasFixture, X11_points_past_their_colours_take_the_first)
{
    ASSERT_TRUE(m_canvas->BeginDraw(true, true, false));
    m_canvas->SetTransparencyImpl(false);
    // Without smoothing, a point of the default size fills one whole pixel. Smoothing would weight
    // its colour by coverage and the exact comparisons below could fail.
    glDisable(GL_POINT_SMOOTH);
    // Pixel centres of column 1, 3, 5, 7, 9 on row 8.
    std::vector<VS_Vector> points;
    for (int i = 0; i < 5; ++i)
        points.emplace_back((2 * i + 1 + 0.5f) / 8.0f - 1.0f, (8 + 0.5f) / 8.0f - 1.0f, 0.0f);
    const VS_RGBA colors[2] = {kRed, kGreen};
    // Five points with two colours: points 0 and 1 take red and green, and points 2, 3 and 4 take
    // red. Column 7 tells this apart from colours used in turn, which would make it green.
    m_canvas->Points(5, 2, points.data(), colors);
    const auto pixels = ReadBack();
    EXPECT_EQ(PixelAt(pixels, 1, 8), kRed);
    EXPECT_EQ(PixelAt(pixels, 3, 8), kGreen);
    for (unsigned x : {5u, 7u, 9u})
        EXPECT_EQ(PixelAt(pixels, x, 8), kRed) << x;
    m_canvas->EndDraw(false);
}

// Alpha 128 is 128 / 255, about 0.502, so blending gives red near 128 and blue near 127. The
// tolerance of 1 allows for either rounding. The copying mode must leave the blue untouched and
// store just the alpha of 128.
TEST_F(GLCanvasFixture, X11_blend_modes_choose_the_channels_written)
{
    struct Case
    {
        char const* name;
        VS_CanvasObjBuilder::BlendMode mode;
        VS_RGBA expected;
    };
    // Cleared to (0, 0, 255, 255), then a half-transparent red quad drawn.
    const Case cases[] = {
        {"0: colour blended, alpha kept", VS_CanvasObjBuilder::eBlendAlpha, VS_RGBA(127, 0, 128, 255)},
        {"1: alpha only, copied", VS_CanvasObjBuilder::eBlendCopy, VS_RGBA(0, 0, 255, 128)},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        m_canvas->SetBackground(VS_RGBA(0, 0, 255, 0));
        ASSERT_TRUE(m_canvas->BeginDraw(true, true, false));
        m_canvas->SetBlendModeImpl(c.mode);
        Quad(-1, -1, 1, 1, VS_RGBA(255, 0, 0, 128));
        const VS_RGBA got = PixelAt(ReadBack(), 4, 4);
        EXPECT_NEAR(got.r, c.expected.r, 1);
        EXPECT_NEAR(got.g, c.expected.g, 1);
        EXPECT_NEAR(got.b, c.expected.b, 1);
        EXPECT_NEAR(got.a, c.expected.a, 1);
        // Opens all channels whatever the mode left behind. glClear obeys the colour mask, so a
        // narrowed one would keep the next frame's clear from filling every channel.
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        m_canvas->EndDraw(false);
    }
}

TEST_F(GLCanvasFixture, X11_the_overlay_keeps_rows_of_four_bytes_until_the_size_changes)
{
    m_canvas->SetWindowPos(0, 0, 5, 2);
    m_canvas->SetBackground(VS_RGBA(9, 8, 7, 0));
    ASSERT_TRUE(m_canvas->BeginDraw(true, true, false));
    m_canvas->EndDraw(true);
    EXPECT_FALSE(m_canvas->RestoreOverlay()) << "nothing copied yet";
    m_canvas->CopyOverlay();
    ASSERT_NE(m_canvas->GetOverlay(), nullptr);
    // Five pixels of three bytes make 15, padded to 16, and two rows of 16 make 32. Byte 15 is
    // therefore the padding of the first row and byte 16 the red of the second row's first pixel.
    EXPECT_EQ(m_canvas->GetOverlaySize(), 32u);
    EXPECT_EQ(m_canvas->GetOverlay()[16], 9) << "the second row starts at byte 16";
    EXPECT_EQ(m_canvas->GetOverlay()[15], 0) << "padding";

    m_canvas->SetWindowPos(0, 0, 5, 2);
    EXPECT_NE(m_canvas->GetOverlay(), nullptr) << "same rectangle";
    // A black background makes the restored frame distinguishable from the clear: without the
    // overlay the pixel read below would be black.
    m_canvas->SetBackground(VS_RGBA(0, 0, 0, 0));
    ASSERT_TRUE(m_canvas->BeginDraw(true, true, false));
    EXPECT_TRUE(m_canvas->RestoreOverlay());
    // The last pixel of the second row is checked because a wrong row length would shift it.
    // ReadBack's own rows are 5 * 4 = 20 bytes, hence the width passed to PixelAt.
    EXPECT_EQ(PixelAt(ReadBack(5, 2), 4, 1, 5), VS_RGBA(9, 8, 7, 255)) << "the last shown frame, put back";
    m_canvas->EndDraw(false);

    // Six pixels need rows of 20 bytes, so the copy made for five no longer fits the window and is
    // dropped.
    m_canvas->SetWindowPos(0, 0, 6, 2);
    EXPECT_EQ(m_canvas->GetOverlay(), nullptr);
    EXPECT_FALSE(m_canvas->RestoreOverlay());
}

TEST_F(GLCanvasFixture, X11_vertex_buffers_upload_once_and_go_with_their_object)
{
    // The list of deleted ids and the buffer map are static. Starting from a reset keeps ids left
    // by other tests out of this one.
    VS_OptimizedCanvasObj::ResetForTests();
    const std::vector<VS_Vector> vertices = {VS_Vector(-1, -1, 0), VS_Vector(1, -1, 0), VS_Vector(1, 1, 0)};
    std::vector<VS_Vector> v = vertices;
    std::vector<VS_RGBA> colors(3, kGreen);
    ASSERT_TRUE(m_canvas->BeginDraw(true, true, false));
    // The counter runs for the whole process, so the test compares differences and not totals.
    const unsigned before = VS_CanvasGLQt::UploadCount();
    EXPECT_TRUE(m_canvas->setVBOArrays(700, 3, v.data(), colors.data(), nullptr));
    m_canvas->RenderVertices(VS_CanvasObjBuilder::kTriangleList, 3, 0, nullptr, nullptr);
    m_canvas->clearVBOArrays();
    // The same id with the same arrays finds its buffers again: clearVBOArrays ends their use for
    // drawing but does not delete them. A second upload would make the difference 4.
    EXPECT_TRUE(m_canvas->setVBOArrays(700, 3, v.data(), colors.data(), nullptr));
    m_canvas->clearVBOArrays();
    EXPECT_EQ(VS_CanvasGLQt::UploadCount() - before, 2u) << "vertices and colours, once";
    // The triangle covers the half of the window below the diagonal from the bottom left to the
    // top right, and column 12 of row 2 is well inside it.
    EXPECT_EQ(PixelAt(ReadBack(), 12, 2), kGreen);
    // The buffer's name is noted now because its map entry is gone by the time OpenGL is asked
    // about it.
    const unsigned buffer = VS_CanvasGLQt::allVBOs().at(700).vertices;
    m_canvas->EndDraw(false);

    // Announcing the id deletes nothing by itself. The next drawing on the canvas consumes the
    // list and frees the buffers, while a context is current.
    VS_OptimizedCanvasObj::deletedIds().push_back(700);
    ASSERT_TRUE(m_canvas->BeginDraw(true, true, false));
    m_canvas->EndDraw(false);
    EXPECT_EQ(VS_CanvasGLQt::allVBOs().count(700), 0u);
    EXPECT_TRUE(VS_OptimizedCanvasObj::deletedIds().empty());
    // glIsBuffer needs a current context, and its address is looked up from that context too. It
    // returns false for a name whose buffer was deleted.
    m_widget->makeCurrent();
    auto isBuffer = reinterpret_cast<PFNGLISBUFFERPROC>(QGLContext::currentContext()->getProcAddress("glIsBuffer"));
    EXPECT_FALSE(isBuffer(buffer));
}

TEST_F(GLCanvasFixture, X11_a_kept_canvas_object_draws_from_its_vertex_buffers_until_its_colours_change)
{
    // Two flat objects of a triangle list each: the left half green, the
    // right half red.
    RecordingCanvas builder;
    builder.Begin(false);
    // Two triangles of three vertices fill one half of the window from bottom to top. The
    // reference number is what ChangeColors later uses to find the half to recolour.
    auto half = [&](unsigned reference, float x0, float x1, VS_RGBA colour) {
        builder.BeginFlatObject(VS_Vector(-1, -1, 0), VS_Vector(1, 1, 0), reference, 1);
        builder.BeginTriangleList();
        builder.AddColor(colour);
        for (VS_Vector v : {VS_Vector(x0, -1, 0), VS_Vector(x1, -1, 0), VS_Vector(x1, 1, 0), VS_Vector(x0, -1, 0),
                            VS_Vector(x1, 1, 0), VS_Vector(x0, 1, 0)})
            builder.AddVertice(v);
        builder.EndObject();
        builder.EndFlatObject();
    };
    half(1, -1, 0, kGreen);
    half(2, 0, 1, kRed);
    std::unique_ptr<VS_CanvasObj> object(builder.End());
    CanvasTestContext context(m_canvas.get());
    auto replay = [&] {
        object->Draw(context.ops(), nullptr, false, VS_Vector(), VS_Vector(), 0xFF);
        glFinish();
        return ReadBack();
    };

    ASSERT_TRUE(m_canvas->BeginDraw(true, true, false));
    ASSERT_NE(m_canvas->currentShaderManager(), nullptr);
    m_canvas->SetTransparencyImpl(false);
    const unsigned before = VS_CanvasGLQt::UploadCount();
    std::vector<unsigned char> pixels = replay();
    EXPECT_EQ(PixelAt(pixels, 3, 8), kGreen);
    EXPECT_EQ(PixelAt(pixels, 12, 8), kRed);
    // Two uploads for both halves together: the flat objects share one vertex buffer and one
    // colour buffer. Buffers of their own would make it four.
    EXPECT_EQ(VS_CanvasGLQt::UploadCount() - before, 2u) << "vertices and colours";
    pixels = replay();
    EXPECT_EQ(PixelAt(pixels, 12, 8), kRed);
    EXPECT_EQ(VS_CanvasGLQt::UploadCount() - before, 2u) << "the second replay sends nothing";

    // Only reference 2, the right half, is recoloured. The left half has to stay green although
    // the buffers are sent again, which takes the count from 2 to 4.
    VS_ArrayType<VS_ColorRef> refs(1);
    refs[0].reference = 2;
    refs[0].color = VS_RGBA(0, 0, 255, 255);
    builder.ChangeColors(object.get(), refs);
    pixels = replay();
    EXPECT_EQ(PixelAt(pixels, 3, 8), kGreen);
    EXPECT_EQ(PixelAt(pixels, 12, 8), VS_RGBA(0, 0, 255, 255)) << "recoloured buffers";
    EXPECT_EQ(VS_CanvasGLQt::UploadCount() - before, 4u);
    m_canvas->EndDraw(false);

    // The map is static and may hold entries of other objects, so the test expects one fewer and
    // not an empty map. As with a single id, it takes another drawing after the object is deleted
    // to free them.
    const std::size_t kept = VS_CanvasGLQt::allVBOs().size();
    object.reset();
    ASSERT_TRUE(m_canvas->BeginDraw(true, true, false));
    m_canvas->EndDraw(false);
    EXPECT_EQ(VS_CanvasGLQt::allVBOs().size(), kept - 1) << "the object's buffers went with it";
}

TEST_F(GLCanvasFixture, X11_clipping_masks_follow_the_stencil_table)
{
    // The four columns stand for the four regions: 2 lies in the outer mask only, 6 in both, 10 in
    // the inner one only and 14 in neither.
    struct Case
    {
        char const* name;
        bool nested;
        bool inverted;
        // Which columns of row 8 the green quad reaches.
        VS_RGBA at2, at6, at10, at14;
    };
    // The outer mask covers columns 0-7, the inner one columns 4-11.
    const Case cases[] = {
        {"one mask", false, false, kGreen, kGreen, kBlack, kBlack},
        {"nested: the intersection", true, false, kBlack, kGreen, kBlack, kBlack},
        {"inverted: outside the mask", false, true, kBlack, kBlack, kGreen, kGreen},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        m_canvas->SetBackground(VS_RGBA(0, 0, 0, 0));
        ASSERT_TRUE(m_canvas->BeginDraw(true, true, false));
        m_canvas->SetTransparencyImpl(false);
        m_canvas->BeginClippingMaskImpl(c.inverted);
        Quad(-1, -1, 0, 1, kRed);
        // An inverted mask has its own closing call, which keeps what was not drawn. The flag at
        // the opening and the closing call must agree.
        if (c.inverted)
            m_canvas->EndInvertedClippingMaskImpl();
        else
            m_canvas->EndClippingMaskImpl();
        if (c.nested) {
            m_canvas->BeginClippingMaskImpl(false);
            // From -0.5 to 0.5 is columns 4-11, since (-0.5 + 1) * 8 = 4 and (0.5 + 1) * 8 = 12,
            // with 12 excluded.
            Quad(-0.5f, -1, 0.5f, 1, kRed);
            m_canvas->EndClippingMaskImpl();
        }
        // Over the mask's own colour: a full-window quad, clipped.
        Quad(-1, -1, 1, 1, kGreen);
        // Each mask opened needs its own clear, so the nested case clears twice. Only after the
        // last one is the stencil test off again.
        if (c.nested)
            m_canvas->ClearClippingMaskImpl();
        m_canvas->ClearClippingMaskImpl();
        EXPECT_EQ(m_canvas->GetStencilMode(), VS_Canvas::eStencilNone);
        EXPECT_FALSE(glIsEnabled(GL_STENCIL_TEST));
        const auto pixels = ReadBack();
        // Just green is compared. Where the mask's own quad was drawn and the full-window one did
        // not reach, the pixel is red and not black, and its green is 0 either way.
        EXPECT_EQ(PixelAt(pixels, 14, 8).g, c.at14.g);
        EXPECT_EQ(PixelAt(pixels, 2, 8).g, c.at2.g);
        EXPECT_EQ(PixelAt(pixels, 6, 8).g, c.at6.g);
        EXPECT_EQ(PixelAt(pixels, 10, 8).g, c.at10.g);
        m_canvas->EndDraw(false);
    }
}

// Every mask of a frame draws a pixel once, the first colour over it
// staying, however many masks came before: a layer's pencil lines each open
// one. The first mask covers the window, those between only column 1, and
// the last the window again with two colours.
TEST_F(GLCanvasFixture, X11_each_mask_draws_a_pixel_once_however_many_came_before_it)
{
    struct Case
    {
        char const* name;
        int between;
    };
    // The last mask is number between + 2 of its frame: 126 makes it the 128th and 127 the 129th,
    // the two sides of the point where the values run out. With 300 it is the 302nd.
    const Case cases[] = {
        {"the second mask of the frame", 0},
        {"the last mask before the stencil's values run out", 126},
        {"the first mask after they ran out", 127},
        {"a mask well past that", 200},
        {"a mask after they ran out twice", 300},
    };
    const VS_RGBA first(40, 90, 200, 255), background(0, 0, 0, 0);
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        m_canvas->SetBackground(background);
        ASSERT_TRUE(m_canvas->BeginDraw(true, true, false));
        m_canvas->SetTransparencyImpl(false);
        // Both quads cover the same columns. The first marks its pixels and the second must find
        // them taken, so red anywhere means that a pixel was drawn twice.
        auto mask = [&](float x0, float x1, VS_RGBA over, VS_RGBA under) {
            m_canvas->BeginClippingMaskImpl(false);
            Quad(x0, -1, x1, 1, over);
            Quad(x0, -1, x1, 1, under);
            m_canvas->EndClippingMaskImpl();
            m_canvas->ClearClippingMaskImpl();
        };
        mask(-1, 1, kGreen, kRed);
        // From -1 + 2/16 to -1 + 4/16 is one pixel wide, column 1. That column is marked by every
        // mask in between and the others by the first mask alone, so old marks handled wrongly
        // show up as a difference between columns.
        for (int k = 0; k < c.between; ++k)
            mask(-1 + 2.0f / W, -1 + 4.0f / W, kBlack, kRed);
        // This colour differs from green, black and red, so a column still showing an earlier
        // mask's colour, where stale marks blocked the last one, also fails.
        mask(-1, 1, first, kRed);
        const auto pixels = ReadBack();
        for (unsigned x = 0; x < W; ++x) {
            const VS_RGBA at = PixelAt(pixels, x, 8);
            EXPECT_TRUE(at.r == first.r && at.g == first.g && at.b == first.b)
                << "column " << x << ": " << int(at.r) << " " << int(at.g) << " " << int(at.b);
        }
        m_canvas->EndDraw(false);
    }
}

// A mask opened inside another one clips to both, in the frame's first
// mask as after many; the mask after them draws everywhere, the nested
// one's marks gone.
TEST_F(GLCanvasFixture, X11_a_mask_nested_in_another_clips_to_both_and_leaves_nothing_behind)
{
    struct Case
    {
        char const* name;
        int before;
    };
    const Case cases[] = {{"in the frame's first mask", 0}, {"after twenty masks", 20}};
    const VS_RGBA blue(0, 0, 255, 255);
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        m_canvas->SetBackground(VS_RGBA(0, 0, 0, 0));
        ASSERT_TRUE(m_canvas->BeginDraw(true, true, false));
        m_canvas->SetTransparencyImpl(false);
        // Black on a black background leaves the picture as it was, but each of these masks marks
        // the whole window, so the nested pair starts with used stencil values.
        for (int k = 0; k < c.before; ++k) {
            m_canvas->BeginClippingMaskImpl(false);
            Quad(-1, -1, 1, 1, kBlack);
            m_canvas->EndClippingMaskImpl();
            m_canvas->ClearClippingMaskImpl();
        }
        // Columns 0-7, then 4-11 inside them: green reaches 4-7 only.
        m_canvas->BeginClippingMaskImpl(false);
        Quad(-1, -1, 0, 1, kRed);
        m_canvas->EndClippingMaskImpl();
        m_canvas->BeginClippingMaskImpl(false);
        Quad(-0.5f, -1, 0.5f, 1, kRed);
        m_canvas->EndClippingMaskImpl();
        Quad(-1, -1, 1, 1, kGreen);
        // The first clear closes the inner mask and the second the outer one, so the mask below
        // opens at the top level and not as a third one nested inside them.
        m_canvas->ClearClippingMaskImpl();
        m_canvas->ClearClippingMaskImpl();
        auto pixels = ReadBack();
        // Columns 0-3 are red from the outer mask's quad and 8-15 are black. Their green is 0, so
        // the check needs no separate case for them.
        for (unsigned x = 0; x < W; ++x)
            EXPECT_EQ(PixelAt(pixels, x, 8).g, x >= 4 && x < 8 ? 255 : 0) << "column " << x;

        // The nested pair left columns 0-3, 4-7 and 8-15 with different histories. Blue in every
        // column shows that no leftover mark blocks the first quad, and no red shows that the
        // second is still kept out.
        m_canvas->BeginClippingMaskImpl(false);
        Quad(-1, -1, 1, 1, blue);
        Quad(-1, -1, 1, 1, kRed);
        m_canvas->EndClippingMaskImpl();
        m_canvas->ClearClippingMaskImpl();
        pixels = ReadBack();
        for (unsigned x = 0; x < W; ++x) {
            const VS_RGBA at = PixelAt(pixels, x, 8);
            EXPECT_TRUE(at.r == 0 && at.b == 255) << "column " << x << ": " << int(at.r) << " " << int(at.b);
        }
        m_canvas->EndDraw(false);
    }
}

// Frames after one that left its last mask's marks start with none.
TEST_F(GLCanvasFixture, X11_a_new_frame_forgets_the_masks_of_the_last)
{
    // The first frame has nothing to inherit, so the later two carry the test. If marks survived
    // into a frame whose masks start over, the green quad would find its pixels taken and the
    // cleared black would show, with green 0.
    for (int frame = 0; frame < 3; ++frame) {
        SCOPED_TRACE(frame);
        m_canvas->SetBackground(VS_RGBA(0, 0, 0, 0));
        ASSERT_TRUE(m_canvas->BeginDraw(true, true, false));
        m_canvas->SetTransparencyImpl(false);
        m_canvas->BeginClippingMaskImpl(false);
        Quad(-1, -1, 1, 1, kGreen);
        m_canvas->EndClippingMaskImpl();
        m_canvas->ClearClippingMaskImpl();
        const auto pixels = ReadBack();
        for (unsigned x = 0; x < W; ++x)
            EXPECT_EQ(PixelAt(pixels, x, 8).g, 255) << "column " << x;
        m_canvas->EndDraw(false);
    }
}

// Entry 14 moves the origin along z, so with the other matrices at identity the projected depth
// equals it. No drawing is opened: the value comes from the canvas's matrices.
TEST_F(GLCanvasFixture, X11_the_projected_depth_is_kept_until_a_matrix_changes)
{
    VS_Matrix shifted;
    shifted.m[14] = 0.25f;
    m_canvas->SetModelMatrixImpl(shifted);
    EXPECT_FLOAT_EQ(float(m_canvas->GetZProjected()), 0.25f);
    // Writing through the pointer goes past the setter, so the canvas does not notice and still
    // answers 0.25.
    m_canvas->ModelMatrix()->m[14] = 0.5f;
    EXPECT_FLOAT_EQ(float(m_canvas->GetZProjected()), 0.25f) << "cached";
    // Setting any matrix, here an unchanged projection, drops the kept value. The next call
    // computes it afresh and finds the 0.5 written before.
    m_canvas->SetProjectionMatrixImpl(VS_Matrix());
    EXPECT_FLOAT_EQ(float(m_canvas->GetZProjected()), 0.5f);
}

TEST_F(GLCanvasFixture, X11_a_zero_sized_window_runs_no_driver_test)
{
    // Another canvas, no window size: it draws without testing the driver.
    const bool checked = VS_CanvasGL::s_openGLBugsChecked;
    // The flag is static and usually set by now. Clearing it lets the test see which of the two
    // canvases sets it again.
    VS_CanvasGL::s_openGLBugsChecked = false;
    std::unique_ptr<VS_CanvasGLQt> empty(static_cast<VS_CanvasGLQt*>(VS_CanvasGL::CreateCanvas()));
    // The widget itself is 16 x 16, but this canvas is never given a SetWindowPos, so its own size
    // is what counts as empty.
    empty->Create(PL_Window(m_widget.get()));
    ASSERT_TRUE(empty->BeginDraw(true, true, false));
    empty->EndDraw(false);
    EXPECT_FALSE(VS_CanvasGL::s_openGLBugsChecked);
    ASSERT_TRUE(m_canvas->BeginDraw(true, true, false));
    m_canvas->EndDraw(false);
    EXPECT_TRUE(VS_CanvasGL::s_openGLBugsChecked);
    // Later tests in the process share this flag, so it ends set if it was set before the test or
    // has been set during it.
    VS_CanvasGL::s_openGLBugsChecked = checked || VS_CanvasGL::s_openGLBugsChecked;
}
