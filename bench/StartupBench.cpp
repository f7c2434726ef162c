// Start-up, each iteration a child process of this program over the shipped
// resources and fresh XDG folders (the preferences holding only start-up
// behaviour 5, nothing opened), in two pairs:
// - to the first expose of the main window: the product's application
//   object started as the program's main starts it,
//   beside the same child in "bare" mode (a QApplication and a shown
//   QMainWindow);
// - to the first shown main window of a new project (ManageStartup, New
//   Project, the window painted), beside a bare QApplication whose
//   QMainWindow holds the same docks (titles, areas, tab groups and the tab
//   in front, floating and hidden ones alike, learnt from one project child
//   before the runs) at the same size, with tool windows of the same sizes
//   and buttons as the palettes shown beside it, painted the same way;
// and the start with the shipped sample project opened (File > Open's
// path) and shown, beside the start with a new project; and File > Quit
// with the sample open, from the command to the end of the process as the
// parent sees it, beside the bare window with the same docks closing and
// quitting (the product's first quit, which stores every setting anew, and
// a later one, over the settings a quit stored).
// The full children report when each step ended; the counters give their
// means in milliseconds from the child's main ("wall": from the child's
// start to its exit). The ratios are those of the medians over the
// repetitions. BM_StartupRounds runs the same children interleaved and
// gives each round's ratios, BM_QuitRounds the quits: the steadier figures
// on a shared machine.

#include "GUI/Application/CVNApplication.h"
#include "GUI/Application/CVNStartup.h"
#include "GUI/Resources/PR_PreferenceAccess.h"
#include "GUI/Resources/PR_Preferences.h"
#include "GUI/Views/CCanvasView.h"
#include "GUI/Views/CVNEditorEnvironment.h"
#include "Platform/Desktop/PLD_Memory.h"
#include "Service/UtilitiesSrv/PL_FileSpec.h"

#include "bench/BenchRatios.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QAction>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QFile>
#include <QMainWindow>
#include <QPoint>
#include <QProcess>
#include <QRect>
#include <QStyle>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <vector>
#include <string>

namespace {

QElapsedTimer g_sinceMain;

void Report(const char* what)
{
    std::printf("%s %lld\n", what, static_cast<long long>(g_sinceMain.elapsed()));
    std::fflush(stdout);
}

// The monotonic clock in milliseconds, which parent and child share.
double MonotonicMs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// Reports the moment Quit is asked for, then runs the event loop to the end.
int QuitFromTheEventLoop(const std::function<void()>& quit)
{
    QTimer::singleShot(0, [quit] {
        std::printf("quit %.3f\n", MonotonicMs());
        std::fflush(stdout);
        quit();
    });
    return QApplication::exec();
}

// Reports the first expose of the window, then ends the child at once.
class ExposeWatch : public QObject
{
public:
    explicit ExposeWatch(QWindow* window) { window->installEventFilter(this); }
    static void Done()
    {
        Report("exposed");
        std::_Exit(0);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed())
            Done();
        return false;
    }
};

void WaitForExpose(QWidget* window)
{
    window->winId();
    QWindow* handle = window->windowHandle();
    if (handle->isExposed())
        ExposeWatch::Done();
    ExposeWatch watch(handle);
    QApplication::exec();
}

// Reports the start-up's phases when asked to.
class PhasedApplication : public CVNApplication
{
public:
    PhasedApplication(int& argc, char** argv, bool reportPhases)
        : CVNApplication(argc, argv)
        , m_reportPhases(reportPhases)
    {}

protected:
    void StartupPhaseDone(const char* phase) override
    {
        if (m_reportPhases)
            Report(phase);
    }

private:
    bool m_reportPhases;
};

// The product's start-up as the program's main makes it, opening nothing
// (start-up behaviour 5, stored in the preferences the child is given);
// then the child's own steps.
int RunProductChild(int argc, char** argv, bool reportPhases, const std::function<void(CVNApplication&)>& then)
{
    CVNInstallProgramServices();
    PR_PreferenceAccess preferences;
    UT_PreferenceAccess::Install(&preferences);
    PhasedApplication app(argc, argv, reportPhases);
    CVNStartApplication(app);
    then(app);
    return 1;
}

