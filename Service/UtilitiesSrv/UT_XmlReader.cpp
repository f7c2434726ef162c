#include "Service/UtilitiesSrv/UT_XmlReader.h"

#include <QDomImplementation>
#include <QIODevice>
#include <QFile>

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace {

// Text as the tree writes it inside an element.
void AppendText(QString& out, const QString& text)
{
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('<'))
            out += QLatin1String("&lt;");
        else if (c == QLatin1Char('&'))
            out += QLatin1String("&amp;");
        else if (c == QLatin1Char('>') && i >= 2 && text.at(i - 1) == QLatin1Char(']')
                 && text.at(i - 2) == QLatin1Char(']'))
            out += QLatin1String("&gt;");
        else if (c == QLatin1Char('\r'))
            out += QLatin1String("&#xd;");
        else
            out += c;
    }
}

// An attribute value as the tree writes it.
void AppendAttributeValue(QString& out, QStringRef value)
{
    for (int i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c == QLatin1Char('<'))
            out += QLatin1String("&lt;");
        else if (c == QLatin1Char('"'))
            out += QLatin1String("&quot;");
        else if (c == QLatin1Char('&'))
            out += QLatin1String("&amp;");
        else if (c == QLatin1Char('>') && i >= 2 && value.at(i - 1) == QLatin1Char(']')
                 && value.at(i - 2) == QLatin1Char(']'))
            out += QLatin1String("&gt;");
        else if (c == QLatin1Char('\n'))
            out += QLatin1String("&#xa;");
        else if (c == QLatin1Char('\r'))
            out += QLatin1String("&#xd;");
        else if (c == QLatin1Char('\t'))
            out += QLatin1String("&#x9;");
        else
            out += c;
    }
}

// The content of one element written back as the tree writes its children
// without indentation: runs of text merged, an empty element closed in its
// start tag, a line end after a comment that no text follows and after an
// instruction.
class MarkupWriter
{
public:
    void StartElement(const QXmlStreamReader& reader)
    {
        BeforeNode(false);
        m_out += QLatin1Char('<');
        m_out += reader.qualifiedName();
        for (const QXmlStreamAttribute& attribute : reader.attributes()) {
            m_out += QLatin1Char(' ');
            m_out += attribute.qualifiedName();
            m_out += QLatin1String("=\"");
            AppendAttributeValue(m_out, attribute.value());
            m_out += QLatin1Char('"');
        }
        m_openTag = true;
    }
    void EndElement(const QXmlStreamReader& reader)
    {
        Settle();
        if (m_openTag) {
            m_out += QLatin1String("/>");
            m_openTag = false;
            return;
        }
        m_out += QLatin1String("</");
        m_out += reader.qualifiedName();
        m_out += QLatin1Char('>');
    }
    void Characters(const QXmlStreamReader& reader)
    {
        if (reader.isCDATA()) {
            BeforeNode(true);
            m_out += QLatin1String("<![CDATA[");
            m_out += reader.text().toString().replace(QLatin1String("]]>"), QLatin1String("]]]]><![CDATA[>"));
            m_out += QLatin1String("]]>");
            return;
        }
        if (!m_inRun) {
            BeforeNode(true);
            m_inRun = true;
        }
        m_run += reader.text();
    }
    void Comment(const QXmlStreamReader& reader)
    {
        BeforeNode(false);
        m_out += QLatin1String("<!--");
        m_out += reader.text();
        if (reader.text().endsWith(QLatin1Char('-')))
            m_out += QLatin1Char(' ');
        m_out += QLatin1String("-->");
        m_commentLine = true;
    }
    void Instruction(const QXmlStreamReader& reader)
    {
        BeforeNode(false);
        m_out += QLatin1String("<?");
        m_out += reader.processingInstructionTarget();
        m_out += QLatin1Char(' ');
        m_out += reader.processingInstructionData();
        m_out += QLatin1String("?>\n");
    }
    QString Finish()
    {
        Settle();
        return m_out;
    }

private:
    void FlushRun()
    {
        if (!m_inRun)
            return;
        AppendText(m_out, m_run);
        m_run.clear();
        m_inRun = false;
    }
    // Before a node: the pending text, the parent's start tag closed, and
    // the line end of a comment before anything but text.
    void BeforeNode(bool text)
    {
        FlushRun();
        if (m_openTag) {
            m_out += QLatin1Char('>');
            m_openTag = false;
        }
        if (m_commentLine && !text)
            m_out += QLatin1Char('\n');
        m_commentLine = false;
    }
    // At the end of an element: nothing follows within it.
    void Settle()
    {
        FlushRun();
        if (m_commentLine)
            m_out += QLatin1Char('\n');
        m_commentLine = false;
    }

