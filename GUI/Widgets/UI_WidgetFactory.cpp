#include "GUI/Widgets/UI_WidgetFactory.h"

#include "GUI/Widgets/KLV_BuilderFactory.h"
#include "GUI/Widgets/KLV_InterativeAnimatedElement.h"
#include "GUI/Widgets/QUComboBox.h"
#include "GUI/Widgets/UI_Accelerators.h"
#include "GUI/Widgets/UI_ColorLabel.h"
#include "GUI/Widgets/UI_DialogController.h"
#include "GUI/Widgets/UI_DragListBox.h"
#include "GUI/Widgets/UI_HotKeyButton.h"
#include "GUI/Widgets/UI_OKCancelButtons.h"
#include "GUI/Windows/Commands/GUT_Action.h"
#include "GUI/Windows/Commands/GUT_AppServices.h"
#include "GUI/Windows/Commands/GUT_LineEdit.h"
#include "GUI/Windows/Commands/GUT_SpinBox.h"
#include "Service/UtilitiesSrv/UT_Diagnostics.h"
#include "Service/UtilitiesSrv/UT_XmlReader.h"

#include <QBuffer>
#include <QButtonGroup>
#include <QCoreApplication>
#include <QFileDevice>
#include <QFrame>
#include <QGroupBox>
#include <QListWidget>
#include <QStackedWidget>
#include <QTextEdit>
#include <QtDebug>

#include <cstdio>
#include <map>

namespace {

std::map<QString, UI_WidgetFactory::Creator>& Creators()
{
    static std::map<QString, UI_WidgetFactory::Creator> creators;
    return creators;
}

template <class W>
QWidget* Named(QWidget* parent, const QString& name)
{
    auto* widget = new W(parent);
    widget->setObjectName(name);
    return widget;
}

// The rows the factory makes itself; the name is given as the class takes it.
const std::map<QString, UI_WidgetFactory::Creator>& BuiltIn()
{
    static const std::map<QString, UI_WidgetFactory::Creator> rows = {
        {"UI_OKCancelButtons",
         [](QWidget* p, const QString& n) { return new UI_OKCancelButtons(p, n.toLatin1().constData()); }},
        {"UI_ColorLabel", [](QWidget* p, const QString& n) { return new UI_ColorLabel(p, n.toLatin1().constData()); }},
        {"UI_DragListBox",
         [](QWidget* p, const QString& n) {
             return new UI_DragListBox(p, n.toLatin1().constData(), Qt::WindowFlags());
         }},
        {"UI_HotKeyButton",
         [](QWidget* p, const QString& n) { return new UI_HotKeyButton(p, n.toLatin1().constData()); }},
        {"QUComboBox", [](QWidget* p, const QString& n) { return new QUComboBox(false, p, n.toLatin1().constData()); }},
        {"Q3ButtonGroup",
         [](QWidget* p, const QString& n) {
             auto* box = Named<QGroupBox>(p, n);
             new QButtonGroup(box);
             return box;
         }},
        {"Q3GroupBox", Named<QGroupBox>},
        {"Q3Frame", Named<QFrame>},
        {"Q3TextEdit", Named<QTextEdit>},
        {"Q3ListBox", Named<QListWidget>},
        {"Q3WidgetStack", Named<QStackedWidget>},
        {"QLineEdit", [](QWidget* p, const QString& n) { return new GUT_LineEdit(p, n); }},
        {"GUT_SpinBox", [](QWidget* p, const QString&) { return new GUT_SpinBox(p); }},
        {"QSpinBox", [](QWidget* p, const QString& n) { return new GUT_SpinBox(p, n); }},
        {"KLV_InterativeAnimatedElement",
         [](QWidget* p, const QString& n) {
             return new KLV_InterativeAnimatedElement(p, n.toUtf8().constData(), Qt::WindowFlags());
         }},
    };
    return rows;
}

// The standard loader loads every designer plug-in of the library paths
// when it is made (the web and quick views pull in their whole engines, tens
// of milliseconds at start-up); no form of the program uses them. The paths
// are hidden while the loader is made and given back at once.
QStringList s_libraryPaths;

QObject* HideLibraryPaths()
{
    s_libraryPaths = QCoreApplication::libraryPaths();
    QCoreApplication::setLibraryPaths({});
    return nullptr;
}

} // namespace

UI_WidgetFactory::UI_WidgetFactory()
    : QUiLoader(HideLibraryPaths())
{
    QCoreApplication::setLibraryPaths(s_libraryPaths);
}

void UI_WidgetFactory::AddWidgetFactory()
{}

void UI_WidgetFactory::RegisterCreator(const QString& className, Creator creator)
{
    Creators()[className] = std::move(creator);
}

QWidget* UI_WidgetFactory::createWidget(const QString& className, QWidget* parent, const QString& name)
{
    const auto& rows = BuiltIn();
    if (auto it = rows.find(className); it != rows.end())
        return it->second(parent, name);
    if (auto it = Creators().find(className); it != Creators().end() && it->second) {
        if (className == QLatin1String("SQ_SceneListDlg"))
            qCDebug(cvnDiagnostics, "CREATING SQ_SceneListDlg");
        return it->second(parent, name);
    }
    return QUiLoader::createWidget(className, parent, name);
}

QWidget* UI_WidgetFactory::load(QIODevice* device, QWidget* parent)
{
    // The form's builder recurses once per nested element: a description is
    // checked by the bounded reader before it is built.
    // As the form builder does, a device not open yet is opened here.
    if (!device || (!device->isOpen() && !device->open(QIODevice::ReadOnly)))
        return nullptr;
    const UT_XmlLimits limits;
    const QByteArray bytes = UT_XmlReader::ReadCapped(*device, limits);
    QString why;
    if (!UT_XmlReader::Check(bytes, &why, limits)) {
        const auto* file = qobject_cast<const QFileDevice*>(device);
        qWarning().noquote() << QStringLiteral("The form cannot be read: %1%2")
                                    .arg(why, file ? QStringLiteral(" in \"%1\"").arg(file->fileName()) : QString());
        return nullptr;
    }
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QWidget* form = QUiLoader::load(&buffer, parent);
    if (!form)
        return nullptr;
    UI_DialogController::LoadToolTips(form);
    KLV_BuilderFactory::clearActionUsed();
    for (QWidget* widget : form->findChildren<QWidget*>())
        if (widget->inherits("KLV_InterativeAnimatedElement"))
            KLV_BuilderFactory::polishWidget(widget, QStringLiteral("animatedElement"));
    for (QWidget* widget : form->findChildren<QWidget*>())
        if (widget->inherits("CUI_FavoriteColor"))
            KLV_BuilderFactory::polishWidget(widget, QStringLiteral("favoriteColor"));
    KLV_BuilderFactory::UsedActionMap used;
    KLV_BuilderFactory::getActionUsed(used);
    const GUT_AppServices* services = GUT_AppServices::Get();
    const UI_Accelerators* accelerators = services ? services->GetAccelerators() : nullptr;
    for (auto it = used.cbegin(); it != used.cend(); ++it) {
        GUT_Action* action = accelerators ? accelerators->GetAction(it.key()) : nullptr;
        if (action)
            action->AddIdleRefreshWidget(it.value().second);
    }
    return form;
}
