#pragma once

// QUI_ToolsPropertiesDlg: a panel that shows the property widgets of the
// current tool. Widgets are registered against the ids of the drawing tools
// or of the scene tools they belong to; when the current tool changes the
// panel lays out the widgets registered for it, or an italic notice when
// there are none. The registered widgets stay their registrant's.

#include <QPointer>
#include <QWidget>

#include <list>
#include <vector>

class GUT_ToolManagerInterface;
class QLabel;
class QVBoxLayout;

class QUI_ToolsPropertiesDlg : public QWidget
{
    Q_OBJECT

public:
    explicit QUI_ToolsPropertiesDlg(QWidget* parent);
    ~QUI_ToolsPropertiesDlg() override;

    // Shows `widget` (laid out in the panel) whenever one of the tools is current.
    void RegisterDrawingToolWidget(const std::vector<int>& toolIds, QWidget* widget);
    void RegisterSceneToolWidget(const std::vector<int>& toolIds, QWidget* widget);
    // The managers whose current tool the panel follows (null detaches);
    // their tool selections reach the two slots below.
    void SetDrawingToolManager(GUT_ToolManagerInterface* manager);
    void SetSceneToolManager(GUT_ToolManagerInterface* manager);

    // Lays out `widgets`, or the notice when there are none; the same list
    // as now changes nothing.
    void UpdatedLayout(std::list<QWidget*> widgets);
    void EmptyLayout();

    const std::list<QWidget*>& GetShownWidgets() const { return m_shown; }
    QLabel* GetNoticeLabel() const { return m_notice; }

public slots:
    void OnDrawingToolChanged();
    void OnSceneToolChanged();

private:
    struct Entry
    {
        std::vector<int> toolIds;
        QPointer<QWidget> widget;
    };
    struct Manager
    {
        GUT_ToolManagerInterface* manager = nullptr;
        QPointer<QObject> object; // the manager is usable while this is set
    };
    void Attach(Manager& slot, GUT_ToolManagerInterface* manager, const char* changedSlot);
    std::list<QWidget*> WidgetsFor(const std::vector<Entry>& entries, int toolId) const;
    void ReplaceLayout(QVBoxLayout* layout);
    // Whether a widget once shown is still there (registered widgets may go).
    bool IsAlive(const QWidget* widget) const;

    std::vector<Entry> m_drawingEntries;
    std::vector<Entry> m_sceneEntries;
    Manager m_drawingManager;
    Manager m_sceneManager;
    QVBoxLayout* m_layout = nullptr;
    std::list<QWidget*> m_shown;
    QLabel* m_notice = nullptr;
};
