// The colour panel's list of a 1,000-colour palette beside a QListWidget of
// 1,000 items carrying the same swatch icons: loading the palette, a full
// repaint with names and as a grid of squares, and scrolling page by page.
// Then the tint dialog's live preview on a 1,000-colour palette of three
// styles: one slider step through the panel (the palette recomputed from
// the snapshot and the list repainted) beside the same CM_Palette::Tint
// call alone. A slider step above 30 ms is felt.

#include "GUI/ColorPanels/CUI_ColorDlg.h"
#include "GUI/ColorPanels/CUI_ColorListBox.h"
#include "GUI/ColorPanels/CUI_DrawHelperQt.h"
#include "GUI/ColorPanels/CUI_TintOffsetDlg.h"
#include "GUI/Widgets/UI_WidgetFactory.h"
#include "GUI/Windows/GUT_ActionComboBox.h"
#include "Platform/Bundle/PLT_Bundle.h"
#include "Service/Color/CM_Color.h"
#include "Service/Color/CM_Palette.h"
#include "Service/Color/CM_PaletteList.h"
#include "Service/Color/CM_StylizedColor.h"
#include "Service/Color/CM_Tint.h"
#include "Service/Persistence/QUI_DocumentInterface.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/UtilitiesSrv/PL_FileSpec.h"

#include "bench/BenchRatios.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>
#include <QSlider>

#include <memory>

namespace {

// Fill makes this many colours per palette, and the load and tint benchmarks multiply it by the
// iteration count for items per second.
constexpr int kColours = 1000;
// Both list widgets and the canvas take this size, so the two sides of a pair paint the same
// number of pixels.
const QSize kListSize(240, 600);

// A palette of 1,000 solid colours in `styles` styles, each style a little
// darker than the one before.
void Fill(CM_Palette* palette, int styles)
{
    // Clones are made while the palette has no colours yet, so the loop below must give each
    // colour its entry for each added style. With styles = 3 the body runs for s = 1 and 2; with 1
    // it does not run.
    for (int s = 1; s < styles; ++s)
        palette->Clone(UT_String(QStringLiteral("Style %1").arg(s)));
    palette->SetCurrentType(0);
    const CM_StyleId first = palette->GetTypes().front().m_styleId;
    for (int i = 0; i < kColours; ++i) {
        auto* colour = new CM_Color(first, UT_String(QStringLiteral("Colour %1").arg(i)), CM_Color::eSolid, -1, false);
        // The multipliers are odd, so each channel runs through all 256 values before it repeats.
        // For i = 10 the result is 370 % 256 = 114, 910 % 256 = 142 and 130. All three channels
        // have period 256, so colour 256 equals colour 0.
        const CM_Rgba value(i * 37 % 256, i * 91 % 256, i * 13 % 256, 255);
        colour->AddColorMarker(first, CM_GradientData(0.0, value));
        for (std::size_t s = 1; s < palette->GetTypes().size(); ++s) {
            const CM_StyleId style = palette->GetTypes()[s].m_styleId;
            colour->DuplicateStyle(first, style);
            // Clearing after the duplication leaves the new style with just the darker marker
            // added next. The divisor is s + 1: a red of 114 becomes 57 in the second style and 38
            // in the third.
            colour->Clear(style);
            colour->AddColorMarker(style, CM_GradientData(0.0, CM_Rgba(value.Red() / (s + 1), value.Green() / (s + 1),
                                                                       value.Blue() / (s + 1), 255)));
        }
        // The colour is handed over by raw pointer once its markers for all styles are in place;
        // nothing here deletes it.
        palette->AddColor(colour);
    }
}

// Holds one palette and the two widgets that show it. Members are destroyed in reverse order, so
// the widgets go before the list they were filled from.
struct ListFixture
{
    CM_PaletteList list;
    // Initialised through the list member, which must therefore stay declared above it. The
    // pointer is borrowed from the list.
    CM_Palette* palette = list.CreateNewPalette(UT_String("Big"), UT_String("Default"));
    CUI_ColorListBox ours{nullptr, "colorListBox"};
    QListWidget peer;
    std::vector<QIcon> icons;
    QImage canvas{kListSize, QImage::Format_ARGB32_Premultiplied};

