/*
 * A combo box whose popup list holds plain text rows and, below a separator, command rows drawn
 * and clicked through widgets laid over disabled list items. The list view keeps the texts and
 * command pointers and rebuilds its rows from them. A click on a command travels from the row
 * widget through the list's signal to the combo box, which hides the popup before the command
 * runs. The drawing functions at the end stand apart from the combo box and share no state with
 * it.
 */
#include "GUI/Windows/GUT_ActionComboBox.h"

#include "GUI/ProjectDialogs/FileLabel/NU_FileLabelWidget.h"
#include "GUI/Widgets/UI_WidgetFactory.h"
#include "GUI/Windows/Commands/GUT_Action.h"
#include "Service/UtilitiesSrv/UT_String.h"

#include <QBoxLayout>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QResizeEvent>
#include <QStyle>
#include <QTimer>

namespace {
constexpr int kSeparatorHeight = 8;
}

GUT_ActionComboBox::GUT_ActionComboBox(QWidget* parent)
    : QUComboBox(parent, nullptr)
{
    // The combo box must take over the list's own model before setView: setView gives the view the
    // combo box's model when the two differ, and a QListWidget does not accept a foreign model.
    auto* view = new GUT_ActionComboBoxListView(this, nullptr);
    setModel(view->model());
    setView(view);
    connect(view, &GUT_ActionComboBoxListView::actionActivated, this, &GUT_ActionComboBox::OnActionSelected);
}

void GUT_ActionComboBox::SetItemsList(const std::list<QString>& items)
{
    if (auto* view = qobject_cast<GUT_ActionComboBoxListView*>(this->view()))
        view->SetItemsList(items);
}

void GUT_ActionComboBox::SetActionsList(const std::list<GUT_Action*>& actions)
{
    if (auto* view = qobject_cast<GUT_ActionComboBoxListView*>(this->view()))
        view->SetActionsList(actions);
}

void GUT_ActionComboBox::addNormalItem(const QString& text)
{
    auto* view = qobject_cast<GUT_ActionComboBoxListView*>(this->view());
    if (!view)
        return;
    // Works on copies, as both setters rebuild the rows. With texts A, B and one command, adding C
    // gives A, B, C after SetItemsList; SetActionsList then puts the separator and the command
    // back below them.
    std::list<QString> items = view->GetItems();
    items.push_back(text);
    const std::list<GUT_Action*> actions = view->GetActions();
    view->SetItemsList(items);
    view->SetActionsList(actions);
}

void GUT_ActionComboBox::RegisterWithFormFactory()
{
    UI_WidgetFactory::RegisterCreator(QStringLiteral("GUT_ActionComboBox"),
                                      [](QWidget* parent, const QString&) { return new GUT_ActionComboBox(parent); });
}

int GUT_ActionComboBox::itemCount() const
{
    // Counts the stored texts, not the model's rows: three texts and two commands make six rows
    // with the separator, yet the result is 3.
    auto* view = qobject_cast<GUT_ActionComboBoxListView*>(this->view());
    return view ? static_cast<int>(view->GetItems().size()) : 0;
}

void GUT_ActionComboBox::OnActionSelected()
{
    if (qobject_cast<GUT_ActionComboBoxListView*>(view()))
        hidePopup();
}

GUT_ActionComboBoxListView::GUT_ActionComboBoxListView(QWidget* parent, const char*)
    : QListWidget(parent)
{
    setFrameStyle(QFrame::StyledPanel);
    setResizeMode(QListView::Adjust);
}

// Appends without clearing, so callers clear first. Trimming affects the rows alone; m_items keeps
// the texts as given.
void GUT_ActionComboBoxListView::AddTextItems()
{
    for (const QString& text : m_items)
        addItem(text.trimmed());
}

void GUT_ActionComboBoxListView::SetItemsList(const std::list<QString>& items)
{
    // Removes the command rows as well, but m_actions keeps its pointers, so GetActions still
    // returns them until SetActionsList replaces them.
    clear();
    m_items = items;
    AddTextItems();
}

