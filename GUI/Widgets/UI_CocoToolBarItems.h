#pragma once

// The native side of the tool bar bridge (UI_CocoToolBar), over Qt widgets:
//
// - QV_NSToolbar, the native tool bar: a QToolBar fixed at the top of its
//   main window. Its delegate tells it which items exist and which form the
//   default set and makes an item for an identifier; it keeps the user's
//   arrangement in the preferences under its identifier.
// - UI_CocoToolBarItem, one item bound to one action or to a group: a push
//   item, a toggle item, or a pull-down menu button.
// - UI_PopUpButton, the pull-down button of a group item: the current
//   member's icon with a small arrow.
// - UI_CocoToolBarDelegate.
//
// Item sizes: 24 pixels in small size mode, 32 otherwise.

#include "GUI/Widgets/UI_CocoToolBar.h"

#include <QDialog>
#include <QIcon>
#include <QMenu>
#include <QPointer>
#include <QStringList>
#include <QToolBar>
#include <QToolButton>

#include <vector>

class UI_CocoToolBarDelegate;

class UI_CocoToolBarItem : public QObject
{
    Q_OBJECT

public:
    UI_CocoToolBarItem(const QString& identifier, UI_CocoToolBar* toolbar);
    ~UI_CocoToolBarItem() override;

    const QString& itemIdentifier() const { return m_identifier; }
    UI_CocoToolBar* uiToolbar() const { return _uitoolbar; }
    std::vector<GUT_Action*>* actions() { return &_actions; }
    std::vector<QIcon>* images() { return &_images; }
    void setActions(const std::vector<GUT_Action*>& actions) { _actions = actions; }
    void setImages(const std::vector<QIcon>& images) { _images = images; }
    unsigned current() const { return _current; }
    bool toggleOn() const { return _toggleOn; }

    // What the item shows. Push and toggle items show in a tool button of
    // their own; a group item shows in its pull-down button.
    QWidget* view() const { return m_view; }
    void setView(QWidget* view);
    QMenu* menuFormRepresentation() const { return m_menuForm; }
    void setMenuFormRepresentation(QMenu* menu);
    QString label() const { return m_label; }
    void setLabel(const QString& label);
    QString paletteLabel() const { return m_paletteLabel; }
    void setPaletteLabel(const QString& label) { m_paletteLabel = label; }
    QString toolTip() const { return m_toolTip; }
    void setToolTip(const QString& tip);
    QIcon image() const { return m_image; }
    void setImage(const QIcon& image);
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    QSize minSize() const { return m_minSize; }
    QSize maxSize() const { return m_maxSize; }
    void setMinSize(const QSize& size) { m_minSize = size; }
    void setMaxSize(const QSize& size) { m_maxSize = size; }

public slots:
    // Runs the action of a single-action item.
    void trigger();
    // The action at the menu entry's tag.
    void menuTrigger(int tag);
    // The pull-down's chosen index; entry 0 is its title entry.
    void buttonTrigger(int index);
    void validate();

private:
    void Run(int index);

    UI_CocoToolBar* _uitoolbar;
    std::vector<GUT_Action*> _actions;
    std::vector<QIcon> _images;
    unsigned _current = ~0u;
    bool _toggleOn = false;

    QString m_identifier;
    QPointer<QWidget> m_view;
    QPointer<QToolButton> m_button; // the view of push and toggle items
    QPointer<QMenu> m_menuForm;
    QString m_label;
    QString m_paletteLabel;
    QString m_toolTip;
    QIcon m_image;
    bool m_enabled = true;
    QSize m_minSize;
    QSize m_maxSize;
};

class UI_PopUpButton : public QToolButton
{
    Q_OBJECT

public:
    // The allowed item lives in the bridge's list, at a stable address.
    UI_PopUpButton(const UI_CocoToolBar::Action& toolbarAction, QWidget* parent = nullptr);

