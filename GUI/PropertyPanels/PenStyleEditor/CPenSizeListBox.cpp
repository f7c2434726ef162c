/*
 * Shows the pens as a painted table and renames them in place. The rows are empty items, so the
 * delegate asks the list for the pen at the row's index each time it paints, and rows and pens
 * must be added and removed in step. A rename runs from StartEdit, which places one reused line
 * edit over the name cell, to OnNewName, which checks the text and runs a PenStyleCommand.
 * m_editingRow tells whether a rename is open, and CloseEditor ends it without saving.
 */
#include "GUI/PropertyPanels/PenStyleEditor/CPenSizeListBox.h"

#include "GUI/DrawingTools/PenStyleCommand.h"
#include "GUI/Resources/RM_RenderResource.h"
#include "GUI/ToolFramework/GUT_PenStyleRender.h"
#include "GUI/Windows/Commands/GUT_ConfigGUI.h"
#include "GUI/Windows/Commands/GUT_LineEdit.h"
#include "Service/Drawing/CPenStyle.h"
#include "Service/Drawing/GR_PenStyleManager.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/UtilitiesSrv/PL_DeviceContext.h"
#include "Service/UtilitiesSrv/UT_ColorSpace.h"
#include "Service/UtilitiesSrv/UT_MessageHandler.h"
#include "Service/UtilitiesSrv/UT_Rect.h"

#include <QCoreApplication>
#include <QPainter>
#include <QSignalBlocker>

#include <algorithm>
#include <memory>

// Starts true, so brush marks can show before a first notification sets it.
bool bPenStyleEditorDlgIsSelection = true;

namespace {

QString ListTr(const char* text)
{
    return QCoreApplication::translate("CPenSizeListBox", text);
}

// Falls back to id 0 when there is no project or no current scene.
AS_DopeSheetId ListSceneId()
{
    CAnimationSetObj* set = CAnimationSetObj::s_pAS;
    CDopeSheetObj* scene = set ? set->GetCurrentDopeSheet() : nullptr;
    return scene ? scene->GetId() : AS_DopeSheetId(0);
}

} // namespace

QSize PenListBoxItem::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const
{
    QListWidget* list = listWidget();
    return QSize(list ? list->width() : 0, 16);
}

CPenSizeListBoxDelegate::CPenSizeListBoxDelegate(CPenSizeListBox* list)
    : QStyledItemDelegate(list)
    , m_list(list)
{
    // With the switch off both pixmaps stay null, and paint() then leaves the marks out.
    if (UT_Config<GUT_ConfigGUI>::GetBool(GUT_ConfigGUI::ePenStyleEditorCommands, true)) {
        m_brushIcon = RM_RenderResource::RM_LoadPixmap(UT_String("icons/brush_penstyle.png"));
        m_eraserIcon = RM_RenderResource::RM_LoadPixmap(UT_String("icons/eraser_penstyle.png"));
    }
}

void CPenSizeListBoxDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                    const QModelIndex& index) const
{
    const CPenStyle* pen = m_list ? m_list->GetPenStyle(index.row()) : nullptr;
    if (!pen)
        return;
    const QRect r = option.rect;
    const int left = r.left(), top = r.top(), right = r.right(), bottom = r.bottom();
    const int h = bottom - top + 1;
    const QPalette& colours = m_list->palette();

    painter->save();
    // The clip is one pixel larger than the row for the grid lines at bottom + 1. It also cuts off
    // the stroke, whose rectangle reaches half a row above and below.
    painter->setClipRect(QRect(QPoint(left - 1, top), QPoint(right + 1, bottom + 1)));
    const bool selected = option.state & QStyle::State_Selected;
    const QBrush text = colours.brush(QPalette::Current, selected ? QPalette::HighlightedText : QPalette::Text);
    const QBrush background = colours.brush(QPalette::Current, selected ? QPalette::Highlight : QPalette::Window);
    painter->fillRect(r, background);

    unsigned long firstGrey = 0, secondGrey = 0;
    ExtractTwoGrayIntensity(0xAAAAAA, firstGrey, secondGrey);
    {
        const PL_DeviceContext dc(painter);
        UT_Rect stroke(left + 4, top - h / 2, left + 2 * h + 3, bottom + h / 2);
        GUT_PenStyleRender(*pen).DrawInEditor(dc, stroke, secondGrey, firstGrey);
    }

    painter->setPen(text.color());
    // Text columns start after a preview two row heights wide. With a row 16 high at left 0,
    // columns is 32, the minimum spans 40 to 64 and the name starts at 125.
    const int columns = left + 2 * h;
    const auto number = [&](int from, int to, std::uint32_t value) {
        painter->drawText(QRect(QPoint(columns + from, top), QPoint(columns + to, bottom)),
                          Qt::AlignHCenter | Qt::TextSingleLine, QString::number(value));
    };
    number(8, 32, pen->GetEffectiveMinimum());
    number(33, 57, pen->m_maximum);
    number(58, 82, pen->m_smoothness);
    // The name stops where the brush mark begins.
    const QRect name(QPoint(columns + 93, top), QPoint(right - 2 * h - 4, bottom));
    if (name.width() > 0)
        painter->drawText(name, Qt::AlignLeft | Qt::TextSingleLine, pen->m_name.ToQString());

    // The brush mark starts one pixel after the name's right limit, and the eraser mark follows
    // directly. With h 16 they start at right - 35 and right - 19.
    if (GR_GlobalPenStyleManager.isBrushPenStyle(*pen) && bPenStyleEditorDlgIsSelection && !m_brushIcon.isNull())
        painter->drawPixmap(QRect(right - 2 * h - 3, top, h, h), m_brushIcon);
    if (GR_GlobalPenStyleManager.isEraserPenStyle(*pen) && !m_eraserIcon.isNull())
        painter->drawPixmap(QRect(right - h - 3, top, h, h), m_eraserIcon);

    painter->setPen(QPen(QColor(0, 0, 0), 1));
    painter->drawLine(left, top, left, bottom + 1);
    painter->drawLine(left, bottom + 1, right, bottom + 1);
    painter->drawLine(right, top, right, bottom + 1);
    painter->drawLine(left, top, right, top);
    for (int column : {8, 33, 58, 83})
        painter->drawLine(columns + column, top, columns + column, bottom + 1);
    painter->restore();
}

CPenSizeListBox::CPenSizeListBox(QWidget* parent, const char* name)
    : QListWidget(parent)
{
    setObjectName(QString::fromUtf8(name ? name : ""));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_delegate = new CPenSizeListBoxDelegate(this);
    setItemDelegate(m_delegate);
    connect(this, SIGNAL(itemSelectionChanged()), this, SLOT(OnNewName()));
    connect(this, SIGNAL(itemDoubleClicked(QListWidgetItem*)), this, SLOT(OnDoubleClickItem(QListWidgetItem*)));
}

void CPenSizeListBox::SetWorkingDoc(CPenStyleList* list, UT_UndoRedoManager* undo)
{
    // An open rename belongs to the project that goes: close it unsaved.
    CloseEditor();
    {
        // Clearing can change the selection, which would otherwise reach the slots while the rows
        // no longer match the pens.
        const QSignalBlocker quiet(this);
        clear();
    }
    m_list = list;
    m_undo = undo;
    if (!m_list)
        return;
    for (unsigned i = 0; i < m_list->Size(); ++i)
        addItem(new PenListBoxItem);
}

CPenStyle* CPenSizeListBox::GetPenStyle(int row) const
{
    // The empty case must leave first, since the clamp needs an upper bound of at least 0. With
    // three pens, row -1 gives pen 0 and row 9 gives pen 2.
    if (!m_list || m_list->Size() == 0)
        return nullptr;
    return m_list->At(unsigned(std::clamp(row, 0, int(m_list->Size()) - 1)));
}

