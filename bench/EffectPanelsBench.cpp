// The colour-transform panel following the current frame: a move of the
// cursor between a key frame and the frame after it, which refreshes the
// panel's eight edits and sliders from the effect, beside setting the same
// eight edits and eight sliders directly.

#include "GUI/EffectPanels/FXUI_ColorTransform.h"
#include "GUI/Resources/PR_Preferences.h"
#include "GUI/Widgets/UI_WidgetFactory.h"
#include "GUI/Windows/QUI_AppServices.h"
#include "Platform/Bundle/PLT_Bundle.h"
#include "Platform/Preferences/PLPR_Store.h"
#include "Service/Effects/FX_Effects.h"
#include "Service/Functions/CInterpolation.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_EffectLevel.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"
#include "TestSupport/Persistence/CvnNullDocument.h"
#include "TestSupport/Scene/ProjectHarness.h"
#include "TestSupport/Utilities/TestProductConfig.h"

#include "bench/BenchRatios.h"

#include <benchmark/benchmark.h>

#include <QAbstractSlider>
#include <QFile>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTemporaryDir>

#include <memory>

namespace {

// Hands the animation set it was given to both the const and the non-const getter. It keeps a
// plain pointer and deletes nothing, so the set must outlive it.
class BenchDocument : public CvnNullDocumentOf<QUI_DocumentInterface>
{
public:
    explicit BenchDocument(CAnimationSetObj* set)
        : m_set(set)
    {}
    CAnimationSetObj* GetAnimationSet() override { return m_set; }
    const CAnimationSetObj* GetAnimationSet() const override { return m_set; }

private:
    CAnimationSetObj* m_set;
};

// The constructor installs the object itself as the application's services, so building one
// changes global state. Code that asks for the working document gets the bench document, while the
// layout manager and the accelerators come back as null.
class BenchServices : public QUI_AppServices
{
public:
    explicit BenchServices(QUI_DocumentInterface* doc)
        : m_doc(doc)
    {
        QUI_AppServices::Install(this);
    }
    QUI_DocumentInterface* GetWorkingDoc() const override { return m_doc; }
    QUI_LayoutManagerInterface* GetLayoutManager() const override { return nullptr; }
    UI_Accelerators* GetAccelerators() const override { return nullptr; }

private:
    QUI_DocumentInterface* m_doc;
};

// A project whose current level is a colour transform keyed at 0, 5 and 19,
// and its panel made from the shipped form.
struct Setting
{
    Setting()
    {
        // The folders and the configuration are set before the preferences load, and the widget
        // class is registered before the form that names it is read. Later steps lean on earlier
        // ones, so keep this order.
        PLT_Bundle::SetResourceFolder(QStringLiteral(CVN_SOURCE_ROOT "/Resources").toStdU16String());
        PLPR_Store::SetFoldersForTesting((folder.path() + QStringLiteral("/user")).toStdString(),
                                         (folder.path() + QStringLiteral("/system")).toStdString());
        UT_Config<UT_ConfigCore>::Reset();
        UT_Config<UT_ConfigCore>::Install(std::make_unique<TestProductConfig>());
        PR_Preferences::GetInstance()->LoadAllPreferences();
        FXUI_ColorTransform::RegisterWidget();
        project = SceneTests::BuildProject("scene Main\nvector Ink: A A A A A A A A A A\n");
        scene = project->GetCurrentDopeSheet();
        document = std::make_unique<BenchDocument>(project.get());
        services = std::make_unique<BenchServices>(document.get());
        auto* ct = new FX_ColorTransform();
        ct->AddKeyFrame(5);
        // Moves the key at frame 5 of every channel. Channels 0 to 3 get 1.5 and channels 4 to 7
        // get 100.0, so the multipliers and the addends are both off their neutral values there.
        for (int c = 0; c < FX_ColorTransform::eChannelCount; ++c) {
            CInterpolation* f = ct->GetChannel(c);
            double value = c < 4 ? 1.5 : 100.0, frame = 5;
            f->MovePoint(f->GetKeyPointNumber(5), value, frame);
        }
        level = AS_EffectLevel::BuildLevel(UT_String("CT"), scene->GetNextLevelId(), ct);
        scene->AddLevel(level);
        AS_GlobalCellIteratorObservable& cursor = AS_GlobalCellIteratorObservable::GetInstance();
        cursor.Initialize(scene, scene->GetSPCompositionOrder());
        // The effect level is selected before the panel is built and initialised, so the panel
        // finds it as the current one.
        cursor.SetSelection(level);
        QFile file(QStringLiteral(CVN_SOURCE_ROOT "/Resources/forms/ColorTransformForm.ui"));
        UI_WidgetFactory factory;
        panel.reset(qobject_cast<FXUI_ColorTransform*>(factory.load(&file, nullptr)));
        panel->FinishCreate();
        panel->Initialize(document.get());
        panel->show();
    }

