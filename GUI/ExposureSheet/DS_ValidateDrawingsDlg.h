#pragma once

// DS_ValidateDrawingsDlg: before drawings are updated from the template they
// came from, the user ticks, drawing by drawing, which ones to replace, and
// whether their colours follow the template's. The choice is written back
// into the update set when the dialog is accepted.

#include "GUI/Widgets/UI_DialogController.h"

#include <QPointer>
#include <QTreeWidgetItem>

class DD_DrawingUpdateInfo;
class DD_DrawingUpdateInfoCol;
class CAnimationSetObj;
class QCheckBox;
class QPushButton;
class QTreeWidget;
class QWidget;

// A checkable row that knows the record it shows; the list owns it.
class DS_ValidateDrawingsListItem : public QTreeWidgetItem
{
public:
    DS_ValidateDrawingsListItem(QTreeWidget* list, DD_DrawingUpdateInfo* info);
    DD_DrawingUpdateInfo* GetInfo() const { return m_info; }
    bool IsOn() const { return checkState(0) == Qt::Checked; }
    void SetOn(bool on) { setCheckState(0, on ? Qt::Checked : Qt::Unchecked); }

private:
    DD_DrawingUpdateInfo* m_info;
};

class DS_ValidateDrawingsDlg : public UI_DialogController
{
    Q_OBJECT

public:
    // The templates' names and versions are looked up in the project; the
    // set is not owned and must outlive the dialog.
    DS_ValidateDrawingsDlg(DD_DrawingUpdateInfoCol& set, const CAnimationSetObj* project, QWidget* parent);

    bool GetUpdateColor() const;
    int Count() const;
    DS_ValidateDrawingsListItem* Item(int row) const;

    void Accept() override;

public slots:
    void OnClearAll();
    void OnSelectAll();

private:
    void Populate(const CAnimationSetObj* project);
    void SetAll(bool on);

    DD_DrawingUpdateInfoCol& m_set;
    QPointer<QTreeWidget> m_listView;
    QPointer<QPushButton> m_clearAllButton;
    QPointer<QPushButton> m_selectAllButton;
    QPointer<QCheckBox> m_updateColorsCheckBox;
};
