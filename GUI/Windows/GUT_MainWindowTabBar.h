#pragma once

// GUT_MainWindowTabBar: the tab bar of the main window's docks: the one-tab
// title bar of every GUT_MainWindowDockWidget, and the shared bar of a group
// of tabbed docks. Each tab stands for one dock and carries the dock's tab
// id as its data. The bar puts small buttons (a close button) into every tab,
// widens the tabs for them, elides the titles accordingly, and reports
// presses, drags out of a tab and double-clicks with the tab's id. The
// application style draws its base and labels.
//
// GUT_MainWindowTabBarButton: one such button, drawn as its icon alone.

#include <QAbstractButton>
#include <QIcon>
#include <QTabBar>

#include <list>
#include <map>

class QMenu;

class GUT_MainWindowTabBarButton : public QAbstractButton
{
    Q_OBJECT

public:
    enum eBtnType {
        eClose = 0,
        eFloat = 1,
    };
    Q_ENUM(eBtnType)

    GUT_MainWindowTabBarButton(QWidget* parent, quintptr tabId, eBtnType type);

    quintptr TabId() const { return m_tabId; }
    eBtnType ButtonType() const { return m_type; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void clicked(quintptr tabId, GUT_MainWindowTabBarButton::eBtnType buttonId);

public slots:
    void OnClicked();

protected:
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    quintptr m_tabId;
    eBtnType m_type;
};

class CVN_MainWindowTabBarEx
{
public:
    virtual ~CVN_MainWindowTabBarEx();
};
Q_DECLARE_INTERFACE(CVN_MainWindowTabBarEx, "CVN_MainWindowTabBarEx")

class GUT_MainWindowTabBar : public QTabBar, public CVN_MainWindowTabBarEx
{
    Q_OBJECT
    Q_INTERFACES(CVN_MainWindowTabBarEx)

public:
    struct s_ButtonDef
    {
        GUT_MainWindowTabBarButton::eBtnType type;
        QIcon icon;
        // The button's first geometry; its width counts in the tab widths.
        QRect rect;
    };

    explicit GUT_MainWindowTabBar(QWidget* parent = nullptr);

    // The id a tab carries; 0 when its data is no unsigned number.
    static quintptr TabIdOf(const QTabBar* bar, int index);

    bool hasButton(GUT_MainWindowTabBarButton::eBtnType type) const;
    // One definition per type; a second of the same type is ignored.
    void addButton(GUT_MainWindowTabBarButton::eBtnType type, const QIcon& icon, const QRect& rect);
    int ButtonsWidth() const { return m_buttonsWidth; }
    // The tab's buttons by type; empty for a tab without buttons.
    std::map<GUT_MainWindowTabBarButton::eBtnType, GUT_MainWindowTabBarButton*> Buttons(quintptr tabId) const;
    // The title a tab shows: its text elided to the tab's width less the
    // buttons and a margin.
    QString ElidedTitle(int index) const;

    // A menu that the application's layout manager fills with its Window
    // menu, run at the global position; what the bars' context menus show.
    static void ExecWindowMenu(QWidget* parent, const QPoint& globalPos);

signals:
    void mousePressed(quintptr tabId, QPoint pos);
    void mouseMove(quintptr tabId, QPoint pos);
    void mouseDoubleClick(quintptr tabId, QPoint pos);
    void buttonActivated(quintptr tabId, GUT_MainWindowTabBarButton::eBtnType btnId);

public slots:
    void UpdateTabTitle(quintptr tabId, QString newTitle);
    // Creates, removes and places the tab buttons.
    void UpdateButton();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    QSize tabSizeHint(int index) const override;
    void tabInserted(int index) override;
    void tabRemoved(int index) override;
    void tabLayoutChange() override;

private:
    int m_buttonsWidth = 0;
    std::list<s_ButtonDef> m_buttonDefs;
    std::map<quintptr, std::map<GUT_MainWindowTabBarButton::eBtnType, GUT_MainWindowTabBarButton*>> m_tabButtons;
};
