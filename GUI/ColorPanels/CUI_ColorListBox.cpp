/*
 * Keeps m_ids in step with the widget's items, one id for each row, and turns an id into a colour
 * only when a row is drawn or renamed. SetPalette fills both from the palette, and the delegate
 * then asks ColourAt for whatever row it paints. A rename runs from StartEdit to OnColorNewName,
 * with m_editing holding its row and -1 meaning that none is open. A drop goes to the palette
 * first, and the rows are then refilled from it. Code that changes the rows calls HideEditor
 * first, so that an open rename cannot be saved against a different row.
 */
#include "GUI/ColorPanels/CUI_ColorListBox.h"

#include "GUI/ColorPanels/CUI_DrawHelperQt.h"
#include "GUI/Widgets/UI_WidgetFactory.h"
#include "GUI/Windows/Commands/GUT_LineEdit.h"
#include "Service/Color/CM_BaseColorObj.h"
#include "Service/Color/CM_Palette.h"
#include "Service/Color/CM_PaletteList.h"
#include "Service/Color/CM_StylizedColor.h"
#include "Service/Color/Commands/CUI_ColorCommands.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyledItemDelegate>

namespace {

// Without a project or a current scene this is AS_NoDopeSheetId, so lookups and undo commands
// still get an id to work with.
AS_DopeSheetId ListScene()
{
    CAnimationSetObj* project = CAnimationSetObj::s_pAS;
    CDopeSheetObj* scene = project ? project->GetCurrentDopeSheet() : nullptr;
    return scene ? scene->GetId() : AS_NoDopeSheetId;
}

const CM_ColorId_t kInvalidColour{std::int64_t(-1)};

// One row: a 16-pixel swatch and the name, or a 16-pixel square.
class ColorListBoxItemDelegate : public QStyledItemDelegate
{
public:
    explicit ColorListBoxItemDelegate(CUI_ColorListBox& list)
        : QStyledItemDelegate(&list)
        , m_list(list)
    {}

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        return QSize(m_list.IsShowingText() ? m_list.viewport()->width() : 16, 16);
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        CM_StylizedColor found;
        // The row is left blank when its colour cannot be found. That includes a row whose item
        // exists but whose id is not in m_ids yet, as between the two steps of Add.
        if (!m_list.ColourAt(index.row(), &found))
            return;
        // Fifteen of the sixteen lines hold the row; the last the separator.
        const QRect r(option.rect.left(), option.rect.top(), option.rect.width(), option.rect.height() - 1);
        const bool selected = option.state & QStyle::State_Selected;
        const QPalette& colours = m_list.palette();
        painter->save();
        if (m_list.IsShowingText()) {
            QColor text = colours.color(QPalette::Text);
            if (selected) {
                const QColor highlight = colours.color(QPalette::Highlight);
                // Base goes under the highlight, so a translucent highlight blends with the list's
                // own background.
                painter->fillRect(r, colours.color(QPalette::Base));
                painter->fillRect(r, highlight);
                text = colours.color(QPalette::HighlightedText);
            }
            // The swatch takes columns 0 to 14; column 15 is left for the vertical line drawn
            // below.
            CUI_DrawHelperQt::DrawColorRect(QRect(r.left(), r.top(), 15, r.height()), *painter, found, false);
            painter->setPen(text);
            painter->setFont(m_list.font());
            painter->drawText(QRect(r.left() + 18, r.top(), r.width(), r.height()),
                              Qt::AlignLeft | Qt::TextSingleLine,
                              found.GetBaseColorObj()->GetName().ToQString());
        } else if (selected) {
            painter->fillRect(r, colours.color(QPalette::Base));
            // A selected square shrinks by 3 pixels on each side, from 16 x 15 to 10 x 9, and the
            // Base colour around it marks the selection.
            CUI_DrawHelperQt::DrawColorRect(r.adjusted(3, 3, -3, -3), *painter, found, false);
        } else {
            CUI_DrawHelperQt::DrawColorRect(r, *painter, found, false);
        }
        QPainterPath lines;
        const int left = r.left();
        const int right = r.right();
        const int bottom = r.bottom();
        // Half-pixel offsets put the 1-pixel pen in the middle of a pixel. For an item at y 0,
        // r.bottom() is 14, so the separator runs at 15.5, inside the sixteenth line that r leaves
        // out.
        lines.moveTo(left + 0.5, bottom + 1.5);
        lines.lineTo(right + 0.5, bottom + 1.5);
        lines.lineTo(right + 0.5, r.top() + 0.5);
        if (m_list.IsShowingText()) {
            lines.moveTo(left + 15.5, r.top() + 0.5);
            lines.lineTo(left + 15.5, bottom + 1.5);
        }
        painter->setPen(QPen(QColor(0, 0, 0, 255), 1.0));
        painter->setBrush(Qt::NoBrush);
        painter->drawPath(lines);
        painter->restore();
    }

private:
    CUI_ColorListBox& m_list;
};

} // namespace