// Stores the preferences every product child starts with.
int RunPrepareChild()
{
    CVNInstallConfigurations();
    PR_PreferenceAccess preferences;
    UT_PreferenceAccess::Install(&preferences);
    PR_Preferences::GetInstance()->StoreUserPref(UT_String("General"), UT_String("StartupBehavior"), 5);
    return 0;
}

int RunFullChild(int argc, char** argv)
{
    return RunProductChild(argc, argv, true, [](CVNApplication& app) { WaitForExpose(app.GetMainWindow()); });
}

// With CVN_BENCH_LIST_DOCKS set: the window's size and its docks, each
// with the dock it is tabbed with and whether its tab is the one in front.
void ListDocks(QMainWindow* window)
{
    if (!std::getenv("CVN_BENCH_LIST_DOCKS"))
        return;
    std::printf("size %d %d\n", window->width(), window->height());
    for (QDockWidget* dock : window->findChildren<QDockWidget*>()) {
        const QList<QDockWidget*> tabbed = window->tabifiedDockWidgets(dock);
        const bool front = !dock->isHidden() && QRect(QPoint(), window->size()).contains(dock->geometry());
        std::printf("dock %d|%d|%d|%d|%s|%s\n", int(window->dockWidgetArea(dock)), dock->isFloating() ? 1 : 0,
                    dock->isHidden() ? 1 : 0, front ? 1 : 0,
                    tabbed.isEmpty() ? "" : tabbed.front()->windowTitle().toUtf8().constData(),
                    dock->windowTitle().toUtf8().constData());
    }
    // The other windows shown with it (the tool palettes), by size and buttons.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top != window && top->isVisible())
            std::printf("window %d|%d|%d\n", top->width(), top->height(), int(top->findChildren<QToolButton*>().size()));
}

// The product's start-up, then a new project, shown and painted. With
// CVN_BENCH_LIST_DOCKS set it also lists the main window's size and docks.
int RunProjectChild(int argc, char** argv)
{
    return RunProductChild(argc, argv, false, [](CVNApplication& app) {
        Report("startup");
        app.OnFileNewIndirect();
        Report("project");
        QMainWindow* window = app.GetMainWindow();
        window->show();
        QCoreApplication::processEvents();
        window->repaint();
        Report("shown");
        ListDocks(window);
        std::fflush(stdout);
        std::_Exit(0);
    });
}

// As "project"; then, after "shown", whether the Drawing View had painted
// by then and when its OpenGL host has taken over and painted: what the
// user waits for after the window is up.
int RunProjectOpenGLChild(int argc, char** argv)
{
    return RunProductChild(argc, argv, false, [](CVNApplication& app) {
        app.OnFileNewIndirect();
        QMainWindow* window = app.GetMainWindow();
        window->show();
        QCoreApplication::processEvents();
        window->repaint();
        Report("shown");
        CCanvasView* view = app.GetDrawingEnvironment() ? app.GetDrawingEnvironment()->GetCanvasView() : nullptr;
        if (!view)
            std::_Exit(1);
        std::printf("painted %d\n", view->HasPainted() ? 1 : 0);
        const int draws = view->GetDrawCount();
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [view, draws] {
            if (view->DrawsWithOpenGL() && view->GetDrawCount() > draws && view->HasPainted()) {
                Report("opengl");
                std::_Exit(0);
            }
        });
        watch.start(1);
        QTimer::singleShot(10000, [] { std::_Exit(1); });
        QApplication::exec();
    });
}

// The product's start-up, then the project CVN_BENCH_PROJECT names opened
// as File > Open opens it, its window shown and painted.
int RunOpenChild(int argc, char** argv)
{
    return RunProductChild(argc, argv, false, [](CVNApplication& app) {
        Report("startup");
        app.fileOpen(PL_FileSpec(UT_String(qEnvironmentVariable("CVN_BENCH_PROJECT"))), false);
        if (!app.GetWorkingDocument())
            std::_Exit(1);
        Report("project");
        QMainWindow* window = app.GetMainWindow();
        window->show();
        QCoreApplication::processEvents();
        window->repaint();
        Report("shown");
        std::fflush(stdout);
        std::_Exit(0);
    });
}

