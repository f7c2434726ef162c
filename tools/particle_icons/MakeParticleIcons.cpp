// Writes the particle effect panel's type and preset icons by rendering each
// type's default settings and each preset off-screen with the program's own
// frame renderer: frame 30 of a one-block effect, 48 x 36 for a preset and
// 32 x 24 for a type (with an "_active" variant framed in the panel's
// highlight). The sprites come from the resource folder given.
//
//   make_particle_icons <resource folder>

#include "Platform/Bundle/PLT_Bundle.h"
#include "Service/Canvas/Offscreen/VS_FrameRenderer.h"
#include "Service/Canvas/Software/Renderer/SR_BitMapRenderer.h"
#include "Service/Canvas/Software/SR_BitMapCanvas.h"
#include "Service/Commands/DC_EffectCommands.h"
#include "Service/Effects/FX_Factory.h"
#include "Service/Effects/Particles/FX_WeatherEffect.h"
#include "Service/Scene/AS_EffectLevel.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QStandardPaths>

#include <cstdio>
#include <memory>
#include <string>

namespace {

constexpr int kFrame = 30;

// One frame of the type at the preset (-1: the type's defaults).
QImage Render(int type, int preset, int width, int height)
{
    // The project lives only for this call. The renderer, canvas and adaptor are declared later,
    // so they are destroyed before it.
    auto project = std::make_unique<CAnimationSetObj>();
    // The scene, camera and renderer all use four times the icon size: a 48 x 36 preset is drawn
    // at 192 x 144, a 32 x 24 type at 128 x 96. Keep the three in step.
    project->SettingsChanged(24, width * 4, height * 4);
    CAnimationSetObj::s_pAS = project.get();
    CDopeSheetObj* scene =
        project->GetDopeSheetCount() == 1 ? project->GetDopeSheetAt(0) : project->AddDopeSheet(UT_String("S"));
    scene->AddDefaultCamera(width * 4, height * 4);
    scene->SetBackgroundColor(VS_RGBA(255, 255, 255, 0));
    // Types 0 to 5 are created as nature effects, higher ones as blockbuster effects.
    const int kind = type > 5 ? FX_Factory::eBlockbusterParticles : FX_Factory::eNatureParticles;
    DC_CreateEffectCommand create(project.get(), false, UT_String("Icon"), 1, kind,
                                  AS_COVisIdx(AS_COVisIdx::eGroup3, 0), scene->GetId());
    // The object that Execute returns is not needed here, so it is deleted at once.
    delete create.Execute();
    // The effect is found again by walking the scene's levels. Levels that hold no weather effect,
    // such as the camera's, fail the casts and are passed over.
    AS_SPCompositionOrder& order = *scene->GetSPCompositionOrder();
    for (int i = 0; i < order.GetSize(); ++i)
        if (auto* level = dynamic_cast<AS_EffectLevel*>(scene->GetLevelPtr(order.GetLevelId(i))))
            if (auto* effect = dynamic_cast<FX_WeatherEffect*>(level->GetEffect())) {
                effect->setWeatherType(0, type);
                if (preset >= 0)
                    effect->setPrecookedValueforFrame(0, preset);
                else
                    effect->resetDefaultValueForFrame(0);
            }
    SR_BitMapCanvasQImage canvas;
    SR_BitMapRenderer adaptor(true, true, false, false, true, true, false);
    VS_FrameRenderer renderer;
    renderer.Setup(true, unsigned(width * 4), unsigned(height * 4), &canvas, nullptr, &adaptor, 32);
    renderer.SetRenderScene(scene);
    QImage image;
    // If rendering fails, the image stays null, and Save turns that into an error for main.
    if (renderer.Render(kFrame, nullptr, nullptr) && canvas.GetImage())
        image = canvas.GetImage()->convertToFormat(QImage::Format_ARGB32);
    // The global pointer is cleared while the project still exists, so it does not outlive it. The
    // next call sets its own.
    CAnimationSetObj::s_pAS = nullptr;
    // Drawn four times larger and reduced: smooth edges at icon size.
    return image.isNull() ? image : image.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// A null image counts as a failure. The result of mkpath is not checked, because a missing folder
// makes the save fail anyway.
bool Save(const QImage& image, const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    return !image.isNull() && image.save(path, "PNG");
}

// Painting detaches the copy from the shared pixels, so the caller's plain icon keeps no frame.
QImage Framed(const QImage& image)
{
    QImage out = image;
    QPainter p(&out);
    p.setPen(QPen(QColor(255, 170, 0), 2));
    // The pen is 2 wide and centred on the rectangle. At 32 x 24 the rectangle runs from (1, 1) to
    // (31, 23), so the stroke covers exactly the outer two pixels on each side.
    p.drawRect(QRectF(1, 1, out.width() - 2, out.height() - 2));
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    // Test mode moves Qt's standard paths to separate locations, so a run stays away from the
    // user's own settings.
    QStandardPaths::setTestModeEnabled(true);
    // This must come before the QGuiApplication, which picks its platform when constructed. With
    // "offscreen" no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: make_particle_icons <resource folder>\n");
        return 2;
    }
    // The closing slash matters: icon names are appended to this string directly.
    const QString root = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath() + "/";
    PLT_Bundle::SetResourceFolder(root.toStdU16String());
    FX_InstallParticleEffects();
    int written = 0;
    for (int type = 0; type < FX_WeatherEffect::kTypeCount; ++type) {
        // The type button's icon and its active variant.
        const QImage small = Render(type, -1, 32, 24);
        const QString base = root + QString::fromLatin1(FX_WeatherEffect::getIconBaseName(type));
        const QString stem = base.left(base.lastIndexOf('.'));
        // The test stops at the first failure, so Framed is not reached with a null image.
        if (!Save(small, stem + ".png") || !Save(Framed(small), stem + "_active.png")) {
            std::fprintf(stderr, "cannot write the icon of type %d\n", type);
            return 1;
        }
        written += 2;
        // Preset -1 is asked for as well: if it has an icon name, the defaults are rendered at the
        // preset size. Presets with an empty name are skipped and not counted.
        for (int preset = -1; preset < FX_WeatherPresetCount(type); ++preset) {
            const std::string name = FX_WeatherEffect::getPrecookedIconName(type, preset);
            if (name.empty())
                continue;
            if (!Save(Render(type, preset, 48, 36), root + QString::fromStdString(name))) {
                std::fprintf(stderr, "cannot write %s\n", name.c_str());
                return 1;
            }
            ++written;
        }
    }
    std::printf("%d icons\n", written);
    return 0;
}
