/*
 * Fills and checks a form whose fields are found by object name; a field the form lacks is
 * skipped. FinishCreate has to run before InitializeContents, because it looks the fields up and
 * connects them. m_current holds the values in force: choosing a preset writes them there and into
 * the fields, and typing a number writes them there and into the custom preset, the last in
 * m_presets. Each change ends in ReportValidity, which informs the host, the create button and the
 * problem label. Combo box indexes and m_presets indexes have to match.
 */
#include "GUI/ProjectDialogs/Wizard/NU_NewProjectWidget.h"

#include "GUI/ProjectDialogs/Wizard/NU_PageFormatDlg.h"
#include "GUI/Resources/PR_Preferences.h"
#include "GUI/Resources/RM_CoreResource.h"
#include "GUI/Widgets/UI_WidgetFactory.h"
#include "GUI/Windows/Commands/GUT_LineEdit.h"
#include "Service/UtilitiesSrv/UT_MessageHandler.h"
#include "Service/UtilitiesSrv/UT_XmlReader.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QValidator>

#include <stdexcept>

namespace {

QString FormTr(const char* text)
{
    return QCoreApplication::translate("NU_NewProjectWidget", text);
}

UT_String Number(int value)
{
    return UT_String(QString::number(value));
}

// Text that is not a whole number reads as 0.
int ToInt(const UT_String& text)
{
    bool ok = false;
    const int value = text.ToQString().toInt(&ok);
    return ok ? value : 0;
}

// Text that is no number counts as 0, and the ranges passed in this code start at 1, so it falls
// outside them without a test of its own.
bool Within(const UT_String& text, int low, int high)
{
    const int value = ToInt(text);
    return value >= low && value <= high;
}

UT_String FieldOr(const UT_XmlField& field, const UT_String& previous)
{
    return field.found ? UT_String(field.text) : previous;
}

// Keeps shorter text that can still grow into the range ("5" on the way to
// 50) but refuses a number past the top, which Qt 5's own validator lets
// through while it has no more digits than the top.
class RangeValidator : public QIntValidator
{
public:
    RangeValidator(int bottom, int top, QObject* parent)
        : QIntValidator(bottom, top, parent)
    {}
    State validate(QString& input, int& position) const override
    {
        // A fraction stands as typed, to be refused whole: dropping the dot
        // would turn "0.8" into 8 without a word.
        if (input.contains(QLatin1Char('.')) || input.contains(QLatin1Char(',')))
            return Intermediate;
        // With a top of 100, "150" comes back Intermediate from Qt 5 because it has three digits
        // like the top; its value makes it Invalid here, so the keystroke is refused. "5" under a
        // bottom of 10 stays Intermediate.
        const State state = QIntValidator::validate(input, position);
        bool ok = false;
        const int value = input.toInt(&ok);
        return state == Intermediate && ok && value > top() ? Invalid : state;
    }
};

// First and last character: no white space, no dot, none of * / \ < > : ?
// " |; in between white space may stand. The pattern's "{,}" reads
// differently across Qt's engines, so the same rule is written with "*"; a
// name of one character is a whole name. Judged as QRegularExpressionValidator
// judges, but on one pattern compiled once a run: that validator compiles its
// own anchored copy for every form.
class NameValidator : public QValidator
{
public:
    explicit NameValidator(QObject* parent)
        : QValidator(parent)
    {}
    State validate(QString& input, int& position) const override
    {
        static const QRegularExpression pattern(QRegularExpression::anchoredPattern(
            QStringLiteral("^[^\\s.*/\\\\<>:?\"|]([^.*/\\\\<>:?\"|]*[^\\s.*/\\\\<>:?\"|])?$")));
        // PartialPreferCompleteMatch reports a partial match only when there is no complete one.
        // "My film" is Acceptable, "My " is Intermediate because a character has to follow the
        // blank, and "a.b" is Invalid because a dot is refused in every place.
        const QRegularExpressionMatch match =
            pattern.match(input, 0, QRegularExpression::PartialPreferCompleteMatch);
        if (match.hasMatch())
            return Acceptable;
        if (input.isEmpty() || match.hasPartialMatch())
            return Intermediate;
        position = int(input.size());
        return Invalid;
    }
};

} // namespace

