#include "Service/UtilitiesSrv/UT_XmlReader.h"

#include <QDomImplementation>
#include <QFile>
#include <QXmlStreamReader>

namespace {

// Builds into `document` when given; only checks otherwise.
bool Read(const QByteArray& bytes, QDomDocument* document, QString* error, const UT_XmlLimits& limits)
{
    auto refuse = [&](const QString& why, qint64 line) {
        if (error)
            *error = line > 0 ? QStringLiteral("%1 at line %2").arg(why).arg(line) : why;
        if (document)
            *document = QDomDocument();
        return false;
    };
    if (bytes.size() > limits.maxBytes)
        return refuse(QStringLiteral("the file is larger than %1 bytes").arg(limits.maxBytes), 0);
    // Entity declarations are refused before the parser sees them, so no
    // declaration, general or parameter, can expand into anything.
    if (bytes.contains("<!ENTITY"))
        return refuse(QStringLiteral("entity declarations are not accepted"), 0);

    QXmlStreamReader reader(bytes);
    reader.setNamespaceProcessing(false);

    // Made from a (null) type so that the document is no null node.
    QDomDocument built{QDomDocumentType()};
    QDomNode current = built;
    int depth = 0;
    bool rootSeen = false;
    QString declaration;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        switch (token) {
        case QXmlStreamReader::StartDocument:
            if (!reader.documentVersion().isEmpty()) {
                declaration = QStringLiteral("version='%1'").arg(reader.documentVersion().toString());
                if (!reader.documentEncoding().isEmpty())
                    declaration += QStringLiteral(" encoding='%1'").arg(reader.documentEncoding().toString());
                if (document)
                    built.appendChild(built.createProcessingInstruction(QStringLiteral("xml"), declaration));
            }
            break;
        case QXmlStreamReader::DTD:
            if (!reader.entityDeclarations().isEmpty() || reader.text().contains(QLatin1String("ENTITY")))
                return refuse(QStringLiteral("entity declarations are not accepted"), reader.lineNumber());
            if (document && !rootSeen && !reader.dtdName().isEmpty()) {
                QDomImplementation implementation;
                built = QDomDocument(implementation.createDocumentType(
                    reader.dtdName().toString(), reader.dtdPublicId().toString(), reader.dtdSystemId().toString()));
                if (!declaration.isEmpty())
                    built.appendChild(built.createProcessingInstruction(QStringLiteral("xml"), declaration));
                current = built;
            }
            break;
        case QXmlStreamReader::EntityReference:
            return refuse(QStringLiteral("the entity \"%1\" is not accepted").arg(reader.name().toString()),
                          reader.lineNumber());
        case QXmlStreamReader::StartElement: {
            if (++depth > limits.maxDepth)
                return refuse(QStringLiteral("elements are nested deeper than %1 levels").arg(limits.maxDepth),
                              reader.lineNumber());
            rootSeen = true;
            const QXmlStreamAttributes attributes = reader.attributes();
            for (const QXmlStreamAttribute& attribute : attributes)
                if (attribute.value().size() > limits.maxTextChars)
                    return refuse(QStringLiteral("an attribute is longer than %1 characters").arg(limits.maxTextChars),
                                  reader.lineNumber());
            if (document) {
                QDomElement element = built.createElement(reader.qualifiedName().toString());
                for (const QXmlStreamAttribute& attribute : attributes)
                    element.setAttribute(attribute.qualifiedName().toString(), attribute.value().toString());
                current = current.appendChild(element);
            }
            break;
        }
        case QXmlStreamReader::EndElement:
            --depth;
            if (document)
                current = current.parentNode();
            break;
        case QXmlStreamReader::Characters:
            if (reader.text().size() > limits.maxTextChars)
                return refuse(QStringLiteral("a text is longer than %1 characters").arg(limits.maxTextChars),
                              reader.lineNumber());
            // Whitespace between elements is dropped, as the document
            // object model's own parser does.
            if (document && depth > 0) {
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
        case QXmlStreamReader::Comment:
            if (document)
                current.appendChild(built.createComment(reader.text().toString()));
            break;
        case QXmlStreamReader::ProcessingInstruction:
            if (document)
                current.appendChild(built.createProcessingInstruction(reader.processingInstructionTarget().toString(),
                                                                      reader.processingInstructionData().toString()));
            break;
        default:
            break;
        }
    }
    if (reader.hasError()) {
        if (reader.error() == QXmlStreamReader::PrematureEndOfDocumentError)
            return refuse(QStringLiteral("the file ends before its document does"), reader.lineNumber());
        return refuse(reader.errorString(), reader.lineNumber());
    }
    if (!rootSeen)
        return refuse(QStringLiteral("the file holds no element"), 0);
    if (document)
        *document = built;
    return true;
}

} // namespace

bool UT_XmlReader::Parse(const QByteArray& bytes, QDomDocument& document, QString* error, const UT_XmlLimits& limits)
{
    return Read(bytes, &document, error, limits);
}

bool UT_XmlReader::Check(const QByteArray& bytes, QString* error, const UT_XmlLimits& limits)
{
    return Read(bytes, nullptr, error, limits);
}

bool UT_XmlReader::ReadFile(const QString& path, QDomDocument& document, QString* error, const UT_XmlLimits& limits)
{
    document = QDomDocument();
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("cannot open \"%1\"").arg(path);
        return false;
    }
    // One byte past the cap tells an oversized file, whatever its kind.
    const QByteArray bytes = file.read(limits.maxBytes + 1);
    QString why;
    if (!Read(bytes, &document, &why, limits)) {
        if (error)
            *error = QStringLiteral("%1 in \"%2\"").arg(why, path);
        return false;
    }
    return true;
}
