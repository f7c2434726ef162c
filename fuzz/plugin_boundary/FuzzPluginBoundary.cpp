// The host side of the import plug-in boundary, as a faulty plug-in would
// use it: the bytes become a sequence of drawing-factory and palette-manager
// calls with arbitrary arguments and handles (ones handed out, stale ones
// and made-up ones) against the real factory and a real project. What was
// delivered is then placed in the scene and undone: nothing may crash, and
// undo gives the scene back as it was.

#include "Service/DragDrop/Drops/DD_CellDrops.h"
#include "Service/Import/IM_DrawingFactoryImpl.h"
#include "Service/Import/IM_FrameworkImpl.h"
#include "Service/Import/IM_PaletteManagerImpl.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "TestSupport/Scene/ProjectHarness.h"

#include "fuzz/FuzzSupport.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// Turns the input into arguments. Past the end it yields zeros, so a call that has begun always
// gets all its arguments, and the step loop asks Done only between calls.
class Bytes
{
public:
    Bytes(const std::uint8_t* data, std::size_t size)
        : m_data(data)
        , m_size(size)
    {}
    bool Done() const { return m_at >= m_size; }
    std::uint8_t Byte() { return m_at < m_size ? m_data[m_at++] : 0; }
    // Two bytes give a value from -2048 to 2047, so counts, indices and coordinates can be
    // negative. Float stretches this to -7168 up to 7164.5.
    int Int() { return int(std::int8_t(Byte())) * 16 + Byte() % 16; }
    float Float() { return float(Int()) * 3.5f; }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_at = 0;
};

