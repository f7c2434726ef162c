/*
 * Runs the project dashboard: a dialog built from a form, whose list is filled by the answers to
 * file listings and by saved projects added by path. BeginListing sets how many answers to wait
 * for, and the listing callbacks add rows and count down while the status line follows. Rows carry
 * their file name, place and perhaps a path in the user role, and the actions read these back to
 * emit signals or to start copies and moves. A desktop and a tablet file of the same base name
 * share one row, so actions on it cover both. Thumbnails arrive later, are matched to rows by name
 * and are decoded lazily.
 */
#include "GUI/TabletProjects/ICG_LoadDlg.h"

#include "GUI/Resources/RM_RenderResource.h"
#include "GUI/TabletProjects/ICG_FileUtil.h"
#include "GUI/TabletProjects/ICG_ListView.h"
#include "GUI/TabletProjects/ICG_ThumbLoader.h"
#include "Service/UtilitiesSrv/UT_String.h"

#include <QDialog>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QIconEngine>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QStandardItemModel>
#include <QToolButton>

namespace {

const char* const kCloudFrame = "Styles/Classic.skin/dashboard/icloudframe.png";
const char* const kLocalFrame = "Styles/Classic.skin/dashboard/localframe.png";

QFont ItemFont()
{
    QFont font(QStringLiteral("Chalkduster"), 15, QFont::Normal, false);
    return font;
}

// The other half of RemoveExtension: everything from the first dot on, so "Horse.wdpi" gives
// ".wdpi" and the two parts join to the whole name again. Empty when there is no dot.
QString EndingOf(const QString& name)
{
    const int dot = name.indexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot);
}

// A project's icon whose thumbnail is read and framed the first time it is
// drawn or asked for: a dashboard of a thousand projects shows its first
// rows without decoding the rest. The dashboard makes the others a few at
// a time once it has been painted.
class FramedThumbnailEngine : public QIconEngine
{
public:
    FramedThumbnailEngine(QString path, QPixmap frame)
        : m_path(std::move(path))
        , m_frame(std::move(frame))
    {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        Made().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return Made().pixmap(size, mode, state);
    }
    // Known without making it: the framed picture's fixed size, fitted.
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override
    {
        if (m_made)
            return m_icon.actualSize(size);
        // The list's request of 160 by 140 is smaller than 163 by 143, so the size is fitted to
        // 159 by 140; a request of 200 by 200 gets the full 163 by 143.
        QSize actual(kIconWidth, kIconHeight);
        if (actual.width() > size.width() || actual.height() > size.height())
            actual.scale(size, Qt::KeepAspectRatio);
        return actual;
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) const override
    {
        // This override is const, yet asking for the sizes may have to decode the picture first,
        // which changes the members.
        return const_cast<FramedThumbnailEngine*>(this)->Made().availableSizes(mode, state);
    }
    // A clone taken before the picture is made carries the path along and decodes for itself when
    // needed. Plain copies of a QIcon share one engine instead.
    QIconEngine* clone() const override { return new FramedThumbnailEngine(*this); }

    // Decodes on the first call and answers from m_icon afterwards. The flag is set before the
    // attempt, so a thumbnail that gives no picture is not read again at each repaint; its icon is
    // then just the frame.
    const QIcon& Made()
    {
        if (!m_made) {
            m_made = true;
            const QPixmap picture = QPixmap::fromImage(ConvertIpadThumbImage(QFile::encodeName(m_path).constData()));
            m_icon = QIcon(ICG_LoadDlg::CompositeStatusAndThumbnail(picture, m_frame));
            // The frame is now painted into the icon, so this reference to it can go.
            m_frame = QPixmap();
        }
        return m_icon;
    }

    // Must equal the canvas size in CompositeStatusAndThumbnail: actualSize promises these numbers
    // before the picture exists.
    static const int kIconWidth = 163;
    static const int kIconHeight = 143;

private:
    QString m_path;
    QPixmap m_frame;
    QIcon m_icon;
    bool m_made = false;
};

// Icons made per turn of the event loop after the first paint.
const int kIconsPerTurn = 8;

} // namespace

