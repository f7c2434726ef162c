// Storyline frames composed in software beside QPainter, the OpenGL
// canvas's cached vertex buffers beside a bare glDrawArrays loop, and a
// 20-layer scene frame rendered in software for export. The scene frame's
// peer is an external renderer timed by frames.sh over the same layers,
// which bench_frames --write-scene=DIR writes as DIR/scene.sif (with our
// own frame as DIR/frame.png to compare by eye).

#include "bench/BenchRatios.h"

#include "Service/Canvas/OpenGL/VS_CanvasGL.h"
#include "Service/Canvas/OpenGL/VS_FrameworkGL.h"
#include "Service/Canvas/Offscreen/VS_FrameRenderer.h"
#include "Service/Canvas/Software/Renderer/SR_BitMapRenderer.h"
#include "Service/Canvas/Software/SR_BitMapCanvas.h"
#include "Service/Compositing/TransitionHelperFactory1.h"
#include "Service/Drawing/CGraphicOps.h"
#include "Service/Geometry/GR_BezierPath2d.h"
#include "Service/Scene/AS_SceneTransitionUtils.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "TestSupport/Scene/SceneTestSupport.h"

#include <QGLWidget>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>

#include <GL/gl.h>
#include <GL/glext.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr unsigned kW = 1280, kH = 720;

struct Sides
{
    SR_BitMapCanvasQImage main, a, b, cutter;
    Sides()
    {
        for (SR_BitMapCanvasQImage* canvas : {&main, &a, &b, &cutter}) {
            canvas->Create(kW, kH, 32);
            canvas->SetWindowPos(0, 0, kW, kH);
        }
        a.GetImage()->fill(QColor(200, 40, 0));
        b.GetImage()->fill(QColor(0, 60, 220));
    }
};

std::vector<GR_BezierPath2d> CheckerCells()
{
    static CAnimationSetObj project;
    project.SettingsChanged(24, int(kW), int(kH));
    CAnimationSetObj* previous = CAnimationSetObj::s_pAS;
    CAnimationSetObj::s_pAS = &project;
    TransitionHelper helper;
    helper.m_side = TransitionHelper::eSideB;
    helper.m_transitionData.m_type = AS_SceneTransition::eChecker;
    helper.m_progress = 0.5f;
    helper.m_renderingCase = AS_SceneTransitionRenderingInfo::eTwoScenes;
    CGraphicOps ops;
    std::vector<GR_BezierPath2d> paths;
    helper.prepareForStencilList(ops, paths);
    CAnimationSetObj::s_pAS = previous;
    return paths;
}

void BM_Storyline_CrossDissolve(benchmark::State& state)
{
    Sides sides;
    for (auto _ : state)
        benchmark::DoNotOptimize(VS_FrameRenderer::Mix(sides.main, sides.a, &sides.b, nullptr, 0.5f, nullptr, kW, kH));
}
BENCHMARK(BM_Storyline_CrossDissolve)->Unit(benchmark::kMillisecond);

void BM_Storyline_CrossDissolve_QPainter(benchmark::State& state)
{
    Sides sides;
    for (auto _ : state) {
        QPainter painter(sides.main.GetImage());
        painter.drawImage(0, 0, *sides.a.GetImage());
        painter.setOpacity(0.5);
        painter.drawImage(0, 0, *sides.b.GetImage());
    }
}
BENCHMARK(BM_Storyline_CrossDissolve_QPainter)->Unit(benchmark::kMillisecond);

void BM_Storyline_Checker(benchmark::State& state)
{
    Sides sides;
    const std::vector<GR_BezierPath2d> cells = CheckerCells();
    for (auto _ : state) {
        VS_FrameRenderer::PaintStencil(*sides.cutter.GetImage(), cells);
        benchmark::DoNotOptimize(
            VS_FrameRenderer::Mix(sides.main, sides.a, &sides.b, nullptr, 0.0f, &sides.cutter, kW, kH));
    }
    state.counters["cells"] = double(cells.size());
}
BENCHMARK(BM_Storyline_Checker)->Unit(benchmark::kMillisecond);

