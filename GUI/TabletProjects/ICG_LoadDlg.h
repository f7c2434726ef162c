#pragma once

// ICG_LoadDlg: the project dashboard. It fills itself from the cloud
// library's listings (the containers and the Documents folder) and asks
// its owner, through its signals, to open, rename or delete the chosen
// document; it does none of that itself.

#include "Nimbrel/IC.h"

#include <QDialog>

class QListWidget;
class QListWidgetItem;
class QPushButton;

class ICG_LoadDlg : public QDialog, public IC_ConnectionInterface
{
    Q_OBJECT

public:
    explicit ICG_LoadDlg(QWidget* parent);
    ~ICG_LoadDlg() override;

    int Exec() { return exec(); }

    void ICloudListEmpty(bool onCloud) override;
    void ICloudListOk(const std::vector<std::string>& names, bool onCloud) override;

    // The listed documents, in listing order, and where they lie.
    int Count() const;
    QString NameAt(int row) const;
    bool OnCloudAt(int row) const;
    void Select(int row);

signals:
    void openRequested(const QString& name, bool onCloud);
    void renameRequested(const QString& oldName, const QString& newName, bool onCloud);
    void deleteRequested(const QString& name, bool onCloud);

public slots:
    void OnOpen();
    void OnDelete();
    // Renames the selected document to `newName`; the extension is kept.
    void OnRename(const QString& newName);

private:
    void Add(const QString& name, bool onCloud);
    QListWidget* m_list;
};