// Finds the form's widgets by object name. A lookup may come back null, which is why the other
// methods test the widget pointers before use; without a dialog nothing is connected at all.
ICG_LoadDlg::ICG_LoadDlg(QWidget* parent)
    : UI_DialogController(nullptr, "")
{
    LoadDialog("forms/DashBoardDlg.ui", parent, true);
    QDialog* dialog = GetDialog();
    if (!dialog)
        return;
    dialog->setWindowTitle(QStringLiteral("Dashboard"));
    // CustomizeWindowHint with no close button hint asks for a title bar without that button, so
    // the dialog is left through its own buttons.
    dialog->setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::CustomizeWindowHint);

    m_listView = dialog->findChild<QListView*>(QStringLiteral("listView"));
    m_statusLabel = dialog->findChild<QLabel*>(QStringLiteral("statusLabel"));
    // Ties an object name in the form to the member that keeps the button and the slot its click
    // runs. A further button needs one more row here.
    const struct
    {
        const char* name;
        QToolButton** button;
        void (ICG_LoadDlg::*slot)();
    } buttons[] = {
        {"okBtn", &m_okBtn, &ICG_LoadDlg::OnOk},
        {"cancelBtn", &m_cancelBtn, &ICG_LoadDlg::OnCancel},
        {"deleteBtn", &m_deleteBtn, &ICG_LoadDlg::OnDelete},
        {"AdvancedOptionsBtn", &m_advancedBtn, &ICG_LoadDlg::OnShowAdvancedOptions},
        {"moveToCloudBtn", &m_moveToCloudBtn, &ICG_LoadDlg::OnMoveToCloud},
        {"moveToLocalBtn", &m_moveToLocalBtn, &ICG_LoadDlg::OnMoveToLocal},
        {"duplicateBtn", &m_duplicateBtn, &ICG_LoadDlg::OnDuplicateProject},
        {"new", &m_newBtn, &ICG_LoadDlg::OnCreateNewProject},
    };
    for (const auto& entry : buttons) {
        *entry.button = dialog->findChild<QToolButton*>(QString::fromLatin1(entry.name));
        if (*entry.button)
            connect(*entry.button, &QToolButton::clicked, this, entry.slot);
    }
    // Hidden until OnShowAdvancedOptions turns them over.
    for (QToolButton* advanced : {m_deleteBtn, m_moveToCloudBtn, m_moveToLocalBtn, m_duplicateBtn})
        if (advanced)
            advanced->setVisible(false);
    if (m_listView) {
        m_listView->setViewMode(QListView::IconMode);
        m_listView->setFocusPolicy(Qt::NoFocus);
        // A standard item model already set on the view is kept; otherwise a new one is made,
        // owned by this object.
        m_model = qobject_cast<QStandardItemModel*>(m_listView->model());
        if (!m_model)
            m_model = new QStandardItemModel(0, 1, this);
        // The row index holds item pointers, so it is dropped whenever rows come, go or change
        // order, and built again at the next lookup. Sorting reports itself through layoutChanged.
        const auto moved = [this] { m_rowsIndexed = false; };
        connect(m_model, &QAbstractItemModel::rowsInserted, this, moved);
        connect(m_model, &QAbstractItemModel::rowsRemoved, this, moved);
        connect(m_model, &QAbstractItemModel::layoutChanged, this, moved);
        connect(m_model, &QAbstractItemModel::modelReset, this, moved);
    }
    const std::vector<std::string> shared = IC::ContainerFolders();
    if (m_moveToCloudBtn && !shared.empty() && !shared.front().empty())
        m_moveToCloudBtn->setToolTip(tr("Moves the project to %1").arg(QString::fromStdString(shared.front())));
    if (m_moveToLocalBtn)
        m_moveToLocalBtn->setToolTip(tr("Moves the project to %1").arg(QString::fromStdString(IC::LocalDir())));
    // With an interval of 0 the timer fires once per turn of the event loop, so input and painting
    // get their turn between two batches of icons.
    m_makeIcons.setInterval(0);
    connect(&m_makeIcons, &QTimer::timeout, this, &ICG_LoadDlg::MakeSomeIcons);
    UpdateButtonStates();
}

ICG_LoadDlg::~ICG_LoadDlg() = default;

QToolButton* ICG_LoadDlg::Button(const char* name) const
{
    QDialog* dialog = GetDialog();
    return dialog ? dialog->findChild<QToolButton*>(QString::fromLatin1(name)) : nullptr;
}

// Listings.

void ICG_LoadDlg::ICloudListOk(const std::vector<std::string>& names, bool onCloud)
{
    // The rows have to exist before thumbnails are asked for, as a thumbnail finds its row by
    // name.
    SetList(names, onCloud);
    UpdateButtonStates();
    // One loader serves the later listings as well.
    if (!m_thumbLoader)
        m_thumbLoader = std::make_unique<ICG_ThumbLoader>(this);
    IC::ListFilesOnICloudAll(m_thumbLoader.get(), ICG_FileUtil::THUMB_EXT.toUtf8().constData(), onCloud);
    ListingAnswered();
}

void ICG_LoadDlg::ICloudListEmpty()
{
    ListingAnswered();
}

void ICG_LoadDlg::ICloudDisable()
{
    // Set before the answer is counted, because ShowStatus then leaves the shared folders out of
    // its text.
    m_cloudOff = true;
    // Counted before the box opens: exec waits for the user, and the status line should not say
    // "Looking" behind it.
    ListingAnswered();
    // One box per dialog, however many listings report this. The flag is set before exec, whose
    // event loop could deliver another such report. The signal below goes out each time.
    if (!m_cloudWarned) {
        m_cloudWarned = true;
        QMessageBox box(QMessageBox::Warning, tr("Shared Folders"),
                        tr("The shared project folders cannot be used: CVN_CLOUD_DESKTOP_FOLDER or "
                           "CVN_CLOUD_MOBILE_FOLDER is set empty, or a folder cannot be made. Projects are kept in "
                           "%1.")
                            .arg(QString::fromStdString(IC::LocalDir())),
                        QMessageBox::Ok);
        box.exec();
    }
    emit cloudDisabled();
}

