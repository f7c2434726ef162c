// The catalogue selector, each beside a peer on the same data:
// - a selection in a strip of 50 libraries (ring layout, repaint of every
//   button) beside a QGraphicsView moving 50 pixmap items to the same
//   positions, scales and opacities and painting them;
// - the covers of 20 libraries (the first template's picture framed into
//   the frame picture) beside QPainter composing the same frame and scaled
//   picture (the floor);
// - the library panel built from its form and attached to a project with 20
//   libraries, beside loading the same form through the widget factory
//   alone (the floor).
#include "GUI/Templates/QV_CategoriesSelector.h"
#include "GUI/Templates/QV_RightListCtrl.h"
#include "GUI/Templates/QV_Frame.h"
#include "GUI/Templates/QV_LeftTreeCtrl.h"
#include "GUI/Widgets/UI_WidgetFactory.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "GUI/Windows/Commands/GUT_ConfigGUI.h"
#include "Service/UtilitiesSrv/UT_Config.h"
#include "Platform/Bundle/PLT_Bundle.h"
#include "Service/Persistence/CDatabaseManager.h"
#include "Service/Templates/QV_CatalogRootNode.h"
#include "Service/Templates/QV_TemplateLibrary.h"
#include "Service/Templates/QV_TemplateMgr.h"
#include "Service/Templates/QV_TemplateNodes.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"
#include "Service/UtilitiesSrv/UT_SkinsManager.h"
#include "bench/BenchRatios.h"

#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPixmapCache>
#include <QTemporaryDir>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// The shipped GUI table: frame rectangles, framed pictures.
struct ProductGui : GUT_ConfigGUI
{
    // Both menu orders are left as the caller passed them; no benchmark here builds menus or tool
    // bars.
    void GetWindowsMenuOrder(std::list<int>&) override {}
    void GetToolBarsMenuOrder(std::list<UT_String>&) override {}
};

// Libraries in a temporary folder, each with one template whose picture
// the list finds in its cache.
struct Libraries
{
    // Prepares the program's global settings and then the libraries. With a count of 0 just the
    // settings, skin and GUI table are set up, which is how the two peer benchmarks use it.
    explicit Libraries(int count)
    {
        UT_CoreConfig::_stringConfigs[UT_ConfigCore::eTemplateExtension] = UT_String("qvx");
        PLT_Bundle::SetResourceFolder(QStringLiteral(CVN_SOURCE_ROOT "/Resources").toStdU16String());
        // A skin name that is already configured is kept; the fallback is for a run where none has
        // been set. It comes before the skins manager is initialised, as do the extension and the
        // resource folder.
        if (UT_CoreConfig::GetString(UT_ConfigCore::eDefaultSkin).empty())
            UT_CoreConfig::_stringConfigs[UT_ConfigCore::eDefaultSkin] = UT_String("Default_mac");
        UT_SkinsManager::GetInstance()->Initialize();
        // Several benchmarks in one process build a Libraries, so the table is installed by the
        // first and found by the later ones.
        if (!UT_Config<GUT_ConfigGUI>::GetInstance())
            UT_Config<GUT_ConfigGUI>::Install(std::make_unique<ProductGui>());
        QV_InstallTemplateLibrary();
        QPixmap picture(80, 80);
        picture.fill(Qt::darkGreen);
        for (int i = 0; i < count; ++i) {
            const QString name = QStringLiteral("L%1").arg(i);
            QDir(folder.path()).mkpath(name);
            // Each library has a folder of its own name, for example L3/L3.qvc inside the
            // temporary folder.
            const PL_FileSpec file(UT_String(folder.path() + "/" + name + "/" + name + ".qvc"));
            {
                // This empty root exists just to be written out. The inner block ends its life
                // before the file is opened, so the root used from then on is the one the manager
                // read back.
                QV_CatalogRootNode empty{UT_String(name)};
                CDatabaseManager::StoreTemplateRoot(file, &empty);
            }
            QV_CatalogRootNode* root =
                QV_TemplateMgr::GetInstance()->OpenGlobalRootNode(file, false, QV_TemplateMgr::eGeneralTemplates);
            // AddChild takes over the node and returns it through a more general type; the cast is
            // right because the node passed in is of exactly this type.
            auto* leaf = static_cast<QV_QuorvaneTemplate*>(root->AddChild(
                std::make_unique<QV_QuorvaneTemplate>(root, UT_String("T.qvx"), std::vector<unsigned char>{})));
            // No picture is written to disk. The cache entry is stored under the path of the
            // template with a png extension, and the list finds it only if it asks with exactly
            // that string.
            PL_FileSpec png = root->GetSavePath(leaf->GetName());
            png.SetExtension(UT_String("png"));
            QPixmapCache::insert(png.GetFilePath().ToQString(), picture);
        }
    }
    // Runs before the member folder is destroyed, so the manager lets go of the opened libraries
    // while their files still exist, and the next benchmark starts without them.
    ~Libraries() { QV_TemplateMgr::GetInstance()->Clear(); }
    QTemporaryDir folder;
};