// As "open", then File > Quit as its shortcut triggers it; the process ends
// as the program's main ends it.
int RunOpenQuitChild(int argc, char** argv)
{
    PLD_Memory::KeepFreedHeap();
    return RunProductChild(argc, argv, false, [](CVNApplication& app) {
        app.fileOpen(PL_FileSpec(UT_String(qEnvironmentVariable("CVN_BENCH_PROJECT"))), false);
        auto* quit = app.findChild<QAction*>(QStringLiteral("appQuit"));
        if (!app.GetWorkingDocument() || !quit)
            std::_Exit(1);
        QMainWindow* window = app.GetMainWindow();
        window->show();
        QCoreApplication::processEvents();
        window->repaint();
        CVNEndApplication(app, QuitFromTheEventLoop([quit] { quit->trigger(); }));
    });
}

// A bare QMainWindow with the docks CVN_BENCH_DOCKS lists ("area|floating|
// hidden|in front|tabbed with|title" a line) at the size CVN_BENCH_SIZE
// gives, tabbed as listed, shown and painted.
int RunBareDocksChild(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setCentralWidget(new QWidget);
    const QList<QByteArray> lines = qgetenv("CVN_BENCH_DOCKS").split('\n');
    std::map<QString, QDockWidget*> byTitle;
    std::vector<std::pair<QDockWidget*, QString>> tabs;
    std::vector<QDockWidget*> fronts;
    for (const QByteArray& line : lines) {
        const QList<QByteArray> fields = line.split('|');
        if (fields.size() < 6)
            continue;
        const QString title = QString::fromUtf8(fields.at(5));
        auto* dock = new QDockWidget(title, &window);
        dock->setWidget(new QWidget);
        const int area = fields.at(0).toInt();
        window.addDockWidget(area ? Qt::DockWidgetArea(area) : Qt::LeftDockWidgetArea, dock);
        dock->setFloating(fields.at(1) == "1");
        if (fields.at(2) == "1")
            dock->hide();
        if (fields.at(3) == "1")
            fronts.push_back(dock);
        if (!fields.at(4).isEmpty())
            tabs.emplace_back(dock, QString::fromUtf8(fields.at(4)));
        byTitle[title] = dock;
    }
    for (const auto& [dock, with] : tabs) {
        QDockWidget* partner = byTitle.count(with) ? byTitle.at(with) : nullptr;
        if (partner && window.tabifiedDockWidgets(dock).isEmpty())
            window.tabifyDockWidget(partner, dock);
    }
    for (QDockWidget* dock : fronts)
        dock->raise();
    // The tool windows CVN_BENCH_WINDOWS lists ("width|height|buttons" a
    // line), a picture on each button.
    std::vector<std::unique_ptr<QWidget>> tools;
    for (const QByteArray& line : qgetenv("CVN_BENCH_WINDOWS").split('\n')) {
        const QList<QByteArray> fields = line.split('|');
        if (fields.size() < 3)
            continue;
        auto tool = std::make_unique<QWidget>(nullptr, Qt::Tool);
        auto* column = new QVBoxLayout(tool.get());
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        for (int i = fields.at(2).toInt(); i > 0; --i) {
            auto* button = new QToolButton(tool.get());
            button->setIcon(tool->style()->standardIcon(QStyle::StandardPixmap(QStyle::SP_TitleBarMenuButton + i % 20)));
            column->addWidget(button);
        }
        tool->resize(fields.at(0).toInt(), fields.at(1).toInt());
        tools.push_back(std::move(tool));
    }
    const QList<QByteArray> size = qgetenv("CVN_BENCH_SIZE").split(' ');
    if (size.size() == 2)
        window.resize(size.at(0).toInt(), size.at(1).toInt());
    window.show();
    for (const auto& tool : tools)
        tool->show();
    QCoreApplication::processEvents();
    window.repaint();
    Report("shown");
    ListDocks(&window);
    std::fflush(stdout);
    if (!std::getenv("CVN_BENCH_QUIT"))
        std::_Exit(0);
    // The peer of Quit: the windows close, the loop ends and everything goes
    // as the program ends.
    QuitFromTheEventLoop([&] {
        for (const auto& tool : tools)
            tool->close();
        window.close();
        QCoreApplication::quit();
    });
    return 0;
}

int RunBareChild(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.show();
    WaitForExpose(&window);
    return 1;
}

// The docks and size of a new project's main window, learnt once.
QByteArray g_docks;
QByteArray g_windows;
QByteArray g_size;