// Call it before starting the listings, with the number of answers to expect. With 2, the first
// answer leaves the text at "Looking for projects" and the second brings the count.
void ICG_LoadDlg::BeginListing(int listings, bool documents)
{
    m_pendingListings = listings;
    m_documents = documents;
    m_cloudOff = false;
    ShowStatus();
}

void ICG_LoadDlg::ListingAnswered()
{
    // An answer beyond the expected number must not push the count below zero.
    if (m_pendingListings > 0)
        --m_pendingListings;
    ShowStatus();
}

// Adds projects known by their full path. They have no thumbnail file to wait for, so the
// placeholder icon is framed at once.
void ICG_LoadDlg::AddSavedProjects(const QStringList& packages, bool onCloud)
{
    if (!m_model || !m_listView || packages.isEmpty())
        return;
    for (const QString& path : packages) {
        const QString name = QFileInfo(path).fileName();
        QStandardItem* item = NewItem(name, onCloud);
        // Replaces the two entries from NewItem. The path as third entry marks a saved project:
        // OnOk opens it by path, and UpdateButtonStates disables the file actions for it.
        item->setData(QStringList{name, onCloud ? QStringLiteral("yes") : QStringLiteral("no"), path}, Qt::UserRole);
        item->setToolTip(path);
        // Renamed in the file manager: the dashboard names the project's files.
        item->setEditable(false);
        m_model->appendRow(item);
        UpdateItemIcon(item, nullptr);
    }
    ShowItems();
    UpdateButtonStates();
    ShowStatus();
}

QString ICG_LoadDlg::StatusText() const
{
    return m_statusLabel ? m_statusLabel->text() : QString();
}

void ICG_LoadDlg::ShowStatus()
{
    if (!m_statusLabel)
        return;
    QStringList places;
    if (m_documents)
        places << tr("the Documents folder (%1)").arg(QString::fromStdString(IC::LocalDir()));
    if (!m_cloudOff)
        for (const std::string& folder : IC::ContainerFolders())
            if (!folder.empty())
                places << tr("the shared folder %1").arg(QString::fromStdString(folder));
    const QString where = places.join(tr(", "));
    // Counts rows, not files: a desktop and tablet pair merged by SetList is one project.
    const int found = m_model ? m_model->rowCount() : 0;
    if (m_pendingListings > 0)
        m_statusLabel->setText(tr("Looking for projects in %1...").arg(where));
    else if (found == 0)
        m_statusLabel->setText(tr("No projects were found in %1.").arg(where));
    else
        m_statusLabel->setText(found == 1 ? tr("1 project found in %1.").arg(where)
                                          : tr("%1 projects found in %2.").arg(found).arg(where));
}

QStandardItem* ICG_LoadDlg::NewItem(const QString& fileName, bool onCloud) const
{
    // Loaded for the first item and shared by the later ones; the member is a cache that this
    // const method may fill.
    if (m_placeholder.isNull())
        m_placeholder = QIcon(QPixmap::fromImage(RM_RenderResource::RM_LoadImage(UT_String("AppIconPng.png"), true)));
    // The visible text is the base name alone. The full file name, which the actions need, stays
    // in the user role data.
    auto* item = new QStandardItem(ICG_FileUtil::RemoveExtension(fileName));
    item->setIcon(m_placeholder);
    item->setFont(ItemFont());
    item->setData(CreateItemData(fileName, onCloud), Qt::UserRole);
    return item;
}

void ICG_LoadDlg::SetList(const std::vector<std::string>& names, bool onCloud)
{
    if (!m_model || !m_listView)
        return;
    // The whole batch is indexed before the first row is made, so a pair is recognised whichever
    // of its two names comes first.
    m_fileNames.insert(m_fileNames.end(), names.begin(), names.end());
    IndexNames();
    for (const std::string& name : names) {
        const QString text = QString::fromStdString(name);
        // A pair is shown by its tablet file: "Horse.wdp" and "Horse.wdpi" in one listing give a
        // single row "Horse" holding "Horse.wdpi".
        if (ICG_FileUtil::IsFromMac(text) && HasConterpart(text))
            continue;
        m_model->appendRow(NewItem(text, onCloud));
    }
    ShowItems();
}

