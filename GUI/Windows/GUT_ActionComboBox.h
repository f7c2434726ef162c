#pragma once

// GUT_ActionComboBox: a combo box whose list shows its text items first and,
// below a separator, commands with their icons. Choosing a text item makes
// it current; clicking an enabled command closes the list and runs it.
// GUT_ActionComboBoxListView is that list; each command row carries a
// GUT_ActionComboBoxItem.

#include "GUI/Widgets/QUComboBox.h"

#include <QListWidget>

#include <list>

class GUT_Action;
class NU_FileLabelWidget;

class GUT_ActionComboBox : public QUComboBox
{
    Q_OBJECT

public:
    explicit GUT_ActionComboBox(QWidget* parent);

    void SetItemsList(const std::list<QString>& items);
    void SetActionsList(const std::list<GUT_Action*>& actions);
    void addNormalItem(const QString& text);
    // The text items only: commands and the separator are not counted.
    int itemCount() const;

    // Lets designer forms place the class by name; once, at start-up.
    static void RegisterWithFormFactory();

protected slots:
    void OnActionSelected();
};

class GUT_ActionComboBoxListView : public QListWidget
{
    Q_OBJECT

public:
    GUT_ActionComboBoxListView(QWidget* parent, const char* name);

    // Rebuilds the list with these text items (trimmed) and no commands.
    void SetItemsList(const std::list<QString>& items);
    // Rebuilds the list: the text items, then, when there are commands, the
    // separator and one row per command.
    void SetActionsList(const std::list<GUT_Action*>& actions);
    void AddSeparator();

    const std::list<QString>& GetItems() const { return m_items; }
    const std::list<GUT_Action*>& GetActions() const { return m_actions; }

signals:
    void actionActivated();

protected:
    void resizeEvent(QResizeEvent* e) override;
    QStyleOptionViewItem viewOptions() const override;

private:
    void AddTextItems();

    std::list<QString> m_items;
    std::list<GUT_Action*> m_actions;
};

class GUT_ActionComboBoxItem : public QWidget
{
    Q_OBJECT

public:
    enum elemType { eAction = 0, eSeparator = 1 };

    GUT_ActionComboBoxItem(QWidget* parent, elemType kind, const QString& text, GUT_Action* action);
    void FinishCreate();

    elemType GetKind() const { return m_kind; }
    NU_FileLabelWidget* GetLabel() const { return m_label; }
    bool IsHovered() const { return m_hovered; }

signals:
    void actionActivated();

protected slots:
    void OnToggleAction(int dummy = 0);

protected:
    void paintEvent(QPaintEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void enterEvent(QEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    elemType m_kind;
    GUT_Action* m_action;
    NU_FileLabelWidget* m_label = nullptr;
    bool m_hovered = false;
    GUT_ActionComboBoxListView* m_listView;
};

// Texts that may not fit their cell: centred when they do, else "..." at the
// right and the text at the left of a rectangle shortened by one line.
class GUT_DrawText
{
public:
    static void DrawCenteredTextWithElipsis(QPainter& painter, const QRect& rect, const QString& text);
    static void DrawCenteredTextWithElipsis(const QStyle& style, QPainter& painter, const QRect& rect,
                                            const QPalette& palette, bool enabled, const QString& text);
};