void BM_SelectorSelection_50(benchmark::State& state)
{
    Libraries libraries(50);
    // The list and the strip refer to the same collection, which is declared first so that it
    // outlives both.
    QV_ItemCol items;
    QV_RightListCtrl list(1, items, nullptr, nullptr, nullptr, false, false);
    QV_CategoriesSelector selector(1, items, nullptr, QStringLiteral("Library"));
    // The pane is attached for the sync that fills the strip and taken away before the timing.
    selector.SetRightPane(&list);
    selector.CrtlSyncToRootNodes(false);
    selector.SetRightPane(nullptr); // the list's refresh is not the strip's cost
    // As wide as the peer's scene, so both paint a strip of 900 pixels.
    selector.resize(900, selector.height());
    QImage screen(selector.size(), QImage::Format_ARGB32_Premultiplied);
    int at = 0;
    for (auto _ : state) {
        // 7 and 50 share no factor, so the selection visits all 50 libraries before it repeats and
        // never stays where it is: 7, 14, up to 49, then 56 % 50 = 6.
        selector.setSelectedItemNdx(at = (at + 7) % 50);
        selector.render(&screen);
    }
}

void BM_GraphicsViewMove_50(benchmark::State& state)
{
    QGraphicsScene scene(0, 0, 900, 100);
    QGraphicsView view(&scene);
    view.resize(900, 100);
    QPixmap picture(72, 84);
    picture.fill(Qt::darkGreen);
    std::vector<QGraphicsPixmapItem*> items;
    for (int i = 0; i < 50; ++i)
        items.push_back(scene.addPixmap(picture));
    // Takes its size from the view, while the painting below goes through the scene straight into
    // this image.
    QImage screen(view.size(), QImage::Format_ARGB32_Premultiplied);
    int at = 0;
    for (auto _ : state) {
        at = (at + 7) % 50;
        // The same ring: half to each side, 0.85 and 0.55 per step.
        int right = 450 - 36;
        // 414 is the left edge that centres an item 72 wide in 900. Both sides are laid out
        // starting from it.
        int left = right;
        // k = 0 is the selected item at full size. Each step moves on by the scaled width cut to a
        // whole number, 72, then 61, then 52, so the first items stand at 414, 486, 547 and 599.
        for (int k = 0; k < 25; ++k) {
            QGraphicsPixmapItem* item = items[std::size_t((at + k) % 50)];
            item->setScale(std::pow(0.85, k));
            item->setOpacity(std::pow(0.55, k));
            item->setPos(right, 5);
            right += int(72 * item->scale());
        }
        // With the 25 items placed above, these 25 cover all 50 once each. A position is an item's
        // left edge, so the width and a gap of 5 are subtracted before placing: 414 - 66 = 348,
        // then 348 - 57 = 291.
        for (int k = 1; k <= 25; ++k) {
            // Adding 50 keeps the index from going negative: at 7 with k = 25 it is 32.
            QGraphicsPixmapItem* item = items[std::size_t((at - k + 50) % 50)];
            item->setScale(std::pow(0.85, k));
            item->setOpacity(std::pow(0.55, k));
            left -= int(72 * item->scale() + 5);
            item->setPos(left, 5);
        }
        QPainter painter(&screen);
        scene.render(&painter);
    }
}

void BM_SelectorCovers_20(benchmark::State& state)
{
    Libraries libraries(20);
    QV_ItemCol items;
    QV_RightListCtrl list(1, items, nullptr, nullptr, nullptr, false, false);
    QV_CategoriesSelector selector(1, items, nullptr, QStringLiteral("Library"));
    // The pane stays attached here, unlike in the selection benchmark, because the covers are made
    // from the pictures the list finds.
    selector.SetRightPane(&list);
    selector.CrtlSyncToRootNodes(false);
    for (auto _ : state)
        for (QV_CategoriesSelectorItem* item : selector.Items()) {
            // Drops the finished cover so that the update has to compose it again; otherwise the
            // later iterations could have nothing to do.
            item->ResetThumbnail();
            selector.UpdateThumbnailof(item);
        }
    // Measured only when every library got its framed cover.
    const QImage frame = selector.FramePicture().toImage();
    for (QV_CategoriesSelectorItem* item : selector.Items()) {
        const QImage cover = item->GetPixmap().toImage();
        // (38, 48) is the middle of the 44 x 53 rectangle at (16, 22) that holds the picture. A
        // cover with the bare frame's colour there has had nothing drawn into it, so its time
        // would be meaningless.
        if (!item->HasThumbnail() || cover.size() != frame.size() || cover.pixel(38, 48) == frame.pixel(38, 48))
            state.SkipWithError("a library has no cover");
    }
}