void BM_Storyline_Checker_QPainter(benchmark::State& state)
{
    Sides sides;
    QPainterPath clip;
    for (GR_BezierPath2d const& cell : CheckerCells()) {
        QPolygonF polygon;
        for (std::size_t i = 0; i < cell.GetPointCount(); ++i)
            polygon << QPointF((cell.GetPoint(i).x + 1) * kW * 0.5, (1 - cell.GetPoint(i).y) * kH * 0.5);
        clip.addPolygon(polygon);
    }
    for (auto _ : state) {
        QPainter painter(sides.main.GetImage());
        painter.setRenderHint(QPainter::Antialiasing);
        painter.drawImage(0, 0, *sides.a.GetImage());
        painter.setClipPath(clip);
        painter.drawImage(0, 0, *sides.b.GetImage());
    }
}
BENCHMARK(BM_Storyline_Checker_QPainter)->Unit(benchmark::kMillisecond);

// The OpenGL pair: 20,000 small triangles over the window.
struct GLScene
{
    std::unique_ptr<QGLWidget> widget;
    std::unique_ptr<VS_CanvasGLQt> canvas;
    std::vector<VS_Vector> vertices;
    std::vector<VS_RGBA> colors;

    bool Make(benchmark::State& state)
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb")) {
            state.SkipWithError("needs X11 (run frames.sh)");
            return false;
        }
        VS_FrameworkGL::Register();
        VS_Framework::CreateOpenGLFramework();
        if (!VS_FrameworkGL::CommonContextGLCreate()) {
            state.SkipWithError("no OpenGL context");
            return false;
        }
        VS_FrameworkGL* framework = VS_FrameworkGL::GetInstance();
        widget = std::make_unique<QGLWidget>(framework->GetFormat(), nullptr, framework->GetContextWidget());
        widget->resize(int(kW), int(kH));
        canvas.reset(static_cast<VS_CanvasGLQt*>(VS_CanvasGL::CreateCanvas()));
        canvas->Create(PL_Window(widget.get()));
        canvas->SetWindowPos(0, 0, kW, kH);
        VS_FrameworkGL::SetResourceFolder(QStringLiteral(CVN_SOURCE_ROOT "/Resources"));
        // Small triangles scattered over the window, as a drawing's are.
        std::mt19937 random(7);
        std::uniform_real_distribution<float> at(-1.0f, 1.0f), offset(-0.02f, 0.02f);
        for (int k = 0; k < 20000; ++k) {
            const float x = at(random), y = at(random);
            for (int corner = 0; corner < 3; ++corner) {
                vertices.emplace_back(x + offset(random), y + offset(random), 0.0f);
                colors.emplace_back(std::uint8_t(k), std::uint8_t(k >> 3), 200, 255);
            }
        }
        return true;
    }
};

void BM_GL_CachedVertexBuffers(benchmark::State& state)
{
    GLScene scene;
    if (!scene.Make(state))
        return;
    for (auto _ : state) {
        scene.canvas->BeginDraw(true, true, false);
        scene.canvas->setVBOArrays(900, unsigned(scene.vertices.size()), scene.vertices.data(), scene.colors.data(),
                                   nullptr);
        scene.canvas->RenderVertices(VS_CanvasObjBuilder::kTriangleList, unsigned(scene.vertices.size()), 0, nullptr,
                                     nullptr);
        scene.canvas->clearVBOArrays();
        glFinish();
        scene.canvas->EndDraw(false);
    }
}
BENCHMARK(BM_GL_CachedVertexBuffers)->Unit(benchmark::kMillisecond);

