#pragma once

// GUT_PropertyPanel: an editing panel that follows the working document.
// While it is visible it turns the scene notifications of the document's
// project and the moves of the application's current cell into Refresh()
// and RefreshForFrameChange(); while hidden it ignores them, and showing it
// refreshes it. The owner hands it the document with Initialize and, before
// deleting it, Initialize(nullptr); a panel deleted without that still
// leaves the project's observer list.

#include "GUI/Windows/GUT_BasePanelDlg.h"
#include "Service/Persistence/QUI_DocumentInterface.h"
#include "Service/Scene/AS_CellIteratorObserverInterface.h"
#include "Service/Persistence/AS_DopeSheetObserverInterface.h"

#include <QPointer>

class AS_DopeSheetNotifProxy;

class GUT_PropertyPanel : public GUT_BasePanelDlg,
                          public AS_CellIteratorObserverInterface,
                          public AS_DopeSheetObserverInterface
{
    Q_OBJECT

public:
    GUT_PropertyPanel(QWidget* parent, const char* name);
    ~GUT_PropertyPanel() override;

    // Leaves the old document's project, takes `doc` (may be null), tells the
    // derived panel, and joins the new document's project.
    void Initialize(QUI_DocumentInterface* doc);
    QUI_DocumentInterface* GetWorkingDoc() const { return m_workingDoc; }

    virtual void SetWorkingDoc(QUI_DocumentInterface* doc) = 0;
    void OnUpdateDopeSheetObj(const AS_DopeSheetUpdateData& data) override;
    void OnUpdateCellIterator(const AS_CellIteratorObserverData& data) override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void LeaveProject();

    QPointer<QUI_DocumentInterface> m_workingDoc;
    // The proxy the panel observes; it lives as long as its project.
    AS_DopeSheetNotifProxy* m_observed = nullptr;
};