void BM_PainterCovers_20(benchmark::State& state)
{
    // The same frame picture the selector uses.
    Libraries skin(0);
    const QPixmap frame = QPixmap::fromImage(
        UT_SkinsManager::GetInstance()->LoadImage(QStringLiteral("templateBrowser/emptyCatalog.png")));
    if (frame.isNull())
        state.SkipWithError("no frame picture");
    QPixmap picture(80, 80);
    picture.fill(Qt::darkGreen);
    const QRect rect(16, 22, 44, 53);
    for (auto _ : state)
        for (int i = 0; i < 20; ++i) {
            // A deep copy, so the painting leaves the frame clean for the next cover. It is part
            // of the cost, as each cover needs its own pixels.
            QPixmap result = frame.copy();
            QPainter painter(&result);
            painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
            // Width of the part of the picture that has the rectangle's proportions: 80 * 44 / 53
            // = 66. It is centred, so (80 - 66) / 2 = 7 columns are cut at each side and the full
            // height is used. Multiplying first keeps the whole-number division from losing the
            // ratio.
            const int w = picture.height() * rect.width() / rect.height();
            painter.drawPixmap(rect, picture, QRect((picture.width() - w) / 2, 0, w, picture.height()));
            painter.drawRect(rect);
            benchmark::DoNotOptimize(result.cacheKey());
        }
}

// Relative to the resource folder. The frame takes it as it is, while BM_FormLoad puts the folder
// in front, so both load the same form.
const char* const kBrowserForm = "forms/TemplateBrowser.ui";

void BM_FrameBuild_20(benchmark::State& state)
{
    Libraries libraries(20);
    CAnimationSetObj project;
    // The program's current project is a global pointer and here it points at a local object. It
    // is set back to null after the loop, before that object goes away.
    CAnimationSetObj::s_pAS = &project;
    int shown = 0;
    for (auto _ : state) {
        QV_Frame frame(nullptr, UT_String(), UT_String(kBrowserForm), 0, {}, false, false, true);
        frame.ConnectToAnimationSet(&project);
        // Keeps the count of the last iteration for the check after the loop; a frame without a
        // tree counts as 0 and fails that check.
        shown = frame.GetTree() ? frame.GetTree()->topLevelItemCount() : 0;
        // The frame is emptied and detached from the project before its destructor runs. This
        // teardown is inside the timing, as the widget's deletion is in the peer.
        frame.ClearItemListView();
        frame.ConnectToAnimationSet(nullptr);
    }
    CAnimationSetObj::s_pAS = nullptr;
    // The project's item and one per library.
    if (shown < 20)
        state.SkipWithError("the tree does not hold the libraries");
}

void BM_FormLoad(benchmark::State& state)
{
    Libraries skin(0);
    const QString path = QStringLiteral(CVN_SOURCE_ROOT "/Resources/") + QLatin1String(kBrowserForm);
    for (auto _ : state) {
        // Opened anew each time, because loading reads the file to its end.
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            state.SkipWithError("no form");
            // After reporting an error the loop must be left by hand; the report alone does not
            // end it.
            break;
        }
        UI_WidgetFactory factory;
        // Without a parent the widget belongs to this pointer, so it is deleted at the end of each
        // iteration and forms do not pile up.
        std::unique_ptr<QWidget> form(factory.load(&file, nullptr));
        benchmark::DoNotOptimize(form.get());
    }
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::RegisterBenchmark("BM_SelectorSelection_50", BM_SelectorSelection_50)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_GraphicsViewMove_50", BM_GraphicsViewMove_50)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_SelectorCovers_20", BM_SelectorCovers_20)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_PainterCovers_20", BM_PainterCovers_20)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_FrameBuild_20", BM_FrameBuild_20)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_FormLoad", BM_FormLoad)->Unit(benchmark::kMillisecond);
    // The first name of each pair is the program's own work, the second its peer or floor.
    // Renaming a benchmark means changing it here as well.
    return BenchMainWithRatios(argc, argv,
                               {{"BM_SelectorSelection_50", "BM_GraphicsViewMove_50"},
                                {"BM_SelectorCovers_20", "BM_PainterCovers_20"},
                                {"BM_FrameBuild_20", "BM_FormLoad"}});
}
