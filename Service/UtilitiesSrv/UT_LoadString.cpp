#include "Service/UtilitiesSrv/UT_LoadString.h"

#include "Platform/Bundle/PLT_Bundle.h"
#include "Platform/Text/PLT_Text.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"
#include "Service/UtilitiesSrv/UT_Diagnostics.h"

#include <QCoreApplication>
#include <QDebug>

#include <algorithm>
#include <cstring>
#include <string>

namespace {

const char* const kDefaultTable = "Localizable";

// The pass count is shared by a lookup and every lookup nested in it for a
// macro value, so one counter sees a recursive macro however it recurses.
struct LookupContext
{
    int passes = 0;
    bool exhausted = false;
};

thread_local LookupContext* t_context = nullptr;

class OutermostLookup
{
public:
    OutermostLookup()
        : m_outer(t_context == nullptr)
    {
        if (m_outer)
            t_context = &m_own;
    }
    ~OutermostLookup()
    {
        if (m_outer)
            t_context = nullptr;
    }
    bool outer() const { return m_outer; }
    LookupContext& context() { return *t_context; }

private:
    bool m_outer;
    LookupContext m_own;
};

std::string tableName(const char* table)
{
    return table && *table ? std::string(table) : std::string(kDefaultTable);
}

UT_String copyLocalized(const UT_String& key, const std::string& table)
{
    return UT_String(PLT_Bundle::CopyLocalizedString(key, key, table));
}

bool sameIgnoringCase(const UT_String& a, const UT_String& b)
{
    return PLT_Text::CompareNoCase(a.data(), a.size(), b.data(), b.size()) == 0;
}

UT_String translateContextHelp(const UT_String& text)
{
    const std::string source = text.utf8();
    return UT_String(QCoreApplication::translate("Context Help", source.c_str()));
}

// The product name of the installed configuration; before start-up
// installs one, the application's name.
UT_String productNameText()
{
    if (const UT_ConfigCore* core = UT_ConfigCore::GetInstance())
        return core->BuildProductNameText();
    return UT_String(QCoreApplication::applicationName());
}

} // namespace

UT_String UT_LoadString(const UT_String& key, const char* table)
{
    OutermostLookup lookup;
    LookupContext& context = lookup.context();

    const std::string t = tableName(table);
    UT_String text = copyLocalized(key, "overwr_" + t);
    if (text.empty() || sameIgnoringCase(text, key))
        text = copyLocalized(key, t);
    const UT_String tableText = text;

    text = translateContextHelp(text);
    while (!context.exhausted) {
        if (++context.passes > UT_MaxMacroPasses) {
            context.exhausted = true;
            break;
        }
        if (!TranslateAndResolveMacros(text, table))
            break;
    }
    if (lookup.outer() && context.exhausted) {
        qCDebug(cvnDiagnostics).noquote() << QStringLiteral("RECUSRIVE STRING MACRO ( ID:\"%1\", String:\"%2\"")
                                                 .arg(key.ToQString(), tableText.ToQString());
        return tableText;
    }
    return text;
}

UT_String UT_LoadStringPacked(const char* keyAndTable, std::size_t size)
{
    if (!keyAndTable || size == 0)
        return UT_LoadString(UT_String());
    const char* end = keyAndTable + size;
    const char* keyEnd = static_cast<const char*>(std::memchr(keyAndTable, '\0', size));
    if (!keyEnd)
        keyEnd = end;
    const UT_String key = UT_String::FromUTF8(std::string_view(keyAndTable, std::size_t(keyEnd - keyAndTable)));
    std::string table;
    if (keyEnd < end) {
        const char* tableStart = keyEnd + 1;
        const char* tableEnd = static_cast<const char*>(std::memchr(tableStart, '\0', std::size_t(end - tableStart)));
        table.assign(tableStart, tableEnd ? tableEnd : end);
    }
    return UT_LoadString(key, table.empty() ? nullptr : table.c_str());
}

bool TranslateAndResolveMacros(UT_String& text, const char* table)
{
    static const UT_String open(u"%#");
    static const UT_String close(u"#%");
    const std::size_t start = text.find(open);
    if (start == UT_String::npos)
        return false;
    const std::size_t end = text.find(close, start + 2);
    if (end == UT_String::npos)
        return false;

    const UT_String name = text.substr(start + 2, end - start - 2);
    UT_String value;
    if (name == UT_String(u"APPLICATION_NAME")) {
        value = productNameText();
    } else {
        value = UT_LoadString(name, table);
        // Not translated in that table: try the default table.
        if (value == name && table && *table && std::strcmp(table, kDefaultTable) != 0)
            value = UT_LoadString(name);
    }

    const UT_String macro = open + name + close;
    std::size_t occurrences = 0;
    for (std::size_t at = text.find(macro); at != UT_String::npos; at = text.find(macro, at + macro.size()))
        ++occurrences;
    const std::size_t kept = text.size() - occurrences * macro.size();
    if (value.size() > UT_MaxMacroText
        || occurrences > (UT_MaxMacroText - kept) / std::max<std::size_t>(value.size(), 1) || kept > UT_MaxMacroText) {
        // Grown past any real text: stop as the pass limit does.
        if (t_context)
            t_context->exhausted = true;
        return false;
    }
    UT_String out;
    out.reserve(kept + occurrences * value.size());
    std::size_t from = 0;
    for (std::size_t at = text.find(macro); at != UT_String::npos; at = text.find(macro, from)) {
        out.append(text, from, at - from);
        out += value;
        from = at + macro.size();
    }
    out.append(text, from, UT_String::npos);
    text = std::move(out);
    return true;
}