    QString m_out;
    QString m_run;
    bool m_inRun = false;
    bool m_openTag = false;
    bool m_commentLine = false;
};

// The plain subset of XML the program's own forms and lists are written in,
// checked in one pass over the bytes: ASCII names, an optional leading
// declaration of version 1.0 in UTF-8, elements, attributes, text and
// comments, the five predefined entities, and well-formed UTF-8 in values,
// text and comments (a degree sign in a command's name). Anything else (a
// document type, CDATA, an instruction, a character reference, a control
// character, a byte that is no part of a well-formed UTF-8 character, or
// one of the two non-characters XML forbids) leaves the judgement to the
// stream reader.
class PlainScan
{
public:
    // With `root`, the elements are built into it as they are checked.
    PlainScan(const QByteArray& bytes, const UT_XmlLimits& limits, UT_XmlElement* root = nullptr)
        : m_start(bytes.constData())
        , m_at(bytes.constData())
        , m_end(bytes.constData() + bytes.size())
        , m_limits(limits)
        , m_root(root)
    {}

    bool WellFormed()
    {
        Declaration();
        bool rootDone = false;
        while (m_at < m_end) {
            if (*m_at != '<') {
                if (!Text(m_open.empty()))
                    return false;
                continue;
            }
            if (Starts("<!--")) {
                if (!Comment())
                    return false;
            } else if (Starts("</")) {
                if (m_open.empty() || !EndTag())
                    return false;
                rootDone = m_open.empty();
            } else {
                if ((m_open.empty() && rootDone) || !StartTag())
                    return false;
                rootDone = m_open.empty();
            }
        }
        return rootDone;
    }

private:
    static bool Space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
    static bool NameStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
    static bool NameChar(char c) { return NameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.'; }
    // Printable ASCII and the three line characters.
    static bool Plain(char c)
    {
        const auto u = static_cast<unsigned char>(c);
        return (u >= 0x20 && u < 0x7f) || c == '\t' || c == '\n' || c == '\r';
    }

    // At a byte past ASCII: the length of the well-formed UTF-8 character
    // it starts (no overlong form, no surrogate, nothing past U+10FFFF, not
    // U+FFFE or U+FFFF), 0 when there is none.
    std::size_t Utf8Length(const char* at) const
    {
        const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(at[i]); };
        const std::size_t left = std::size_t(m_end - at);
        const unsigned lead = byte(0);
        std::size_t length = 0;
        unsigned low = 0x80, high = 0xbf;
        if (lead >= 0xc2 && lead <= 0xdf) {
            length = 2;
        } else if (lead >= 0xe0 && lead <= 0xef) {
            length = 3;
            low = lead == 0xe0 ? 0xa0 : 0x80;
            high = lead == 0xed ? 0x9f : 0xbf;
        } else if (lead >= 0xf0 && lead <= 0xf4) {
            length = 4;
            low = lead == 0xf0 ? 0x90 : 0x80;
            high = lead == 0xf4 ? 0x8f : 0xbf;
        } else {
            return 0;
        }
        if (left < length || byte(1) < low || byte(1) > high)
            return 0;
        for (std::size_t i = 2; i < length; ++i)
            if (byte(i) < 0x80 || byte(i) > 0xbf)
                return 0;
        if (lead == 0xef && byte(1) == 0xbf && (byte(2) == 0xbe || byte(2) == 0xbf))
            return 0;
        return length;
    }