bool CPenSizeListBox::CheckNameExist(const UT_String& name, const CPenStyle* pen) const
{
    if (!m_list)
        return false;
    // The pen itself is skipped, so a rename that only changes letter case is accepted.
    return std::any_of(m_list->Begin(), m_list->End(),
                       [&](const CPenStyle* p) { return p != pen && p->m_name.compare_nocase(name) == 0; });
}

void CPenSizeListBox::StartEdit(QListWidgetItem* item)
{
    // The current item wins over the one passed in, which lets OnNewName reopen the editor with a
    // null item.
    QListWidgetItem* edited = currentItem() ? currentItem() : item;
    const CPenStyle* pen = edited ? GetPenStyle(row(edited)) : nullptr;
    if (!pen) {
        CloseEditor();
        return;
    }
    m_editingRow = row(edited);
    // Created on first use and kept. Return and focus loss both commit, so one rename can reach
    // OnNewName more than once.
    if (!m_editor) {
        m_editor = new GUT_LineEdit(this, QString());
        connect(m_editor, SIGNAL(returnPressed()), this, SLOT(OnNewName()));
        connect(m_editor, SIGNAL(lostFocus()), this, SLOT(OnNewName()));
    }
    const QRect r = visualItemRect(edited);
    const int h = r.height();
    // For a row 16 high the field starts at 117, two pixels past the line before the name, and
    // ends short of the marks.
    m_editor->setGeometry(QRect(QPoint(r.left() + 2 * h + 85, r.top() + 2), QPoint(r.left() + width() - 2 * h - 3, r.bottom() + 1)));
    m_editor->setText(pen->m_name.ToQString());
    m_editor->show();
    m_editor->setFocus(Qt::OtherFocusReason);
    m_editor->selectAll();
}

void CPenSizeListBox::OnDoubleClickItem(QListWidgetItem* item)
{
    StartEdit(item);
}

void CPenSizeListBox::OnNewName()
{
    // Selection changes arrive here too, so most calls find no open rename and leave.
    if (m_editingRow == -1 || m_committing || !m_editor)
        return;
    m_committing = true;
    const UT_String name(m_editor->text());
    CPenStyle* pen = GetPenStyle(m_editingRow);
    if (!pen) {
        CloseEditor();
    } else if (CheckNameExist(name, pen)) {
        UT_WarningMessage(UT_String(ListTr("This name already exists.\n[E1110]")));
        // Puts the editor back on the current row with that pen's stored name; the refused text is
        // lost.
        StartEdit(nullptr);
    } else {
        CPenStyle renamed(*pen);
        renamed.m_name = name;
        PenStyleCommand command(renamed, m_list, PenStyleCommand::eRename, m_editingRow, ListSceneId(),
                                OB_PenStyleUpdateData::eNoStatus);
        // The name is already copied, so the editor can close before the command changes the list
        // and its observers react.
        CloseEditor();
        if (m_undo)
            m_undo->ExecuteBorrowed(command, UT_String(ListTr("Rename Pen")));
        else
            std::unique_ptr<UT_Command>(command.Execute());
    }
    m_committing = false;
}

void CPenSizeListBox::OnAdd(const CPenStyle&, int index)
{
    CloseEditor();
    insertItem(index, new PenListBoxItem);
}

void CPenSizeListBox::OnRemove(int index)
{
    CloseEditor();
    // takeItem hands over ownership, so the row has to be deleted here.
    delete takeItem(index);
    if (count() > 0)
        setCurrentRow(std::max(index - 1, 0));
}

void CPenSizeListBox::UpdateItem(int row)
{
    // Row -1, meaning no current row, is ignored.
    if (row >= 0 && row < count())
        update(model()->index(row, 0));
}

void CPenSizeListBox::CloseEditor()
{
    // Reset before hiding: hiding a focused field can raise lostFocus, and OnNewName then sees -1
    // and saves nothing.
    m_editingRow = -1;
    if (m_editor)
        m_editor->hide();
}