    void setImageNdx(int n);
    int currentIndex() const { return _currentNdx; }
    // The index of the last chosen entry, counting the title entry as 0.
    int indexOfSelectedItem() const { return m_selected; }

signals:
    // A member was chosen; the index counts the title entry as 0.
    void entryChosen(int index);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const UI_CocoToolBar::Action* _toolbarAction;
    int _currentNdx = -1;
    QIcon _img;
    QIcon _imgToggle;
    int m_selected = -1;
};

class UI_CocoToolBarDelegate : public QObject
{
    Q_OBJECT

public:
    explicit UI_CocoToolBarDelegate(UI_CocoToolBar* toolbar);

    // The standard items, then one identifier per allowed item.
    QStringList toolbarAllowedItemIdentifiers() const;
    QStringList toolbarDefaultItemIdentifiers() const;
    // Null for an unknown identifier or an allowed group whose icon count
    // differs from its action count. The item's parent is the tool bar.
    UI_CocoToolBarItem* itemForItemIdentifier(QV_NSToolbar* toolbar, const QString& identifier, bool willBeInserted);

    UI_CocoToolBarItem* CreatePushToolbarItem(const UI_CocoToolBar::Action& action, const QString& identifier);
    UI_CocoToolBarItem* CreateToggleToolbarItem(const UI_CocoToolBar::Action& action, const QString& identifier);
    UI_CocoToolBarItem* CreateMenuButtonToolbarItem(const UI_CocoToolBar::Action& action, const QString& identifier);

private:
    UI_CocoToolBar* _toolbar;
};

class QV_NSToolbar : public QToolBar
{
    Q_OBJECT

public:
    enum { NSToolbarSizeModeDefault = 0, NSToolbarSizeModeRegular = 1, NSToolbarSizeModeSmall = 2 };
    // The standard item identifiers.
    static const char* const kSeparatorItemIdentifier;
    static const char* const kSpaceItemIdentifier;
    static const char* const kFlexibleSpaceItemIdentifier;
    static const char* const kCustomizeToolbarItemIdentifier;
    // The picture of the customise item, a resource name.
    static const char* const kCustomizeIcon;

    explicit QV_NSToolbar(const QString& identifier);
    ~QV_NSToolbar() override;

    const QString& identifier() const { return m_identifier; }
    static int ItemSize(int sizeMode) { return sizeMode == NSToolbarSizeModeSmall ? 24 : 32; }

    void setDisplayMode(int mode) { m_displayMode = mode; }
    int displayMode() const { return m_displayMode; }
    // Resizes every visible item that has a view.
    void setSizeMode(int mode);
    int sizeMode() const { return m_sizeMode; }
    void setAllowsUserCustomization(bool allow) { m_allowsCustomization = allow; }
    bool allowsUserCustomization() const { return m_allowsCustomization; }
    void setAutosavesConfiguration(bool autosave) { m_autosaves = autosave; }
    bool autosavesConfiguration() const { return m_autosaves; }

    // Builds the items: the stored arrangement, or else the default set.
    void setDelegate(UI_CocoToolBarDelegate* delegate);
    UI_CocoToolBarDelegate* delegate() const { return m_delegate; }
    // The identifiers shown, in order (standard items included).
    QStringList itemIdentifiers() const;
    // The program's items shown, in order.
    std::vector<UI_CocoToolBarItem*> items() const;
    // Shows these items in this order; stores the arrangement when it
    // autosaves.
    void setItemIdentifiers(const QStringList& identifiers);

    // The customise dialog: the allowed items, checked when shown.
    void runCustomizationPalette();
    bool customizationPaletteIsRunning() const;
    QDialog* customizationPalette() const { return m_palette; }

private:
    void Rebuild(const QStringList& identifiers);
    void SaveConfiguration() const;
    QStringList StoredConfiguration() const;

    QString m_identifier;
    int m_displayMode = 0;
    int m_sizeMode = NSToolbarSizeModeDefault;
    bool m_allowsCustomization = false;
    bool m_autosaves = false;
    QPointer<UI_CocoToolBarDelegate> m_delegate;
    QStringList m_identifiers;
    std::vector<QPointer<UI_CocoToolBarItem>> m_items; // null for standard items
    QPointer<QDialog> m_palette;
};