// Runs again for each batch of rows, so its steps must stand repeating; the unique connections
// keep a slot from being called twice per signal.
void ICG_LoadDlg::ShowItems()
{
    m_listView->setModel(m_model);
    // Only after setModel, which gives the view the selection model connected here.
    connect(m_listView->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &ICG_LoadDlg::UpdateButtonStates, Qt::UniqueConnection);
    m_listView->setIconSize(QSize(160, 140));
    m_listView->setSpacing(30);
    m_listView->setUniformItemSizes(true);
    m_listView->setDragDropMode(QAbstractItemView::NoDragDrop);
    m_listView->setMovement(QListView::Static);
    m_listView->setResizeMode(QListView::Adjust);
    m_listView->setEditTriggers(QAbstractItemView::DoubleClicked);
    m_listView->setSelectionMode(QAbstractItemView::SingleSelection);
    // Mouse and paint events arrive at the viewport and key events at the view itself, so
    // eventFilter has to watch both.
    m_listView->viewport()->installEventFilter(this);
    m_listView->installEventFilter(this);
    m_model->installEventFilter(this);
    ConnectItemChanged();
    m_model->sort(0, Qt::AscendingOrder);
}

// Called from ShowItems and again at the end of DataChanged, which disconnects the signal while it
// works. The unique connection makes a repeated call harmless.
void ICG_LoadDlg::ConnectItemChanged()
{
    connect(m_model, &QStandardItemModel::itemChanged, this, &ICG_LoadDlg::DataChanged, Qt::UniqueConnection);
}

void ICG_LoadDlg::UpdateButtonStates()
{
    const bool any = m_model && m_model->rowCount() > 0;
    const QStandardItem* item = GetSelectedItem();
    // A saved project of this program is changed in the file manager.
    const bool chosen = item && item->data(Qt::UserRole).toStringList().value(2).isEmpty();
    // Not `chosen` means false here too, so a saved project can be moved neither way.
    const bool shared = chosen && GetSelectionIsOnCloud();
    // Needs rows but no selection: OnOk without one simply hides the dialog.
    if (m_okBtn)
        m_okBtn->setEnabled(any);
    if (m_deleteBtn)
        m_deleteBtn->setEnabled(chosen);
    if (m_duplicateBtn)
        m_duplicateBtn->setEnabled(chosen);
    // A move needs a project, and somewhere else to put it.
    if (m_moveToCloudBtn)
        m_moveToCloudBtn->setEnabled(chosen && !shared && IC::isICloudSupported());
    if (m_moveToLocalBtn)
        m_moveToLocalBtn->setEnabled(shared);
}

void ICG_LoadDlg::OnCreateNewProject()
{
    Hide();
    emit newProjectRequested();
}

void ICG_LoadDlg::OnShowAdvancedOptions()
{
    // isHidden tells a button's own state even while its parent is not on screen, which isVisible
    // would not.
    for (QToolButton* advanced : {m_deleteBtn, m_moveToCloudBtn, m_moveToLocalBtn, m_duplicateBtn})
        if (advanced)
            advanced->setVisible(advanced->isHidden());
}

// Selection.

QStandardItem* ICG_LoadDlg::GetSelectedItem() const
{
    if (!m_listView || !m_model || !m_listView->currentIndex().isValid())
        return nullptr;
    return m_model->item(m_listView->currentIndex().row(), 0);
}

QString ICG_LoadDlg::GetSelectionDisplayName() const
{
    const QStandardItem* item = GetSelectedItem();
    return item ? item->text() : QString();
}

QString ICG_LoadDlg::GetSelectionFilename() const
{
    const QStandardItem* item = GetSelectedItem();
    return item ? item->data(Qt::UserRole).toStringList().value(0) : QString();
}

// A missing entry reads as an empty string, so a row without data counts as local.
bool ICG_LoadDlg::GetIsOnCloudFromItemData(const QVariant& data)
{
    return data.toStringList().value(1) == QLatin1String("yes");
}

bool ICG_LoadDlg::GetSelectionIsOnCloud() const
{
    const QStandardItem* item = GetSelectedItem();
    return item && GetIsOnCloudFromItemData(item->data(Qt::UserRole));
}

// The layout the readers rely on: entry 0 is the file name, entry 1 is "yes" for a shared folder
// or "no". AddSavedProjects writes a third entry with the path.
QVariant ICG_LoadDlg::CreateItemData(QString fileName, bool onCloud)
{
    return QStringList{fileName, onCloud ? QStringLiteral("yes") : QStringLiteral("no")};
}

// Looks in the sets of the opposite kind: a desktop name asks for a tablet file of the same base,
// other names for a desktop file. The answer is as fresh as the last IndexNames.
bool ICG_LoadDlg::HasConterpart(const QString& name) const
{
    const QString base = ICG_FileUtil::RemoveExtension(name);
    return ICG_FileUtil::IsFromMac(name) ? m_tabletBases.contains(base) : m_desktopBases.contains(base);
}

// Rebuilds both sets from m_fileNames, so it has to follow each change of that list. Names of
// neither kind are left out.
void ICG_LoadDlg::IndexNames()
{
    m_desktopBases.clear();
    m_tabletBases.clear();
    for (const std::string& listed : m_fileNames) {
        const QString name = QString::fromStdString(listed);
        if (ICG_FileUtil::IsFromMac(name))
            m_desktopBases.insert(ICG_FileUtil::RemoveExtension(name));
        else if (ICG_FileUtil::IsFromIpad(name))
            m_tabletBases.insert(ICG_FileUtil::RemoveExtension(name));
    }
}

