// The start page's readers and its first paint, each beside a peer on the
// same data: the presets file and the tutorials list (the shipped ones, and
// made ones of 200 and 1,000 entries) read by the new-project form's reader
// and into records, beside QDomDocument::setContent of the same bytes; the
// start page built from its shipped form (new-project form, file lists,
// picture buttons), filled and grabbed, beside plain QUiLoader building the
// same form and grabbing it, and beside plain Qt making the same widgets
// (both forms, the lists' lines, the picture buttons) and grabbing them,
// with the time of each step as counters; and the page without each of its
// parts in turn. Each pair prints its ratio at the end.

#include "GUI/Application/RecentFiles/CVN_RecentFileList.h"
#include "GUI/ProjectDialogs/Tutorials/NU_Tutorials.h"
#include "GUI/ProjectDialogs/Wizard/NU_NewProjectWidget.h"
#include "GUI/ProjectDialogs/Wizard/NU_ProjectWizard.h"
#include "GUI/Resources/PR_Preferences.h"
#include "GUI/Widgets/UI_FileIconProvider.h"
#include "GUI/Widgets/UI_WidgetFactory.h"
#include "GUI/Windows/Commands/GUT_ConfigGUI.h"
#include "Platform/Bundle/PLT_Bundle.h"
#include "Platform/Preferences/PLPR_Store.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"
#include "TestSupport/Utilities/TestProductConfig.h"

#include "bench/BenchRatios.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <QElapsedTimer>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUiLoader>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

struct PageGui : GUT_ConfigGUI
{
    void Init(BoolMap& b, IntMap& i, StringMap& s) override
    {
        GUT_ConfigGUI::Init(b, i, s);
        b[eWizardWebButtons] = true;
    }
    void GetWindowsMenuOrder(std::list<int>&) override {}
    void GetToolBarsMenuOrder(std::list<UT_String>&) override {}
};

struct Setting
{
    Setting()
    {
        PLT_Bundle::SetResourceFolder(QStringLiteral(CVN_SOURCE_ROOT "/Resources").toStdU16String());
        PLPR_Store::SetFoldersForTesting((folder.path() + QStringLiteral("/user")).toStdString(),
                                         (folder.path() + QStringLiteral("/system")).toStdString());
        UT_Config<UT_ConfigCore>::Reset();
        UT_Config<UT_ConfigCore>::Install(std::make_unique<TestProductConfig>());
        UT_Config<GUT_ConfigGUI>::Reset();
        UT_Config<GUT_ConfigGUI>::Install(std::make_unique<PageGui>());
        PR_Preferences::GetInstance()->LoadAllPreferences();
        NU_ProjectWizard::RegisterWidget();
        // The lines take the desktop's icons, as the program installs them.
        NU_Tutorial::SetIconSource(&UI_FileIconProvider::LineIcon);

        for (const int count : {200, 1000}) {
            QByteArray presetBytes = "<preset-def>";
            QByteArray tutorialBytes = "<tutorials>";
            for (int i = 0; i < count; ++i) {
                presetBytes += QStringLiteral("<preset><id>p%1</id><text>Preset %1</text><frameRate>%2</frameRate>"
                                              "<width>%3</width><height>%4</height><description>Preset number %1"
                                              "</description></preset>")
                                   .arg(i)
                                   .arg(1 + i % 100)
                                   .arg(64 + i)
                                   .arg(48 + i)
                                   .toUtf8();
                tutorialBytes += QStringLiteral("<tutorial><caption>Tutorial %1</caption>"
                                                "<target>https://example.org/t%1</target>"
                                                "<tooltip>Lesson <b>%1</b></tooltip></tutorial>")
                                     .arg(i)
                                     .toUtf8();
            }
            presets[count] = Write(QStringLiteral("presets%1.xml").arg(count), presetBytes + "</preset-def>");
            tutorials[count] = Write(QStringLiteral("tutorials%1.xml").arg(count), tutorialBytes + "</tutorials>");
        }
        presets[0] = QStringLiteral(CVN_SOURCE_ROOT "/Resources/projects_presets.xml");
        tutorials[0] = QStringLiteral(CVN_SOURCE_ROOT "/Resources/cvn_tutorials.xml");
    }
    ~Setting()
    {
        NU_Tutorial::SetIconSource(nullptr);
        PR_Preferences::DeleteInstance();
        UT_Config<GUT_ConfigGUI>::Reset();
        UT_Config<UT_ConfigCore>::Reset();
        PLPR_Store::SetFoldersForTesting("", "");
    }
    QString Write(const QString& name, const QByteArray& bytes) const
    {
        const QString path = folder.filePath(name);
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
        return path;
    }
    QTemporaryDir folder;
    // By entry count; 0 is the shipped file.
    std::map<int, QString> presets;
    std::map<int, QString> tutorials;
};

