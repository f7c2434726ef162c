// One idle refresh of 1,000 connected actions with a focus chain 12 widgets
// deep, receivers spread over a mid-chain parent, the document and the
// application (5 % with none), beside the same update slots called directly
// with invokeMethod and a bare indexOfSlot walk of the chain. Then 100k
// sendEvent calls with and without the two application-wide filters. Each
// group prints its ratio to the first peer at the end.

#include "GUI/Windows/Commands/GUT_Action.h"
#include "GUI/Windows/Commands/GUT_CmdUI.h"
#include "GUI/Windows/Commands/GUT_IdleTimeValidator.h"
#include "GUI/Windows/Commands/GUT_NullTarget.h"

#include "bench/BenchRatios.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

class BenchApp : public QApplication
{
    Q_OBJECT
public:
    using QApplication::QApplication;
public slots:
    void OnApp0() {}
    // The partner of OnApp0, with Update after On in its name. Setup derives that name with
    // GenerateUpdateSlotName and looks it up as text, so a pair has to be renamed together.
    void OnUpdateApp0(GUT_CmdUI* ui) { ui->SetCheck(true, true); }
    void OnApp1() {}
    void OnUpdateApp1(GUT_CmdUI* ui) { ui->SetEnabled(true); }
    void OnApp2() {}
    void OnUpdateApp2(GUT_CmdUI* ui) { ui->SetEnabled(true); }
};

class MidWidget : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;
public slots:
    void OnMid0() {}
    void OnUpdateMid0(GUT_CmdUI* ui) { ui->SetCheck(true, false); }
    void OnMid1() {}
    void OnUpdateMid1(GUT_CmdUI* ui) { ui->SetEnabled(true); }
    void OnMid2() {}
    void OnUpdateMid2(GUT_CmdUI* ui) { ui->SetEnabled(true); }
};

// Has no QObject parent, so a walk along parent() from the focus widget does not come past it; it
// has to be registered or asked separately.
class Document : public QObject
{
    Q_OBJECT
public slots:
    void OnDoc0() {}
    void OnUpdateDoc0(GUT_CmdUI* ui) { ui->SetEnabled(true); }
    void OnDoc1() {}
    void OnUpdateDoc1(GUT_CmdUI* ui) { ui->SetCheck(true, true); }
    void OnDoc2() {}
    void OnUpdateDoc2(GUT_CmdUI* ui) { ui->SetEnabled(false); }
};

namespace {

constexpr int kActions = 1000;
// Counts widgets, not links: the top window is level 0 and the loop in Setup adds levels 1 to 11.
constexpr int kDepth = 12;

struct Setup
{
    // Owns the whole chain through Qt parenthood; focus and mid point into it and must not be
    // deleted on their own.
    std::unique_ptr<QWidget> top;
    QWidget* focus = nullptr;
    MidWidget* mid = nullptr;
    Document document;
    std::vector<std::unique_ptr<GUT_Action>> actions;
    // The receiver and update slot of each action that has one.
    std::vector<std::pair<QObject*, std::string>> direct;
    std::vector<std::string> slotTexts;

    Setup()
    {
        // top <- ... <- mid (depth 6) <- ... <- focus (depth 12)
        top = std::make_unique<QWidget>();
        QWidget* parent = top.get();
        for (int level = 1; level < kDepth; ++level) {
            // Level 6 is the MidWidget. A search from the focus widget at level 11 passes five
            // plain widgets before it.
            QWidget* child = level == kDepth / 2 ? (mid = new MidWidget(parent)) : new QWidget(parent);
            parent = child;
        }
        focus = parent;
        top->show();
        GUT_NullTarget::Init();
        GUT_NullTarget::SetActiveDocument(&document);
        QFocusEvent in(QEvent::FocusIn, Qt::OtherFocusReason);
        // sendEvent delivers at once, so the focus change has been handled before the first action
        // is connected, whether or not the window system activates the window.
        QApplication::sendEvent(focus, &in);

        const char* const kinds[] = {"Mid", "Doc", "App"};
        QObject* owners[] = {mid, &document, qApp};
        for (int i = 0; i < kActions; ++i) {
            auto action = std::make_unique<GUT_Action>(nullptr, "bench");
            std::string slot;
            // Taken for i = 19, 39 and so on up to 999, which makes 50 actions. No class here
            // declares OnNobody, so a search for it passes every stop without a hit.
            if (i % 20 == 19) {
                slot = "1OnNobody()";
            } else {
                const int kind = i % 3;
                // The kinds alternate and the digit moves on after three actions: i = 4 gives kind
                // 1 and digit 1, so "1OnDoc1()", and i = 9 is back at "1OnMid0()". Nine different
                // slots serve 950 actions.
                const std::string name = std::string("On") + kinds[kind] + std::to_string((i / 3) % 3);
                slot = "1" + name + "()";
                direct.emplace_back(owners[kind], GUT_NullTarget::GenerateUpdateSlotName(slot));
            }
            action->Connect(GUT_ActionTarget(), slot.c_str());
            GUT_IdleTimeValidator::GetInstance()->ConnectItem(action.get(), "1validateAction()");
            slotTexts.push_back(slot);
            // Moving the unique_ptr leaves the action at its address, so the pointer handed to
            // ConnectItem stays valid even when the vector grows.
            actions.push_back(std::move(action));
        }
    }
};

Setup& TheSetup()
{
    // Never destroyed: its widgets must not outlive the application.
    static Setup* const setup = new Setup;
    return *setup;
}

void BM_IdleRefreshThroughTheChain(benchmark::State& state)
{
    // Built on the first call, ahead of the timed loop, so its cost stays out of the measurement.
    Setup& setup = TheSetup();
    for (auto _ : state)
        GUT_IdleTimeValidator::GetInstance()->OnValidate();
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(setup.actions.size()));
}
BENCHMARK(BM_IdleRefreshThroughTheChain)->Unit(benchmark::kMillisecond);