// Maps file names and base names to row items. Where a name occurs twice, the upper row wins, as a
// search from the top would find it.
void ICG_LoadDlg::IndexRows()
{
    m_rowByName.clear();
    m_rowByBase.clear();
    for (int row = 0; m_model && row < m_model->rowCount(); ++row) {
        QStandardItem* item = m_model->item(row, 0);
        const QString name = item->data(Qt::UserRole).toStringList().value(0);
        if (!m_rowByName.contains(name))
            m_rowByName.insert(name, item);
        const QString base = ICG_FileUtil::RemoveExtension(name);
        if (!m_rowByBase.contains(base))
            m_rowByBase.insert(base, item);
    }
    m_rowsIndexed = true;
}

QStandardItem* ICG_LoadDlg::FirstWithName(const QString& name)
{
    if (!m_rowsIndexed)
        IndexRows();
    return m_rowByName.value(name);
}

QStandardItem* ICG_LoadDlg::FirstWithBase(const QString& base)
{
    if (!m_rowsIndexed)
        IndexRows();
    return m_rowByBase.value(base);
}

// Swaps the ending without asking whether such a file is listed: "Horse.wdpi" gives "Horse.wdp"
// and the reverse. A ".thumb" is dropped, so callers append it again.
QString ICG_LoadDlg::Counterpart(const QString& name)
{
    const QString base = ICG_FileUtil::RemoveExtension(name);
    return base + (ICG_FileUtil::IsFromIpad(name) ? ICG_FileUtil::MAC_EXT : ICG_FileUtil::IPAD_EXT);
}

int ICG_LoadDlg::Count() const
{
    return m_model ? m_model->rowCount() : 0;
}

QString ICG_LoadDlg::NameAt(int row) const
{
    const QStandardItem* item = m_model ? m_model->item(row, 0) : nullptr;
    return item ? item->data(Qt::UserRole).toStringList().value(0) : QString();
}

// Empty for rows that came from a listing, as those carry no path.
QString ICG_LoadDlg::PathAt(int row) const
{
    const QStandardItem* item = m_model ? m_model->item(row, 0) : nullptr;
    return item ? item->data(Qt::UserRole).toStringList().value(2) : QString();
}

bool ICG_LoadDlg::OnCloudAt(int row) const
{
    const QStandardItem* item = m_model ? m_model->item(row, 0) : nullptr;
    return item && GetIsOnCloudFromItemData(item->data(Qt::UserRole));
}

void ICG_LoadDlg::Select(int row)
{
    if (m_listView && m_model)
        m_listView->setCurrentIndex(m_model->index(row, 0));
}

// Actions.

void ICG_LoadDlg::OnOk()
{
    // A row with a path is opened by that path and leaves here; the naming rules below are for
    // listed files.
    if (const QStandardItem* item = GetSelectedItem()) {
        const QString path = item->data(Qt::UserRole).toStringList().value(2);
        if (!path.isEmpty()) {
            Hide();
            emit projectOpenRequested(path);
            return;
        }
    }
    const QString selected = GetSelectionFilename();
    const bool onCloud = GetSelectionIsOnCloud();
    if (!selected.isEmpty()) {
        QString name = selected;
        // The row of a pair holds the tablet name, but the desktop file is opened: "Horse.wdpi"
        // becomes "Horse.wdp" if that is listed and stays "Horse.wdpi" if not.
        if (ICG_FileUtil::IsFromIpad(selected))
            name = ICG_FileUtil::RemoveExtension(selected) +
                   (HasConterpart(selected) ? ICG_FileUtil::MAC_EXT : ICG_FileUtil::IPAD_EXT);
        emit openRequested(name, onCloud);
    }
    Hide();
}

void ICG_LoadDlg::OnCancel()
{
    Hide();
}

void ICG_LoadDlg::OnDelete()
{
    if (!GetSelectedItem())
        return;
    // Read before the signals and the removal below, after which the selection may be another row
    // or none.
    const QString name = GetSelectionFilename();
    const QString display = GetSelectionDisplayName();
    const bool onCloud = GetSelectionIsOnCloud();
    const QMessageBox::StandardButton answer = QMessageBox::warning(
        GetDialog(), tr("Delete Project"),
        tr("Do you really want to delete %1 from %2?")
            .arg(ICG_FileUtil::RemoveExtension(name),
                 onCloud ? tr("the shared folder") : QString::fromStdString(IC::LocalDir())),
        QMessageBox::Yes | QMessageBox::No);
    if (answer != QMessageBox::Yes)
        return;
    // The other file of a pair has no row of its own, so it goes together with this one. With the
    // thumbnails that makes four requests, against two for a single file.
    if (HasConterpart(name)) {
        const QString other = Counterpart(name);
        emit deleteRequested(other, onCloud);
        emit deleteRequested(other + ICG_FileUtil::THUMB_EXT, onCloud);
    }
    emit deleteRequested(name, onCloud);
    emit deleteRequested(name + ICG_FileUtil::THUMB_EXT, onCloud);
    // The slots behind deleteRequested may have changed the rows, so the text and the current
    // index are looked up afresh before a row is removed.
    if (!m_model->findItems(display, Qt::MatchExactly).isEmpty() && m_listView->currentIndex().isValid())
        m_model->removeRow(m_listView->currentIndex().row());
    UpdateButtonStates();
    ShowStatus();
}

