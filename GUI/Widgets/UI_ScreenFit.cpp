#include "GUI/Widgets/UI_ScreenFit.h"

#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>

namespace {

const char* const kPageScroll = "cvnPageScroll";
const char* const kPageWheel = "cvnPageWheel";

// Sends the wheel over a value widget without the keyboard on to its page.
class PageWheel : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Wheel || !watched->isWidgetType() || static_cast<QWidget*>(watched)->hasFocus())
            return false;
        // Unaccepted, the wheel goes on up to the scroll area's viewport.
        event->ignore();
        return true;
    }
};

QScreen* ScreenOf(const QWidget* window)
{
    // A window not yet shown has no screen of its own: its parent's.
    for (const QWidget* w = window; w; w = w->parentWidget())
        if (w->windowHandle() && w->windowHandle()->screen())
            return w->windowHandle()->screen();
    if (QScreen* at = QGuiApplication::screenAt(window->frameGeometry().center()))
        return at;
    return QGuiApplication::primaryScreen();
}

const char* const kFramedFit = "cvnFramedFit";

// The window manager's frame around the window; before the window was
// framed, the widest of the application's other framed windows (a
// maximised one wears less of a frame than a dialog).
QMargins FrameOf(const QWidget* window)
{
    QMargins frame = window->windowHandle() ? window->windowHandle()->frameMargins() : QMargins();
    if (!frame.isNull())
        return frame;
    for (const QWidget* other : QApplication::topLevelWidgets())
        if (other != window && other->isVisible() && other->windowHandle()) {
            const QMargins known = other->windowHandle()->frameMargins();
            frame = QMargins(std::max(frame.left(), known.left()), std::max(frame.top(), known.top()),
                             std::max(frame.right(), known.right()), std::max(frame.bottom(), known.bottom()));
        }
    return frame;
}

// Whether the item, or a widget it lays out, is a dialog's row of buttons.
bool HoldsButtonRow(QLayoutItem* item)
{
    if (QWidget* widget = item->widget())
        return widget->inherits("UI_OKCancelButtons") || widget->inherits("QDialogButtonBox");
    if (QLayout* layout = item->layout())
        for (int i = 0; i < layout->count(); ++i)
            if (QLayoutItem* inner = layout->itemAt(i); inner && HoldsButtonRow(inner))
                return true;
    return false;
}

