#pragma once

// CProjectionDlg: three exclusive buttons that choose which axis of a
// three-dimensional path the function editor plots, standing X, Y, Z. A
// click reports the projection by pressed(int), also on the checked one.

#include <QWidget>

class QToolButton;

class CProjectionDlg : public QWidget
{
    Q_OBJECT

public:
    enum enProjection_t { eProjectionY = 0, eProjectionX = 1, eProjectionZ = 2 };

    explicit CProjectionDlg(QWidget* parent);

    void EnableProjection(enProjection_t projection, bool enable);
    // Checks the projection's button without emitting; other ids are ignored.
    void SelectProjection(enProjection_t projection);
    QToolButton* GetButton(enProjection_t projection) const;

signals:
    void pressed(int id);

public slots:
    void OnButtonClicked(int id);

private:
    QToolButton* addButton(int id, const char* icon);

    // In the order they stand: X, Y, Z.
    QToolButton* m_x = nullptr;
    QToolButton* m_y = nullptr;
    QToolButton* m_z = nullptr;
};
