// 5,000 items with two columns of text and a small and a large picture:
// built into a UI_MultipleListView, switched through large icons, details
// and back to the list, and sorted by the first column; beside the same
// items built into a plain QListWidget and QTreeWidget, the list switched
// between its icon and list modes and both sorted. The ratio is printed at
// the end.

#include "GUI/Widgets/IconView.h"
#include "GUI/Widgets/UI_MultipleListView.h"
#include "GUI/Windows/Commands/GUT_ConfigGUI.h"

#include "bench/BenchRatios.h"

#include <benchmark/benchmark.h>

#include <QListWidget>
#include <QPixmap>
#include <QTreeWidget>

#include <memory>
#include <vector>

namespace {
constexpr int kItems = 5000;

QString Name(int i)
{
    // Not in sorted order, so sorting has work to do.
    return QStringLiteral("Template %1").arg((i * 7919) % kItems, 5, 10, QLatin1Char('0'));
}

void BM_MultipleListView(benchmark::State& state)
{
    GUT_GUIConfig::_intConfigs[GUT_ConfigGUI::eInt12] = 80;
    GUT_GUIConfig::_intConfigs[GUT_ConfigGUI::eInt13] = 80;
    QPixmap small(16, 16), large(80, 80);
    small.fill(Qt::gray);
    large.fill(Qt::darkGray);
    for (auto _ : state) {
        UI_MultipleListView view(nullptr, "bench");
        view.addColumn(QStringLiteral("Name"));
        view.addColumn(QStringLiteral("Kind"));
        std::vector<std::unique_ptr<UI_MultipleListViewItem>> items;
        items.reserve(kItems);
        for (int i = 0; i < kItems; ++i) {
            auto item = std::make_unique<UI_MultipleListViewItem>(&view);
            item->setText(0, Name(i));
            item->setText(1, QStringLiteral("drawing"));
            item->setPixmaps(small, large);
            items.push_back(std::move(item));
        }
        view.setMode(UI_MultipleListView::LargeIconMode);
        view.setMode(UI_MultipleListView::DetailsMode);
        view.setMode(UI_MultipleListView::ListMode);
        view.sort(0, true);
        benchmark::DoNotOptimize(view.itemAt(0));
        items.clear();
    }
    state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_MultipleListView)->Unit(benchmark::kMillisecond);

void BM_PlainListAndTreeWidgets(benchmark::State& state)
{
    QPixmap small(16, 16), large(80, 80);
    small.fill(Qt::gray);
    large.fill(Qt::darkGray);
    for (auto _ : state) {
        QListWidget list;
        QTreeWidget tree;
        tree.setColumnCount(2);
        for (int i = 0; i < kItems; ++i) {
            auto* entry = new QListWidgetItem(&list);
            entry->setText(Name(i));
            entry->setIcon(QIcon(small.copy()));
            auto* row = new QTreeWidgetItem(&tree);
            row->setText(0, Name(i));
            row->setText(1, QStringLiteral("drawing"));
            row->setIcon(0, QIcon(large.copy()));
        }
        list.setViewMode(QListView::IconMode);
        list.setGridSize(QSize(94, 114));
        list.setIconSize(QSize(80, 80));
        for (int i = 0; i < list.count(); ++i)
            list.item(i)->setIcon(QIcon(large));
        list.setViewMode(QListView::ListMode);
        list.setGridSize(QSize(-1, -1));
        list.setIconSize(QSize(20, 20));
        for (int i = 0; i < list.count(); ++i)
            list.item(i)->setIcon(QIcon(small));
        list.sortItems(Qt::AscendingOrder);
        tree.sortItems(0, Qt::AscendingOrder);
        benchmark::DoNotOptimize(list.item(0));
    }
    state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_PlainListAndTreeWidgets)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return BenchMainWithRatios(argc, argv, {{"BM_MultipleListView", "BM_PlainListAndTreeWidgets"}});
}