void BM_GL_BareDrawArrays(benchmark::State& state)
{
    GLScene scene;
    if (!scene.Make(state))
        return;
    VS_FrameworkGL::Functions const& gl = VS_FrameworkGL::GetInstance()->GetFunctions();
    scene.widget->makeCurrent();
    GLuint buffers[2];
    gl.genBuffers(2, buffers);
    gl.bindBuffer(GL_ARRAY_BUFFER, buffers[0]);
    gl.bufferData(GL_ARRAY_BUFFER, GLsizeiptr(scene.vertices.size() * 12), scene.vertices.data(), GL_STATIC_DRAW);
    gl.bindBuffer(GL_ARRAY_BUFFER, buffers[1]);
    gl.bufferData(GL_ARRAY_BUFFER, GLsizeiptr(scene.colors.size() * 4), scene.colors.data(), GL_STATIC_DRAW);
    glViewport(0, 0, kW, kH);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    gl.bindBuffer(GL_ARRAY_BUFFER, buffers[0]);
    glVertexPointer(3, GL_FLOAT, 0, nullptr);
    gl.bindBuffer(GL_ARRAY_BUFFER, buffers[1]);
    glColorPointer(4, GL_UNSIGNED_BYTE, 0, nullptr);
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT);
        glDrawArrays(GL_TRIANGLES, 0, GLsizei(scene.vertices.size()));
        glFinish();
    }
    gl.bindBuffer(GL_ARRAY_BUFFER, 0);
    gl.deleteBuffers(2, buffers);
}
BENCHMARK(BM_GL_BareDrawArrays)->Unit(benchmark::kMillisecond);

// The scene frame: 20 layers, each a drawing of 200 strokes and 40 filled
// boxes, two of them gradient-filled, spread over the camera's frame.
constexpr int kSceneLayers = 20, kLayerStrokes = 200, kLayerRegions = 40, kLayerGradients = 2;
// Model units per pixel of a 1280 x 720 camera frame (5120 units across).
constexpr double kUnitsPerPixel = 4.0;

const CM_Rgba kSceneSolids[] = {{200, 40, 0, 255}, {0, 60, 220, 255}, {30, 160, 60, 255},
                                {240, 200, 0, 255}, {120, 0, 160, 255}, {20, 20, 20, 255}};
const CM_Rgba kSceneGradients[][2] = {{{0, 0, 255, 255}, {255, 255, 0, 255}}, {{255, 0, 0, 255}, {0, 255, 255, 255}}};

struct SceneLayerShapes
{
    struct Region
    {
        GR_Box2d box;
        int colour; // into the solids, or the gradients when gradient is set
        bool gradient;
    };
    struct Line
    {
        GR_Point2d points[4];
        int colour;
        int thickness; // half the width, in model units
    };
    std::vector<Region> regions;
    std::vector<Line> lines;
};

std::vector<SceneLayerShapes> SceneShapes()
{
    std::vector<SceneLayerShapes> layers(kSceneLayers);
    for (int l = 0; l < kSceneLayers; ++l) {
        std::mt19937 random(unsigned(1000 + l));
        std::uniform_real_distribution<double> x(-2300, 2300), y(-1300, 1300), half(40, 200), step(-150, 150);
        std::uniform_int_distribution<int> colour(0, 5), thickness(8, 24);
        for (int r = 0; r < kLayerRegions; ++r) {
            const double cx = x(random), cy = y(random), hx = half(random), hy = half(random);
            const bool gradient = r < kLayerGradients;
            layers[std::size_t(l)].regions.push_back(
                {GR_Box2d(GR_Point2d(cx - hx, cy - hy), GR_Point2d(cx + hx, cy + hy)), gradient ? r : colour(random),
                 gradient});
        }
        for (int s = 0; s < kLayerStrokes; ++s) {
            SceneLayerShapes::Line line;
            line.points[0] = GR_Point2d(x(random), y(random));
            for (int k = 1; k < 4; ++k)
                line.points[k] = GR_Point2d(line.points[k - 1].x + step(random), line.points[k - 1].y + step(random));
            line.colour = colour(random);
            line.thickness = thickness(random);
            layers[std::size_t(l)].lines.push_back(line);
        }
    }
    return layers;
}