// Moves all of a dialog's column but its trailing row of buttons into a
// scroll area in the column's place: the dialog then asks for little room,
// and the buttons stay in sight below what scrolls. False when the dialog
// is not laid out as such a column.
bool ScrollContent(QDialog* dialog)
{
    auto* column = qobject_cast<QVBoxLayout*>(dialog->layout());
    if (!column || column->count() < 2 || dialog->property(kPageScroll).toBool())
        return false;
    int kept = column->count();
    while (kept > 0 && HoldsButtonRow(column->itemAt(kept - 1)))
        --kept;
    if (kept == 0 || kept == column->count())
        return false;
    auto* content = new QWidget;
    auto* inner = new QVBoxLayout(content);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->setSpacing(column->spacing());
    for (int i = 0; i < kept; ++i) {
        QLayoutItem* item = column->takeAt(0);
        if (QWidget* widget = item->widget()) {
            inner->addWidget(widget);
            delete item;
        } else if (QLayout* layout = item->layout()) {
            layout->setParent(nullptr);
            inner->addLayout(layout);
        } else {
            inner->addItem(item);
        }
    }
    auto* scroll = new QScrollArea;
    scroll->setObjectName(dialog->objectName() + QStringLiteral("Scroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
    scroll->setWidget(content);
    UI_WheelScrollsPage(scroll);
    column->insertWidget(0, scroll, 1);
    column->setSizeConstraint(QLayout::SetDefaultConstraint);
    dialog->setProperty(kPageScroll, true);
    column->activate();
    return true;
}

} // namespace

void UI_ScrollPages(QTabWidget* tabs)
{
    if (!tabs)
        return;
    const int current = tabs->currentIndex();
    const QSignalBlocker quiet(tabs);
    for (int index = 0; index < tabs->count(); ++index) {
        QWidget* page = tabs->widget(index);
        if (!page || page->property(kPageScroll).toBool())
            continue;
        const QString title = tabs->tabText(index);
        const QIcon icon = tabs->tabIcon(index);
        const QString tip = tabs->tabToolTip(index);
        const bool enabled = tabs->isTabEnabled(index);
        tabs->removeTab(index);
        auto* scroll = new QScrollArea;
        scroll->setObjectName(page->objectName() + QStringLiteral("Scroll"));
        scroll->setProperty(kPageScroll, true);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        // The tab's own pane shows through, as behind a page without one.
        scroll->viewport()->setAutoFillBackground(false);
        page->setAutoFillBackground(false);
        scroll->setWidget(page);
        UI_WheelScrollsPage(scroll);
        tabs->insertTab(index, scroll, icon, title);
        tabs->setTabToolTip(index, tip);
        tabs->setTabEnabled(index, enabled);
    }
    tabs->setCurrentIndex(current);
}

void UI_WheelScrollsPage(QScrollArea* scroll)
{
    QWidget* page = scroll ? scroll->widget() : nullptr;
    if (!page || page->property(kPageWheel).toBool())
        return;
    page->setProperty(kPageWheel, true);
    auto* filter = new PageWheel(page);
    for (QWidget* widget : page->findChildren<QWidget*>()) {
        // A list's own scroll bar keeps its wheel.
        const bool slider = qobject_cast<QAbstractSlider*>(widget) && !qobject_cast<QScrollBar*>(widget);
        if (!slider && !qobject_cast<QComboBox*>(widget) && !qobject_cast<QAbstractSpinBox*>(widget))
            continue;
        // A wheel would give it the keyboard before it is heard.
        if (widget->focusPolicy() == Qt::WheelFocus)
            widget->setFocusPolicy(Qt::StrongFocus);
        widget->installEventFilter(filter);
    }
}

QWidget* UI_TabPage(const QTabWidget* tabs, int index)
{
    QWidget* widget = tabs ? tabs->widget(index) : nullptr;
    if (widget && widget->property(kPageScroll).toBool())
        return static_cast<QScrollArea*>(widget)->widget();
    return widget;
}

int UI_TabOf(const QTabWidget* tabs, const QWidget* page)
{
    for (int index = 0; page && tabs && index < tabs->count(); ++index)
        if (UI_TabPage(tabs, index) == page || tabs->widget(index) == page)
            return index;
    return -1;
}

void UI_FitToScreen(QWidget* window)
{
    if (!window || !window->isWindow())
        return;
    const QScreen* screen = ScreenOf(window);
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QMargins frame = FrameOf(window);
    // At a scale of more than one the frame's extents are rounded to whole
    // pixels of the program: a pixel to spare on each side.
    const int spare = window->devicePixelRatioF() > 1.0 ? 2 : 0;
    const QSize room(area.width() - frame.left() - frame.right() - spare,
                     area.height() - frame.top() - frame.bottom() - spare);
    // A dialog whose least size the screen cannot hold scrolls instead.
    if (auto* dialog = qobject_cast<QDialog*>(window); dialog && dialog->layout()) {
        const QSize least = dialog->layout()->totalMinimumSize();
        if ((least.width() > room.width() || least.height() > room.height()) && ScrollContent(dialog))
            dialog->setMinimumSize(dialog->layout()->totalMinimumSize());
    }
    const QSize size = window->size().boundedTo(room).expandedTo(window->minimumSize());
    if (size != window->size())
        window->resize(size);
    // The frame's corner: where a move puts it.
    QRect placed(window->pos(), size.grownBy(frame));
    if (placed.right() > area.right())
        placed.moveRight(area.right());
    if (placed.bottom() > area.bottom())
        placed.moveBottom(area.bottom());
    if (placed.left() < area.left())
        placed.moveLeft(area.left());
    if (placed.top() < area.top())
        placed.moveTop(area.top());
    if (placed.topLeft() != window->pos())
        window->move(placed.topLeft());
}

namespace {

QPointer<UI_ScreenFit>& Installed()
{
    static QPointer<UI_ScreenFit> installed;
    return installed;
}

} // namespace

void UI_ScreenFit::Install()
{
    QCoreApplication* application = QCoreApplication::instance();
    if (Installed() || !application)
        return;
    auto* made = new UI_ScreenFit;
    made->setParent(application);
    application->installEventFilter(made);
    Installed() = made;
}

bool UI_ScreenFit::IsInstalled()
{
    return !Installed().isNull();
}

bool UI_ScreenFit::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    // Framing moves no window: a dialog on the screen, framed now, is
    // looked at again as after a move.
    if (type == QEvent::Expose && watched->isWindowType()) {
        const auto* handle = static_cast<QWindow*>(watched);
        QWidget* widget = handle->isExposed() && handle->handle() ? QWidget::find(handle->winId()) : nullptr;
        if (widget && widget->isWindow() && qobject_cast<QDialog*>(widget))
            FitOnceFramed(widget);
        return false;
    }
    if ((type != QEvent::Show && type != QEvent::Move && type != QEvent::Resize) || !watched->isWidgetType())
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    if (!widget->isWindow() || !qobject_cast<QDialog*>(widget))
        return false;
    if (type == QEvent::Show) {
        widget->setProperty(kFramedFit, false);
        UI_FitToScreen(widget);
        return false;
    }
    FitOnceFramed(widget);
    return false;
}

void UI_ScreenFit::FitOnceFramed(QWidget* widget)
{
    // Again once the window manager has framed it and its frame is known:
    // shown, it has the room the estimate gave it. Until the manager's word
    // finds it fitting: a busy manager tells of the place it gave before
    // the fit's move, and the user's own moves after that are left alone.
    if (!widget->property(kFramedFit).toBool() && widget->isVisible() && widget->windowHandle()
        && !widget->windowHandle()->frameMargins().isNull()) {
        const QRect before = widget->frameGeometry();
        UI_FitToScreen(widget);
        if (widget->frameGeometry() == before)
            widget->setProperty(kFramedFit, true);
    }
}