Setting& TheSetting()
{
    static Setting setting;
    return setting;
}

void DomOf(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    QDomDocument document;
    document.setContent(file.readAll());
    benchmark::DoNotOptimize(document.documentElement().childNodes().count());
}

void BM_PresetFileRead(benchmark::State& state)
{
    const Setting& setting = TheSetting();
    const SAniPreset first{UT_String("default"), UT_String("Default"), UT_String("24"),
                           UT_String("640"),     UT_String("480"),     UT_String("Default")};
    for (auto _ : state) {
        std::vector<SAniPreset> presets;
        NU_NewProjectWidget::ReadPresetFile(setting.presets.at(int(state.range(0))), first, presets);
        benchmark::DoNotOptimize(presets.data());
    }
}
BENCHMARK(BM_PresetFileRead)->Arg(0)->Arg(200)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_PresetFileDomOnly(benchmark::State& state)
{
    const Setting& setting = TheSetting();
    for (auto _ : state)
        DomOf(setting.presets.at(int(state.range(0))));
}
BENCHMARK(BM_PresetFileDomOnly)->Arg(0)->Arg(200)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_TutorialListRead(benchmark::State& state)
{
    const Setting& setting = TheSetting();
    for (auto _ : state) {
        const NU_Tutorials list{UT_String(setting.tutorials.at(int(state.range(0))))};
        benchmark::DoNotOptimize(list.count());
    }
}
BENCHMARK(BM_TutorialListRead)->Arg(0)->Arg(200)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_TutorialListDomOnly(benchmark::State& state)
{
    const Setting& setting = TheSetting();
    for (auto _ : state)
        DomOf(setting.tutorials.at(int(state.range(0))));
}
BENCHMARK(BM_TutorialListDomOnly)->Arg(0)->Arg(200)->Arg(1000)->Unit(benchmark::kMicrosecond);

// Each side is grabbed at the page's size, as the program shows it: a widget
// never shown is otherwise grabbed at its adjusted size, which the offscreen
// screen's size cuts to two thirds (533 x 400 for the page, hiding its lists
// and picture buttons) while the plain form is grabbed whole.
QSize PageSize()
{
    return QSize(1024, 768);
}

// Microseconds of each step, a mean over the iterations, as counters.
class StepClock
{
public:
    void Start() { m_clock.start(); }
    // Ends the step begun by the last Start or Lap.
    void Lap(const char* step)
    {
        m_sums[step] += double(m_clock.nsecsElapsed()) / 1e3;
        m_clock.start();
    }
    void Report(benchmark::State& state) const
    {
        for (const auto& [step, sum] : m_sums)
            state.counters[step] = sum / double(state.iterations());
    }

private:
    QElapsedTimer m_clock;
    std::map<std::string, double> m_sums;
};

// The projects of the recent list (state.range(0) of them), made in the
// scratch folder.
QStringList RecentProjects(int count)
{
    QStringList paths;
    for (int i = 0; i < count; ++i)
        paths << TheSetting().Write(QStringLiteral("Walk cycle %1.qvp").arg(i + 1), "project");
    return paths;
}

// Builds the start page from the form at `form`, fills it, grabs it and
// deletes it, each step timed; false when the form did not load.
bool PaintPage(const QString& form, const CVN_RecentFileList& recent, StepClock& steps)
{
    steps.Start();
    QFile file(form);
    UI_WidgetFactory factory;
    std::unique_ptr<QWidget> built(factory.load(&file, nullptr));
    auto* wizard = qobject_cast<NU_ProjectWizard*>(built.get());
    if (!wizard)
        return false;
    steps.Lap("load us");
    wizard->FinishCreate();
    steps.Lap("finish us");
    wizard->InitializeContents(recent);
    wizard->setAutoFillBackground(true);
    steps.Lap("fill us");
    wizard->resize(PageSize());
    benchmark::DoNotOptimize(wizard->grab().cacheKey());
    steps.Lap("grab us");
    built.reset();
    steps.Lap("delete us");
    return true;
}

void BM_StartPageFirstPaint(benchmark::State& state)
{
    TheSetting();
    CVN_RecentFileList recent(UT_String("Bench Recent"), UT_String("File%d"), 10, nullptr);
    for (const QString& path : RecentProjects(int(state.range(0))))
        recent.Add(PL_FileSpec(UT_String(path)), false);
    StepClock steps;
    for (auto _ : state) {
        if (!PaintPage(QStringLiteral(CVN_SOURCE_ROOT "/Resources/forms/NU_ProjectWizard.ui"), recent, steps)) {
            state.SkipWithError("the start page form did not load");
            return;
        }
    }
    steps.Report(state);
}
BENCHMARK(BM_StartPageFirstPaint)->Arg(0)->Arg(5)->Unit(benchmark::kMillisecond);

