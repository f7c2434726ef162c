// Workspaces and style sheets beside Qt doing the bare work, in one run:
// - Init over a workspace file of 4 system and 50 user workspaces (21
//   window records each, the user ones in the preferences), beside raw
//   QDataStream reads of the same bytes; ClosingApplication's writes (the
//   preferences and, in edit mode, the file) beside raw QDataStream writes of
//   the same bytes (the file through QSaveFile);
// - applying a workspace to a main window with 20 docks (splitters in 6 of
//   them), beside QMainWindow::restoreState of the same states alone;
// - expanding and applying a 200 KB style sheet with 500 image tags over 500
//   widgets, beside setStyleSheet of the text already expanded.
// The ratios are printed after the table.

#include "BenchRatios.h"

#include "GUI/Application/CVNStartup.h"
#include "GUI/Resources/PR_Preferences.h"
#include "GUI/Widgets/UI_StyleSheet.h"
#include "GUI/Windows/QUI_LayoutManagerInterface.h"
#include "Platform/Bundle/PLT_Bundle.h"
#include "Platform/Preferences/PLPR_Store.h"
#include "Service/UtilitiesSrv/PL_FileSpec.h"

#include <QDataStream>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QGridLayout>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QSaveFile>
#include <QSplitter>
#include <QTemporaryDir>

#include <list>
#include <memory>
#include <vector>