    // Members are destroyed in reverse order: the panel goes first, then the services, the
    // document, the project they point into, and last the temporary folder.
    QTemporaryDir folder;
    std::unique_ptr<CAnimationSetObj> project;
    CDopeSheetObj* scene = nullptr;
    std::unique_ptr<BenchDocument> document;
    std::unique_ptr<BenchServices> services;
    AS_EffectLevel* level = nullptr;
    std::unique_ptr<FXUI_ColorTransform> panel;
};

Setting& TheSetting()
{
    // Built on the first call, inside a benchmark and ahead of its timed loop, then shared by both
    // benchmarks. A namespace-scope object would instead create widgets before main had started,
    // and Qt needs its application object first.
    static Setting setting;
    return setting;
}

void BM_ColourTransformPanelFrameChange(benchmark::State& state)
{
    Setting& s = TheSetting();
    AS_GlobalCellIteratorObservable& cursor = AS_GlobalCellIteratorObservable::GetInstance();
    int frame = 5;
    for (auto _ : state) {
        // Starts at 5, so the first pass goes to 6 and the next back to 5. Each pass therefore is
        // a real change of frame, from keyed to unkeyed or the reverse.
        frame = frame == 5 ? 6 : 5;
        cursor.SetCurrentFrame(frame);
        s.panel->Refresh();
    }
}

void BM_SetEightEditsAndSliders(benchmark::State& state)
{
    Setting& s = TheSetting();
    QLineEdit* edits[8];
    QAbstractSlider* sliders[8];
    const char* const names[8] = {"multRed", "multGreen", "multBlue", "multAlpha",
                                  "addRed",  "addGreen",  "addBlue",  "addAlpha"};
    // The lookups stay outside the timing. Names are joined, as in "multRed" + "Edit" =
    // "multRedEdit", and must match the form, since findChild returns null for an unknown name and
    // the loop below uses the pointers directly.
    for (int c = 0; c < 8; ++c) {
        edits[c] = s.panel->findChild<QLineEdit*>(QString::fromLatin1(names[c]) + QStringLiteral("Edit"));
        sliders[c] = s.panel->findChild<QAbstractSlider*>(QString::fromLatin1(names[c]) + QStringLiteral("Slider"));
    }
    bool key = false;
    for (auto _ : state) {
        // Alternating the state matters because Qt returns early from setValue and setEnabled when
        // nothing changes.
        key = !key;
        for (int c = 0; c < 8; ++c) {
            // Both blockers last until the end of this channel's pass, so the new text and
            // position do not signal the panel and add its work to the time.
            const QSignalBlocker blockEdit(edits[c]);
            edits[c]->setText(key ? QStringLiteral("1.5") : QStringLiteral("1.46"));
            edits[c]->setEnabled(key);
            const QSignalBlocker blockSlider(sliders[c]);
            // The slider runs at 500 steps per unit of the text: 1.5 gives 750 and 1.46 gives 730.
            sliders[c]->setValue(key ? 750 : 730);
            sliders[c]->setEnabled(key);
        }
    }
}

} // namespace

BENCHMARK(BM_ColourTransformPanelFrameChange)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SetEightEditsAndSliders)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    // Both strings must equal the registered benchmark names; the first is measured against the
    // second.
    return BenchMainWithRatios(argc, argv, {{"BM_ColourTransformPanelFrameChange", "BM_SetEightEditsAndSliders"}});
}