// What each part of the page costs: the same page, no recent projects, from
// a form without the new-project frame (the form is made and filled but not
// shown), without the recent-projects frame (no lists), without the picture
// buttons, and without all three.
void BM_StartPageWithout(benchmark::State& state)
{
    static const char* const what[] = {"the new-project frame", "the lists", "the picture buttons", "all three"};
    const int variant = int(state.range(0));
    state.SetLabel(what[variant]);
    const bool noForm = variant == 0 || variant == 3, noLists = variant == 1 || variant == 3;
    const bool noButtons = variant == 2 || variant == 3;
    QFile shipped(QStringLiteral(CVN_SOURCE_ROOT "/Resources/forms/NU_ProjectWizard.ui"));
    shipped.open(QIODevice::ReadOnly);
    QByteArray form = shipped.readAll();
    if (noForm)
        form.replace("name=\"m_NewProjectFrame\"", "name=\"unusedFrame\"");
    if (noLists)
        form.replace("name=\"m_RecentFileFrame\"", "name=\"unusedRecentFrame\"");
    const QString path = TheSetting().Write(QStringLiteral("page%1.ui").arg(variant), form);
    auto& buttons = UT_Config<GUT_ConfigGUI>::_boolConfigs[GUT_ConfigGUI::eWizardWebButtons];
    buttons = !noButtons;
    CVN_RecentFileList recent(UT_String("Bench Recent"), UT_String("File%d"), 10, nullptr);
    StepClock steps;
    for (auto _ : state) {
        if (!PaintPage(path, recent, steps)) {
            state.SkipWithError("the start page form did not load");
            break;
        }
    }
    buttons = true;
    steps.Report(state);
}
BENCHMARK(BM_StartPageWithout)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

void BM_SameFormThroughPlainQUiLoader(benchmark::State& state)
{
    TheSetting();
    StepClock steps;
    for (auto _ : state) {
        steps.Start();
        // Read from the file at each page, as ours is. The page's classes
        // are unknown to the plain loader: it builds the same widgets as
        // plain ones.
        QFile source(QStringLiteral(CVN_SOURCE_ROOT "/Resources/forms/NU_ProjectWizard.ui"));
        source.open(QIODevice::ReadOnly);
        QByteArray form = source.readAll();
        form.replace("class=\"NU_ProjectWizard\"", "class=\"QWidget\"");
        QBuffer device(&form);
        QUiLoader loader;
        std::unique_ptr<QWidget> widget(loader.load(&device, nullptr));
        steps.Lap("load us");
        widget->resize(PageSize());
        benchmark::DoNotOptimize(widget->grab().cacheKey());
        steps.Lap("grab us");
        widget.reset();
        steps.Lap("delete us");
    }
    steps.Report(state);
}
BENCHMARK(BM_SameFormThroughPlainQUiLoader)->Unit(benchmark::kMillisecond);