// The preference files every product child starts with, stored once by a
// child of their own.
QTemporaryDir* g_prepared = nullptr;

void CopyFolder(const QString& from, const QString& to)
{
    QDir().mkpath(to);
    for (const QFileInfo& entry : QDir(from).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
        const QString target = to + QLatin1Char('/') + entry.fileName();
        if (entry.isDir())
            CopyFolder(entry.filePath(), target);
        else
            QFile::copy(entry.filePath(), target);
    }
}

// Fresh XDG folders in `home`.
QProcessEnvironment FreshHome(const QTemporaryDir& home)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* variable : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"}) {
        const QString folder = home.filePath(variable);
        QDir().mkpath(folder);
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        environment.insert(variable, folder);
    }
    return environment;
}

QByteArray RunChildOutput(const char* mode, const QProcessEnvironment& extra = {}, double* wallMs = nullptr,
                          double* ended = nullptr, const QTemporaryDir* home = nullptr,
                          const QTemporaryDir* configFrom = nullptr);

void Prepare()
{
    g_prepared = new QTemporaryDir;
    RunChildOutput("prepare");
}

// One child run over fresh XDG folders holding the configuration and the
// data of `configFrom` (the prepared one by default), or over `home` itself; what it
// printed. With `wallMs`, the child's lifetime from its start to its exit;
// with `ended`, when the parent saw it end on the monotonic clock.
QByteArray RunChildOutput(const char* mode, const QProcessEnvironment& extra, double* wallMs, double* ended,
                          const QTemporaryDir* home, const QTemporaryDir* configFrom)
{
    const bool preparing = std::strcmp(mode, "prepare") == 0;
    if (!preparing && !g_prepared)
        Prepare();
    if (preparing)
        home = g_prepared;
    QTemporaryDir fresh;
    QProcessEnvironment environment = FreshHome(home ? *home : fresh);
    if (!home)
        for (const char* folder : {"XDG_CONFIG_HOME", "XDG_DATA_HOME"})
            CopyFolder((configFrom ? configFrom : g_prepared)->filePath(folder), environment.value(folder));
    environment.insert("CELVANE_RESOURCES", CVN_SOURCE_ROOT "/Resources");
    if (!environment.contains("QT_QPA_PLATFORM"))
        environment.insert("QT_QPA_PLATFORM", "offscreen");
    for (const QString& key : extra.keys())
        environment.insert(key, extra.value(key));
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::SeparateChannels);
    child.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer lifetime;
    lifetime.start();
    child.start(QCoreApplication::applicationFilePath(), {"--child", mode});
    child.waitForFinished(30000);
    if (wallMs)
        *wallMs = double(lifetime.nsecsElapsed()) * 1e-6;
    if (ended)
        *ended = MonotonicMs();
    return child.readAllStandardOutput();
}

void LearnDocks()
{
    if (!g_size.isEmpty())
        return;
    QProcessEnvironment list;
    list.insert("CVN_BENCH_LIST_DOCKS", "1");
    for (const QByteArray& line : RunChildOutput("project", list).split('\n')) {
        if (line.startsWith("dock "))
            g_docks += line.mid(5) + '\n';
        else if (line.startsWith("window "))
            g_windows += line.mid(7) + '\n';
        else if (line.startsWith("size "))
            g_size = line.mid(5);
    }
}

// The configuration and the data (the saved web messages) a first quit with
// the sample open left, made once: what the user's next session starts with.
QTemporaryDir* g_quitOnce = nullptr;

std::map<std::string, double> RunChild(const char* mode, const QTemporaryDir* home = nullptr,
                                       const QTemporaryDir* configFrom = nullptr);

const QTemporaryDir* QuitOnce()
{
    if (!g_quitOnce) {
        g_quitOnce = new QTemporaryDir;
        if (!g_prepared)
            Prepare();
        CopyFolder(g_prepared->filePath("XDG_CONFIG_HOME"), g_quitOnce->filePath("XDG_CONFIG_HOME"));
        RunChild("open-quit", g_quitOnce);
    }
    return g_quitOnce;
}