// The project holding the scene, a 1280 x 720 camera and the layers as
// vector levels, back to front.
struct SceneFrame
{
    CAnimationSetObj project;
    CDopeSheetObj* scene = nullptr;
    SceneFrame()
    {
        scene = project.GetDopeSheetCount() > 0 ? project.GetDopeSheetAt(0) : project.AddDopeSheet(UT_String("scene"));
        scene->AddDefaultCamera(int(kW), int(kH));
        scene->SetBackgroundColor(VS_RGBA(255, 255, 255, 255));
        CM_Palette& palette = SceneTests::PaletteOf(project);
        std::vector<CM_ColorId_t> solids, gradients;
        long long id = 8001;
        for (CM_Rgba const& c : kSceneSolids)
            solids.push_back(SceneTests::AddColour(palette, id++, c));
        for (auto const& g : kSceneGradients)
            gradients.push_back(SceneTests::AddColour(palette, id++, g[0], CM_Color::eLinearGradient, g[1]));
        int z = 0;
        for (SceneLayerShapes const& layer : SceneShapes()) {
            GR_VectorDrawingObj* drawing = SceneTests::NewDrawing();
            for (auto const& region : layer.regions)
                SceneTests::AddFilledBox(*drawing, region.box,
                                         region.gradient ? gradients[std::size_t(region.colour)]
                                                         : solids[std::size_t(region.colour)],
                                         region.gradient);
            for (auto const& line : layer.lines)
                SceneTests::AddStroke(*drawing, line.points, 4, solids[std::size_t(line.colour)], line.thickness);
            SceneTests::AddDrawnLevel(*scene, UT_String("layer " + std::to_string(z)), drawing, double(z), 48);
            ++z;
        }
    }
};

// The export settings of the software renderer.
struct SceneFrameTarget
{
    SR_BitMapCanvasQImage canvas;
    SR_BitMapRenderer adaptor{true, true, true, true, true, true, false};
    VS_FrameRenderer renderer;
    explicit SceneFrameTarget(SceneFrame& frame)
    {
        renderer.Setup(true, kW, kH, &canvas, nullptr, &adaptor, 32);
        renderer.SetRenderScene(frame.scene);
    }
};

void BM_Scene_Frame_20_Layers(benchmark::State& state)
{
    SceneFrame frame;
    SceneFrameTarget target(frame);
    int f = 0;
    for (auto _ : state) {
        if (!target.renderer.Render(f, nullptr, nullptr)) {
            state.SkipWithError("the frame did not render");
            return;
        }
        f = (f + 1) % 48;
    }
    state.counters["strokes"] = double(kSceneLayers * kLayerStrokes);
    state.counters["regions"] = double(kSceneLayers * kLayerRegions);
}
BENCHMARK(BM_Scene_Frame_20_Layers)->Unit(benchmark::kMillisecond);

// Model units to the peer's units (60 pixels each, y up, centred).
double SifUnits(double modelUnits)
{
    return modelUnits / kUnitsPerPixel / 60.0;
}

void WriteSifColour(std::ostream& out, CM_Rgba const& c)
{
    out << "<color><r>" << c.Red() / 255.0 << "</r><g>" << c.Green() / 255.0 << "</g><b>" << c.Blue() / 255.0 << "</b><a>"
        << c.Alpha() / 255.0 << "</a></color>";
}

void WriteSifVector(std::ostream& out, GR_Point2d const& p)
{
    out << "<vector><x>" << SifUnits(p.x) << "</x><y>" << SifUnits(p.y) << "</y></vector>";
}

void WriteSifBox(std::ostream& out, GR_Box2d const& box, CM_Rgba const& colour)
{
    out << "<layer type=\"polygon\" active=\"true\" version=\"0.1\"><param name=\"color\">";
    WriteSifColour(out, colour);
    out << "</param><param name=\"vector_list\"><dynamic_list type=\"vector\">";
    const GR_Point2d corners[] = {box.m_min, {box.m_max.x, box.m_min.y}, box.m_max, {box.m_min.x, box.m_max.y}};
    for (GR_Point2d const& p : corners) {
        out << "<entry>";
        WriteSifVector(out, p);
        out << "</entry>";
    }
    out << "</dynamic_list></param></layer>\n";
}