NU_NewProjectWidget::NU_NewProjectWidget(QWidget* parent)
    : NU_NewProjectWidgetInterface(parent)
{}

QValidator* NU_NewProjectWidget::MakeNameValidator(QObject* parent)
{
    return new NameValidator(parent);
}

// Call it once per form: a second call would connect the slots again. A lookup that finds nothing
// gives null, and the code that uses the field then leaves it out.
void NU_NewProjectWidget::FinishCreate(bool create, bool)
{
    m_createMode = create;
    m_presetList = findChild<QComboBox*>(QStringLiteral("m_cmbPreset"));
    m_name = findChild<QLineEdit*>(QStringLiteral("m_projectName"));
    m_frameRate = findChild<QLineEdit*>(QStringLiteral("m_frameRate"));
    m_width = findChild<QLineEdit*>(QStringLiteral("m_width"));
    m_height = findChild<QLineEdit*>(QStringLiteral("m_height"));
    m_createButton = findChild<QAbstractButton*>(QStringLiteral("m_btnCreate"));
    m_problemLabel = findChild<QLabel*>(QStringLiteral("m_problemLabel"));

    // Return typed in a field reaches the form, which tells its host.
    for (QLineEdit* field : {m_name.data(), m_frameRate.data(), m_width.data(), m_height.data()})
        if (auto* line = qobject_cast<GUT_LineEdit*>(field))
            line->SetReturnPassThrough(true);
    if (m_frameRate) {
        // The range 10 to 100 guides the typing only. The form itself accepts 1 to 100, so a typed
        // 5 stays Intermediate here and still counts as valid in ParametersValid.
        m_frameRate->setValidator(new RangeValidator(10, 100, m_frameRate));
        // textEdited is sent for the user's typing and not for setText, so OnPresetSelChanged can
        // fill the fields without coming back through the edit slots.
        connect(m_frameRate, &QLineEdit::textEdited, this, &NU_NewProjectWidget::OnEditFrameRate);
    }
    if (m_width) {
        m_width->setValidator(new RangeValidator(1, 2048, m_width));
        connect(m_width, &QLineEdit::textEdited, this, &NU_NewProjectWidget::OnEditWidth);
    }
    if (m_height) {
        m_height->setValidator(new RangeValidator(1, 2048, m_height));
        connect(m_height, &QLineEdit::textEdited, this, &NU_NewProjectWidget::OnEditHeight);
    }
    if (m_name) {
        m_name->setValidator(MakeNameValidator(m_name));
        m_name->setMaxLength(90);
        connect(m_name, &QLineEdit::textEdited, this, &NU_NewProjectWidget::OnEditProjectName);
    }
    // activated is sent for the user's choice only. setCurrentIndex in OnEditNumber and
    // InitializeContents does not send it, so both call OnPresetSelChanged themselves.
    if (m_presetList)
        connect(m_presetList, QOverload<int>::of(&QComboBox::activated), this,
                &NU_NewProjectWidget::OnPresetSelChanged);
    if (m_createButton) {
        connect(m_createButton, &QAbstractButton::clicked, this, &NU_NewProjectWidget::OnCreateClicked);
        if (!m_createMode)
            m_createButton->hide();
    }
}

