#pragma once

// QV_PropertyDialog: the properties of one library entry — its picture,
// file, type, version, artist, copyright, size, date and source, and a
// table of its elements with their frame counts. The item list fills it.
// Labels or the table that the form lacks leave their setters without
// effect.

#include "GUI/Widgets/UI_DialogController.h"

#include <QPixmap>
#include <QString>

class QLabel;
class QTableWidget;

class QV_PropertyDialog : public UI_DialogController
{
    Q_OBJECT

public:
    explicit QV_PropertyDialog(QWidget* parent);
    ~QV_PropertyDialog() override;

    void SetPixmap(const QPixmap& picture);
    void SetFilename(const QString& text) { SetText(m_filenameLabel, text); }
    void SetType(const QString& text) { SetText(m_typeLabel, text); }
    void SetVersion(const QString& text) { SetText(m_versionLabel, text); }
    void SetArtistName(const QString& text) { SetText(m_artistNameLabel, text); }
    void SetCopyright(const QString& text) { SetText(m_copyrightLabel, text); }
    void SetModified(const QString& text) { SetText(m_modifiedLabel, text); }
    void SetSource(const QString& text) { SetText(m_sourceLabel, text); }
    void SetSize(long size) { SetText(m_sizeLabel, QString::number(size)); }
    void ClearDetailsTable();
    void AddDetailElement(const QString& name, int frames);

    QTableWidget* GetDetailsTable() const { return m_detailsListView; }

private:
    static void SetText(QLabel* label, const QString& text);

    QLabel* m_pixmapLabel = nullptr;
    QLabel* m_filenameLabel = nullptr;
    QLabel* m_typeLabel = nullptr;
    QLabel* m_versionLabel = nullptr;
    QLabel* m_artistNameLabel = nullptr;
    QLabel* m_copyrightLabel = nullptr;
    QLabel* m_sizeLabel = nullptr;
    QLabel* m_modifiedLabel = nullptr;
    QLabel* m_sourceLabel = nullptr;
    QTableWidget* m_detailsListView = nullptr;
};