void BM_UpdateSlotsCalledDirectly(benchmark::State& state)
{
    Setup& setup = TheSetup();
    for (auto _ : state) {
        for (const auto& [receiver, update] : setup.direct) {
            GUT_CmdUI ui;
            GUT_NullTarget::PerformSlotWithArg(receiver, update.c_str(), static_cast<void*>(&ui));
            benchmark::DoNotOptimize(ui);
        }
    }
    // Counts 1,000 items though direct holds 950 entries, so the rate is per action as in the
    // other two groups on this setup.
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(setup.actions.size()));
}
BENCHMARK(BM_UpdateSlotsCalledDirectly)->Unit(benchmark::kMillisecond);

void BM_BareSlotWalkOfTheChain(benchmark::State& state)
{
    Setup& setup = TheSetup();
    for (auto _ : state) {
        for (const std::string& slot : setup.slotTexts) {
            QObject* found = nullptr;
            // Ends at the first match or past the top window, whose parent is null. The + 1 skips
            // the code digit that Qt's SLOT macro puts in front, since indexOfSlot wants the bare
            // signature. A Mid slot takes 6 lookups, a Doc slot 13, an App slot or OnNobody 14.
            for (QObject* o = setup.focus; o && !found; o = o->parent())
                if (o->metaObject()->indexOfSlot(slot.c_str() + 1) != -1)
                    found = o;
            for (QObject* o : {static_cast<QObject*>(&setup.document), static_cast<QObject*>(qApp)})
                if (!found && o->metaObject()->indexOfSlot(slot.c_str() + 1) != -1)
                    found = o;
            benchmark::DoNotOptimize(found);
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(setup.actions.size()));
}
BENCHMARK(BM_BareSlotWalkOfTheChain)->Unit(benchmark::kMillisecond);

// 100k events of mixed types to one widget.
void SendMixedEvents(QWidget* to)
{
    // sendEvent takes no ownership, so these four stack objects can be sent again in each round.
    QMouseEvent move(QEvent::MouseMove, QPointF(1, 1), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
    QEvent paint(QEvent::UpdateRequest);
    QEvent enter(QEvent::Enter);
    for (int i = 0; i < 25000; ++i) {
        QApplication::sendEvent(to, &move);
        QApplication::sendEvent(to, &key);
        QApplication::sendEvent(to, &paint);
        QApplication::sendEvent(to, &enter);
    }
}

void BM_SendEventsWithoutFilters(benchmark::State& state)
{
    QWidget target;
    for (auto _ : state)
        SendMixedEvents(&target);
    state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(BM_SendEventsWithoutFilters)->Unit(benchmark::kMillisecond);

void BM_SendEventsWithBothFilters(benchmark::State& state)
{
    GUT_IdleTimeValidator::GetInstance();
    GUT_KeyPressValidator::GetInstance();
    QWidget target;
    for (auto _ : state) {
        SendMixedEvents(&target);
        // Let the scheduled refreshes run so each batch starts idle.
        state.PauseTiming();
        // The clock is stopped here, so the refreshes are not timed. The second call gives a turn
        // to work that the first one queued.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(BM_SendEventsWithBothFilters)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The strings must equal the function names registered with BENCHMARK, measured group first
    // and peer second.
    return BenchMainWithRatios<BenchApp>(argc, argv,
                                         {{"BM_IdleRefreshThroughTheChain", "BM_UpdateSlotsCalledDirectly"},
                                          {"BM_IdleRefreshThroughTheChain", "BM_BareSlotWalkOfTheChain"},
                                          {"BM_SendEventsWithBothFilters", "BM_SendEventsWithoutFilters"}});
}

#include "RoutingBench.moc"