void GUT_ActionComboBoxListView::SetActionsList(const std::list<GUT_Action*>& actions)
{
    clear();
    AddTextItems();
    m_actions = actions;
    // Without commands there is no separator either, and the list ends with its last text.
    if (actions.empty())
        return;
    AddSeparator();
    for (GUT_Action* action : actions) {
        auto* row = new QListWidgetItem(this);
        // Without flags the row can be neither selected nor made current by mouse or keyboard; the
        // widget on top handles the clicks.
        row->setFlags(Qt::NoItemFlags);
        // The '&' that marks a shortcut letter is dropped, so "&Copy" reads "Copy". A null action
        // still takes a row, but one without a label.
        auto* widget = new GUT_ActionComboBoxItem(this, GUT_ActionComboBoxItem::eAction,
                                                  action ? action->text().remove(QLatin1Char('&')) : QString(), action);
        // The layout must exist before sizeHint is asked, since the row's height comes from it.
        widget->FinishCreate();
        row->setSizeHint(widget->sizeHint());
        setItemWidget(row, widget);
        connect(widget, &GUT_ActionComboBoxItem::actionActivated, this, &GUT_ActionComboBoxListView::actionActivated);
    }
}

void GUT_ActionComboBoxListView::AddSeparator()
{
    auto* row = new QListWidgetItem(this);
    row->setSizeHint(QSize(100, kSeparatorHeight));
    row->setFlags(Qt::NoItemFlags);
    auto* widget = new GUT_ActionComboBoxItem(this, GUT_ActionComboBoxItem::eSeparator, QString(), nullptr);
    widget->FinishCreate();
    setItemWidget(row, widget);
}

QStyleOptionViewItem GUT_ActionComboBoxListView::viewOptions() const
{
    QStyleOptionViewItem options = QListWidget::viewOptions();
    options.showDecorationSelected = true;
    return options;
}

void GUT_ActionComboBoxListView::resizeEvent(QResizeEvent* e)
{
    // The base class goes first so that the row rectangles below follow the new size. Text rows
    // have no widget and are passed over.
    QListWidget::resizeEvent(e);
    // Each row widget fills its row, whatever the list's width now is.
    for (int i = 0; i < count(); ++i)
        if (QWidget* widget = itemWidget(item(i)))
            widget->setGeometry(visualItemRect(item(i)));
}

// The list is remembered here because setItemWidget later moves the widget under the list's
// viewport, after which parentWidget() no longer gives the list.
GUT_ActionComboBoxItem::GUT_ActionComboBoxItem(QWidget* parent, elemType kind, const QString& text, GUT_Action* action)
    : QWidget(parent)
    , m_kind(kind)
    , m_action(action)
    , m_listView(qobject_cast<GUT_ActionComboBoxListView*>(parent))
{
    setAutoFillBackground(true);
    // Separators and null actions leave m_label null, which is why the other methods test it.
    if (kind != eAction || !action)
        return;
    m_label = new NU_FileLabelWidget(this);
    const QPixmap pixmap = action->iconSet().pixmap(QSize(16, 16));
    m_label->Initialize(1, UT_String(text), UT_String(action->toolTip()), UT_String(action->statusTip()), &pixmap,
                        nullptr);
    m_label->show();
    // The label reports its clicks by signal, while presses on the rest of the row arrive in
    // mousePressEvent; both end in OnToggleAction.
    connect(m_label, &NU_FileLabelWidget::Clicked, this, &GUT_ActionComboBoxItem::OnToggleAction);
}

void GUT_ActionComboBoxItem::FinishCreate()
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(3);
    layout->addSpacing(3);
    if (m_label)
        layout->addWidget(m_label, 1);
    layout->addStretch();
}

void GUT_ActionComboBoxItem::enterEvent(QEvent* e)
{
    m_hovered = true;
    QWidget::enterEvent(e);
    update();
}

void GUT_ActionComboBoxItem::leaveEvent(QEvent* e)
{
    m_hovered = false;
    QWidget::leaveEvent(e);
    update();
}

void GUT_ActionComboBoxItem::mousePressEvent(QMouseEvent*)
{
    // Deferred until the press has been handled, so that the popup is not hidden from inside its
    // own mouse event. With this as context, the call is dropped if the row is deleted first.
    if (m_kind == eAction)
        QTimer::singleShot(0, this, [this] { OnToggleAction(); });
    update();
}

void GUT_ActionComboBoxItem::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    if (m_kind != eAction || !m_action)
        return;
    // The command's state is brought up to date each time the row is shown, and isEnabled is read
    // after that; a disabled command greys its row and label.
    m_action->validateAction();
    const bool enabled = m_action->isEnabled();
    setEnabled(enabled);
    if (m_label)
        m_label->setEnabled(enabled);
}

void GUT_ActionComboBoxItem::OnToggleAction(int)
{
    if (!m_action || !m_action->isEnabled())
        return;
    // The signal comes first: its direct connections hide the popup before the command starts, so
    // a dialog opened by the command does not compete with it.
    emit actionActivated();
    m_action->activateAction();
}

