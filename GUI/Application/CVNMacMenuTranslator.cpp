/*
 * Answers a few fixed Qt text requests by asking for a different text under the program's own
 * context. A request must match a table row exactly in both context and source; the first match
 * starts a second lookup, and everything else goes to the base class.
 */
#include "GUI/Application/CVNMacMenuTranslator.h"

#include <QCoreApplication>

#include <cstring>

CVNMacMenuTranslator::CVNMacMenuTranslator(QObject* parent)
    : QTranslator(parent)
{}

QString CVNMacMenuTranslator::translate(const char* context, const char* sourceText, const char* disambiguation,
                                        int n) const
{
    struct Replacement
    {
        const char* context;
        const char* source;
        // Serves as the key of the second lookup and as the wording shown if that finds nothing.
        // QT_TRANSLATE_NOOP only marks the literal for extraction, so no translation happens while
        // the table is built.
        const char* text;
    };
    // Qt 5 names the wizard's context "QWizard".
    static const Replacement kReplacements[] = {
        {"QMenuBar", "Preference", QT_TRANSLATE_NOOP("CVNMacMenuTranslator", "Preference")},
        {"QMenuBar", "About", QT_TRANSLATE_NOOP("CVNMacMenuTranslator", "About")},
        {"QMenuBar", "About %1", QT_TRANSLATE_NOOP("CVNMacMenuTranslator", "About %1")},
        {"QMenuBar", "Exit", QT_TRANSLATE_NOOP("CVNMacMenuTranslator", "E&xit")},
        {"QWizard", "&Cancel", QT_TRANSLATE_NOOP("CVNMacMenuTranslator", "C&ancel")},
        {"QWizard", "< &Back", QT_TRANSLATE_NOOP("CVNMacMenuTranslator", "< Back")},
        {"QWizard", "&Next >", QT_TRANSLATE_NOOP("CVNMacMenuTranslator", "&Next >")},
        {"QWizard", "&Finish", QT_TRANSLATE_NOOP("CVNMacMenuTranslator", "&Finish")},
    };
    // strcmp must not be given a null pointer, so both are checked first. For example, "Exit" from
    // "QMenuBar" matches the fourth row and is looked up again as "E&xit".
    if (context && sourceText)
        for (const Replacement& r : kReplacements)
            if (std::strcmp(context, r.context) == 0 && std::strcmp(sourceText, r.source) == 0) {
                // Looked up in the other translators; the text itself when none has it.
                const QString translated = QCoreApplication::translate("CVNMacMenuTranslator", r.text);
                // The second lookup can come back through this translator, but no row has the
                // context "CVNMacMenuTranslator", so it falls through to the base and the
                // recursion stops there. On this path the disambiguation and n are not passed on.
                return translated;
            }
    return QTranslator::translate(context, sourceText, disambiguation, n);
}
