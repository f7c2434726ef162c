#pragma once

// IC_Document: the bytes of one cloud document on their way to the staging
// folder, read whole and written whole. The live documents are counted;
// each construction and destruction prints the new count.

#include <QByteArray>

#include <string>

class IC_Document
{
public:
    IC_Document();
    ~IC_Document();
    IC_Document(const IC_Document&) = delete;
    IC_Document& operator=(const IC_Document&) = delete;

    static int LiveCount();

    // Always succeeds; the type name is not read.
    bool readFromData(const QByteArray& data, const std::string& type);
    const QByteArray& dataOfType(const std::string& type) const;

    // The whole file at `path`; false when it cannot be read.
    bool ReadFromFile(const std::string& path, const std::string& type);
    // Replaces (or creates) the file at `path` durably: 0 or the system error.
    int SaveTo(const std::string& path, const std::string& type) const;

private:
    QByteArray m_data;
};