// The same layers as one group each; a gradient region is its box with the
// gradient laid onto it.
bool WriteSceneSif(std::string const& path)
{
    std::ofstream out(path);
    const double halfW = SifUnits(kW * kUnitsPerPixel / 2), halfH = SifUnits(kH * kUnitsPerPixel / 2);
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<canvas version=\"1.0\" width=\"" << kW
        << "\" height=\"" << kH << "\" xres=\"2834.645669\" yres=\"2834.645669\" view-box=\"" << -halfW << " "
        << halfH << " " << halfW << " " << -halfH
        << "\" antialias=\"1\" fps=\"24\" begin-time=\"0f\" end-time=\"47f\" bgcolor=\"1 1 1 1\">\n";
    for (SceneLayerShapes const& layer : SceneShapes()) {
        out << "<layer type=\"group\" active=\"true\" version=\"0.3\"><param name=\"canvas\"><canvas>\n";
        for (auto const& region : layer.regions) {
            if (!region.gradient) {
                WriteSifBox(out, region.box, kSceneSolids[region.colour]);
                continue;
            }
            out << "<layer type=\"group\" active=\"true\" version=\"0.3\"><param name=\"canvas\"><canvas>\n";
            WriteSifBox(out, region.box, CM_Rgba(0, 0, 0, 255));
            out << "<layer type=\"linear_gradient\" active=\"true\" version=\"0.0\">"
                << "<param name=\"blend_method\"><integer value=\"13\"/></param><param name=\"p1\">";
            WriteSifVector(out, region.box.m_min);
            out << "</param><param name=\"p2\">";
            WriteSifVector(out, GR_Point2d(region.box.m_max.x, region.box.m_min.y));
            out << "</param><param name=\"gradient\"><gradient>";
            for (int k = 0; k < 2; ++k) {
                CM_Rgba const& c = kSceneGradients[region.colour][k];
                out << "<color pos=\"" << k << "\"><r>" << c.Red() / 255.0 << "</r><g>" << c.Green() / 255.0 << "</g><b>"
                    << c.Blue() / 255.0 << "</b><a>1</a></color>";
            }
            out << "</gradient></param></layer>\n</canvas></param></layer>\n";
        }
        for (auto const& line : layer.lines) {
            out << "<layer type=\"outline\" active=\"true\" version=\"0.2\"><param name=\"color\">";
            WriteSifColour(out, kSceneSolids[line.colour]);
            out << "</param><param name=\"width\"><real value=\"" << SifUnits(2.0 * line.thickness)
                << "\"/></param><param name=\"bline\"><bline type=\"bline_point\" loop=\"false\">";
            for (GR_Point2d const& p : line.points) {
                out << "<entry><composite type=\"bline_point\"><point>";
                WriteSifVector(out, p);
                out << "</point><width><real value=\"1\"/></width><origin><real value=\"0.5\"/></origin>"
                    << "<split><bool value=\"false\"/></split><split_radius><bool value=\"true\"/></split_radius>"
                    << "<split_angle><bool value=\"false\"/></split_angle><t1><vector><x>0</x><y>0</y></vector></t1>"
                    << "<t2><vector><x>0</x><y>0</y></vector></t2></composite></entry>";
            }
            out << "</bline></param></layer>\n";
        }
        out << "</canvas></param></layer>\n";
    }
    out << "</canvas>\n";
    return bool(out);
}

// DIR/scene.sif for the peer and DIR/frame.png, our frame 0.
bool WriteScene(std::string const& folder)
{
    SceneFrame frame;
    SceneFrameTarget target(frame);
    if (!WriteSceneSif(folder + "/scene.sif") || !target.renderer.Render(0, nullptr, nullptr))
        return false;
    return target.canvas.GetImage()->save(QString::fromStdString(folder + "/frame.png"));
}

const std::vector<std::pair<std::string, std::string>> g_framePairs = {
    {"BM_Storyline_CrossDissolve", "BM_Storyline_CrossDissolve_QPainter"},
    {"BM_Storyline_Checker", "BM_Storyline_Checker_QPainter"},
    {"BM_GL_CachedVertexBuffers", "BM_GL_BareDrawArrays"},
};

} // namespace

int main(int argc, char** argv)
{
    constexpr char kWrite[] = "--write-scene=";
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], kWrite, sizeof kWrite - 1) == 0) {
            int one = 1;
            QApplication application(one, argv);
            const bool written = WriteScene(argv[i] + sizeof kWrite - 1);
            std::fprintf(written ? stdout : stderr, written ? "scene written\n" : "the scene was not written\n");
            return written ? 0 : 1;
        }
    return BenchMainWithRatios(argc, argv, g_framePairs);
}
