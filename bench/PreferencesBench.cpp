// Storing every preference at quit and loading them cold at start-up, each
// settings group written once to its own file as the preference store does,
// beside QSettings writing the same keys to one INI file with one sync().
// Both run in memory (tmpfs) and on the build tree's disk; the ratios to
// QSettings are printed at the end.

#include "GUI/Application/CVNStartup.h"
#include "GUI/Resources/PR_PrefsGUI.h"
#include "GUI/Resources/PR_PrefsRend.h"
#include "GUI/Resources/PR_Preferences.h"
#include "Platform/Credentials/PLC_Credentials.h"
#include "Platform/Preferences/PLPR_Store.h"
#include "bench/BenchTimes.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// A file system to measure on: the label shown in the results, and the folder under which the
// temporary directories are made.
struct Place
{
    const char* name;
    QString folder;
};

// The benchmarks find their place by index through `state.range(0)`, so main fills this list
// before it registers them and leaves the order alone afterwards. With /dev/shm present, 0 is
// tmpfs and 1 the build disk; without it, 0 is the build disk.
std::vector<Place>& Places()
{
    static std::vector<Place> places;
    return places;
}

// The keys and values one quit writes, read back from the store.
using Flat = std::vector<std::pair<QString, QVariant>>;

// Walks nested dictionaries depth first and joins the keys with slashes: a group "A" holding {"b":
// {"c": 3}} yields one pair, "A/b/c" and 3. An empty dictionary adds nothing.
void Flatten(const QString& prefix, const PLPR_Value& value, Flat& out)
{
    switch (value.kind()) {
    case PLPR_Value::Dictionary:
        for (const auto& [key, entry] : value.dictionary())
            Flatten(prefix + "/" + QString::fromStdU16String(key), entry, out);
        break;
    case PLPR_Value::Text: out.emplace_back(prefix, QString::fromStdU16String(value.text())); break;
    case PLPR_Value::Number: out.emplace_back(prefix, value.number()); break;
    case PLPR_Value::Data: out.emplace_back(prefix, QByteArray::fromStdString(value.data())); break;
    // An entry without a value is dropped, so it counts neither as a key nor as something for
    // QSettings to write.
    case PLPR_Value::None: break;
    }
}

// Points the preference store at a fresh folder of the place and loads
// every preference object there, as start-up does.
class PreferenceSetUp
{
public:
    explicit PreferenceSetUp(const Place& place)
        : m_dir(place.folder + "/cvn-prefs-bench-XXXXXX")
    {
        // The folders are switched before LoadAll so that the new preference objects read from the
        // fresh directory. Instances left by an earlier benchmark are deleted first, or
        // GetInstance could hand them out again with their old contents.
        PLPR_Store::SetFoldersForTesting((m_dir.path() + "/user").toStdString(),
                                         (m_dir.path() + "/system").toStdString());
        PR_Preferences::DeleteInstance();
        PR_PrefsRend::DeleteInstance();
        PR_PrefsGUI::DeleteInstance();
        LoadAll();
    }
    // The body runs before m_dir is destroyed, so the objects are gone and the store has been
    // given empty folder names by the time the directory is removed.
    ~PreferenceSetUp()
    {
        PR_Preferences::DeleteInstance();
        PR_PrefsRend::DeleteInstance();
        PR_PrefsGUI::DeleteInstance();
        PLPR_Store::SetFoldersForTesting("", "");
    }
    static void LoadAll()
    {
        PR_Preferences::GetInstance()->LoadAllPreferences();
        PR_PrefsRend::GetInstance()->LoadAllPreferences();
        PR_PrefsGUI::GetInstance()->LoadAllPreferences();
        PR_PrefsGUI::GetInstance()->LoadThemeSettings();
        // Set after the loads, which could otherwise replace it; the favourites list therefore has
        // two entries whenever StoreAll runs.
        PR_PrefsGUI::GetInstance()->favoriteProjects = {UT_String("/home/user/Walk/Walk.qvp"),
                                                        UT_String("/home/user/Run/Run.qvp")};
    }
    static void StoreAll()
    {
        PR_Preferences::GetInstance()->StoreAllPreferences();
        PR_PrefsRend::GetInstance()->StoreAllPreferences();
        PR_PrefsGUI::GetInstance()->StoreAllPreferences();
    }
    // Reads back through the store what StoreAll wrote, so it has to follow a StoreAll. Groups
    // that Get cannot deliver are skipped.
    static Flat Stored()
    {
        Flat flat;
        PLPR_Store& store = PLPR_Store::CurrentUser();
        for (const std::u16string& group : store.Keys()) {
            PLPR_Value value;
            if (store.Get(group, value))
                Flatten(QString::fromStdU16String(group), value, flat);
        }
        return flat;
    }
    QString Folder() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
};

void BM_StoreAllPreferences(benchmark::State& state)
{
    PreferenceSetUp setUp(Places()[std::size_t(state.range(0))]);
    for (auto _ : state)
        PreferenceSetUp::StoreAll();
    // Counted after the loop, outside the timing, when at least one StoreAll has filled the store.
    state.counters["keys"] = double(PreferenceSetUp::Stored().size());
    state.SetLabel(Places()[std::size_t(state.range(0))].name);
}