void ICG_LoadDlg::OnDuplicateProject()
{
    if (!GetSelectedItem())
        return;
    const QString name = GetSelectionFilename();
    const bool onCloud = GetSelectionIsOnCloud();
    // Two names for a single file, four for a pair, so that a copy keeps its thumbnails and its
    // other edition.
    QStringList names{name, name + ICG_FileUtil::THUMB_EXT};
    if (HasConterpart(name))
        names << Counterpart(name) << Counterpart(name) + ICG_FileUtil::THUMB_EXT;
    for (const QString& each : names) {
        const QByteArray file = each.toUtf8();
        if (onCloud) {
            // Only the container that holds the file makes a copy.
            IC::DuplicateMac(this, file.constData());
            IC::DuplicateMobile(this, file.constData());
        } else {
            IC::DuplicateLocal(this, file.constData());
        }
    }
}

void ICG_LoadDlg::OnMoveToCloud()
{
    // A project that is already shared has nowhere to go; the same guard stands reversed in
    // OnMoveToLocal.
    if (!GetSelectedItem() || GetSelectionIsOnCloud())
        return;
    const QString name = GetSelectionFilename();
    MoveFile(true, name);
    if (HasConterpart(name))
        MoveFile(true, Counterpart(name));
}

void ICG_LoadDlg::OnMoveToLocal()
{
    if (!GetSelectedItem() || !GetSelectionIsOnCloud())
        return;
    const QString name = GetSelectionFilename();
    MoveFile(false, name);
    if (HasConterpart(name))
        MoveFile(false, Counterpart(name));
}

// Moves one project file and its thumbnail. Callers with a pair call it once for each edition.
void ICG_LoadDlg::MoveFile(bool toCloud, const QString& name)
{
    for (const QString& each : {name, name + ICG_FileUtil::THUMB_EXT}) {
        const std::string local = IC::GetProperPath(each.toStdString(), false);
        // The test looks inside the name, so "Horse.wdp.thumb" counts as desktop and takes the
        // same way as its project.
        const bool desktop = ICG_FileUtil::IsFromMac(each);
        if (toCloud && desktop)
            IC::SaveToICloudMac(this, "", local.c_str(), true, true);
        else if (toCloud)
            IC::SaveToICloudMobile(this, "", local.c_str(), true, true);
        else if (desktop)
            IC::MoveToLocalMac(this, local.c_str());
        else
            IC::MoveToLocalMobile(this, local.c_str());
    }
}

// Renaming.

void ICG_LoadDlg::DataChanged(QStandardItem* item)
{
    // Setting an icon also raises itemChanged, and without this test each new thumbnail would be
    // handled as a rename.
    if (m_settingIcon || !item)
        return;
    // The text, the item and the order of rows are changed below; connected, those changes would
    // call this method again.
    disconnect(m_model, &QStandardItemModel::itemChanged, this, &ICG_LoadDlg::DataChanged);
    // An edit that matters is one of the base name. For "Horse.wdpi", typing "Cow.v2" gives the
    // base "Cow" and the file "Cow.wdpi". Typing nothing, or "Horse.x", renames nothing and the
    // text goes back to "Horse".
    const QString newBase = ICG_FileUtil::RemoveExtension(item->text());
    const QStringList data = item->data(Qt::UserRole).toStringList();
    const QString oldFile = data.value(0);
    const QString ending = EndingOf(oldFile);
    const QString oldBase = ICG_FileUtil::RemoveExtension(oldFile);
    if (newBase != oldBase && !newBase.isEmpty()) {
        const QString newName = newBase + ending;
        const QString oldName = oldBase + ending;
        // Runs before RenameInList, because it looks up the old base among the listed desktop
        // files.
        RenameFile(oldName, newName, GetIsOnCloudFromItemData(item->data(Qt::UserRole)));
        // Replaces the item in the model, so `item` must not be used after this call.
        RefreshListItem(item, newBase, newName);
        RenameInList(oldName, newName);
    } else if (item->text() != oldBase) {
        item->setText(oldBase);
    }
    m_model->sort(0, Qt::AscendingOrder);
    ConnectItemChanged();
    LeaveRenaming();
}