    // At a byte past ASCII: past the character it starts; false when it
    // starts none.
    bool SkipUtf8(const char*& at) const
    {
        const std::size_t length = Utf8Length(at);
        at += length;
        return length > 0;
    }

    bool Starts(const char* text) const
    {
        const std::size_t length = std::strlen(text);
        return std::size_t(m_end - m_at) >= length && std::memcmp(m_at, text, length) == 0;
    }

    void Declaration()
    {
        for (const char* declaration : {"<?xml version=\"1.0\" encoding=\"UTF-8\"?>",
                                        "<?xml version=\"1.0\" encoding=\"utf-8\"?>", "<?xml version=\"1.0\"?>"})
            if (Starts(declaration)) {
                m_at += std::strlen(declaration);
                return;
            }
    }

    void SkipSpace()
    {
        while (m_at < m_end && Space(*m_at))
            ++m_at;
    }

    // At '&': one of the predefined entities.
    bool Entity()
    {
        for (const char* entity : {"&amp;", "&lt;", "&gt;", "&quot;", "&apos;"})
            if (Starts(entity)) {
                m_at += std::strlen(entity);
                return true;
            }
        return false;
    }

    // Up to the next '<'; outside the root element only white space.
    bool Text(bool outside)
    {
        while (m_at < m_end && *m_at != '<') {
            const char c = *m_at;
            if (static_cast<unsigned char>(c) >= 0x80 && !outside) {
                if (!SkipUtf8(m_at))
                    return false;
                continue;
            }
            if (!Plain(c) || (outside && !Space(c)))
                return false;
            if (c == '&') {
                if (!Entity())
                    return false;
                continue;
            }
            // A run of text follows a '>' or the start: "]]" before it is its own.
            if (c == '>' && m_at - m_start >= 2 && m_at[-1] == ']' && m_at[-2] == ']')
                return false;
            ++m_at;
        }
        return true;
    }

    bool Comment()
    {
        m_at += 4;
        for (const char* c = m_at; c + 1 < m_end; ++c) {
            if (static_cast<unsigned char>(*c) >= 0x80) {
                if (Utf8Length(c) == 0)
                    return false;
                c += Utf8Length(c) - 1;
                continue;
            }
            if (!Plain(*c))
                return false;
            if (c[0] == '-' && c[1] == '-') {
                if (c + 2 >= m_end || c[2] != '>')
                    return false;
                m_at = c + 3;
                return true;
            }
        }
        return false;
    }

    bool Name(const char*& start, std::size_t& length)
    {
        start = m_at;
        if (m_at >= m_end || !NameStart(*m_at))
            return false;
        while (m_at < m_end && NameChar(*m_at))
            ++m_at;
        length = std::size_t(m_at - start);
        return true;
    }

    bool EndTag()
    {
        m_at += 2;
        const char* name = nullptr;
        std::size_t length = 0;
        if (!Name(name, length))
            return false;
        const auto& [openName, openLength] = m_open.back();
        if (length != openLength || std::memcmp(name, openName, length) != 0)
            return false;
        SkipSpace();
        if (m_at >= m_end || *m_at != '>')
            return false;
        ++m_at;
        m_open.pop_back();
        if (m_root)
            m_building.pop_back();
        return true;
    }

