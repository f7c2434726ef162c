// The cloud library and the project dashboard measured beside their peers
// on the same files.

#include "GUI/TabletProjects/ICG_LoadDlg.h"
#include "Nimbrel/IC.h"
#include "Platform/Bundle/PLT_Bundle.h"
#include "Platform/Dispatch/PLD_Dispatch.h"
#include "bench/BenchRatios.h"

#include <QBuffer>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QIconEngine>
#include <QImage>
#include <QListView>
#include <QPainter>
#include <QStandardItemModel>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Containers and a Documents folder of the run's own.
struct Folders
{
    // The member temp is already built when this body runs, so its paths can go into the
    // environment. HOME is replaced too, which keeps the run out of the user's real Documents
    // folder.
    Folders()
    {
        setenv("HOME", temp.filePath("home").toLocal8Bit().constData(), 1);
        setenv("CVN_CLOUD_DESKTOP_FOLDER", temp.filePath("Mac").toLocal8Bit().constData(), 1);
        setenv("CVN_CLOUD_MOBILE_FOLDER", temp.filePath("Mobile").toLocal8Bit().constData(), 1);
        // mkpath makes missing parents as well, so home comes into being along with
        // home/Documents.
        for (const QString& folder : {Documents(), Desktop(), Mobile()})
            QDir().mkpath(folder);
    }
    QString Documents() const { return temp.filePath("home/Documents"); }
    QString Desktop() const { return temp.filePath("Mac"); }
    QString Mobile() const { return temp.filePath("Mobile"); }
    // Removes the whole tree with everything the benchmarks wrote when the program ends normally.
    QTemporaryDir temp;
};

// The environment is redirected by the first call, so a benchmark has to come through here before
// it asks IC for anything. The folders last for the whole run: files left by one benchmark are
// still there for the next, and the fill functions rely on that to do their work once.
Folders& Bench()
{
    static Folders folders;
    return folders;
}

