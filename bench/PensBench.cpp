// The Pen panel. Painting 200 rows of the pen list (stroke preview, three
// numbers, name, marks, grid) into one QImage, beside the default delegate
// of a QListWidget painting 200 text rows of the same size. Then one slider
// drag of 100 steps, each an edit of the current pen through its command
// and the pen-style notification, beside 100 plain copies of the pen into
// the current pen with the same notification to the same observers.

#include "GUI/PropertyPanels/PenStyleEditor/CPenSizeListBox.h"
#include "GUI/PropertyPanels/PenStyleEditor/CPenStyleEditorDlg.h"
#include "GUI/Widgets/UI_WidgetFactory.h"
#include "Platform/Bundle/PLT_Bundle.h"
#include "Service/Drawing/CPenStyle.h"
#include "Service/Drawing/GR_PenStyleManager.h"
#include "Service/Persistence/QUI_DocumentInterface.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"

#include "bench/BenchRatios.h"

#include <benchmark/benchmark.h>

#include <QAbstractSlider>
#include <QFile>
#include <QImage>
#include <QListWidget>
#include <QPainter>
#include <QStyledItemDelegate>

#include <memory>

namespace {

constexpr int kRows = 200;
constexpr int kSteps = 100;

// The smallest document the panel can be initialised with: it owns a real animation set with one
// dope sheet, while the other overrides do nothing or return fixed or empty values.
struct BenchDocument : QUI_DocumentInterface
{
    BenchDocument()
        : QUI_DocumentInterface(nullptr)
        , project(std::make_unique<CAnimationSetObj>())
    {
        project->AddDopeSheet(UT_String("Scene-1"));
    }
    void InitDocument() override {}
    void InitDocument(const PL_FileSpec&, bool) override {}
    void InitConverterNewProject(CAnimationSetObj*) override {}
    CAnimationSetObj* GetAnimationSet() override { return project.get(); }
    const CAnimationSetObj* GetAnimationSet() const override { return project.get(); }
    SPO_SettingsMgr* GetSPOSettingMgr() override { return nullptr; }
    bool DoFileSave(bool, bool, bool) override { return false; }
    UT_String CloneWorkingDir() override { return {}; }
    bool CanCloseDocument(bool) override { return true; }
    bool IsDocumentDirty() const override { return false; }
    PL_FileSpec GetWorkingFolder() override { return {}; }
    // Sole owner of the animation set. GetAnimationSet() and the static pointer set by Panel refer
    // to it without owning it, so neither may be used after the document is gone.
    std::unique_ptr<CAnimationSetObj> project;
};

void FillPens(CPenStyleList& list)
{
    // Removes whatever the list holds at first, so that the benchmark paints exactly kRows rows.
    while (list.Size() > 0)
        list.RemovePen(0);
    for (int i = 0; i < kRows; ++i) {
        CPenStyle pen;
        pen.m_name = UT_String("Pen ") + UT_String(std::to_string(i + 1));
        // The minimum stays within 0 to 19 and the maximum within 20 to 79, so the minimum is
        // always the smaller. For i = 37 the pen is named Pen 38 and gets 17, 57 and shape value
        // 7.
        pen.m_minimum = unsigned(i % 20);
        pen.m_maximum = unsigned(20 + i % 60);
        pen.m_shape = CPenStyle::PenStyleEnum(i % 10);
        list.AddPen(pen, list.Size());
    }
}

// Paints every row of the list through its delegate at its place.
void PaintRows(QListWidget& list, QImage& image, int rowHeight)
{
    // One painter serves all the rows, and both row benchmarks use this function, so its setup
    // weighs equally on them.
    QPainter painter(&image);
    QStyleOptionViewItem option;
    option.initFrom(&list);
    // initFrom() copies the palette, state and font metrics of the widget but not the font itself,
    // which is a member of the view item option.
    option.font = list.font();
    option.fontMetrics = list.fontMetrics();
    for (int row = 0; row < list.count(); ++row) {
        // Rows are placed by index and not by the scroll position, so all 200 are painted although
        // the widget is only 400 pixels high. The callers make the image kRows * rowHeight high to
        // hold them.
        option.rect = QRect(0, row * rowHeight, image.width(), rowHeight);
        list.itemDelegate()->paint(&painter, option, list.model()->index(row, 0));
    }
}

// The real pen panel, loaded from its form and attached to a BenchDocument. Both slider benchmarks
// build one, so that notifications reach the same observers.
struct Panel
{
    Panel()
    {
        PLT_Bundle::SetResourceFolder(QStringLiteral(CVN_SOURCE_ROOT "/Resources").toStdU16String());
        GR_GlobalPenStyleManager.InitPenStyles();
        // The static pointer is set before the panel is created and initialised, and the
        // destructor clears it again because doc owns the object.
        CAnimationSetObj::s_pAS = doc.project.get();
        // The widget class is registered before the form is loaded. The cast below yields a panel
        // only if the root widget of the form is a CPenStyleEditorDlg.
        CPenStyleEditorDlg::RegisterWidget();
        QFile form(QStringLiteral(CVN_SOURCE_ROOT "/Resources/forms/DUI_PenStyleEditor.ui"));
        form.open(QIODevice::ReadOnly);
        UI_WidgetFactory factory;
        panel.reset(qobject_cast<CPenStyleEditorDlg*>(factory.load(&form, nullptr)));
        panel->FinishCreate();
        panel->Initialize(&doc);
        slider = panel->findChild<QAbstractSlider*>(QStringLiteral("m_maxSlider"));
        // A slider clamps values to its range. This one leaves room for the whole drag, from 30 to
        // 130.
        slider->setRange(0, 1000);
    }
    ~Panel()
    {
        // The panel is detached from the document and destroyed while doc still exists.
        panel->Initialize(nullptr);
        panel.reset();
        CAnimationSetObj::s_pAS = nullptr;
    }
    BenchDocument doc;
    std::unique_ptr<CPenStyleEditorDlg> panel;
    // Found among the children of the panel, which owns it, so the pointer is valid only as long
    // as the panel is.
    QAbstractSlider* slider = nullptr;
};

void BM_PenRows_Ours(benchmark::State& state)
{
    CPenStyleList pens;
    FillPens(pens);
    CPenSizeListBox list(nullptr, "penSizeListBox");
    list.resize(300, 400);
    // The list is given the address of pens, which is declared first and therefore destroyed after
    // it.
    list.SetWorkingDoc(&pens, nullptr);
    const int rowHeight = list.fontMetrics().height() + 2;
    QImage image(300, kRows * rowHeight, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        PaintRows(list, image, rowHeight);
        benchmark::DoNotOptimize(image.bits());
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_PenRows_DefaultDelegate(benchmark::State& state)
{
    QListWidget list;
    list.resize(300, 400);
    for (int i = 0; i < kRows; ++i)
        list.addItem(QStringLiteral("12   30   2   Pen %1").arg(i + 1));
    // The same row height formula as in BM_PenRows_Ours, so both delegates paint into rows derived
    // from their font in the same way.
    const int rowHeight = list.fontMetrics().height() + 2;
    QImage image(300, kRows * rowHeight, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        PaintRows(list, image, rowHeight);
        benchmark::DoNotOptimize(image.bits());
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_SliderDrag_Ours(benchmark::State& state)
{
    Panel p;
    for (auto _ : state) {
        // Returns to the start before the slider is pressed, because the previous iteration left
        // it at 130. Every step from 31 to 130 then differs from the current value; setting an
        // equal value would emit no change.
        p.slider->setValue(30);
        p.slider->setSliderDown(true);
        for (int step = 1; step <= kSteps; ++step)
            p.slider->setValue(30 + step);
        p.slider->setSliderDown(false);
        // Empties the undo history inside the iteration, so that it does not grow from one drag to
        // the next.
        p.doc.project->GetUndoRedoManager()->ClearAll();
    }
    state.SetItemsProcessed(state.iterations() * kSteps);
}

void BM_SliderDrag_PlainCopies(benchmark::State& state)
{
    Panel p;
    // A local copy taken after Panel has set up the pens. Only its maximum changes, through the
    // same values 31 to 130 as in the drag.
    CPenStyle pen = *GR_GlobalPenStyleObservable.m_currentPenStyle;
    OB_PenStyleUpdateData data;
    for (auto _ : state) {
        for (int step = 1; step <= kSteps; ++step) {
            pen.m_maximum = unsigned(30 + step);
            *GR_GlobalPenStyleObservable.m_currentPenStyle = pen;
            GR_GlobalPenStyleObservable.UpdateAllObserver(nullptr, data);
        }
    }
    state.SetItemsProcessed(state.iterations() * kSteps);
}

} // namespace

BENCHMARK(BM_PenRows_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PenRows_DefaultDelegate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SliderDrag_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SliderDrag_PlainCopies)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // BENCHMARK registers each function under its own name, so these strings must follow any
    // renaming of the functions.
    return BenchMainWithRatios(argc, argv,
                               {
                                   {"BM_PenRows_Ours", "BM_PenRows_DefaultDelegate"},
                                   {"BM_SliderDrag_Ours", "BM_SliderDrag_PlainCopies"},
                               });
}