    ListFixture()
    {
        Fill(palette, 1);
        // Swatches are drawn once here, so loading the peer later costs no drawing. They are
        // stored in the order of GetColorList, which LoadPeer relies on to match icon and colour
        // by index.
        for (CM_BaseColorObj const* colour : palette->GetColorList()) {
            QPixmap swatch(14, 15);
            QPainter painter(&swatch);
            CUI_DrawHelperQt::DrawColorRect(QRect(0, 0, 14, 15), painter,
                                            list.GetColor(AS_NoDopeSheetId, colour->GetColorId()), false);
            icons.push_back(QIcon(swatch));
        }
        for (QListWidget* widget : {static_cast<QListWidget*>(&ours), &peer}) {
            widget->resize(kListSize);
            widget->show();
        }
        // Lets Qt measure one item and reuse its size for the rest, which spares the peer a size
        // query per item.
        peer.setUniformItemSizes(true);
        // Handles the show and resize events now, so that they don't fall into the first timed
        // pass.
        QApplication::processEvents();
    }
    void LoadOurs() { ours.SetPalette(&list, CM_ColorId_t(palette->GetId())); }
    void LoadPeer()
    {
        // Deletes the items of the previous load; without it each pass would add another 1,000.
        // Each new item then inserts itself into the peer, which owns it.
        peer.clear();
        int i = 0;
        for (CM_BaseColorObj const* colour : palette->GetColorList())
            new QListWidgetItem(icons[std::size_t(i++)], colour->GetName().ToQString(), &peer);
    }
    // Switches both widgets, whichever one is to be timed. Call it after LoadPeer: it edits the
    // items that exist, and a later load would bring the names back.
    void ShowNames(bool names)
    {
        ours.ShowText(names);
        peer.setViewMode(names ? QListView::ListMode : QListView::IconMode);
        peer.setIconSize(QSize(14, 15));
        // An empty size turns the grid off. With 16-pixel cells at most 240 / 16 = 15 squares fit
        // in a row, so 1,000 colours need at least 67 rows, or 1,072 pixels, and still overflow
        // the 600-pixel height.
        peer.setGridSize(names ? QSize() : QSize(16, 16));
        for (int i = 0; i < peer.count(); ++i)
            peer.item(i)->setText(names ? palette->GetColorList()[std::size_t(i)]->GetName().ToQString() : QString());
        // Lets the views finish postponed layout work before a caller starts timing.
        QApplication::processEvents();
    }
    void Paint(QListWidget& widget)
    {
        // Draws synchronously into the image, with no need for the event loop or the screen.
        widget.render(&canvas);
        benchmark::DoNotOptimize(canvas.constBits());
    }
};

ListFixture& Lists()
{
    // Built on the first call instead of before main, since widgets need a QApplication first. All
    // list benchmarks share this object and inherit the state the previous one left, so each sets
    // up the contents and mode it depends on.
    static ListFixture lists;
    return lists;
}

void BM_ColourList_Load_Ours(benchmark::State& state)
{
    ListFixture& f = Lists();
    for (auto _ : state)
        f.LoadOurs();
    state.SetItemsProcessed(state.iterations() * kColours);
}

void BM_ColourList_Load_QListWidget(benchmark::State& state)
{
    ListFixture& f = Lists();
    for (auto _ : state)
        f.LoadPeer();
    state.SetItemsProcessed(state.iterations() * kColours);
}

// Argument: 1 names shown, 0 the grid.
void BM_ColourList_Repaint_Ours(benchmark::State& state)
{
    ListFixture& f = Lists();
    // Both widgets are loaded even though one is timed, because ShowNames works on both.
    f.LoadOurs();
    f.LoadPeer();
    f.ShowNames(state.range(0) != 0);
    for (auto _ : state)
        f.Paint(f.ours);
}

void BM_ColourList_Repaint_QListWidget(benchmark::State& state)
{
    ListFixture& f = Lists();
    f.LoadOurs();
    f.LoadPeer();
    f.ShowNames(state.range(0) != 0);
    for (auto _ : state)
        f.Paint(f.peer);
}

// From the top to the bottom and back, a page at a time, painting each page.
void ScrollPages(ListFixture& f, QListWidget& widget)
{
    QScrollBar* bar = widget.verticalScrollBar();
    bar->setValue(bar->minimum());
    // The action stops at the maximum, so the loop ends. With a range of 2.5 page steps it paints
    // three times, the last after a shorter move; if everything fits, minimum equals maximum and
    // nothing is painted.
    while (bar->value() < bar->maximum()) {
        bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
        f.Paint(widget);
    }
}

void BM_ColourList_ScrollPages_Ours(benchmark::State& state)
{
    ListFixture& f = Lists();
    f.LoadOurs();
    f.LoadPeer();
    f.ShowNames(true);
    for (auto _ : state)
        ScrollPages(f, f.ours);
}

void BM_ColourList_ScrollPages_QListWidget(benchmark::State& state)
{
    ListFixture& f = Lists();
    f.LoadOurs();
    f.LoadPeer();
    f.ShowNames(true);
    for (auto _ : state)
        ScrollPages(f, f.peer);
}

// ---- the tint preview ---------------------------------------------------------

class BenchDocument : public QUI_DocumentInterface
{
public:
    explicit BenchDocument(CAnimationSetObj* set)
        : QUI_DocumentInterface(nullptr)
        , m_set(set)
    {}
    void InitDocument() override {}
    void InitDocument(const PL_FileSpec&, bool) override {}
    void InitConverterNewProject(CAnimationSetObj*) override {}
    CAnimationSetObj* GetAnimationSet() override { return m_set; }
    const CAnimationSetObj* GetAnimationSet() const override { return m_set; }
    SPO_SettingsMgr* GetSPOSettingMgr() override { return nullptr; }
    bool DoFileSave(bool, bool, bool) override { return true; }
    UT_String CloneWorkingDir() override { return UT_String(); }
    bool CanCloseDocument(bool) override { return true; }
    bool IsDocumentDirty() const override { return false; }
    PL_FileSpec GetWorkingFolder() override { return PL_FileSpec(); }

private:
    // Borrowed; TintFixture owns the set and keeps it alive longer than the document.
    CAnimationSetObj* m_set;
};

// Declaration order matters: destruction runs backwards, so the panel goes first, then the
// document it points to, then the set behind both.
struct TintFixture
{
    std::unique_ptr<CAnimationSetObj> set = std::make_unique<CAnimationSetObj>();
    CM_Palette* palette = nullptr;
    std::unique_ptr<BenchDocument> document;
    std::unique_ptr<CUI_ColorDlg> panel;