// Appends the file's presets to `presets`. A field that a preset lacks is taken from the complete
// preset before it, and for the first one from `previous`: after a preset of width 500, one
// without a width gets 500 too. A file that does not open, does not parse or has the wrong root
// adds nothing and throws; an incomplete preset keeps those before it and then throws.
void NU_NewProjectWidget::ReadPresetFile(const QString& path, const SAniPreset& previous,
                                         std::vector<SAniPreset>& presets)
{
    QByteArray bytes;
    if (!UT_XmlReader::ReadBytes(path, bytes))
        throw std::runtime_error("cannot open animation preset definition file");
    // Fields are read straight from the stream; what was read counts only
    // once the whole file has parsed.
    UT_XmlStream xml(bytes);
    bool rootRight = false;
    bool incomplete = false;
    std::vector<SAniPreset> read;
    // BuildPresets passes an element of the very vector that is appended to at the end. It is
    // copied here and not read after the insert, which may move the elements.
    SAniPreset last = previous;
    while (xml.Next()) {
        if (xml.Token() != QXmlStreamReader::StartElement)
            continue;
        const QStringRef name = xml.Reader().qualifiedName();
        if (xml.Depth() == 1)
            rootRight = name == QLatin1String("preset-def");
        // After an incomplete preset no more are collected, but the loop still reads on, so a
        // syntax error further down is found and rejects the whole file.
        if (xml.Depth() != 2 || !rootRight || incomplete || name != QLatin1String("preset"))
            continue;
        std::vector<UT_XmlField> fields{
            UT_XmlField(QStringLiteral("id")),        UT_XmlField(QStringLiteral("text")),
            UT_XmlField(QStringLiteral("frameRate")), UT_XmlField(QStringLiteral("width")),
            UT_XmlField(QStringLiteral("height")),    UT_XmlField(QStringLiteral("description"))};
        if (!xml.ReadFields(fields))
            break;
        SAniPreset preset;
        preset.id = FieldOr(fields[0], last.id);
        preset.text = fields[1].found
                          ? UT_String(QCoreApplication::translate("Presets", fields[1].text.toUtf8().constData()))
                          : last.text;
        preset.frameRate = FieldOr(fields[2], last.frameRate);
        preset.width = FieldOr(fields[3], last.width);
        preset.height = FieldOr(fields[4], last.height);
        preset.description = FieldOr(fields[5], last.description);
        // These four must have text; the frame rate and the description may be empty.
        if (preset.id.empty() || preset.text.empty() || preset.width.empty() || preset.height.empty()) {
            incomplete = true;
            continue;
        }
        read.push_back(preset);
        last = preset;
    }
    if (!xml.Ok())
        throw std::runtime_error("error while parsing animation preset definition file");
    if (!rootRight)
        throw std::runtime_error("error while parsing animation preset definition file, invalid root element");
    // The presets before an incomplete one stay.
    presets.insert(presets.end(), read.begin(), read.end());
    if (incomplete)
        throw std::runtime_error("error while parsing animation preset definition file, invalid element");
}

// The order is fixed: the most recent one if its name was saved, the default, those from the file,
// custom. OnEditNumber relies on custom being last, so a new preset belongs before it. Returns
// false when the preset file could not be read in full; the list is filled all the same.
bool NU_NewProjectWidget::BuildPresets()
{
    m_presets.clear();
    const PR_Preferences* preferences = PR_Preferences::GetInstance();
    if (!preferences->lastUsedPresetName.empty()) {
        SAniPreset recent{preferences->lastUsedPresetName,
                          UT_String(FormTr("Most Recent")),
                          Number(preferences->lastUsedPresetFrameRate),
                          Number(preferences->lastUsedPresetCamWidth),
                          Number(preferences->lastUsedPresetCamHeight),
                          preferences->lastUsedPresetDesc};
        // A saved value out of range is replaced, not clamped: a width of 5000 becomes 500, not
        // 2048.
        if (!Within(recent.frameRate, 1, 100))
            recent.frameRate = UT_String("12");
        if (!Within(recent.width, 1, 2048))
            recent.width = UT_String("500");
        if (!Within(recent.height, 1, 2048))
            recent.height = UT_String("375");
        m_presets.push_back(recent);
    }
    m_presets.push_back({UT_String("default"), UT_String(FormTr("Default")), Number(preferences->GetAnimFrameRate()),
                         Number(preferences->GetAnimCameraWidth()), Number(preferences->GetAnimCameraHeight()),
                         UT_String(FormTr("Default"))});
    bool read = true;
    try {
        const UT_String path = RM_CoreResource::RM_GetResourcePath(UT_String("projects_presets.xml"), true);
        ReadPresetFile(path.ToQString(), m_presets.back(), m_presets);
    } catch (const std::runtime_error& error) {
        // The built-in presets stay usable; the user hears once why the
        // shipped ones are missing.
        read = false;
        if (!m_presetFileReported)
            UT_WarningMessage(UT_String(QCoreApplication::translate("NU_NewProjectWidget", error.what())));
        m_presetFileReported = true;
    }
    m_presets.push_back({UT_String("custom"), UT_String(FormTr("Custom")), UT_String("12"), UT_String("500"),
                         UT_String("375"), UT_String(FormTr("Custom"))});
    return read;
}