void GUT_ActionComboBoxItem::paintEvent(QPaintEvent* e)
{
    QPainter painter(this);
    const QPalette& base = m_listView ? m_listView->palette() : palette();
    painter.fillRect(rect(), base.brush(QPalette::Base));
    if (m_kind == eAction && m_hovered && isEnabled()) {
        painter.setPen(QPen(palette().color(QPalette::Mid), 1, Qt::DotLine));
        // A one-pixel pen draws one pixel beyond the rectangle's width and height, so a 100 by 20
        // row needs a 99 by 19 rectangle to keep the frame inside.
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    } else if (m_kind == eSeparator) {
        painter.setPen(QPen(palette().color(QPalette::Dark), 1, Qt::SolidLine));
        // In a row 100 wide and 8 high the line runs from x 2 to 97 at y 4, leaving two pixels
        // free at both ends.
        const int y = height() / 2;
        painter.drawLine(2, y, width() - 3, y);
    }
    painter.end();
    QWidget::paintEvent(e);
}

namespace {
// The height of a line in the painter's font, kept for the last font and
// resolution: looking the font's engine up again costs more than the text.
int LineHeightOf(QPainter& painter)
{
    // Never destroyed: fonts must not outlive the application.
    static QFont* font = new QFont();
    // No device reports -1, so the first call measures. One font is kept at a time; alternating
    // between two measures at every change.
    static int dpi = -1;
    static int height = 0;
    const int deviceDpi = painter.device() ? painter.device()->logicalDpiY() : 0;
    if (dpi != deviceDpi || !(painter.font() == *font)) {
        *font = painter.font();
        dpi = deviceDpi;
        height = painter.fontMetrics().height();
    }
    return height;
}
} // namespace

void GUT_DrawText::DrawCenteredTextWithElipsis(QPainter& painter, const QRect& rect, const QString& text)
{
    if (text.isEmpty())
        return;
    // One line that clearly fits needs no layout to measure it: the exposure
    // sheet draws thousands of these a second.
    if (!text.contains(QLatin1Char('\n')) && LineHeightOf(painter) + 1 < rect.height()) {
        painter.drawText(rect, Qt::AlignHCenter | Qt::AlignVCenter, text);
        return;
    }
    // Height alone decides: a single line too wide for the cell is still drawn centred, without
    // dots.
    const QRect box = painter.boundingRect(rect, Qt::AlignHCenter | Qt::AlignVCenter, text);
    if (box.height() <= rect.height()) {
        painter.drawText(rect, Qt::AlignHCenter | Qt::AlignVCenter, text);
        return;
    }
    const QString ellipsis = QStringLiteral("...");
    const QRect dots = painter.boundingRect(rect, Qt::AlignHCenter | Qt::AlignVCenter, ellipsis);
    painter.drawText(rect, Qt::AlignRight | Qt::AlignVCenter, ellipsis);
    QRect shortened = rect;
    // A cell 30 high with dots 14 high loses 13 pixels at the bottom, leaving 17 for the text.
    shortened.setBottom(rect.bottom() - (dots.height() - 1));
    painter.drawText(shortened, Qt::AlignLeft | Qt::AlignVCenter, text);
}

void GUT_DrawText::DrawCenteredTextWithElipsis(const QStyle& style, QPainter& painter, const QRect& rect,
                                               const QPalette& palette, bool enabled, const QString& text)
{
    if (text.isEmpty())
        return;
    const QFontMetrics metrics = painter.fontMetrics();
    // Follows the same rule as the painter version, but measures through the style, because a
    // style that etches disabled text can need a pixel more.
    const QRect box = style.itemTextRect(metrics, rect, Qt::AlignHCenter | Qt::AlignVCenter, enabled, text);
    if (box.height() <= rect.height()) {
        style.drawItemText(&painter, rect, Qt::AlignHCenter | Qt::AlignVCenter, palette, enabled, text);
        return;
    }
    const QString ellipsis = QStringLiteral("...");
    const QRect dots = style.itemTextRect(metrics, rect, Qt::AlignHCenter | Qt::AlignVCenter, enabled, ellipsis);
    style.drawItemText(&painter, rect, Qt::AlignRight | Qt::AlignVCenter, palette, enabled, ellipsis);
    QRect shortened = rect;
    shortened.setBottom(rect.bottom() - (dots.height() - 1));
    style.drawItemText(&painter, shortened, Qt::AlignLeft | Qt::AlignVCenter, palette, enabled, text);
}