// One child run; its reports by name, under "wall" its lifetime and under
// "ended" when the parent saw it end.
std::map<std::string, double> RunChild(const char* mode, const QTemporaryDir* home, const QTemporaryDir* configFrom)
{
    QProcessEnvironment extra;
    if (std::strcmp(mode, "bare-docks") == 0 || std::strcmp(mode, "bare-quit") == 0) {
        LearnDocks();
        extra.insert("CVN_BENCH_DOCKS", QString::fromUtf8(g_docks));
        extra.insert("CVN_BENCH_WINDOWS", QString::fromUtf8(g_windows));
        extra.insert("CVN_BENCH_SIZE", QString::fromUtf8(g_size));
        if (std::strcmp(mode, "bare-quit") == 0) {
            extra.insert("CVN_BENCH_QUIT", "1");
            mode = "bare-docks";
        }
    }
    // The shipped sample, copied where the child may keep what it writes.
    QTemporaryDir sample;
    if (std::strcmp(mode, "open") == 0 || std::strcmp(mode, "open-quit") == 0) {
        const QString copy = sample.filePath(QStringLiteral("Bouncing Ball"));
        CopyFolder(QStringLiteral(CVN_SOURCE_ROOT "/Resources/help/Bouncing Ball"), copy);
        extra.insert("CVN_BENCH_PROJECT", copy + QStringLiteral("/Bouncing Ball.qvp"));
    }
    std::map<std::string, double> reports;
    double wall = 0;
    double ended = 0;
    for (const QByteArray& line : RunChildOutput(mode, extra, &wall, &ended, home, configFrom).split('\n')) {
        const QList<QByteArray> parts = line.split(' ');
        if (parts.size() == 2)
            reports[parts.at(0).toStdString()] = parts.at(1).toDouble();
    }
    reports["wall"] = wall;
    reports["ended"] = ended;
    return reports;
}

void RunStartups(benchmark::State& state, const char* mode, const char* last = "exposed")
{
    std::map<std::string, double> sums;
    for (auto _ : state) {
        const std::map<std::string, double> reports = RunChild(mode);
        if (!reports.count(last)) {
            state.SkipWithError("the child did not show its window");
            break;
        }
        for (const auto& [name, ms] : reports)
            if (name != "ended")
                sums[name] += ms;
    }
    for (const auto& [name, total] : sums)
        state.counters[name + " ms"] = total / double(state.iterations());
}

void BM_StartupToFirstExpose(benchmark::State& state)
{
    RunStartups(state, "full");
}
BENCHMARK(BM_StartupToFirstExpose)->Unit(benchmark::kMillisecond)->Iterations(2)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_BareWindowToFirstExpose(benchmark::State& state)
{
    RunStartups(state, "bare");
}
BENCHMARK(BM_BareWindowToFirstExpose)->Unit(benchmark::kMillisecond)->Iterations(2)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_StartupToNewProjectShown(benchmark::State& state)
{
    RunStartups(state, "project", "shown");
}
BENCHMARK(BM_StartupToNewProjectShown)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// Against the new project's start above: what opening the sample adds.
void BM_StartupOpeningTheSampleShown(benchmark::State& state)
{
    RunStartups(state, "open", "shown");
}
BENCHMARK(BM_StartupOpeningTheSampleShown)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_BareWindowWithTheDocksShown(benchmark::State& state)
{
    RunStartups(state, "bare-docks", "shown");
}
BENCHMARK(BM_BareWindowWithTheDocksShown)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// After the window is shown: the Drawing View's OpenGL host takes over
// (counters "shown ms", "opengl ms" from main; "painted" 1 where the view
// had painted its drawing in software by "shown").
void BM_NewProjectTakesOpenGL(benchmark::State& state)
{
    RunStartups(state, "project-gl", "opengl");
}
BENCHMARK(BM_NewProjectTakesOpenGL)->Unit(benchmark::kMillisecond)->Iterations(2)->Repetitions(5)->ReportAggregatesOnly(true);

// The children of the pairs above in interleaved rounds, one child of each
// side a round and the order turned each round, so that a busy spell of the
// shared machine falls on both sides of a ratio alike. Each round gives its
// own ratios; the least and the median over the rounds are reported, with
// the medians of each side and the load before and after.
double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n == 0 ? 0.0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

std::string LoadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return "?";
    return file.readAll().split(' ').value(0).toStdString();
}