    TintFixture()
    {
        PLT_Bundle::SetResourceFolder(QStringLiteral(CVN_SOURCE_ROOT "/Resources").toStdU16String());
        set->InitializeEmptyAnim(UT_String("Main"));
        // The global pointer only borrows the set; ownership stays with the unique_ptr.
        CAnimationSetObj::s_pAS = set.get();
        CM_PaletteList* list = set->GetCurrentPaletteList();
        palette = list->CreateNewPalette(UT_String("Big"), UT_String("Default"));
        Fill(palette, 3);
        // Removes whatever palettes stand before the new one until it is at index 0. Index 0 is
        // read afresh each time because a removal moves the next palette there.
        while (list->GetPalette(0u) != palette)
            list->RemovePalette(CM_ColorId_t(list->GetPalette(0u)->GetId()));
        // The widget classes are registered before factory.load, which has to create them from the
        // form.
        CUI_ColorDlg::RegisterWidget();
        GUT_ActionComboBox::RegisterWithFormFactory();
        QFile form(QStringLiteral(CVN_SOURCE_ROOT "/Resources/forms/CUI_PaletteEditor.ui"));
        form.open(QIODevice::ReadOnly);
        UI_WidgetFactory factory;
        panel.reset(qobject_cast<CUI_ColorDlg*>(factory.load(&form, nullptr)));
        panel->FinishCreate();
        document = std::make_unique<BenchDocument>(set.get());
        panel->SetWorkingDoc(document.get());
        panel->resize(kListSize);
        panel->show();
        QApplication::processEvents();
    }
};

void BM_TintPreview_Panel(benchmark::State& state)
{
    // Static because the library may call this function several times while it settles the
    // iteration count; the costly set-up then happens once.
    static TintFixture f;
    if (!f.panel) {
        state.SkipWithError("no colour panel");
        return;
    }
    CUI_TintOffsetDlg dialog(f.panel.get(), static_cast<CUI_TintOffsetDlgInterface*>(f.panel.get()), f.palette);
    QSlider* red = dialog.Slider(CUI_TintOffsetDlg::eRed);
    int step = 0;
    for (auto _ : state) {
        // The value cycles from -100 to 99: step 1 gives -99, step 199 gives 99, step 200 gives
        // -100. Neighbouring steps always differ, which matters because QSlider emits no change
        // signal for an unchanged value. The repaint below is immediate, so its cost falls inside
        // the timed pass.
        red->setValue(++step % 200 - 100);
        // The repaint the step asked for.
        f.panel->GetColorList()->viewport()->repaint();
    }
    state.SetItemsProcessed(state.iterations() * kColours);
}

void BM_TintPreview_TintOnly(benchmark::State& state)
{
    CM_Palette source(UT_String("Big"), UT_String("Default"));
    Fill(&source, 3);
    CM_Palette live(UT_String("Big"), UT_String("Default"));
    // The source stays untouched while each Tint call writes to the copy, so offsets do not build
    // up from step to step.
    live.Copy(&source);
    int step = 0;
    for (auto _ : state) {
        CM_TintOffsetParam param;
        // Uses the same series of red offsets as the panel benchmark, so both sides do the same
        // tinting.
        param.m_rgb.m_red = ++step % 200 - 100;
        CM_TintOffsetFunc func(param, false);
        live.Tint(&source, &func);
        benchmark::DoNotOptimize(live.GetColorList().front());
    }
    state.SetItemsProcessed(state.iterations() * kColours);
}

} // namespace

BENCHMARK(BM_ColourList_Load_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ColourList_Load_QListWidget)->Unit(benchmark::kMillisecond);
// Each Arg becomes part of the benchmark's name, as "/1" and "/0", which is how main refers to the
// two runs.
BENCHMARK(BM_ColourList_Repaint_Ours)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ColourList_Repaint_QListWidget)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ColourList_ScrollPages_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ColourList_ScrollPages_QListWidget)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TintPreview_Panel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TintPreview_TintOnly)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // Each pair is measured benchmark first, its yardstick second. The strings must match the
    // registered names, so renaming a function or changing an Arg means changing them here too.
    return BenchMainWithRatios(argc, argv,
                               {
                                   {"BM_ColourList_Load_Ours", "BM_ColourList_Load_QListWidget"},
                                   {"BM_ColourList_Repaint_Ours/1", "BM_ColourList_Repaint_QListWidget/1"},
                                   {"BM_ColourList_Repaint_Ours/0", "BM_ColourList_Repaint_QListWidget/0"},
                                   {"BM_ColourList_ScrollPages_Ours", "BM_ColourList_ScrollPages_QListWidget"},
                                   {"BM_TintPreview_Panel", "BM_TintPreview_TintOnly"},
                               });
}