CUI_ColorListBox::CUI_ColorListBox(QWidget* parent, const char* name)
    : UI_DragListBox(parent, name)
{
    setItemDelegate(new ColorListBoxItemDelegate(*this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformItemSizes(true);
    setSpacing(0);
    setFlow(QListView::TopToBottom);
    setResizeMode(QListView::Adjust);
    connect(this, &UI_DragListBox::ItemMoved, this, &CUI_ColorListBox::Dropped);
    // Selecting another row ends an open rename and saves it, as Return and loss of focus do.
    connect(this, &QListWidget::itemSelectionChanged, this, &CUI_ColorListBox::OnColorNewName);
    // Rows are 16 pixels: the font shrinks until a line fits in 15.
    QFont fitted = font();
    // A font sized in pixels reports a point size of -1 and is left as it is; the others stop
    // shrinking at 1 point.
    while (QFontMetrics(fitted).height() >= 16 && fitted.pointSize() > 1)
        fitted.setPointSize(fitted.pointSize() - 1);
    setFont(fitted);
    Layout();
}

CUI_ColorListBox::~CUI_ColorListBox() = default;

CM_BaseColorObj const* CUI_ColorListBox::ColourAt(int row, CM_StylizedColor* found) const
{
    // The bound is the number of ids, not of items, so m_ids is never read past its end. On this
    // early return found stays untouched.
    if (!m_list || row < 0 || row >= GetNumItems())
        return nullptr;
    const CM_StylizedColor colour = m_list->GetColor(ListScene(), m_ids[std::size_t(row)]);
    if (found)
        *found = colour;
    return colour.GetBaseColorObj();
}

void CUI_ColorListBox::SetPalette(CM_PaletteList* list, CM_ColorId_t const& paletteId)
{
    m_list = list;
    m_palette = list ? list->GetPalette(paletteId) : nullptr;
    // This must come before clear(), which can change the selection and so call OnColorNewName
    // while the old rename is still open.
    HideEditor();
    clear();
    m_ids.clear();
    if (!m_palette)
        return;
    // Corrections and null entries get no row, so a row number can differ from the colour's place
    // in the palette.
    for (CM_BaseColorObj const* colour : m_palette->GetColorList())
        if (colour && !colour->IsCorrection())
            Add(colour);
}

// The item itself is empty, since the delegate draws everything from the id. The colour must not
// be null.
int CUI_ColorListBox::Add(CM_BaseColorObj const* colour)
{
    HideEditor();
    addItem(new QListWidgetItem);
    m_ids.push_back(colour->GetColorId());
    return count() - 1;
}

void CUI_ColorListBox::RemoveItem(int index)
{
    HideEditor();
    if (index < 0 || index >= count())
        return;
    // takeItem hands the item over to the caller, so it has to be deleted here. The palette keeps
    // the colour.
    delete takeItem(index);
    m_ids.erase(m_ids.begin() + index);
}

// Empties the rows but keeps the palette and its list, so rows added later can still be looked up.
void CUI_ColorListBox::UnloadColor()
{
    HideEditor();
    clear();
    m_ids.clear();
}

int CUI_ColorListBox::GetIndex(CM_ColorId_t const& id) const
{
    for (std::size_t i = 0; i < m_ids.size(); ++i)
        if (m_ids[i] == id)
            return int(i);
    return -1;
}

CM_ColorId_t CUI_ColorListBox::GetColorID(int index) const
{
    // The cast turns a negative index into a huge one, so one comparison covers both ends.
    // GetCurrentColorID relies on this when no row is current and currentRow() is -1.
    if (unsigned(index) >= unsigned(m_ids.size()))
        return kInvalidColour;
    return m_ids[std::size_t(index)];
}

CM_ColorId_t CUI_ColorListBox::GetCurrentColorID() const
{
    return GetColorID(currentRow());
}

void CUI_ColorListBox::ShowText(bool show)
{
    m_showText = show;
    Layout();
}

void CUI_ColorListBox::Layout()
{
    // Names: one column of full-width rows; without: squares filling each
    // column to the list's height, then the next column.
    setWrapping(!m_showText);
    // An empty size switches the grid off, and the rows then take their size from the delegate's
    // sizeHint.
    setGridSize(m_showText ? QSize() : QSize(16, 16));
    doItemsLayout();
    viewport()->update();
}

void CUI_ColorListBox::resizeEvent(QResizeEvent* event)
{
    UI_DragListBox::resizeEvent(event);
    // Named rows are as wide as the viewport, so a new width needs a new layout.
    if (m_showText)
        doItemsLayout();
}

void CUI_ColorListBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Columns 0 to 15 are the swatch and its line, and a double click there goes on to the signal
    // below.
    if (m_showText && event->pos().x() > 15) {
        StartEdit();
        return;
    }
    UI_DragListBox::mouseDoubleClickEvent(event);
    const QModelIndex at = indexAt(event->pos());
    if (at.isValid())
        emit colorDoubleClicked(at.row());
}

// Renames the current row. The editor is made on first use, as a child of the viewport, and then
// reused.
void CUI_ColorListBox::StartEdit()
{
    m_editing = currentRow();
    if (m_editing < 0 || m_editing >= GetNumItems()) {
        m_editing = -1;
        return;
    }
    if (!m_editor) {
        m_editor = new GUT_LineEdit(viewport(), QString());
        connect(m_editor, &QLineEdit::returnPressed, this, &CUI_ColorListBox::OnColorNewName);
        connect(m_editor, &GUT_LineEdit::lostFocus, this, &CUI_ColorListBox::OnColorNewName);
    }
    const QRect row = visualItemRect(item(m_editing));
    // Both corners count as inside. For a row at 0,0 in a viewport 200 wide the editor covers x 18
    // to 201 and y 2 to 16, starting where paint puts the name.
    m_editor->setGeometry(QRect(QPoint(row.left() + 18, row.top() + 2),
                                QPoint(row.left() + viewport()->width() + 1, row.bottom() + 1)));
    m_editor->setFont(font());
    CM_BaseColorObj const* colour = ColourAt(m_editing);
    m_editor->setText(colour ? colour->GetName().ToQString() : QString());
    m_editor->show();
    m_editor->setFocus(Qt::OtherFocusReason);
    m_editor->selectAll();
}

void CUI_ColorListBox::OnColorNewName()
{
    // Several signals can end the same rename; the first one through resets m_editing, and later
    // ones stop here.
    if (m_editing == -1)
        return;
    const int row = m_editing;
    const QString typed = m_editor ? m_editor->text() : QString();
    CM_StylizedColor found;
    CM_BaseColorObj const* colour = ColourAt(row, &found);
    if (colour && colour->GetName().ToQString() != typed && m_palette) {
        if (m_undo) {
            // The command is made before SetName, while the colour still has its old name. Without
            // an undo manager the rename goes ahead unrecorded.
            auto* reverse =
                new CUI_EditColorCommand(m_list, CM_ColorId_t(m_palette->GetId()), found, ListScene());
            m_undo->AddUndo(reverse, UT_String(tr("Edit Colour")));
        }
        const_cast<CM_BaseColorObj*>(colour)->SetName(UT_String(typed));
        // This signal also re-enters this slot. The second pass emits nothing more once the name
        // reads back as typed, and it closes the editor.
        emit itemSelectionChanged();
    }
    m_editing = -1;
    if (m_editor)
        m_editor->hide();
}

void CUI_ColorListBox::HideEditor()
{
    // Cleared before hiding, so a loss of focus caused by hide() finds no rename to save.
    m_editing = -1;
    if (m_editor)
        m_editor->hide();
}

void CUI_ColorListBox::Dropped(int src, int dest)
{
    // dest is the gap before row dest, so for row 2 both 2 and 3 mean that it stays where it is.
    if (dest == src || dest - 1 == src || !m_palette || !m_list)
        return;
    const CM_ColorId_t paletteId(m_palette->GetId());
    // A drop after the last row has no id at dest, so the palette gets the invalid id there.
    m_palette->Dropped(GetColorID(src), GetColorID(dest));
    if (m_undo)
        m_undo->AddUndo(new CUI_DragColorCommand(m_list, paletteId, src, dest, ListScene(), this),
                        UT_String(tr("Move Colour")));
    // Refilling empties the list, which would lose the scroll position.
    const int x = horizontalScrollBar()->value();
    const int y = verticalScrollBar()->value();
    SetPalette(m_list, paletteId);
    horizontalScrollBar()->setValue(x);
    verticalScrollBar()->setValue(y);
    // Taking the row out shifts later ones up by one: from 1 to gap 4 it ends at row 3, from 4 to
    // gap 1 at row 1.
    const int moved = src < dest ? dest - 1 : dest;
    // Selecting the moved row again is not reported as a new choice.
    const QSignalBlocker quiet(this);
    setCurrentRow(moved);
    if (QListWidgetItem* at = item(moved))
        at->setSelected(true);
}

void CUI_ColorListBox::RegisterWidget()
{
    UI_WidgetFactory::RegisterCreator(QStringLiteral("CUI_ColorListBox"), [](QWidget* parent, const QString& name) {
        // The converted name lives only until this statement ends, so the constructor must not
        // keep the pointer.
        return new CUI_ColorListBox(parent, name.toUtf8().constData());
    });
}