// The same widgets as the start page, made by plain Qt: the page form and
// the new-project form through QUiLoader (the second in the first's frame),
// the presets in the combo box and the numbers in the fields, the two file
// lists as a column of flat buttons each (the shipped tutorials with their
// icon; the recent projects with theirs, or the "none" line, then the browse
// line), the two picture buttons;
// then grabbed and deleted. What ours adds is its own logic, not widgets.
void BM_SameWidgetsThroughPlainQt(benchmark::State& state)
{
    TheSetting();
    auto formOf = [](const char* name, const char* ownClass) {
        QFile source(QStringLiteral(CVN_SOURCE_ROOT "/Resources/forms/") + QLatin1String(name));
        source.open(QIODevice::ReadOnly);
        QByteArray form = source.readAll();
        form.replace(QByteArray("class=\"") + ownClass + "\"", "class=\"QWidget\"");
        return form;
    };
    const QPixmap pictures[] = {QPixmap(QStringLiteral(CVN_SOURCE_ROOT "/Resources/icons/elearning_off_icon.png")),
                                QPixmap(QStringLiteral(CVN_SOURCE_ROOT "/Resources/icons/forum_off_icon.png"))};
    const QIcon folder = QApplication::style()->standardIcon(QStyle::SP_DirIcon);
    // The tutorials' icon, the same picture as ours, made once.
    const QIcon tutorialIcon(UI_FileIconProvider::LineIcon(QString(), true));
    const QStringList presets{"Default", "Web", "Video", "HD", "Film", "Square", "Custom"};
    const QStringList tutorials{"Getting started", "Drawing and painting", "Animating a scene"};
    // The recent projects' names and their icon (the same picture for each, made once).
    const QStringList projects = RecentProjects(int(state.range(0)));
    QStringList recentNames;
    for (const QString& path : projects)
        recentNames << QFileInfo(path).completeBaseName();
    const QIcon projectIcon =
        projects.isEmpty() ? QIcon() : QIcon(UI_FileIconProvider::LineIcon(projects.front(), false));
    StepClock steps;
    for (auto _ : state) {
        steps.Start();
        // Both forms read from their files at each page, as ours are.
        QByteArray page = formOf("NU_ProjectWizard.ui", "NU_ProjectWizard");
        QByteArray project = formOf("NU_NewProjectWidget.ui", "NU_NewProjectWidget");
        QBuffer pageDevice(&page);
        QBuffer projectDevice(&project);
        QUiLoader loader;
        std::unique_ptr<QWidget> widget(loader.load(&pageDevice, nullptr));
        steps.Lap("load us");
        auto* frame = widget->findChild<QFrame*>(QStringLiteral("m_NewProjectFrame"));
        QWidget* form = loader.load(&projectDevice, frame);
        auto* layout = new QVBoxLayout(frame);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(form, 0, Qt::AlignHCenter | Qt::AlignVCenter);
        for (int i = 0; i < 2; ++i) {
            auto* button = new QToolButton(widget.get());
            button->setIcon(pictures[i]);
            button->setIconSize(QSize(242, 125));
            button->setGeometry(QRect(QPoint(i == 0 ? 289 : 35, 534), QSize(242, 125)));
            button->show();
        }
        steps.Lap("finish us");
        if (auto* combo = form->findChild<QComboBox*>(QStringLiteral("m_cmbPreset")))
            combo->addItems(presets);
        for (const char* field : {"m_frameRate", "m_width", "m_height"})
            if (auto* edit = form->findChild<QLineEdit*>(QLatin1String(field)))
                edit->setText(QStringLiteral("24"));
        auto column = [&folder](QFrame* list, const QStringList& captions, const QIcon& icon, bool browse) {
            if (!list)
                return;
            auto* lines = new QVBoxLayout(list);
            lines->setSpacing(3);
            lines->setContentsMargins(0, 0, 0, 0);
            for (const QString& caption : captions) {
                auto* line = new QToolButton(list);
                line->setText(caption);
                line->setAutoRaise(true);
                line->setToolTip(caption);
                if (!icon.isNull()) {
                    line->setIcon(icon);
                    line->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
                }
                lines->addWidget(line, 0, Qt::AlignLeft);
            }
            if (browse) {
                auto* line = new QToolButton(list);
                line->setText(QStringLiteral("Browse..."));
                line->setIcon(folder);
                line->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
                lines->addWidget(line, 0, Qt::AlignLeft);
            }
            lines->addStretch();
        };
        column(widget->findChild<QFrame*>(QStringLiteral("m_RecentFileFrame")),
               recentNames.isEmpty() ? QStringList{QStringLiteral("No file is available")} : recentNames, projectIcon,
               true);
        column(widget->findChild<QFrame*>(QStringLiteral("m_TutorialFileFrame")), tutorials, tutorialIcon, false);
        steps.Lap("fill us");
        widget->resize(PageSize());
        benchmark::DoNotOptimize(widget->grab().cacheKey());
        steps.Lap("grab us");
        widget.reset();
        steps.Lap("delete us");
    }
    steps.Report(state);
}
BENCHMARK(BM_SameWidgetsThroughPlainQt)->Arg(0)->Arg(5)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::pair<std::string, std::string>> pairs;
    for (const char* count : {"/0", "/200", "/1000"}) {
        pairs.emplace_back(std::string("BM_PresetFileRead") + count, std::string("BM_PresetFileDomOnly") + count);
        pairs.emplace_back(std::string("BM_TutorialListRead") + count, std::string("BM_TutorialListDomOnly") + count);
    }
    for (const char* recent : {"/0", "/5"}) {
        pairs.emplace_back(std::string("BM_StartPageFirstPaint") + recent, "BM_SameFormThroughPlainQUiLoader");
        pairs.emplace_back(std::string("BM_StartPageFirstPaint") + recent,
                           std::string("BM_SameWidgetsThroughPlainQt") + recent);
    }
    for (const char* variant : {"/0", "/1", "/2", "/3"})
        pairs.emplace_back(std::string("BM_StartPageWithout") + variant, "BM_SameFormThroughPlainQUiLoader");
    return BenchMainWithRatios(argc, argv, pairs);
}