    // An attribute value as the stream reader gives it: the predefined
    // entities replaced, each line end and tab a space. The bytes are
    // well-formed UTF-8, and every replacement is ASCII.
    static QString AttributeValue(const char* from, const char* to)
    {
        const char* c = from;
        bool ascii = true;
        while (c < to && *c != '&' && *c != '\r' && *c != '\n' && *c != '\t') {
            ascii = ascii && static_cast<unsigned char>(*c) < 0x80;
            ++c;
        }
        if (c == to)
            return ascii ? QString::fromLatin1(from, int(to - from)) : QString::fromUtf8(from, int(to - from));
        QByteArray value(from, int(c - from));
        for (; c < to; ++c) {
            if (*c == '&') {
                static constexpr std::pair<const char*, char> kEntities[] = {
                    {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
                for (const auto& [entity, character] : kEntities) {
                    const std::size_t length = std::strlen(entity);
                    if (std::size_t(to - c) >= length && std::memcmp(c, entity, length) == 0) {
                        value += character;
                        c += length - 1;
                        break;
                    }
                }
            } else if (*c == '\r') {
                value += ' ';
                if (c + 1 < to && c[1] == '\n')
                    ++c;
            } else if (*c == '\n' || *c == '\t') {
                value += ' ';
            } else {
                value += *c;
            }
        }
        return QString::fromUtf8(value);
    }

    bool StartTag()
    {
        ++m_at;
        const char* name = nullptr;
        std::size_t length = 0;
        if (!Name(name, length))
            return false;
        // Counted as the stream reader counts it: an empty element too.
        if (int(m_open.size()) + 1 > m_limits.maxDepth)
            return false;
        UT_XmlElement* element = nullptr;
        if (m_root) {
            element = m_building.empty() ? m_root : &m_building.back()->children.emplace_back();
            element->name = QString::fromLatin1(name, int(length));
        }
        m_attributes.clear();
        for (;;) {
            const char* before = m_at;
            SkipSpace();
            if (m_at >= m_end)
                return false;
            if (*m_at == '>' || Starts("/>")) {
                const bool empty = *m_at == '/';
                m_at += empty ? 2 : 1;
                if (!empty) {
                    m_open.emplace_back(name, length);
                    if (element)
                        m_building.push_back(element);
                }
                return true;
            }
            // Attributes are set apart by white space.
            if (m_at == before)
                return false;
            const char* attribute = nullptr;
            std::size_t attributeLength = 0;
            if (!Name(attribute, attributeLength))
                return false;
            for (const auto& [seen, seenLength] : m_attributes)
                if (seenLength == attributeLength && std::memcmp(seen, attribute, attributeLength) == 0)
                    return false;
            m_attributes.emplace_back(attribute, attributeLength);
            SkipSpace();
            if (m_at >= m_end || *m_at != '=')
                return false;
            ++m_at;
            SkipSpace();
            if (m_at >= m_end || (*m_at != '"' && *m_at != '\''))
                return false;
            const char quote = *m_at++;
            const char* value = m_at;
            while (m_at < m_end && *m_at != quote) {
                if (static_cast<unsigned char>(*m_at) >= 0x80) {
                    if (!SkipUtf8(m_at))
                        return false;
                    continue;
                }
                if (!Plain(*m_at) || *m_at == '<')
                    return false;
                if (*m_at == '&') {
                    if (!Entity())
                        return false;
                    continue;
                }
                ++m_at;
            }
            if (m_at >= m_end)
                return false;
            if (element)
                element->attributes.emplace_back(QString::fromLatin1(attribute, int(attributeLength)),
                                                 AttributeValue(value, m_at));
            ++m_at;
        }
    }

    const char* m_start;
    const char* m_at;
    const char* m_end;
    const UT_XmlLimits& m_limits;
    std::vector<std::pair<const char*, std::size_t>> m_open;
    std::vector<std::pair<const char*, std::size_t>> m_attributes;
    UT_XmlElement* m_root;
    std::vector<UT_XmlElement*> m_building;
};

// Within the limits and in the plain subset; the elements built into `root`
// when given.
bool PlainlyWellFormed(const QByteArray& bytes, const UT_XmlLimits& limits, UT_XmlElement* root)
{
    // Lengths are not looked at: a file within the text cap holds no longer
    // text. Entity declarations are refused wherever they stand, comments too.
    if (bytes.size() > limits.maxBytes || bytes.size() > limits.maxTextChars || bytes.contains("<!ENTITY"))
        return false;
    return PlainScan(bytes, limits, root).WellFormed();
}

// The elements of `bytes` through the stream reader.
bool StreamElements(const QByteArray& bytes, UT_XmlElement& root, QString* error, const UT_XmlLimits& limits)
{
    UT_XmlStream stream(bytes, limits);
    const QXmlStreamReader& reader = stream.Reader();
    std::vector<UT_XmlElement*> open;
    while (stream.Next()) {
        if (stream.Token() == QXmlStreamReader::StartElement) {
            UT_XmlElement* element = open.empty() ? &root : &open.back()->children.emplace_back();
            element->name = reader.qualifiedName().toString();
            for (const QXmlStreamAttribute& attribute : reader.attributes())
                element->attributes.emplace_back(attribute.qualifiedName().toString(), attribute.value().toString());
            open.push_back(element);
        } else if (stream.Token() == QXmlStreamReader::EndElement) {
            open.pop_back();
        }
    }
    if (!stream.Ok()) {
        if (error)
            *error = stream.Error();
        return false;
    }
    return true;
}

// Builds into `document` when given; only checks otherwise.
bool Read(const QByteArray& bytes, QDomDocument* document, QString* error, const UT_XmlLimits& limits)
{
    UT_XmlStream stream(bytes, limits);
    const QXmlStreamReader& reader = stream.Reader();
    // Made from a (null) type so that the document is no null node.
    QDomDocument built{QDomDocumentType()};
    QDomNode current = built;
    bool rootSeen = false;
    QString declaration;
    while (stream.Next()) {
        if (!document)
            continue;
        switch (stream.Token()) {
        case QXmlStreamReader::StartDocument:
            if (!reader.documentVersion().isEmpty()) {
                declaration = QStringLiteral("version='%1'").arg(reader.documentVersion().toString());
                if (!reader.documentEncoding().isEmpty())
                    declaration += QStringLiteral(" encoding='%1'").arg(reader.documentEncoding().toString());
                built.appendChild(built.createProcessingInstruction(QStringLiteral("xml"), declaration));
            }
            break;
        case QXmlStreamReader::DTD:
            if (!rootSeen && !reader.dtdName().isEmpty()) {
                QDomImplementation implementation;
                built = QDomDocument(implementation.createDocumentType(
                    reader.dtdName().toString(), reader.dtdPublicId().toString(), reader.dtdSystemId().toString()));
                if (!declaration.isEmpty())
                    built.appendChild(built.createProcessingInstruction(QStringLiteral("xml"), declaration));
                current = built;
            }
            break;
        case QXmlStreamReader::StartElement: {
            rootSeen = true;
            QDomElement element = built.createElement(reader.qualifiedName().toString());
            for (const QXmlStreamAttribute& attribute : reader.attributes())
                element.setAttribute(attribute.qualifiedName().toString(), attribute.value().toString());
            current = current.appendChild(element);
            break;
        }
        case QXmlStreamReader::EndElement: current = current.parentNode(); break;
        case QXmlStreamReader::Characters:
            // Whitespace between elements is dropped, as the document
            // object model's own parser does.
            if (stream.Depth() > 0) {
                if (reader.isCDATA())
                    current.appendChild(built.createCDATASection(reader.text().toString()));
                else if (!reader.isWhitespace()) {
                    // One text node per run, however the reader splits it.
                    QDomNode last = current.lastChild();
                    if (last.isText() && !last.isCDATASection())
                        last.toText().appendData(reader.text().toString());
                    else
                        current.appendChild(built.createTextNode(reader.text().toString()));
                }
            }
            break;
        case QXmlStreamReader::Comment: current.appendChild(built.createComment(reader.text().toString())); break;
        case QXmlStreamReader::ProcessingInstruction:
            current.appendChild(built.createProcessingInstruction(reader.processingInstructionTarget().toString(),
                                                                  reader.processingInstructionData().toString()));
            break;
        default: break;
        }
    }
    if (!stream.Ok()) {
        if (error)
            *error = stream.Error();
        if (document)
            *document = QDomDocument();
        return false;
    }
    if (document)
        *document = built;
    return true;
}

} // namespace

UT_XmlStream::UT_XmlStream(const QByteArray& bytes, const UT_XmlLimits& limits)
    : m_reader(bytes)
    , m_limits(limits)
{
    if (bytes.size() > limits.maxBytes) {
        Refuse(QStringLiteral("the file is larger than %1 bytes").arg(limits.maxBytes), 0);
        return;
    }
    // Entity declarations are refused before the parser sees them, so no
    // declaration, general or parameter, can expand into anything.
    if (bytes.contains("<!ENTITY")) {
        Refuse(QStringLiteral("entity declarations are not accepted"), 0);
        return;
    }
    m_reader.setNamespaceProcessing(false);
    // No text or value holds more characters than the file has bytes (no
    // entity expands): a smaller file needs no look at each length.
    m_checkLengths = bytes.size() > limits.maxTextChars;
}

bool UT_XmlStream::Refuse(const QString& why, qint64 line)
{
    m_error = line > 0 ? QStringLiteral("%1 at line %2").arg(why).arg(line) : why;
    m_state = State::Failed;
    m_token = QXmlStreamReader::Invalid;
    return false;
}

bool UT_XmlStream::Next()
{
    if (m_state != State::Reading)
        return false;
    if (m_token == QXmlStreamReader::EndElement)
        --m_depth;
    if (m_reader.atEnd()) {
        m_token = QXmlStreamReader::NoToken;
        if (m_reader.hasError()) {
            if (m_reader.error() == QXmlStreamReader::PrematureEndOfDocumentError)
                return Refuse(QStringLiteral("the file ends before its document does"), m_reader.lineNumber());
            return Refuse(m_reader.errorString(), m_reader.lineNumber());
        }
        if (!m_rootSeen)
            return Refuse(QStringLiteral("the file holds no element"), 0);
        m_state = State::Done;
        return false;
    }
    m_token = m_reader.readNext();
    switch (m_token) {
    case QXmlStreamReader::Invalid:
        // The reason is given at the end, which this is.
        return Next();
    case QXmlStreamReader::DTD:
        if (!m_reader.entityDeclarations().isEmpty() || m_reader.text().contains(QLatin1String("ENTITY")))
            return Refuse(QStringLiteral("entity declarations are not accepted"), m_reader.lineNumber());
        break;
    case QXmlStreamReader::EntityReference:
        return Refuse(QStringLiteral("the entity \"%1\" is not accepted").arg(m_reader.name().toString()),
                      m_reader.lineNumber());
    case QXmlStreamReader::StartElement: {
        if (++m_depth > m_limits.maxDepth)
            return Refuse(QStringLiteral("elements are nested deeper than %1 levels").arg(m_limits.maxDepth),
                          m_reader.lineNumber());
        m_rootSeen = true;
        if (!m_checkLengths)
            break;
        for (const QXmlStreamAttribute& attribute : m_reader.attributes())
            if (attribute.value().size() > m_limits.maxTextChars)
                return Refuse(QStringLiteral("an attribute is longer than %1 characters").arg(m_limits.maxTextChars),
                              m_reader.lineNumber());
        break;
    }
    case QXmlStreamReader::Characters:
        if (m_checkLengths && m_reader.text().size() > m_limits.maxTextChars)
            return Refuse(QStringLiteral("a text is longer than %1 characters").arg(m_limits.maxTextChars),
                          m_reader.lineNumber());
        break;
    default: break;
    }
    return true;
}

bool UT_XmlStream::ReadFields(std::vector<UT_XmlField>& fields)
{
    if (m_token != QXmlStreamReader::StartElement)
        return false;
    const int record = m_depth;
    struct Open
    {
        UT_XmlField* field;
        int depth;
        MarkupWriter markup;
    };
    std::vector<Open> open;
    while (Next()) {
        switch (m_token) {
        case QXmlStreamReader::StartElement: {
            for (Open& capture : open)
                if (capture.field->markup)
                    capture.markup.StartElement(m_reader);
            const QStringRef name = m_reader.qualifiedName();
            for (UT_XmlField& field : fields)
                if (!field.found && name == field.tag) {
                    field.found = true;
                    field.text.clear();
                    open.push_back({&field, m_depth, {}});
                }
            break;
        }
        case QXmlStreamReader::EndElement:
            // The depth is still the closing element's.
            for (auto it = open.begin(); it != open.end();) {
                if (it->depth == m_depth) {
                    if (it->field->markup)
                        it->field->text = it->markup.Finish();
                    it = open.erase(it);
                    continue;
                }
                if (it->field->markup)
                    it->markup.EndElement(m_reader);
                ++it;
            }
            if (m_depth == record)
                return true;
            break;
        case QXmlStreamReader::Characters:
            if (!IsKeptText())
                break;
            for (Open& capture : open) {
                if (capture.field->markup)
                    capture.markup.Characters(m_reader);
                else
                    capture.field->text += m_reader.text();
            }
            break;
        case QXmlStreamReader::Comment:
            for (Open& capture : open)
                if (capture.field->markup)
                    capture.markup.Comment(m_reader);
            break;
        case QXmlStreamReader::ProcessingInstruction:
            for (Open& capture : open)
                if (capture.field->markup)
                    capture.markup.Instruction(m_reader);
            break;
        default: break;
        }
    }
    return false;
}

bool UT_XmlReader::Parse(const QByteArray& bytes, QDomDocument& document, QString* error, const UT_XmlLimits& limits)
{
    return Read(bytes, &document, error, limits);
}

bool UT_XmlReader::IsPlainlyWellFormed(const QByteArray& bytes, const UT_XmlLimits& limits)
{
    return PlainlyWellFormed(bytes, limits, nullptr);
}

bool UT_XmlReader::Check(const QByteArray& bytes, QString* error, const UT_XmlLimits& limits)
{
    // The program's forms pass the plain scan, which costs a fraction of the
    // stream reader; what it does not vouch for, the reader judges.
    return IsPlainlyWellFormed(bytes, limits) || Read(bytes, nullptr, error, limits);
}

bool UT_XmlReader::ReadBytes(const QString& path, QByteArray& bytes, QString* error, const UT_XmlLimits& limits)
{
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("cannot open \"%1\"").arg(path);
        return false;
    }
    bytes = ReadCapped(file, limits);
    return true;
}