void BM_StartupRounds(benchmark::State& state)
{
    struct Side
    {
        const char* mode;
        const char* last;
    };
    const std::vector<Side> sides = {
        {"full", "exposed"}, {"bare", "exposed"}, {"project", "shown"}, {"bare-docks", "shown"}, {"open", "shown"}};
    // The ratios: ours over the peer, or (open) the difference.
    struct Pair
    {
        const char* name;
        std::size_t ours;
        std::size_t peer;
        bool difference;
    };
    const std::vector<Pair> pairs = {{"first expose / bare window", 0, 1, false},
                                     {"new project shown / bare window with the docks", 2, 3, false},
                                     {"sample opened - new project (ms)", 4, 2, true}};
    const int rounds = int(state.range(0));
    const std::string loadBefore = LoadAverage();
    // Per side, per measure ("wall" or from main), the values of each round.
    std::vector<std::vector<double>> wall(sides.size()), fromMain(sides.size());
    for (auto _ : state) {
        for (int round = 0; round < rounds; ++round) {
            for (std::size_t k = 0; k < sides.size(); ++k) {
                const std::size_t i = (k + std::size_t(round)) % sides.size();
                const std::map<std::string, double> reports = RunChild(sides[i].mode);
                const auto last = reports.find(sides[i].last);
                if (last == reports.end()) {
                    state.SkipWithError("a child did not show its window");
                    return;
                }
                wall[i].push_back(reports.at("wall"));
                fromMain[i].push_back(last->second);
            }
        }
    }
    const std::string loadAfter = LoadAverage();
    std::printf("start-up, %d interleaved rounds, load %s -> %s (ms: min / median)\n", rounds, loadBefore.c_str(),
                loadAfter.c_str());
    for (std::size_t i = 0; i < sides.size(); ++i)
        std::printf("  %-10s wall %6.1f / %6.1f   from main %6.1f / %6.1f\n", sides[i].mode,
                    *std::min_element(wall[i].begin(), wall[i].end()), Median(wall[i]),
                    *std::min_element(fromMain[i].begin(), fromMain[i].end()), Median(fromMain[i]));
    for (const Pair& pair : pairs) {
        for (const bool onWall : {true, false}) {
            const auto& values = onWall ? wall : fromMain;
            std::vector<double> perRound;
            for (int round = 0; round < rounds; ++round) {
                const double ours = values[pair.ours][std::size_t(round)];
                const double peer = values[pair.peer][std::size_t(round)];
                perRound.push_back(pair.difference ? ours - peer : ours / peer);
            }
            const double least = *std::min_element(perRound.begin(), perRound.end());
            const double median = Median(perRound);
            std::printf("  %s, %s: min %.2f, median %.2f\n", pair.name, onWall ? "wall" : "from main", least,
                        median);
            if (!pair.difference)
                state.counters[std::string(onWall ? "wall " : "main ") + sides[pair.ours].mode] = median;
        }
    }
    std::fflush(stdout);
}
BENCHMARK(BM_StartupRounds)->Arg(20)->Unit(benchmark::kMillisecond)->Iterations(1);

// From the Quit command to the end of the child process, in manual time.
void RunQuits(benchmark::State& state, const char* mode, const QTemporaryDir* configFrom = nullptr)
{
    for (auto _ : state) {
        const std::map<std::string, double> reports = RunChild(mode, nullptr, configFrom);
        if (!reports.count("quit")) {
            state.SkipWithError("the child did not come to its quit");
            break;
        }
        state.SetIterationTime((reports.at("ended") - reports.at("quit")) / 1e3);
    }
}

