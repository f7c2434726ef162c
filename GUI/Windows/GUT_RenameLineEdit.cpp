/*
 * Carries one rename from Activate to the undoable command. The editingFinished signal and the
 * loss of focus both lead to OnLineEditLostFocus, which lets one finish through at a time.
 * OnFinishedEdition then either keeps the edit open or closes it and calls ChangeElementName.
 * m_active tells a live edit from a closed one, so events that arrive after closing change
 * nothing.
 */
#include "GUI/Windows/GUT_RenameLineEdit.h"

#include "Service/Commands/DC_RenameLevelCommand.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_DopeSheetLevelObj.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/UtilitiesSrv/PL_FileUtil.h"
#include "Service/UtilitiesSrv/UT_MessageHandler.h"

#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

namespace {
UT_String TrRename(const char* text)
{
    return UT_String(QCoreApplication::translate("QObject", text));
}

void Refuse(const char* text)
{
    UT_MessageBox(UT_MessageHandler::eWarning, TrRename("Error"), TrRename(text));
}
} // namespace

GUT_RenameLineEdit::GUT_RenameLineEdit(QWidget* parent, const QString& name)
    : GUT_LineEdit(parent, name)
{
    hide();
    // The validator limits what is typed, not what setText puts in, so an existing name longer
    // than 20 characters can still appear.
    setValidator(new QRegularExpressionValidator(QRegularExpression(R"(^[^.*/\\<>:?\"\|]{0,20}$)"), this));
}

void GUT_RenameLineEdit::Activate(const UT_String& name)
{
    // Must be read before setFocus below moves the focus here. The QPointer turns null if that
    // widget is deleted meanwhile, and GiveFocusBack then does nothing.
    m_previousFocus = QApplication::focusWidget();
    m_oldName = name;
    // Qt can hide a widget when its window flags change, so show comes after this.
    setWindowFlags(Qt::WindowFlags());
    setText(name.ToQString());
    selectAll();
    // The unique connection keeps a second Activate during an open edit from connecting the slot
    // twice.
    connect(this, &QLineEdit::editingFinished, this, &GUT_RenameLineEdit::OnLineEditLostFocus, Qt::UniqueConnection);
    show();
    setFocus(Qt::ActiveWindowFocusReason);
    m_active = true;
}

void GUT_RenameLineEdit::ActivateOnCurrentElement(const UT_String& shown)
{
    const AS_DopeSheetLevelObj* level = AS_GlobalCellIteratorObservable::GetInstance().GetCurrentLevelPtr();
    Activate(level ? level->GetLevelName() : shown);
}

void GUT_RenameLineEdit::GiveFocusBack()
{
    if (m_previousFocus)
        m_previousFocus->setFocus(Qt::ActiveWindowFocusReason);
}

void GUT_RenameLineEdit::keyPressEvent(QKeyEvent* e)
{
    if (e->key() != Qt::Key_Escape) {
        GUT_LineEdit::keyPressEvent(e);
        return;
    }
    if (m_active) {
        // Cleared before hide, because hiding can take the focus away and so reach
        // OnFinishedEdition; with the flag still set, Escape would apply the typed name.
        m_active = false;
        hide();
        GiveFocusBack();
    }
    e->accept();
}

void GUT_RenameLineEdit::focusOutEvent(QFocusEvent*)
{
    OnLineEditLostFocus();
}

void GUT_RenameLineEdit::OnLineEditLostFocus()
{
    // A warning box taking the focus must not finish the edit a second time.
    if (m_finishing)
        return;
    m_finishing = true;
    OnFinishedEdition();
    m_finishing = false;
}

void GUT_RenameLineEdit::OnFinishedEdition()
{
    UT_String name(text());
    name.TrimLeft();
    name.TrimRight();
    if (!m_active)
        return;
    disconnect(this, &QLineEdit::editingFinished, this, &GUT_RenameLineEdit::OnLineEditLostFocus);

    // The existence check comes first; a change of letter case alone skips it.
    const CAnimationSetObj* set = CAnimationSetObj::s_pAS;
    const CDopeSheetObj* scene = set ? set->GetCurrentDopeSheet() : nullptr;
    // The first check that fails picks the single warning shown. Spaces around the name are
    // already gone, so a name of spaces alone is tested as an empty one.
    bool refused = true;
    if (UT_CompareNoCase(name, m_oldName) != 0 && scene && scene->CheckLevelName(name))
        Refuse("The new element name already exists.\n[E1105]");
    else if (!ValidateCVNName(name))
        Refuse("Invalid character : \\ / : * ? lt; > \" | .\n[E1106]");
    else if (name.empty())
        Refuse("The name of the cell cannot be empty.\n[E1107]");
    else
        refused = false;

    if (refused) {
        // m_active stays true here, so the next finish is checked in the same way.
        setText(m_oldName.ToQString());
        setFocus(Qt::ActiveWindowFocusReason);
        selectAll();
        connect(this, &QLineEdit::editingFinished, this, &GUT_RenameLineEdit::OnLineEditLostFocus,
                Qt::UniqueConnection);
        return;
    }
    // The editor is closed before the command runs, so whatever the rename updates finds it
    // inactive.
    m_active = false;
    hide();
    GiveFocusBack();
    if (name != m_oldName)
        ChangeElementName(name);
}

void GUT_RenameLineEdit::ChangeElementName(const UT_String& name)
{
    CAnimationSetObj* set = CAnimationSetObj::s_pAS;
    if (!set)
        return;
    // The level is looked up now, not remembered from Activate: the rename goes to the one that is
    // current at this moment.
    const AS_DopeSheetLevelObj* level = AS_GlobalCellIteratorObservable::GetInstance().GetCurrentLevelPtr();
    const CDopeSheetObj* scene = set->GetCurrentDopeSheet();
    if (!level || !scene)
        return;
    DC_RenameLevelCommand command(set, true, level->GetLevelId(), name, scene->GetId());
    set->GetUndoRedoManager()->ExecuteBorrowed(command, TrRename("Rename element"));
}