QByteArray UT_XmlReader::ReadCapped(QIODevice& device, const UT_XmlLimits& limits)
{
    // One byte past the cap tells an oversized file, whatever its kind.
    // Asked for the whole cap at once, read() would allocate all of it for
    // a form of a few kilobytes: a file of known size is read as it is.
    const qint64 cap = limits.maxBytes + 1;
    if (!device.isSequential()) {
        const qint64 left = device.size() - device.pos();
        if (left > 0)
            return device.read(std::min(left, cap));
    }
    QByteArray bytes;
    while (bytes.size() < cap) {
        const QByteArray chunk = device.read(std::min<qint64>(64 * 1024, cap - bytes.size()));
        if (chunk.isEmpty())
            break;
        bytes += chunk;
    }
    return bytes;
}

bool UT_XmlReader::ReadFile(const QString& path, QDomDocument& document, QString* error, const UT_XmlLimits& limits)
{
    document = QDomDocument();
    QByteArray bytes;
    if (!ReadBytes(path, bytes, error, limits))
        return false;
    QString why;
    if (!Read(bytes, &document, &why, limits)) {
        if (error)
            *error = QStringLiteral("%1 in \"%2\"").arg(why, path);
        return false;
    }
    return true;
}

bool UT_XmlReader::ReadElements(const QString& path, UT_XmlElement& root, QString* error, const UT_XmlLimits& limits)
{
    root = UT_XmlElement();
    QByteArray bytes;
    if (!ReadBytes(path, bytes, error, limits))
        return false;
    if (PlainlyWellFormed(bytes, limits, &root))
        return true;
    root = UT_XmlElement();
    QString why;
    if (!StreamElements(bytes, root, &why, limits)) {
        root = UT_XmlElement();
        if (error)
            *error = QStringLiteral("%1 in \"%2\"").arg(why, path);
        return false;
    }
    return true;
}

QString UT_XmlElement::Attribute(QLatin1String key) const
{
    for (const auto& [name, value] : attributes)
        if (name == key)
            return value;
    return QString();
}