void BM_QuitWithTheSampleOpenFirstTime(benchmark::State& state)
{
    RunQuits(state, "open-quit");
}
BENCHMARK(BM_QuitWithTheSampleOpenFirstTime)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(2)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_QuitWithTheSampleOpenAgain(benchmark::State& state)
{
    RunQuits(state, "open-quit", QuitOnce());
}
BENCHMARK(BM_QuitWithTheSampleOpenAgain)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(2)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_BareWindowWithTheDocksQuits(benchmark::State& state)
{
    RunQuits(state, "bare-quit");
}
BENCHMARK(BM_BareWindowWithTheDocksQuits)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(2)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The three quits above in interleaved rounds, one child of each a round and
// the order turned each round; each round's ratios to the bare window's quit,
// their medians, the medians of each side and the load before and after.
void BM_QuitRounds(benchmark::State& state)
{
    struct Side
    {
        const char* name;
        const char* mode;
        const QTemporaryDir* configFrom;
    };
    const std::vector<Side> sides = {{"first quit", "open-quit", nullptr},
                                     {"quit again", "open-quit", QuitOnce()},
                                     {"bare window", "bare-quit", nullptr}};
    const int rounds = int(state.range(0));
    const std::string loadBefore = LoadAverage();
    std::vector<std::vector<double>> ms(sides.size());
    for (auto _ : state) {
        for (int round = 0; round < rounds; ++round) {
            for (std::size_t k = 0; k < sides.size(); ++k) {
                const std::size_t i = (k + std::size_t(round)) % sides.size();
                const std::map<std::string, double> reports = RunChild(sides[i].mode, nullptr, sides[i].configFrom);
                if (!reports.count("quit")) {
                    state.SkipWithError("a child did not come to its quit");
                    return;
                }
                ms[i].push_back(reports.at("ended") - reports.at("quit"));
            }
        }
    }
    const std::string loadAfter = LoadAverage();
    std::printf("quit, %d interleaved rounds, load %s -> %s (ms from the command to the end: min / median / max)\n",
                rounds, loadBefore.c_str(), loadAfter.c_str());
    for (std::size_t i = 0; i < sides.size(); ++i)
        std::printf("  %-12s %6.1f / %6.1f / %6.1f\n", sides[i].name, *std::min_element(ms[i].begin(), ms[i].end()),
                    Median(ms[i]), *std::max_element(ms[i].begin(), ms[i].end()));
    for (std::size_t i = 0; i + 1 < sides.size(); ++i) {
        std::vector<double> perRound;
        for (int round = 0; round < rounds; ++round)
            perRound.push_back(ms[i][std::size_t(round)] / ms.back()[std::size_t(round)]);
        std::printf("  %s / bare window: median %.2f\n", sides[i].name, Median(perRound));
        state.counters[std::string(sides[i].name) + " ms"] = Median(ms[i]);
        state.counters[std::string(sides[i].name) + " max ms"] = *std::max_element(ms[i].begin(), ms[i].end());
    }
    state.counters["bare window ms"] = Median(ms.back());
    std::fflush(stdout);
}
BENCHMARK(BM_QuitRounds)->Arg(15)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    g_sinceMain.start();
    if (argc == 3 && std::strcmp(argv[1], "--child") == 0) {
        int count = 1;
        if (std::strcmp(argv[2], "full") == 0)
            return RunFullChild(count, argv);
        if (std::strcmp(argv[2], "project") == 0)
            return RunProjectChild(count, argv);
        if (std::strcmp(argv[2], "project-gl") == 0)
            return RunProjectOpenGLChild(count, argv);
        if (std::strcmp(argv[2], "open") == 0)
            return RunOpenChild(count, argv);
        if (std::strcmp(argv[2], "open-quit") == 0)
            return RunOpenQuitChild(count, argv);
        if (std::strcmp(argv[2], "prepare") == 0)
            return RunPrepareChild();
        if (std::strcmp(argv[2], "bare-docks") == 0)
            return RunBareDocksChild(count, argv);
        return RunBareChild(count, argv);
    }
    return BenchMainWithRatios(argc, argv,
                               {{"BM_StartupToFirstExpose/iterations:2/repeats:5",
                                 "BM_BareWindowToFirstExpose/iterations:2/repeats:5"},
                                {"BM_StartupToNewProjectShown/iterations:2/repeats:5",
                                 "BM_BareWindowWithTheDocksShown/iterations:2/repeats:5"},
                                {"BM_StartupOpeningTheSampleShown/iterations:2/repeats:5",
                                 "BM_StartupToNewProjectShown/iterations:2/repeats:5"},
                                {"BM_QuitWithTheSampleOpenFirstTime/iterations:2/repeats:5/manual_time",
                                 "BM_BareWindowWithTheDocksQuits/iterations:2/repeats:5/manual_time"},
                                {"BM_QuitWithTheSampleOpenAgain/iterations:2/repeats:5/manual_time",
                                 "BM_BareWindowWithTheDocksQuits/iterations:2/repeats:5/manual_time"}});
}