void NU_NewProjectWidget::InitializeContents()
{
    if (m_presetList) {
        BuildPresets();
        m_presetList->clear();
        for (const SAniPreset& preset : m_presets)
            m_presetList->addItem(preset.text.ToQString());
        m_presetList->setCurrentIndex(0);
        OnPresetSelChanged(0);
    }
    if (m_name) {
        m_name->setText(FormTr("Untitled"));
        m_name->setFocus(Qt::OtherFocusReason);
        m_name->selectAll();
        // The preset was checked against the name shown before; the new
        // name can make the form valid, and the create button must say so.
        ReportValidity();
    }
}

// Names the first problem in the order name, frame rate, width, height, and returns an empty
// string when there is none. It reads the fields as shown, while ParametersValid judges the
// numbers in m_current.
QString NU_NewProjectWidget::InputProblem() const
{
    if (m_name && m_name->text().trimmed().isEmpty())
        return FormTr("The project needs a name.");
    // The ranges a project can be made with.
    const struct
    {
        const QLineEdit* field;
        const char* what;
        int low, high;
    } numbers[] = {{m_frameRate.data(), "The frame rate", 1, 100},
                   {m_width.data(), "The camera width", 1, 2048},
                   {m_height.data(), "The camera height", 1, 2048}};
    for (const auto& number : numbers) {
        if (!number.field)
            continue;
        bool whole = false;
        const int value = number.field->text().trimmed().toInt(&whole);
        if (whole && value >= number.low && value <= number.high)
            continue;
        // The typed text goes in last, because a later arg() would replace a %1 contained in it. A
        // width of 3000 gives: The camera width is a whole number from 1 to 2048; "3000" is not
        // one.
        return FormTr("%1 is a whole number from %2 to %3; \"%4\" is not one.")
            .arg(FormTr(number.what))
            .arg(number.low)
            .arg(number.high)
            .arg(number.field->text());
    }
    return {};
}

// The numbers come from m_current, where text that is no whole number turns into 0, so call this
// while the form is valid. For a missing field the value in the preferences is used.
void NU_NewProjectWidget::GetNewProjectParams(UT_String& name, int& frameRate, int& width, int& height) const
{
    const PR_Preferences* preferences = PR_Preferences::GetInstance();
    name = m_name ? UT_String(m_name->text()) : UT_String(FormTr("Untitled"));
    frameRate = m_frameRate ? ToInt(m_current.frameRate) : preferences->GetAnimFrameRate();
    width = m_width ? ToInt(m_current.width) : preferences->GetAnimCameraWidth();
    height = m_height ? ToInt(m_current.height) : preferences->GetAnimCameraHeight();
}

// BuildPresets offers these values as the most recent preset if the saved name is not empty. After
// a number was typed over a preset, the name saved is that of the custom one.
void NU_NewProjectWidget::SavePresetSettings() const
{
    PR_Preferences* preferences = PR_Preferences::GetInstance();
    preferences->lastUsedPresetName = m_current.id;
    preferences->lastUsedPresetFrameRate = ToInt(m_current.frameRate);
    preferences->lastUsedPresetCamWidth = ToInt(m_current.width);
    preferences->lastUsedPresetCamHeight = ToInt(m_current.height);
    preferences->lastUsedPresetDesc = m_current.description;
}

void NU_NewProjectWidget::OnSavePresetSettings()
{
    SavePresetSettings();
}

bool NU_NewProjectWidget::ParametersValid() const
{
    if (!m_name || m_name->text().isEmpty())
        return false;
    // If one of the number fields is missing, the name alone decides.
    if (!m_frameRate || !m_width || !m_height)
        return true;
    return Within(m_current.frameRate, 1, 100) && Within(m_current.width, 1, 2048) && Within(m_current.height, 1, 2048);
}

void NU_NewProjectWidget::ReportValidity()
{
    const bool valid = ParametersValid();
    emit ValidityOfParameters(valid);
    if (m_createMode && m_createButton)
        m_createButton->setEnabled(valid);
    if (m_problemLabel) {
        m_problemLabel->setText(valid ? QString() : InputProblem());
        m_problemLabel->setVisible(m_createMode && !m_problemLabel->text().isEmpty());
    }
}