namespace {

class Manager : public QUI_LayoutManagerInterface
{
public:
    UT_String LayoutFileName() const override { return UT_String("cvn_mac_layouts.bin"); }
    void LoadToolBars() override {}
    void DeleteToolBars() override {}
    void EnterModalMode(bool) override {}
    void SaveOSSpeceficControlsState(QUI_Layout&) override {}
    void RestoreOSSpeceficControlsState(const QUI_Layout&) override {}
    QWidget* GetWindowParent(int) const override { return MainWindow(); }
    void SetupAppForIdleState() override {}
    void SetupAppForDockSystem() override {}
    void SetupFullScreen(bool on) override { SetFullScreenFlag(on); }
    void OnShowFloatingTools() override {}
};

// Everything the benchmarks share: private stores, a resource folder, the
// configuration, and the debug output silenced (the file writer dumps every
// record in hexadecimal).
struct Environment
{
    Environment()
    {
        PLPR_Store::SetFoldersForTesting(QString(dir.path() + "/user").toStdString(),
                                         QString(dir.path() + "/system").toStdString());
        QDir().mkpath(dir.path() + "/Resources/Styles");
        PLT_Bundle::SetResourceFolder(QString(dir.path() + "/Resources").toStdU16String());
        // The product's configurations: no automatic workspace on closing.
        CVNInstallConfigurations();
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    }
    QString file(const QString& name) const { return dir.path() + "/" + name; }
    QTemporaryDir dir;
};

Environment& Env()
{
    static Environment env;
    return env;
}

QUI_Layout Workspace(int id, QUI_Layout::LayoutMode_t mode, const QByteArray& state)
{
    QUI_Layout layout(id);
    layout.SetValid(true);
    layout.SetLayoutMode(mode);
    layout.SetName(UT_String(QString("Workspace %1").arg(id)));
    layout.SetMainWindowState(state);
    for (int window = 1; window <= 21; ++window) {
        UI_WindowState::WindowInfo_t info;
        info.windowId = window;
        info.geometry = QRect(0, 0, 300, 200);
        info.relative = true;
        layout.SetWindowInfo(info);
    }
    return layout;
}

QByteArray Bytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The content of dock `index` (0 to 19): six of them hold a splitter.
QWidget* Panel(int index)
{
    if (index % 3 != 0 || index >= 18)
        return new QLabel(QString::number(index));
    auto* splitter = new QSplitter;
    splitter->addWidget(new QLabel("a"));
    splitter->addWidget(new QLabel("b"));
    return splitter;
}

// A main window with a central panel and 20 docks.
struct DockedWindow
{
    DockedWindow()
    {
        window.setCentralWidget(new QLabel("centre"));
        for (int i = 0; i < 20; ++i) {
            auto* dock = new QDockWidget(QString("Dock %1").arg(i), &window);
            dock->setObjectName(QString("Dock%1").arg(i));
            dock->setWidget(Panel(i));
            window.addDockWidget(Qt::DockWidgetArea(i % 3 == 0 ? 1 : i % 3 == 1 ? 2 : 8), dock);
            docks.push_back(dock);
        }
        window.resize(1200, 900);
        window.show();
    }
    QMainWindow window;
    std::vector<QDockWidget*> docks;
};

// The workspace file and the preferences of 4 system and 50 user workspaces.
struct StoredWorkspaces
{
    StoredWorkspaces()
    {
        DockedWindow docked;
        const QByteArray state = docked.window.saveState(0);
        for (int id = 1; id <= 4; ++id)
            system.push_back(Workspace(id, id == 4 ? QUI_Layout::eFullScreenDocking : QUI_Layout::eDocking, state));
        for (int id = 5; id < 55; ++id)
            user.push_back(Workspace(id, QUI_Layout::eDocking, state));
        path = Env().file("Resources/cvn_mac_layouts.bin");
        Manager writer;
        writer.SavePresetLayoutInFile(UT_String(path), system);
        writer.SavePresetLayoutInPref(user);
        fileBytes = Bytes(path);
        for (const QUI_Layout& layout : user) {
            QByteArray bytes;
            QDataStream stream(&bytes, QIODevice::WriteOnly);
            stream << layout;
            userBytes.push_back(bytes);
        }
    }
    std::list<QUI_Layout> system;
    std::list<QUI_Layout> user;
    QString path;
    QByteArray fileBytes;
    std::vector<QByteArray> userBytes;
};

StoredWorkspaces& Stored()
{
    Env();
    static StoredWorkspaces stored;
    return stored;
}

void BM_InitFromFileAndPreferences(benchmark::State& state)
{
    StoredWorkspaces& stored = Stored();
    QMainWindow window;
    Manager manager;
    for (auto _ : state)
        benchmark::DoNotOptimize(manager.Init(&window, UT_String(stored.path), QUI_Layout::eDocking));
    state.counters["user workspaces"] = double(manager.UserLayouts().size());
}
BENCHMARK(BM_InitFromFileAndPreferences)->Unit(benchmark::kMillisecond);

// Reads every 32-bit word of a block: the decoding floor of the same bytes.
qint64 ReadWords(const QByteArray& bytes)
{
    QDataStream stream(bytes);
    qint64 sum = 0;
    qint32 word = 0;
    while (!stream.atEnd()) {
        stream >> word;
        sum += word;
    }
    return sum;
}

void BM_RawReadOfTheSameBytes(benchmark::State& state)
{
    StoredWorkspaces& stored = Stored();
    for (auto _ : state) {
        qint64 sum = ReadWords(Bytes(stored.path));
        for (const QByteArray& bytes : stored.userBytes)
            sum += ReadWords(bytes);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_RawReadOfTheSameBytes)->Unit(benchmark::kMillisecond);

void BM_ClosingApplicationWrites(benchmark::State& state)
{
    StoredWorkspaces& stored = Stored();
    QMainWindow window;
    Manager manager;
    PR_Preferences::GetInstance()->SetEditLayoutMode(true);
    manager.Init(&window, UT_String(stored.path), QUI_Layout::eDocking);
    for (auto _ : state)
        manager.ClosingApplication();
    PR_Preferences::GetInstance()->SetEditLayoutMode(false);
}
BENCHMARK(BM_ClosingApplicationWrites)->Unit(benchmark::kMillisecond);

void BM_RawWriteOfTheSameBytes(benchmark::State& state)
{
    StoredWorkspaces& stored = Stored();
    const QString path = Env().file("raw.bin");
    for (auto _ : state) {
        QSaveFile file(path);
        file.open(QIODevice::WriteOnly);
        QDataStream stream(&file);
        stream.writeRawData(stored.fileBytes.constData(), stored.fileBytes.size());
        file.commit();
        std::vector<QByteArray> user;
        for (const QByteArray& bytes : stored.userBytes) {
            QByteArray copy;
            QDataStream into(&copy, QIODevice::WriteOnly);
            into.writeRawData(bytes.constData(), bytes.size());
            user.push_back(copy);
        }
        benchmark::DoNotOptimize(user.data());
    }
}
BENCHMARK(BM_RawWriteOfTheSameBytes)->Unit(benchmark::kMillisecond);

// A main window whose manager holds a central panel and 20 docked panels,
// 6 of them with splitters, and two workspaces of it to switch between.
struct ManagedWindow
{
    ManagedWindow()
    {
        window.resize(1200, 900);
        window.show();
        const std::list<QUI_Layout> system{Workspace(1, QUI_Layout::eDocking, QByteArray())};
        const QString path = Env().file("apply.bin");
        manager.SavePresetLayoutInFile(UT_String(path), system);
        manager.Init(&window, UT_String(path), QUI_Layout::eDocking);
        // Window 2 is the central panel, 3 to 22 the docks.
        for (int id = 2; id <= 22; ++id) {
            QWidget* content = id == 2 ? new QLabel("centre") : Panel(id - 3);
            panels.emplace_back(content);
            manager.AddWindows(new QUI_Window(UT_String(QString("Panel%1").arg(id)), UT_String("Panel"), content,
                                              QUI_Window::ePanel, id));
        }
        manager.UpdateLayout();
        manager.SaveActualWindowsState(first);
        for (int id = 3; id <= 22; id += 2)
            window.addDockWidget(Qt::BottomDockWidgetArea, qobject_cast<QDockWidget*>(manager.GetWindow(id)->window()));
        for (int id = 4; id + 2 <= 22; id += 6)
            window.tabifyDockWidget(qobject_cast<QDockWidget*>(manager.GetWindow(id)->window()),
                                    qobject_cast<QDockWidget*>(manager.GetWindow(id + 2)->window()));
        manager.SaveActualWindowsState(second);
    }
    QMainWindow window;
    Manager manager;
    std::vector<std::unique_ptr<QWidget>> panels;
    QUI_Layout first{-1};
    QUI_Layout second{-1};
};

ManagedWindow& Managed()
{
    // Never destroyed: its widgets must not outlive the application.
    static ManagedWindow* const managed = new ManagedWindow;
    return *managed;
}

void BM_ApplyingAWorkspace(benchmark::State& state)
{
    ManagedWindow& managed = Managed();
    bool flip = false;
    for (auto _ : state) {
        managed.manager.SetCurrentLayout(flip ? managed.first : managed.second, true);
        flip = !flip;
    }
}
BENCHMARK(BM_ApplyingAWorkspace)->Unit(benchmark::kMillisecond);

void BM_RestoreStateAlone(benchmark::State& state)
{
    ManagedWindow& managed = Managed();
    bool flip = false;
    for (auto _ : state) {
        managed.window.restoreState((flip ? managed.first : managed.second).GetMainWindowState(), 0);
        flip = !flip;
    }
}
BENCHMARK(BM_RestoreStateAlone)->Unit(benchmark::kMillisecond);

// A 200 KB sheet with 500 image tags, and 500 widgets for it to style.
struct BigSheet
{
    BigSheet()
    {
        QByteArray text = "/* <CVN_METADATA><META name=\"Name\" content=\"Big\"/></CVN_METADATA> */\n";
        int i = 0;
        while (text.size() < 200 * 1024) {
            text += "QPushButton#b" + QByteArray::number(i) + " { color: #" + QByteArray::number(0x100000 + i, 16)
                    + "; padding: 2px 4px; border: 1px solid #808080; margin: 1px; }\n";
            if (i < 500)
                text += "QLabel#l" + QByteArray::number(i) + " { image: url(<image>icon" + QByteArray::number(i)
                        + ".png</image>); background: url($$$IMAGES$$$/bg.png); }\n";
            ++i;
        }
        path = Env().file("Resources/Styles/Big/Big.qss");
        QDir().mkpath(Env().file("Resources/Styles/Big"));
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(text);
        file.close();
        auto* grid = new QGridLayout(&window);
        for (int w = 0; w < 500; ++w) {
            QWidget* widget = w % 2 ? static_cast<QWidget*>(new QLabel(QString::number(w)))
                                    : static_cast<QWidget*>(new QPushButton(QString::number(w)));
            widget->setObjectName(w % 2 ? QString("l%1").arg(w) : QString("b%1").arg(w));
            grid->addWidget(widget, w / 25, w % 25);
        }
        window.show();
    }
    QString path;
    QWidget window;
};

BigSheet& Sheet()
{
    static BigSheet* const sheet = new BigSheet;
    return *sheet;
}

void BM_StyleSheetExpandAndApply(benchmark::State& state)
{
    BigSheet& big = Sheet();
    for (auto _ : state) {
        const UI_StyleSheet sheet{PL_FileSpec(UT_String(big.path))};
        sheet.applyOn(qApp);
        state.PauseTiming();
        qApp->setStyleSheet(QString());
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StyleSheetExpandAndApply)->Unit(benchmark::kMillisecond);

void BM_SetStyleSheetOfTheExpandedText(benchmark::State& state)
{
    BigSheet& big = Sheet();
    const QString expanded = UI_StyleSheet(PL_FileSpec(UT_String(big.path))).content(true).ToQString();
    for (auto _ : state) {
        qApp->setStyleSheet(expanded);
        state.PauseTiming();
        qApp->setStyleSheet(QString());
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SetStyleSheetOfTheExpandedText)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return BenchMainWithRatios(argc, argv,
                               {{"BM_InitFromFileAndPreferences", "BM_RawReadOfTheSameBytes"},
                                {"BM_ClosingApplicationWrites", "BM_RawWriteOfTheSameBytes"},
                                {"BM_ApplyingAWorkspace", "BM_RestoreStateAlone"},
                                {"BM_StyleSheetExpandAndApply", "BM_SetStyleSheetOfTheExpandedText"}});
}