// Dropping the three objects makes LoadAll build and fill new ones. The deletion lies inside the
// loop and is part of the measured time.
void BM_LoadAllPreferencesCold(benchmark::State& state)
{
    PreferenceSetUp setUp(Places()[std::size_t(state.range(0))]);
    PreferenceSetUp::StoreAll();
    for (auto _ : state) {
        PR_Preferences::DeleteInstance();
        PR_PrefsRend::DeleteInstance();
        PR_PrefsGUI::DeleteInstance();
        PreferenceSetUp::LoadAll();
    }
    state.SetLabel(Places()[std::size_t(state.range(0))].name);
}

void BM_QSettingsStore(benchmark::State& state)
{
    PreferenceSetUp setUp(Places()[std::size_t(state.range(0))]);
    // This store is untimed; it provides the keys and values that QSettings then writes, so both
    // sides handle the same data.
    PreferenceSetUp::StoreAll();
    const Flat keys = PreferenceSetUp::Stored();
    // Lies in the same temporary directory as the preference files, so both sides write to the
    // same file system.
    const QString file = setUp.Folder() + "/peer.ini";
    for (auto _ : state) {
        QSettings settings(file, QSettings::IniFormat);
        for (const auto& [key, value] : keys)
            settings.setValue(key, value);
        settings.sync();
    }
    state.counters["keys"] = double(keys.size());
    state.SetLabel(Places()[std::size_t(state.range(0))].name);
}

void BM_QSettingsLoadCold(benchmark::State& state)
{
    PreferenceSetUp setUp(Places()[std::size_t(state.range(0))]);
    PreferenceSetUp::StoreAll();
    const Flat keys = PreferenceSetUp::Stored();
    const QString file = setUp.Folder() + "/peer.ini";
    {
        // The inner scope matters: the QSettings destructor writes pending changes, so peer.ini is
        // complete before the loop copies it.
        QSettings settings(file, QSettings::IniFormat);
        for (const auto& [key, value] : keys)
            settings.setValue(key, value);
    }
    // QSettings keeps the files it parsed; a copy under a new name each time keeps the read cold.
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString copy = setUp.Folder() + QStringLiteral("/peer-%1.ini").arg(round++);
        QFile::copy(file, copy);
        state.ResumeTiming();
        QSettings settings(copy, QSettings::IniFormat);
        // Converting each value to a string and summing the lengths makes the loop use what it
        // looked up.
        double sum = 0;
        for (const auto& entry : keys)
            sum += settings.value(entry.first).toString().size();
        benchmark::DoNotOptimize(sum);
    }
    state.SetLabel(Places()[std::size_t(state.range(0))].name);
}

// Keeps each run's time per iteration, for the ratios printed at the end.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    RatioReporter()
        : ConsoleReporter(OO_Tabular)
    {}
    // Takes the times first, then passes the runs on; without the base call the console table
    // would not appear.
    void ReportRuns(const std::vector<Run>& runs) override
    {
        kept.Keep(runs);
        ConsoleReporter::ReportRuns(runs);
    }
    BenchTimes kept;
    // Bound to `kept` during construction, so `kept` has to stay declared above it.
    const std::map<std::string, double>& times = kept.Times();
};

} // namespace

int main(int argc, char** argv)
{
    // Qt reads the platform when QApplication is constructed, so the default is set before that. A
    // value already in the environment wins.
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    QTemporaryDir home;
    // Set ahead of the installation step so that code looking up HOME from here on finds a
    // temporary directory, which lasts until main returns.
    qputenv("HOME", home.path().toLocal8Bit());
    CVNInstallConfigurations();
    PLC_Credentials::MemoryStore credentials;
    // Installed by pointer to a local object, hence the reset to null before main ends.
    PLC_Credentials::Install(&credentials);

    if (QDir(QStringLiteral("/dev/shm")).exists())
        Places().push_back({"tmpfs", QStringLiteral("/dev/shm")});
    Places().push_back({"build disk", QStringLiteral(CVN_BENCH_DISK_DIR)});

    const std::pair<const char*, void (*)(benchmark::State&)> all[] = {
        {"BM_StoreAllPreferences", BM_StoreAllPreferences},
        {"BM_QSettingsStore", BM_QSettingsStore},
        {"BM_LoadAllPreferencesCold", BM_LoadAllPreferencesCold},
        {"BM_QSettingsLoadCold", BM_QSettingsLoadCold},
    };
    // The place index becomes part of the benchmark's name, as in "BM_QSettingsStore/1", and the
    // ratios below look the times up by that name.
    for (const auto& [name, fn] : all)
        for (std::size_t place = 0; place < Places().size(); ++place)
            benchmark::RegisterBenchmark(name, fn)->Arg(int(place))->Unit(benchmark::kMillisecond);

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (std::size_t place = 0; place < Places().size(); ++place) {
        const std::string arg = "/" + std::to_string(place);
        // Prints our time over the peer's: 6 ms against 3 ms gives 2.0, so below 1 means the
        // preference store was faster. A pair with a missing side, as after a name filter, is left
        // out, and so is a peer time of zero.
        const auto ratio = [&](const char* ours, const char* peer) {
            const auto a = reporter.times.find(ours + arg), b = reporter.times.find(peer + arg);
            if (a != reporter.times.end() && b != reporter.times.end() && b->second > 0)
                std::printf("%-10s %-26s / %-22s = %8.1f\n", Places()[place].name, ours, peer, a->second / b->second);
        };
        ratio("BM_StoreAllPreferences", "BM_QSettingsStore");
        ratio("BM_LoadAllPreferencesCold", "BM_QSettingsLoadCold");
    }
    benchmark::Shutdown();
    PLC_Credentials::Install(nullptr);
    return 0;
}