void NU_NewProjectWidget::OnPresetSelChanged(int index)
{
    if (!m_presetList || index < 0 || index >= m_presetList->count() || index >= int(m_presets.size()))
        return;
    const SAniPreset& preset = m_presets[std::size_t(index)];
    m_current.id = preset.id;
    m_current.frameRate = preset.frameRate;
    m_current.width = preset.width;
    m_current.height = preset.height;
    m_current.description = preset.description;
    m_current.text = preset.text;
    if (m_frameRate)
        m_frameRate->setText(preset.frameRate.ToQString());
    if (m_width)
        m_width->setText(preset.width.ToQString());
    if (m_height)
        m_height->setText(preset.height.ToQString());
    m_presetList->setToolTip(preset.description.ToQString());
    ReportValidity();
}

// The typed value goes into m_current and, with the other two numbers, into the custom preset,
// which is then selected. From a preset of 12 and 500 by 375, typing 24 as the frame rate gives
// custom with 24 and 500 by 375. Custom keeps these numbers until the next edit or the next
// BuildPresets.
void NU_NewProjectWidget::OnEditNumber(UT_String SAniPreset::*field, const QString& text)
{
    m_current.*field = UT_String(text);
    // Needed for a form without a preset list, which returns just below. With a list,
    // OnPresetSelChanged reports again, so one edit emits ValidityOfParameters twice.
    ReportValidity();
    if (m_presets.empty() || !m_presetList)
        return;
    SAniPreset& custom = m_presets.back();
    custom.frameRate = m_current.frameRate;
    custom.width = m_current.width;
    custom.height = m_current.height;
    const int last = int(m_presets.size()) - 1;
    m_presetList->setCurrentIndex(last);
    OnPresetSelChanged(last);
}

void NU_NewProjectWidget::OnEditFrameRate(const QString& text)
{
    OnEditNumber(&SAniPreset::frameRate, text);
}

void NU_NewProjectWidget::OnEditWidth(const QString& text)
{
    OnEditNumber(&SAniPreset::width, text);
}

void NU_NewProjectWidget::OnEditHeight(const QString& text)
{
    OnEditNumber(&SAniPreset::height, text);
}

void NU_NewProjectWidget::OnEditProjectName(const QString&)
{
    ReportValidity();
}

void NU_NewProjectWidget::OnCreateClicked(bool)
{
    if (m_createMode)
        emit CreateClicked();
}

void NU_NewProjectWidget::keyPressEvent(QKeyEvent* e)
{
    // Return on the main keys and Enter on the keypad both count. They get here from the fields
    // because FinishCreate set the pass-through; other keys are ignored and go on to the parent
    // widget.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        emit KeyEnterPress();
        e->accept();
        return;
    }
    e->ignore();
}

void NU_NewProjectWidgetInterface::RegisterWidgets()
{
    UI_WidgetFactory::RegisterCreator(QStringLiteral("NU_NewProjectWidget"), [](QWidget* parent, const QString& name) {
        auto* widget = new NU_NewProjectWidget(parent);
        widget->setObjectName(name);
        return widget;
    });
    UI_WidgetFactory::RegisterCreator(QStringLiteral("NU_PageFormatDlg"), [](QWidget* parent, const QString& name) {
        auto* widget = new NU_PageFormatDlg(parent);
        widget->setObjectName(name);
        return widget;
    });
}

NU_NewProjectWidgetInterface* NU_NewProjectWidgetInterface::Load(QWidget* parent)
{
    RegisterWidgets();
    const UT_String path = RM_CoreResource::RM_GetResourcePath(UT_String("forms/NU_NewProjectWidget.ui"), true);
    if (path.empty())
        return nullptr;
    QFile file(path.ToQString());
    UI_WidgetFactory factory;
    QWidget* built = factory.load(&file, parent);
    auto* widget = qobject_cast<NU_NewProjectWidgetInterface*>(built);
    // A form whose root is of another type is deleted here, and the caller gets null, as it does
    // for an empty path or a failed load.
    if (built && !widget)
        delete built;
    return widget;
}