// Puts a new item in the old one's place, with the icon and the shared flag carried over. The icon
// copy shares its engine, so a thumbnail not yet decoded stays lazy.
void ICG_LoadDlg::RefreshListItem(QStandardItem* item, const QString& newBase, const QString& newName)
{
    const int row = item->row();
    const bool onCloud = GetIsOnCloudFromItemData(item->data(Qt::UserRole));
    auto* fresh = new QStandardItem(item->icon(), newBase);
    fresh->setFont(ItemFont());
    fresh->setData(CreateItemData(newName, onCloud), Qt::UserRole);
    // The model deletes the item it held at this place, which is why its row, icon and data are
    // read first.
    m_model->setItem(row, 0, fresh);
    // Replacing an item in place is no insertion or removal of rows, so the index, which still
    // points to the deleted item, is dropped by hand.
    m_rowsIndexed = false;
}

// Asks for the file and its thumbnail to be renamed, then for the desktop edition of a tablet
// project if one is listed. Renaming "Horse.wdpi" to "Cow.wdpi" beside "Horse.wdp" gives four
// requests.
void ICG_LoadDlg::RenameFile(const QString& oldName, const QString& newName, bool onCloud)
{
    emit renameRequested(oldName, newName, onCloud);
    emit renameRequested(oldName + ICG_FileUtil::THUMB_EXT, newName + ICG_FileUtil::THUMB_EXT, onCloud);
    const QString oldBase = ICG_FileUtil::RemoveExtension(oldName);
    const bool desktopListed = m_desktopBases.contains(oldBase);
    if (!desktopListed || ICG_FileUtil::IsFromMac(oldName))
        return;
    const QString newBase = ICG_FileUtil::RemoveExtension(newName);
    const QString ending = ICG_FileUtil::IsFromIpad(oldName) ? ICG_FileUtil::MAC_EXT : ICG_FileUtil::IPAD_EXT;
    emit renameRequested(oldBase + ending, newBase + ending, onCloud);
    emit renameRequested(oldBase + ending + ICG_FileUtil::THUMB_EXT, newBase + ending + ICG_FileUtil::THUMB_EXT,
                         onCloud);
}

// Carries the new name into m_fileNames for both editions and rebuilds the base sets, so that
// later pair lookups find "Cow" and no longer "Horse".
void ICG_LoadDlg::RenameInList(const QString& oldName, const QString& newName)
{
    const std::string oldText = oldName.toStdString();
    const std::string newText = newName.toStdString();
    const std::string oldOther = Counterpart(oldName).toStdString();
    const std::string newOther = Counterpart(newName).toStdString();
    for (std::string& listed : m_fileNames) {
        if (listed == oldText)
            listed = newText;
        else if (listed == oldOther)
            listed = newOther;
    }
    IndexNames();
}

void ICG_LoadDlg::LeaveRenaming()
{
    m_renaming = false;
    for (QToolButton* button : {m_okBtn, m_cancelBtn, m_deleteBtn})
        if (button)
            button->setEnabled(true);
    if (m_listView) {
        // Closes open editors and clears the current index, so no row is selected afterwards.
        m_listView->reset();
        m_listView->clearFocus();
    }
}

// Steers opening, renaming and keys for the list. True swallows an event and false lets the
// watched object have it; m_renaming switches between the two sets of rules.
bool ICG_LoadDlg::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    // A press beside the open editor ends the rename: the text is committed, and if it differs,
    // DataChanged takes over. The press itself is swallowed, so it selects nothing.
    case QEvent::MouseButtonPress:
        if (!m_renaming)
            return false;
        if (m_listView)
            ICG_ListView::CommitAndClosePersistentEditor(m_listView, m_listView->currentIndex());
        return true;
    case QEvent::MouseButtonDblClick: {
        if (m_renaming) {
            LeaveRenaming();
            return true;
        }
        QStandardItem* item = GetSelectedItem();
        // Saved projects cannot be renamed here, so a double click anywhere on one opens it.
        if (item && !item->isEditable()) {
            OnOk();
            return false;
        }
        if (item && m_listView) {
            // The 20 pixel rows just above the item's bottom edge, where the name stands, start a
            // rename; the rest opens the project. With bottom at 200, y = 190 gives 9 and renames,
            // while y = 150 gives 49 and opens. At y = 200 the -1 wraps to a huge unsigned value
            // and opens too.
            const int y = static_cast<QMouseEvent*>(event)->pos().y();
            const int bottom = m_listView->visualRect(item->index()).bottom();
            if (static_cast<unsigned>(bottom - y - 1) > 19u) {
                OnOk();
                return false;
            }
        }
        // Returning false lets the view open its editor by its double-click trigger. The buttons
        // stay disabled until LeaveRenaming, so no action runs on a half-edited name.
        m_renaming = true;
        for (QToolButton* button : {m_okBtn, m_cancelBtn, m_deleteBtn})
            if (button)
                button->setEnabled(false);
        return false;
    }
    case QEvent::Paint:
        // The rest of the icons once the first rows show.
        if (!m_painted && m_listView && watched == m_listView->viewport()) {
            m_painted = true;
            if (!m_iconsToMake.empty())
                m_makeIcons.start();
        }
        return UI_DialogController::eventFilter(watched, event);
    // Keys reaching the list are swallowed, except Escape during a rename.
    case QEvent::KeyPress:
        if (!m_renaming)
            return true;
        return static_cast<QKeyEvent*>(event)->key() != Qt::Key_Escape;
    default:
        return UI_DialogController::eventFilter(watched, event);
    }
}

