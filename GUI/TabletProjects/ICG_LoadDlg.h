#pragma once

// ICG_LoadDlg: the project dashboard, a grid of the sibling app's desktop
// and tablet projects of the Documents folder and the cloud containers,
// each shown by its thumbnail in a frame that tells where it lies. A
// project kept as both kinds shows once, as its tablet item, and every
// action applies to both files and both thumbnails.
//
// It fills itself from the cloud library's listings and fetches the
// thumbnails with its loader. Opening, renaming and deleting are asked of
// its owner through its signals; duplicates and moves go to the library
// directly. The dialog is hidden, never destroyed, by Open and Cancel.
//
// Beside them it shows this program's own saved projects (package folders)
// of the same places, which open by their path as any project does; the
// file manager, not the dashboard, renames, moves and deletes those.

#include "GUI/Widgets/UI_DialogController.h"
#include "Nimbrel/IC.h"

#include <QHash>
#include <QIcon>
#include <QSet>
#include <QStringList>
#include <QPixmap>
#include <QString>
#include <QTimer>
#include <QVariant>

#include <deque>

#include <map>
#include <memory>
#include <string>
#include <vector>

class ICG_ThumbLoader;
class QLabel;
class QListView;
class QStandardItem;
class QStandardItemModel;
class QToolButton;

class ICG_LoadDlg : public UI_DialogController, public IC_ConnectionInterface
{
    Q_OBJECT

public:
    explicit ICG_LoadDlg(QWidget* parent);
    ~ICG_LoadDlg() override;

    void ICloudListOk(const std::vector<std::string>& names, bool onCloud) override;
    void ICloudListEmpty() override;
    void ICloudDisable() override;

    // The listings asked for: until that many have answered the dashboard
    // says where it is looking, then what it found there.
    // `documents`: whether the Documents folder is among the places looked in.
    void BeginListing(int listings, bool documents = true);
    // This program's projects: the package folders (full paths) of one
    // place, in the shared folder or not.
    void AddSavedProjects(const QStringList& packages, bool onCloud);
    QString StatusText() const;

    bool eventFilter(QObject* watched, QEvent* event) override;

    QStandardItem* GetSelectedItem() const;
    QString GetSelectionDisplayName() const;
    QString GetSelectionFilename() const;
    static bool GetIsOnCloudFromItemData(const QVariant& data);
    bool GetSelectionIsOnCloud() const;
    static QVariant CreateItemData(QString fileName, bool onCloud);
    // Whether the listed names hold the other kind of the same project.
    bool HasConterpart(const QString& name) const;

    // The thumbnails and status frames.
    void SetStatus(const std::string& name, double time);
    void UpdateItemIconFromStatus(const QString& name);
    void UpdateThumbnail(QPixmap thumbnail, const QString& name);
    // The same for the thumbnail file at `path`, read and framed when first
    // shown, or a few at a time once the dashboard has been painted.
    void UpdateThumbnailFromFile(const QString& path, const QString& name);
    // Icons whose thumbnail is not read yet.
    int IconsToMake() const { return int(m_iconsToMake.size()); }
    void UpdateItemIcon(QStandardItem* item, QPixmap* thumbnail);
    static QPixmap CompositeStatusAndThumbnail(QPixmap picture, QPixmap frame);

    QListView* ListView() const { return m_listView; }
    QStandardItemModel* Model() const { return m_model; }
    QToolButton* Button(const char* name) const;
    const std::vector<std::string>& FileNames() const { return m_fileNames; }
    const std::map<std::string, double>& Status() const { return m_status; }
    bool IsRenaming() const { return m_renaming; }
    // The shown projects, in the model's order: file name and place.
    int Count() const;
    QString NameAt(int row) const;
    bool OnCloudAt(int row) const;
    // The package folder of a saved project's row; empty for the others.
    QString PathAt(int row) const;
    void Select(int row);

signals:
    void openRequested(const QString& name, bool onCloud);
    // A saved project of this program, by its package folder.
    void projectOpenRequested(const QString& path);
    void renameRequested(const QString& oldName, const QString& newName, bool onCloud);
    void deleteRequested(const QString& name, bool onCloud);
    // The cloud could not be used; the owner stops routing opens through it.
    void cloudDisabled();
    void newProjectRequested();

public slots:
    void OnOk();
    void OnCancel();
    void OnDelete();
    void DataChanged(QStandardItem* item);
    void UpdateButtonStates();
    void OnMoveToCloud();
    void OnMoveToLocal();
    void OnDuplicateProject();
    void OnCreateNewProject();
    void OnShowAdvancedOptions();

private slots:
    void MakeSomeIcons();

private:
    void SetList(const std::vector<std::string>& names, bool onCloud);
    QStandardItem* NewItem(const QString& fileName, bool onCloud) const;
    void RefreshListItem(QStandardItem* item, const QString& newBase, const QString& newName);
    void RenameFile(const QString& oldName, const QString& newName, bool onCloud);
    void RenameInList(const QString& oldName, const QString& newName);
    void MoveFile(bool toCloud, const QString& name);
    // The name of the same project's other kind.
    static QString Counterpart(const QString& name);
    void LeaveRenaming();
    void ConnectItemChanged();
    // The first row's item of that file name, or of a file name with that
    // base (the part before the first '.'); null when none.
    QStandardItem* FirstWithName(const QString& name);
    QStandardItem* FirstWithBase(const QString& base);
    void IndexRows();
    void IndexNames();
    // The model's rows in the list view, sorted by name.
    void ShowItems();

    QListView* m_listView = nullptr;
    QStandardItemModel* m_model = nullptr;
    QToolButton* m_okBtn = nullptr;
    QToolButton* m_cancelBtn = nullptr;
    QToolButton* m_deleteBtn = nullptr;
    QToolButton* m_advancedBtn = nullptr;
    QToolButton* m_moveToCloudBtn = nullptr;
    QToolButton* m_moveToLocalBtn = nullptr;
    QToolButton* m_duplicateBtn = nullptr;
    QToolButton* m_newBtn = nullptr;
    std::vector<std::string> m_fileNames;
    std::unique_ptr<ICG_ThumbLoader> m_thumbLoader;
    std::map<std::string, double> m_status;
    // Lookups rebuilt when the rows or the names change: with a thousand
    // projects, each thumbnail answer would otherwise walk every row.
    QHash<QString, QStandardItem*> m_rowByName;
    QHash<QString, QStandardItem*> m_rowByBase;
    bool m_rowsIndexed = false;
    QSet<QString> m_desktopBases;
    QSet<QString> m_tabletBases;
    mutable QIcon m_placeholder;
    QPixmap m_cloudFrame;
    QPixmap m_localFrame;
    std::deque<QIcon> m_iconsToMake;
    QTimer m_makeIcons;
    bool m_painted = false;
    bool m_renaming = false;
    bool m_settingIcon = false;
    bool m_cloudWarned = false;
    QLabel* m_statusLabel = nullptr;
    int m_pendingListings = 0;
    bool m_cloudOff = false;
    bool m_documents = true;
    void ListingAnswered();
    void ShowStatus();
};