// A handle from the pool: one handed out, a made-up one or none.
template <typename T>
T* Pick(Bytes& in, const std::vector<T*>& pool)
{
    // Made-up handles point into this static array: a valid address that outlives the run but is
    // never an object the host handed out.
    static int junk[16];
    const std::uint8_t b = in.Byte();
    if (b % 5 == 0)
        return nullptr;
    // One byte decides both the kind of handle and the entry. 5 gives null, 6 gives junk[6], and 7
    // with three handles in the pool gives pool[1]. An empty pool falls back to junk unless null
    // was chosen.
    if (b % 5 == 1 || pool.empty())
        return reinterpret_cast<T*>(&junk[b % 16]);
    return pool[b % pool.size()];
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > 4096)
        return 0;
    // There is no separate initialise function here, so this setup runs for every input and has to
    // bear being repeated.
    CvnFuzz::EnsureApplication();
    DD_InstallCellDrops();
    std::unique_ptr<CAnimationSetObj> project = SceneTests::BuildProject("scene Main\nvector V: _ _");
    // The global pointer does not own the project. It is set before anything is delivered and
    // cleared at the end, before the project is destroyed.
    CAnimationSetObj::s_pAS = project.get();
    CDopeSheetObj* scene = SceneTests::SceneNamed(*project, "Main");
    IM_FrameworkImpl framework;
    framework.SetCurrentProject(project.get());
    IM_PaletteManagerImpl palettes(framework);
    // The palette manager works with the local framework, while other code can reach the global
    // instance; both must name the same project.
    IM_FrameworkImpl::GetInstance()->SetCurrentProject(project.get());
    // Taken before the first factory or palette call, so the comparison at the end also covers
    // palettes and colours added along the way.
    const std::string before = SceneTests::Digest(*project);

    Bytes in(data, size);
    {
        // The factory lives in this inner block: its pages are placed while it exists, and it is
        // gone before the scene is compared with its first digest.
        IM_DrawingFactoryImpl factory(in.Byte() & 1, nullptr);
        // The pools keep whatever the host returned, null included, and nothing is ever removed.
        // Handles from a drawing already ended can therefore come back in later calls; this is
        // where stale handles come from.
        std::vector<SDK_LayerID*> layers;
        std::vector<SDK_StrokeID*> strokes;
        std::vector<SDK_ShaderID*> shaders;
        std::vector<SDK_ColorID*> colours;
        std::vector<SDK_Palette*> pals;
        // These sizes belong to case 7: a stroke has at most 16 ends (the count is taken modulo
        // 17), and each end is held below 64.
        std::vector<SDK_Point> points(64);
        std::vector<int> ends(16);
        unsigned short name[8] = {'L', 'a', 'y', 'e', 'r', 0, 0, 0};
        // A step reads at least two bytes, the side and the operation, even when the operation has
        // no use for a side. The bytes 0, 2 are thus a plain BeginLayer. The cap of 400 bounds the
        // work for long inputs.
        for (int step = 0; step < 400 && !in.Done(); ++step) {
            const auto side = SDK_DrawingFactory::StrokeSide(in.Byte() % 3);
            SDK_Matrix2x3 matrix;
            switch (in.Byte() % 30) {
            case 0: factory.BeginDrawing(); break;
            case 1: factory.EndDrawing(in.Byte() & 1 ? name : nullptr); break;
            case 2: factory.BeginLayer(); break;
            case 3: factory.EndLayer(name); break;
            case 4: factory.beginOperations(); break;
            case 5: factory.endOperations(); break;
            case 6: layers.push_back(factory.createLayerAbove(in.Byte())); break;
            case 7: {
                const int count = in.Byte() % 17;
                // Ends fall between -69 and 69 and need not rise. Those of 64 and more become 63
                // below, while negative ones are passed on as they are.
                for (int i = 0; i < count; ++i)
                    ends[std::size_t(i)] = in.Int() % 70;
                // All 64 points are filled whatever the count, which takes 256 bytes. A shorter
                // input leaves the remaining coordinates at zero and ends the loop after this
                // step.
                for (SDK_Point& p : points)
                    p = SDK_Point{in.Float(), in.Float()};
                // Ends past the points are the importer's fault: keep them inside the array.
                for (int i = 0; i < count; ++i)
                    if (ends[std::size_t(i)] >= int(points.size()))
                        ends[std::size_t(i)] = int(points.size()) - 1;
                strokes.push_back(factory.AddStroke(Pick(in, layers), count, ends.data(), points.data()));
                break;
            }
            case 8: strokes.push_back(factory.copyStroke(Pick(in, layers), Pick(in, strokes))); break;
            case 9: factory.getLayerType(Pick(in, layers)); break;
            case 10: layers.push_back(factory.getDrawingLayer(in.Int())); break;
            case 11: strokes.push_back(factory.getFirstStroke(Pick(in, layers))); break;
            case 12: strokes.push_back(factory.getNextStroke(Pick(in, layers), Pick(in, strokes))); break;
            case 13: shaders.push_back(factory.createShaderWith(Pick(in, colours))); break;
            // The colour pool also holds gradient handles, stored by the default case, so the cast
            // can hand over a real gradient or a plain colour posing as one.
            case 14: shaders.push_back(factory.createShaderWith(reinterpret_cast<SDK_GradientID*>(Pick(in, colours)), matrix)); break;
            case 15: shaders.push_back(factory.createEraser()); break;
            case 16: factory.changeLineStyle(Pick(in, strokes), SDK_DrawingFactory::StrokeStyle(in.Byte() % 7)); break;
            case 17: factory.setShader(Pick(in, strokes), side, Pick(in, shaders)); break;
            case 18: factory.getStrokeData(Pick(in, strokes)); break;
            case 19: strokes.push_back(factory.InsertStroke(Pick(in, layers))); break;
            case 20: factory.setCurrentShader(side, Pick(in, shaders)); break;
            case 21: factory.clearStrokeData(); break;
            case 22: factory.AppendPoint(SDK_Point{in.Float(), in.Float()}, in.Byte() & 1); break;
            case 23: factory.closePath(); break;
            case 24: factory.SetCurrentColor(side, Pick(in, colours)); break;
            case 25: factory.SetCurrentStrokeStyle(SDK_DrawingFactory::StrokeStyle(in.Byte() % 7)); break;
            case 26: factory.SetCurrentStrokeWidth(in.Float()); break;
            case 27: pals.push_back(in.Byte() & 1 ? palettes.FindOrAddPalette("P") : palettes.AddPalette("Q")); break;
            case 28: {
                SDK_RGBA_Base<unsigned char> c;
                c.r = in.Byte(), c.g = in.Byte(), c.b = in.Byte(), c.a = in.Byte();
                colours.push_back(in.Byte() & 1 ? palettes.FindOrAddColor(Pick(in, pals), c)
                                                : palettes.AddColor(Pick(in, pals), c));
                break;
            }
            default: {
                // Reached for 29 only. The count can be negative or far above kMaxStops, and the
                // positions run from about -71.7 to 71.6 instead of staying between 0 and 1.
                SDK_Gradient g;
                g.type = in.Byte();
                g.count = in.Int();
                for (int i = 0; i < SDK_Gradient::kMaxStops; ++i)
                    g.positions[i] = in.Float() / 100.0f;
                colours.push_back(reinterpret_cast<SDK_ColorID*>(palettes.FindOrAddGradient(Pick(in, pals), g)));
                const SDK_RGBA_Base<unsigned char> pixels[4] = {};
                // At most the four pixels given; sizes at or below zero too.
                palettes.AddTexture(Pick(in, pals), int(in.Byte() % 5) - 2, int(in.Byte() % 5) - 2, pixels, true);
                break;
            }
            }
            // Asked after every step, so the queries meet the factory in each state: before a
            // drawing, inside an open layer, after a failed call.
            factory.getModelBox();
            factory.getNumLayer();
        }
        // Closes a drawing that the input left open. If the input already ended it, or never began
        // one, this is one more call out of turn.
        factory.EndDrawing(name);
        UT_UndoRedoManager& undo = *project->GetUndoRedoManager();
        // The placement happens between opening and closing this mark, at the first frame of the
        // scene's one column.
        undo.OpenUndoMark();
        AS_CellIterator cursor(scene, scene->GetSPCompositionOrder());
        cursor.SetSelection(AS_COVisIdx::eGroup1, 0, 0, 0, 0);
        cursor.SetCurrentPos(0, AS_COVisIdx(AS_COVisIdx::eGroup1, 0));
        IM_DrawingFactoryImpl::InsertDrawings(project.get(), cursor, factory.GetPages());
        palettes.ResetUndoRedo();
        undo.CloseUndoMark(UT_String("Import"));
        // Undoes until nothing is left, not just once, so that steps recorded outside the Import
        // mark are taken back too.
        while (undo.Undo()) {
        }
    }
    if (SceneTests::Digest(*project) != before)
        CvnFuzz::Fail("undo did not give the scene back:\n" + before + "\n---\n" + SceneTests::Digest(*project));
    // Both globals are cleared while the project still exists; it is freed on return, and the next
    // input builds a new one.
    IM_FrameworkImpl::GetInstance()->SetCurrentProject(nullptr);
    CAnimationSetObj::s_pAS = nullptr;
    return 0;
}

extern "C" int CvnFuzzWriteSeeds(const char* folder)
{
    const std::string dir = folder;
    // BeginDrawing, a palette and a colour, a layer, a stroke, EndDrawing.
    const std::uint8_t square[] = {1, 0, 0,  0, 27, 1, 0, 28, 255, 0, 0, 255, 1, 2, 0, 24, 2, 0, 4, 0, 6, 0,
                                   0, 7, 5, 0, 0, 0, 1, 0, 2, 0, 3, 0, 4, 2, 0, 5, 0, 1, 1};
    CvnFuzz::WriteFile(dir + "/square", square, sizeof square);
    // After the factory flag: BeginDrawing, BeginLayer, beginOperations, a created layer and a
    // stroke inserted into it (handle byte 2 picks the pool's only entry), endOperations and
    // EndLayer. A second BeginLayer with another created layer follows, then EndLayer and a named
    // EndDrawing.
    const std::uint8_t layers[] = {1, 0, 0, 0, 2, 0, 4, 0, 6, 0, 0, 19, 2, 0, 5, 0, 3, 0, 2, 0, 6, 0, 0, 3, 0, 1, 1};
    CvnFuzz::WriteFile(dir + "/layers", layers, sizeof layers);
    return 0;
}