// Thumbnails.

void ICG_LoadDlg::SetStatus(const std::string& name, double time)
{
    m_status[name] = time;
    UpdateItemIconFromStatus(QString::fromStdString(name));
}

// Matched by base name, so news of a desktop file also reaches the row that shows its tablet
// edition. The current picture is kept and framed anew.
void ICG_LoadDlg::UpdateItemIconFromStatus(const QString& name)
{
    if (QStandardItem* item = FirstWithBase(ICG_FileUtil::RemoveExtension(name)))
        UpdateItemIcon(item, nullptr);
}

void ICG_LoadDlg::UpdateThumbnail(QPixmap thumbnail, const QString& name)
{
    // The row of a pair shows the tablet thumbnail, so the desktop one is ignored.
    if (ICG_FileUtil::IsFromMac(name) && HasConterpart(name))
        return;
    if (QStandardItem* item = FirstWithName(name))
        UpdateItemIcon(item, &thumbnail);
}

void ICG_LoadDlg::UpdateThumbnailFromFile(const QString& path, const QString& name)
{
    if (ICG_FileUtil::IsFromMac(name) && HasConterpart(name))
        return;
    QStandardItem* item = FirstWithName(name);
    if (!item)
        return;
    const bool onCloud = GetIsOnCloudFromItemData(item->data(Qt::UserRole));
    QPixmap& frame = onCloud ? m_cloudFrame : m_localFrame;
    if (frame.isNull())
        frame = QPixmap::fromImage(RM_RenderResource::RM_LoadImage(UT_String(onCloud ? kCloudFrame : kLocalFrame), true));
    // The engine just stores the path and the frame; nothing is read from disk yet. The row and
    // the queue below hold copies of one icon, so making the queued copy also fills the row's.
    const QIcon icon(new FramedThumbnailEngine(path, frame));
    m_settingIcon = true;
    item->setIcon(icon);
    m_settingIcon = false;
    m_iconsToMake.push_back(icon);
    // Before the first paint the icon just waits in the queue, and eventFilter starts the timer.
    if (m_painted)
        m_makeIcons.start();
}

void ICG_LoadDlg::MakeSomeIcons()
{
    for (int made = 0; made < kIconsPerTurn && !m_iconsToMake.empty(); ++made) {
        // Through the icon's pixmap, which makes it once for every copy.
        m_iconsToMake.front().pixmap(FramedThumbnailEngine::kIconWidth, FramedThumbnailEngine::kIconHeight);
        m_iconsToMake.pop_front();
    }
    // An idle timer with interval 0 would keep the event loop spinning. UpdateThumbnailFromFile
    // starts it again when more icons come.
    if (m_iconsToMake.empty())
        m_makeIcons.stop();
}

// Frames the given thumbnail, or with null the picture the item already shows. The frame tells a
// shared project from a local one.
void ICG_LoadDlg::UpdateItemIcon(QStandardItem* item, QPixmap* thumbnail)
{
    if (!item)
        return;
    const QPixmap picture = thumbnail ? *thumbnail : item->icon().pixmap(200, 200);
    const bool onCloud = GetIsOnCloudFromItemData(item->data(Qt::UserRole));
    // Looked up once a dialog: finding a resource walks the skin folders.
    QPixmap& frame = onCloud ? m_cloudFrame : m_localFrame;
    if (frame.isNull())
        frame = QPixmap::fromImage(RM_RenderResource::RM_LoadImage(UT_String(onCloud ? kCloudFrame : kLocalFrame), true));
    // A new icon is no edit of the name.
    m_settingIcon = true;
    item->setIcon(QIcon(CompositeStatusAndThumbnail(picture, frame)));
    m_settingIcon = false;
}

// Stretches the picture to 140 by 130 without keeping its proportions, at x 20 to 159 and y 5 to
// 134 of a transparent 163 by 143 canvas. The frame goes on last, so it covers the picture's
// edges. A null picture or frame is left out.
QPixmap ICG_LoadDlg::CompositeStatusAndThumbnail(QPixmap picture, QPixmap frame)
{
    QImage canvas(163, 143, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    if (!picture.isNull())
        painter.drawPixmap(20, 5, picture.scaled(140, 130, Qt::IgnoreAspectRatio, Qt::FastTransformation));
    if (!frame.isNull())
        painter.drawPixmap(0, 0, frame);
    // The painter must let go of the canvas before it is converted.
    painter.end();
    return QPixmap::fromImage(canvas);
}
