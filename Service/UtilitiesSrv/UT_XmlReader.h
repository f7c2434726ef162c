#pragma once

// One bounded reader for the XML files the program reads from outside: the
// resource definition files, skin and language information, add-on lists and
// the converter's lists. A hostile or damaged file is refused before it can
// exhaust the stack or the memory: the file's size, the depth of its
// elements and the length of any one text are capped, and no entity but the
// predefined ones and character references is accepted, so nothing expands.
//
// UT_XmlStream gives the same checks token by token, for readers that take
// their fields straight from the stream instead of from a tree.

#include <QByteArray>
#include <QDomDocument>
#include <QString>
#include <QXmlStreamReader>

#include <utility>
#include <vector>

class QIODevice;

struct UT_XmlLimits
{
    qint64 maxBytes = 8 * 1024 * 1024; // whole file
    int maxDepth = 256;                // nested elements
    qint64 maxTextChars = 1024 * 1024; // one attribute value or text run
};

// An element read for its structure alone: its name, its attributes in
// document order and its child elements (text, comments and instructions are
// not kept).
struct UT_XmlElement
{
    QString name;
    std::vector<std::pair<QString, QString>> attributes;
    std::vector<UT_XmlElement> children;

    // The value of the attribute `key`, empty when it has none.
    QString Attribute(QLatin1String key) const;
};

class UT_XmlReader
{
public:
    // Parses `bytes` into `document`, built without recursion. On refusal
    // the document is left null and `error` (when given) says why, with the
    // line where the reader stopped.
    static bool Parse(const QByteArray& bytes, QDomDocument& document, QString* error = nullptr,
                      const UT_XmlLimits& limits = {});

    // Reads the file at `path` (at most limits.maxBytes + 1 bytes are read, so
    // an oversized file is refused without being loaded) and parses it. The
    // error then names the file.
    static bool ReadFile(const QString& path, QDomDocument& document, QString* error = nullptr,
                         const UT_XmlLimits& limits = {});

    // The elements of the file at `path`, checked and refused as ReadFile
    // does (the same reasons), without building a document: a file in the
    // plain subset is taken in one pass over its bytes.
    static bool ReadElements(const QString& path, UT_XmlElement& root, QString* error = nullptr,
                             const UT_XmlLimits& limits = {});

    // The bytes of the file at `path` as ReadFile reads them; false (with
    // the same reason) when it cannot be opened.
    static bool ReadBytes(const QString& path, QByteArray& bytes, QString* error = nullptr,
                          const UT_XmlLimits& limits = {});

    // At most limits.maxBytes + 1 bytes of `device` from where it stands.
    static QByteArray ReadCapped(QIODevice& device, const UT_XmlLimits& limits = {});

    // Whether `bytes` pass the same checks, without building anything: for
    // readers that parse the bytes themselves once they are known safe.
    static bool Check(const QByteArray& bytes, QString* error = nullptr, const UT_XmlLimits& limits = {});

    // True when `bytes` are in the plain subset the program writes (ASCII
    // names, UTF-8 elsewhere, no document type, CDATA, instruction or
    // character reference, only the predefined entities) and well formed
    // within the limits: Check then accepts them without the stream reader.
    // False decides nothing.
    static bool IsPlainlyWellFormed(const QByteArray& bytes, const UT_XmlLimits& limits = {});
};

// One field of an element read by UT_XmlStream::ReadFields: the first
// descendant element named `tag`, as the tree would give it.
struct UT_XmlField
{
    explicit UT_XmlField(QString name, bool asMarkup = false)
        : tag(std::move(name))
        , markup(asMarkup)
    {}

    QString tag;
    // Its content written back as XML (the tree's own writing, unindented)
    // instead of its text.
    bool markup = false;
    bool found = false;
    QString text;
};

class UT_XmlStream
{
public:
    explicit UT_XmlStream(const QByteArray& bytes, const UT_XmlLimits& limits = {});

    // Moves to the next token that passed the checks; false at the end of
    // the document, at a refusal or at a parse error (then Ok() tells which).
    bool Next();
    QXmlStreamReader::TokenType Token() const { return m_token; }
    // The reader at the current token: names, attributes, text.
    const QXmlStreamReader& Reader() const { return m_reader; }
    // Elements open at the current token; a start or end tag counts its own.
    int Depth() const { return m_depth; }
    // Whether the current characters are kept in a tree: CDATA, or text
    // that is not only whitespace.
    bool IsKeptText() const { return m_reader.isCDATA() || !m_reader.isWhitespace(); }

    // At a start tag: reads up to its end tag and fills each field from the
    // first descendant element of its tag (in document order): its texts and
    // CDATA sections, whitespace-only texts left out, as the tree's text()
    // gives them; or its content as markup. False when the stream stopped
    // before the end tag.
    bool ReadFields(std::vector<UT_XmlField>& fields);

    // After Next() gave false: whether the whole document passed. The reason
    // otherwise, with the line where the reader stopped.
    bool Ok() const { return m_state == State::Done; }
    const QString& Error() const { return m_error; }

private:
    enum class State { Reading, Done, Failed };
    bool Refuse(const QString& why, qint64 line);

    QXmlStreamReader m_reader;
    UT_XmlLimits m_limits;
    QXmlStreamReader::TokenType m_token = QXmlStreamReader::NoToken;
    State m_state = State::Reading;
    QString m_error;
    int m_depth = 0;
    bool m_rootSeen = false;
    bool m_checkLengths = true;
};