// An existing file is cut to nothing and rewritten. If the file cannot be opened, nothing is
// written and nothing is reported.
void Put(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

// Receives one request's answer. Every callback sets done, whatever the outcome, because Wait has
// no other way to end; use a new object for each request, as nothing resets it.
struct Answer : IC_ConnectionInterface
{
    void ICloudListOk(const std::vector<std::string>& names, bool) override { count = names.size(), done = true; }
    void ICloudListEmpty() override { done = true; }
    void ICloudSaveOk(const std::string&) override { done = true; }
    void ICloudSaveError(const std::string&) override { done = true, failed = true; }
    // Answers come from the event loop, some posted by the worker thread.
    // The worker is left running, as in the program: draining it would
    // start and join a thread for every request.
    void Wait()
    {
        // Returns at once if the answer came during the request itself. Otherwise it turns the
        // event loop without sleeping, so no timer step is added to the measured time, and it has
        // no time limit.
        while (!done)
            QCoreApplication::processEvents();
    }
    std::size_t count = 0;
    // Written by the callbacks and read by Wait without a lock, which holds as long as the answers
    // are delivered through the event loop of the waiting thread.
    bool done = false;
    bool failed = false;
};

void FillListingFolder(const QString& folder)
{
    // The count includes the entries for the folder itself and its parent, so a filled folder
    // gives at least 10,002 and is left alone.
    if (QDir(folder).count() > 10000)
        return;
    const char* endings[] = {".wdp", ".wdpi", ".wdp.thumb", ".txt"};
    // The endings take turns, 2,500 files each, so a listing for .wdp and .wdpi has to pick 5,000
    // names. Files such as project2.wdp.thumb contain .wdp without ending in it and must be left
    // out.
    for (int i = 0; i < 10000; ++i)
        Put(folder + QStringLiteral("/project%1").arg(i) + endings[i % 4], "x");
}

void BM_CloudListing(benchmark::State& state)
{
    FillListingFolder(Bench().Desktop());
    for (auto _ : state) {
        Answer answer;
        IC::ListFilesOnICloudMac(&answer, ".wdp .wdpi", true);
        // The answer refers to a local object, so the iteration must not end before it has
        // arrived.
        answer.Wait();
        benchmark::DoNotOptimize(answer.count);
    }
}

void BM_LocalListing(benchmark::State& state)
{
    FillListingFolder(Bench().Documents());
    for (auto _ : state) {
        Answer answer;
        // Same request on the Documents folder. There is no Wait here, so this relies on the
        // answer coming before the call returns; an answer that came later would find its receiver
        // gone.
        IC::ListFilesOnICloudMac(&answer, ".wdp .wdpi", false);
        benchmark::DoNotOptimize(answer.count);
    }
}

void BM_QDirEntryList(benchmark::State& state)
{
    FillListingFolder(Bench().Desktop());
    for (auto _ : state) {
        // The patterns have to match the whole name, so .wdp.thumb files are left out just as in
        // the library's listing. The directory object is new each time, so no earlier listing can
        // be reused.
        const QStringList names =
            QDir(Bench().Desktop()).entryList({QStringLiteral("*.wdp"), QStringLiteral("*.wdpi")}, QDir::Files);
        benchmark::DoNotOptimize(names.size());
    }
}

const qint64 kBigFile = 200ll * 1024 * 1024;

void MakeBigFile(const QString& path)
{
    // A missing file has size 0 and one cut short has another size, so both are written again; a
    // complete one is used as it is.
    if (QFileInfo(path).size() == kBigFile)
        return;
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    const QByteArray block(1 << 20, 'p');
    // 200 blocks of 1 MiB give exactly 209,715,200 bytes. A block size that does not divide the
    // total would overshoot, and the size check above would then never match.
    for (qint64 written = 0; written < kBigFile; written += block.size())
        file.write(block);
}

// Into the container and back out, each a request.
void BM_SaveToCloudAndBack(benchmark::State& state)
{
    const QString local = Bench().Documents() + "/big.wdp";
    MakeBigFile(local);
    // Keeps the encoded path alive for all the calls below, which are given just a pointer to it.
    const QByteArray path = local.toLocal8Bit();
    for (auto _ : state) {
        Answer in;
        IC::SaveToICloudMac(&in, "", path.constData(), true, true);
        // The move back can start only when the file has arrived, so each request is waited for
        // before the next one.
        in.Wait();
        Answer out;
        // Brings the file back to where it started, so every iteration begins from the same state
        // and the later benchmarks find it in Documents.
        IC::MoveToLocalMac(&out, path.constData());
        out.Wait();
        if (in.failed || out.failed)
            state.SkipWithError("a move failed");
    }
}

void BM_RenameThereAndBack(benchmark::State& state)
{
    const QString local = Bench().Documents() + "/big.wdp";
    MakeBigFile(local);
    // Both folders lie in the same temporary tree, so a rename changes directory entries and
    // copies none of the 200 MB.
    const QByteArray from = local.toLocal8Bit(), to = (Bench().Desktop() + "/big.wdp").toLocal8Bit();
    for (auto _ : state) {
        rename(from.constData(), to.constData());
        rename(to.constData(), from.constData());
    }
}

// The same two renames with the work every move of the library must do
// besides: the destination looked up in both containers (is there one to
// replace?) and the item lock of the other copies of the program, a lock
// file beside the item made, locked and removed.
void LockedRename(const char* from, const char* to, const char* lock, const char* desktop, const char* mobile)
{
    struct stat status {};
    // Just the cost of the lookup is wanted. Finding nothing is a normal result, so the answer is
    // not acted on.
    benchmark::DoNotOptimize(stat(desktop, &status));
    benchmark::DoNotOptimize(stat(mobile, &status));
    const int fd = open(lock, O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    // Waits until no other holder has the lock; the rename below is done while it is held.
    flock(fd, LOCK_EX);
    rename(from, to);
    // The lock file's name goes while the lock is still held, and closing the descriptor then
    // releases the lock.
    unlink(lock);
    close(fd);
}

void BM_LockedRenameThereAndBack(benchmark::State& state)
{
    const QString local = Bench().Documents() + "/big.wdp";
    MakeBigFile(local);
    const QByteArray from = local.toLocal8Bit(), to = (Bench().Desktop() + "/big.wdp").toLocal8Bit();
    // Each direction locks beside its own destination: the container on the way in, Documents on
    // the way back.
    const QByteArray lockThere = (Bench().Desktop() + "/.big.wdp.lock").toLocal8Bit();
    const QByteArray lockHere = (Bench().Documents() + "/.big.wdp.lock").toLocal8Bit();
    const QByteArray mobile = (Bench().Mobile() + "/big.wdp").toLocal8Bit();
    for (auto _ : state) {
        LockedRename(from.constData(), to.constData(), lockThere.constData(), to.constData(), mobile.constData());
        // The lookups are the same two paths in both directions. On the way back the first of them
        // finds the file, on the way in it does not.
        LockedRename(to.constData(), from.constData(), lockHere.constData(), to.constData(), mobile.constData());
    }
}

void BM_DuplicateLocal(benchmark::State& state)
{
    const QString local = Bench().Documents() + "/big.wdp";
    MakeBigFile(local);
    for (auto _ : state) {
        Answer answer;
        // Takes a bare file name, which stands for a file in the Documents folder; the copy is
        // expected there as big_(1).wdp.
        IC::DuplicateLocal(&answer, "big.wdp");
        state.PauseTiming();
        // Removed outside the timing, so the next round starts with the same free name and the
        // copies, 200 MB each, do not pile up.
        QFile::remove(Bench().Documents() + "/big_(1).wdp");
        state.ResumeTiming();
    }
}

void BM_QFileCopy(benchmark::State& state)
{
    const QString local = Bench().Documents() + "/big.wdp";
    MakeBigFile(local);
    for (auto _ : state) {
        // QFile::copy refuses to replace an existing file, so without the removal below every
        // round after the first would return at once having copied nothing.
        QFile::copy(local, Bench().Documents() + "/big_copy.wdp");
        state.PauseTiming();
        QFile::remove(Bench().Documents() + "/big_copy.wdp");
        state.ResumeTiming();
    }
}

// QFile::copy with the flushes a durable copy makes: the copy's data and
// the folder that gained its name.
void BM_QFileCopySynced(benchmark::State& state)
{
    const QString local = Bench().Documents() + "/big.wdp";
    MakeBigFile(local);
    const QString copy = Bench().Documents() + "/big_copy.wdp";
    for (auto _ : state) {
        QFile::copy(local, copy);
        // The copy was closed by QFile, so it is opened again for the flush. fsync works on the
        // file and not on what was written through one descriptor, so a read-only one will do.
        const int file = open(copy.toLocal8Bit().constData(), O_RDONLY | O_CLOEXEC);
        fsync(file);
        close(file);
        // Flushing a file does not by itself store its name durably; that entry belongs to the
        // folder, which needs its own fsync.
        const int folder = open(Bench().Documents().toLocal8Bit().constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        fsync(folder);
        close(folder);
        state.PauseTiming();
        QFile::remove(copy);
        state.ResumeTiming();
    }
}

QByteArray Thumbnail(int i)
{
    QImage image(160, 140, QImage::Format_ARGB32);
    // The hue goes round the colour circle, so neighbouring thumbnails differ, and the colours
    // repeat after 360: numbers 5 and 365 look alike.
    image.fill(QColor::fromHsv(i % 360, 160, 200));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// 1,000 projects with thumbnails, in the Documents folder or a container.
void FillProjects(const QString& folder)
{
    // The thumbnail of p999 is the last file written below, so if it exists the whole set was
    // finished.
    if (QFile::exists(folder + "/p999.wdpi.thumb"))
        return;
    for (int i = 0; i < 1000; ++i) {
        Put(folder + QStringLiteral("/p%1.wdpi").arg(i), "project");
        Put(folder + QStringLiteral("/p%1.wdpi.thumb").arg(i), Thumbnail(i));
    }
}

void UseResources()
{
    PLT_Bundle::SetResourceFolder(QStringLiteral(CVN_SOURCE_ROOT "/Resources").toStdU16String());
}

// Until the first paint, which shows every visible row's framed thumbnail.
void BM_Dashboard(benchmark::State& state)
{
    UseResources();
    FillProjects(Bench().Documents());
    for (auto _ : state) {
        // A new dashboard for each round, so no icons are carried over. Building and destroying it
        // both count.
        ICG_LoadDlg dashboard(nullptr);
        // The dashboard is itself the receiver of the answer, in the place Answer takes in the
        // listing benchmarks.
        IC::ListFilesOnICloudAll(&dashboard, ".wdp .wdpi", false);
        dashboard.GetDialog()->show();
        QCoreApplication::processEvents();
        // repaint draws at once, where update would only schedule it, so the first paint falls
        // inside the timing.
        dashboard.ListView()->viewport()->repaint();
        benchmark::DoNotOptimize(dashboard.Count());
    }
}

// Until every icon is made, the ones out of sight too.
void BM_DashboardAllIcons(benchmark::State& state)
{
    UseResources();
    FillProjects(Bench().Documents());
    for (auto _ : state) {
        ICG_LoadDlg dashboard(nullptr);
        IC::ListFilesOnICloudAll(&dashboard, ".wdp .wdpi", false);
        dashboard.GetDialog()->show();
        QCoreApplication::processEvents();
        dashboard.ListView()->viewport()->repaint();
        // Icons are made from the event loop, so it is turned until none are waiting. The first
        // paint has already happened, as in BM_Dashboard.
        while (dashboard.IconsToMake() > 0)
            QCoreApplication::processEvents();
        benchmark::DoNotOptimize(dashboard.Count());
    }
}

// The cloud dashboard's icons arrive one answer at a time: the time until
// the first composed one shows.
void BM_DashboardFirstCloudIcon(benchmark::State& state)
{
    UseResources();
    FillProjects(Bench().Mobile());
    for (auto _ : state) {
        ICG_LoadDlg dashboard(nullptr);
        dashboard.GetDialog()->show();
        IC::ListFilesOnICloudAll(&dashboard, ".wdp .wdpi", true);
        // The placeholder icon goes once a thumbnail has been composed in.
        while (dashboard.Status().empty()) {
            // The background work is run to its end and then the event loop delivers the answers
            // it posted, so the loop moves forward even with few events waiting.
            PLD_Dispatch::Drain();
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        }
        dashboard.ListView()->viewport()->repaint();
        state.PauseTiming();
        // The remaining answers, up to all 1,000, are taken in with the clock stopped. They come
        // before the dashboard is destroyed at the end of the round, so none is left over to
        // disturb the next.
        while (dashboard.Status().size() < 1000)
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        state.ResumeTiming();
    }
}

// The caller owns the dialog. View and model are its children and the model owns the items, so
// deleting the dialog frees everything. It is shown in the dashboard's steps: show, one turn of
// the event loop, then an immediate repaint.
QDialog* ShowIconsView(const std::vector<QIcon>& icons)
{
    auto* dialog = new QDialog;
    auto* view = new QListView(dialog);
    view->resize(820, 460);
    auto* model = new QStandardItemModel(0, 1, dialog);
    for (std::size_t i = 0; i < icons.size(); ++i)
        model->appendRow(new QStandardItem(icons[i], QStringLiteral("p%1").arg(i)));
    view->setViewMode(QListView::IconMode);
    view->setIconSize(QSize(160, 140));
    view->setModel(model);
    model->sort(0);
    dialog->show();
    QCoreApplication::processEvents();
    view->viewport()->repaint();
    return dialog;
}

// The same view with the dashboard's work on the icons: each thumbnail
// file found, read and decoded, and framed, before the view shows.
void BM_DecodedIconsView(benchmark::State& state)
{
    UseResources();
    FillProjects(Bench().Documents());
    // Read once before the loop, so the frame's own decoding is not counted.
    const QImage frame(QStringLiteral(CVN_SOURCE_ROOT "/Resources/Styles/Classic.skin/dashboard/localframe.png"));
    for (auto _ : state) {
        std::vector<QIcon> icons;
        // Just the .wdpi.thumb files, which FillProjects alone writes, so there are 1,000 icons
        // even when the listing files share the folder.
        const QStringList names =
            QDir(Bench().Documents()).entryList({QStringLiteral("*.wdpi.thumb")}, QDir::Files, QDir::Name);
        for (const QString& name : names) {
            QImage canvas(163, 143, QImage::Format_ARGB32_Premultiplied);
            canvas.fill(Qt::transparent);
            QPainter painter(&canvas);
            // The thumbnail is stretched from 160 x 140 to 140 x 130 and covers columns 20 to 159
            // and rows 5 to 134, inside the 163 x 143 canvas. The frame goes over it afterwards,
            // so its border hides the edges.
            painter.drawImage(20, 5, QImage(Bench().Documents() + '/' + name).scaled(140, 130));
            painter.drawImage(0, 0, frame);
            // Painting has to be finished before the canvas is turned into a pixmap.
            painter.end();
            icons.emplace_back(QPixmap::fromImage(canvas));
        }
        delete ShowIconsView(icons);
        benchmark::DoNotOptimize(icons.size());
    }
}

// A thumbnail file's framed icon, read and framed when first painted.
class LazyFramedIcon : public QIconEngine
{
public:
    LazyFramedIcon(QString path, QImage frame) : m_path(std::move(path)), m_frame(std::move(frame)) {}
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        // The first paint makes the picture; later ones, and pixmap below, reuse it.
        Made().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return Made().pixmap(size, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override
    {
        // Answers from the fixed canvas size without making the picture, so a view can lay out
        // rows that are out of sight without reading their files. A request for 160 x 140 is
        // answered with 160 x 140, a larger one with 163 x 143.
        return QSize(163, 143).boundedTo(size);
    }
    // A copy made after the first paint takes the finished picture along; one made before reads
    // the file for itself.
    QIconEngine* clone() const override { return new LazyFramedIcon(*this); }

private:
    const QIcon& Made()
    {
        // Done once. If the file cannot be read, the canvas holds the frame alone, and since that
        // is a valid icon the file is not tried again.
        if (m_made.isNull()) {
            QImage canvas(163, 143, QImage::Format_ARGB32_Premultiplied);
            canvas.fill(Qt::transparent);
            QPainter painter(&canvas);
            painter.drawImage(20, 5, QImage(m_path).scaled(140, 130));
            painter.drawImage(0, 0, m_frame);
            painter.end();
            m_made = QIcon(QPixmap::fromImage(canvas));
        }
        return m_made;
    }
    QString m_path;
    // QImage shares its pixels between copies, so a thousand icons hold one frame in memory.
    QImage m_frame;
    QIcon m_made;
};

// The same view with the work the dashboard must do before its first
// paint: both listings, each thumbnail looked up twice (its query and its
// load), and icons read and framed when first painted.
void BM_FirstPaintWorkView(benchmark::State& state)
{
    UseResources();
    FillProjects(Bench().Documents());
    const QDir folder(Bench().Documents());
    const QImage frame(QStringLiteral(CVN_SOURCE_ROOT "/Resources/Styles/Classic.skin/dashboard/localframe.png"));
    for (auto _ : state) {
        const QStringList projects =
            folder.entryList({QStringLiteral("*.wdp"), QStringLiteral("*.wdpi")}, QDir::Files);
        // Takes every .thumb file, so those of the listing files are included when they are in the
        // folder.
        const QStringList thumbnails = folder.entryList({QStringLiteral("*.thumb")}, QDir::Files);
        std::vector<QIcon> icons;
        for (const QString& name : thumbnails) {
            const QString path = folder.filePath(name);
            // Each call asks the file system again, so a file that exists costs two lookups. The
            // icon takes over the engine created for it.
            if (QFileInfo::exists(path) && QFileInfo::exists(path))
                icons.emplace_back(new LazyFramedIcon(path, frame));
        }
        delete ShowIconsView(icons);
        benchmark::DoNotOptimize(projects.size());
    }
}

void BM_ReadyIconsView(benchmark::State& state)
{
    UseResources();
    FillProjects(Bench().Documents());
    // Encoded, decoded and scaled before the loop, so the timing covers the view alone: the least
    // a view of 1,000 icons can cost. Passing the icons to each new view shares their pixels and
    // does not copy them.
    std::vector<QIcon> icons;
    for (int i = 0; i < 1000; ++i)
        icons.emplace_back(QPixmap::fromImage(
            QImage::fromData(Thumbnail(i)).scaled(163, 143, Qt::IgnoreAspectRatio, Qt::FastTransformation)));
    for (auto _ : state) {
        delete ShowIconsView(icons);
        benchmark::DoNotOptimize(icons.size());
    }
}

} // namespace

int main(int argc, char** argv)
{
    // By default benchmarks run in the order they are registered, and they share the folders, so
    // the files made for the listings are already there when the later ones run.
    benchmark::RegisterBenchmark("BM_CloudListing_10000", BM_CloudListing)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_LocalListing_10000", BM_LocalListing)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_QDirEntryList_10000", BM_QDirEntryList)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_SaveToCloudAndBack_200MB", BM_SaveToCloudAndBack)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_RenameThereAndBack_200MB", BM_RenameThereAndBack)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_LockedRenameThereAndBack_200MB", BM_LockedRenameThereAndBack)
        ->Unit(benchmark::kMillisecond);
    // Three rounds are fixed here and for the copies it is compared with, so each writes the same
    // 600 MB.
    benchmark::RegisterBenchmark("BM_DuplicateLocal_200MB", BM_DuplicateLocal)->Unit(benchmark::kMillisecond)->Iterations(3);
    benchmark::RegisterBenchmark("BM_QFileCopy_200MB", BM_QFileCopy)->Unit(benchmark::kMillisecond)->Iterations(3);
    benchmark::RegisterBenchmark("BM_QFileCopySynced_200MB", BM_QFileCopySynced)->Unit(benchmark::kMillisecond)->Iterations(3);
    benchmark::RegisterBenchmark("BM_Dashboard_1000", BM_Dashboard)->Unit(benchmark::kMillisecond)->Iterations(3);
    benchmark::RegisterBenchmark("BM_DashboardAllIcons_1000", BM_DashboardAllIcons)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3);
    benchmark::RegisterBenchmark("BM_ReadyIconsView_1000", BM_ReadyIconsView)->Unit(benchmark::kMillisecond)->Iterations(3);
    benchmark::RegisterBenchmark("BM_FirstPaintWorkView_1000", BM_FirstPaintWorkView)->Unit(benchmark::kMillisecond)->Iterations(3);
    benchmark::RegisterBenchmark("BM_DecodedIconsView_1000", BM_DecodedIconsView)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3);
    // In no pair below, so it is reported by its own time.
    benchmark::RegisterBenchmark("BM_DashboardFirstCloudIcon_1000", BM_DashboardFirstCloudIcon)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3);
    // Run names of fixed iteration counts carry them.
    return BenchMainWithRatios(
        argc, argv,
        {{"BM_CloudListing_10000", "BM_QDirEntryList_10000"},
         {"BM_LocalListing_10000", "BM_QDirEntryList_10000"},
         {"BM_SaveToCloudAndBack_200MB", "BM_RenameThereAndBack_200MB"},
         {"BM_SaveToCloudAndBack_200MB", "BM_LockedRenameThereAndBack_200MB"},
         {"BM_DuplicateLocal_200MB/iterations:3", "BM_QFileCopy_200MB/iterations:3"},
         {"BM_DuplicateLocal_200MB/iterations:3", "BM_QFileCopySynced_200MB/iterations:3"},
         {"BM_Dashboard_1000/iterations:3", "BM_ReadyIconsView_1000/iterations:3"},
         {"BM_Dashboard_1000/iterations:3", "BM_FirstPaintWorkView_1000/iterations:3"},
         {"BM_Dashboard_1000/iterations:3", "BM_DecodedIconsView_1000/iterations:3"},
         {"BM_DashboardAllIcons_1000/iterations:3", "BM_DecodedIconsView_1000/iterations:3"}});
}
