/*
 * Builds a shader program from files and replays recorded uniform values into it. CreateFromFiles
 * has to succeed before Uniform gives usable locations; the setters then write to m_values and
 * mark the entry pending, and Send passes it to GL from Bind or Update. m_program is filled only
 * after a successful link, so the other methods test IsLinked or the pointer instead of keeping a
 * separate state.
 */
#include "Platform/Shaders/PLSH_Program.h"

#include <QFile>
#include <QGLContext>
#include <QGLShaderProgram>
#include <QMatrix4x4>

PLSH_Program::PLSH_Program() = default;

// Defaulted here because the header only forward-declares QGLShaderProgram, and unique_ptr needs
// the complete type to delete it.
PLSH_Program::~PLSH_Program() = default;

namespace {

bool ReadLatin1(QString const& path, QString& text)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    text = QString::fromLatin1(file.readAll());
    return true;
}

// The defines after the source's #version line (GLSL wants it first), or
// before everything when there is none.
QString WithDefines(QString const& source, QString const& defines)
{
    if (defines.isEmpty())
        return source;
    QString lines = defines;
    // Ends the last define, so it cannot run into the source line that follows.
    if (!lines.endsWith(QLatin1Char('\n')))
        lines += QLatin1Char('\n');
    const int version = source.indexOf(QLatin1String("#version"));
    if (version < 0 || !source.left(version).trimmed().isEmpty())
        return lines + source;
    const int end = source.indexOf(QLatin1Char('\n'), version);
    // A source that stops on its #version line has no line end to insert after, so one is added
    // first.
    if (end < 0)
        return source + QLatin1Char('\n') + lines;
    // Cutting at end + 1 keeps the newline with the #version line: "#version 120", "void main..."
    // becomes "#version 120", the defines, "void main...".
    return source.left(end + 1) + lines + source.mid(end + 1);
}

} // namespace

// Dropping the program makes IsLinked false, so Bind, Update and Uniform decline from then on.
void PLSH_Program::Fail(ErrorKind kind, QString const& text, QString const& listing)
{
    m_errorKind = kind;
    m_error = text;
    m_listing = listing;
    m_program.reset();
}

bool PLSH_Program::CreateFromFiles(QString const& vertexPath, QString const& fragmentPath, QString const& defines)
{
    // Locations and values belong to one linked program, so after a rebuild callers must look
    // their uniforms up and set them again. An earlier error stays readable, even after success,
    // until Fail replaces it or ClearError runs.
    m_program.reset();
    m_locations.clear();
    m_values.clear();
    m_samplerUnits.clear();
    m_bound = false;
    // Tested before the files are read, so a missing context is reported as eNoContext even when a
    // path is wrong too.
    if (!QGLContext::currentContext()) {
        Fail(eNoContext, QStringLiteral("no current OpenGL context"));
        return false;
    }
    QString vertex, fragment;
    if (!vertexPath.isEmpty() && !ReadLatin1(vertexPath, vertex)) {
        Fail(eFileError, QStringLiteral("cannot read ") + vertexPath);
        return false;
    }
    if (!ReadLatin1(fragmentPath, fragment)) {
        Fail(eFileError, QStringLiteral("cannot read ") + fragmentPath);
        return false;
    }
    // Kept in a local until linked: a half-built program never reaches m_program, and its log is
    // still there to copy when Fail is called.
    auto program = std::make_unique<QGLShaderProgram>();
    if (!vertexPath.isEmpty() && !program->addShaderFromSourceCode(QGLShader::Vertex, WithDefines(vertex, defines))) {
        Fail(eCompileError, QStringLiteral("compile error in ") + vertexPath, program->log());
        return false;
    }
    if (!program->addShaderFromSourceCode(QGLShader::Fragment, WithDefines(fragment, defines))) {
        Fail(eCompileError, QStringLiteral("compile error in ") + fragmentPath, program->log());
        return false;
    }
    if (!program->link()) {
        Fail(eLinkError, QStringLiteral("link error"), program->log());
        return false;
    }
    m_program = std::move(program);
    return true;
}

bool PLSH_Program::IsLinked() const
{
    return m_program && m_program->isLinked();
}

bool PLSH_Program::Bind()
{
    if (!IsLinked() || !m_program->bind())
        return false;
    m_bound = true;
    // Only pending entries are sent, because GL keeps uniform values in the program object between
    // binds.
    for (auto& [location, value] : m_values)
        if (value.pending)
            Send(location, value);
    return true;
}

void PLSH_Program::Release()
{
    if (m_program && m_bound)
        m_program->release();
    m_bound = false;
}

int PLSH_Program::Uniform(char const* name)
{
    // Returns before the cache is touched, so an unlinked program never stores a location.
    if (!IsLinked())
        return -1;
    auto found = m_locations.find(name);
    if (found != m_locations.end())
        return found->second;
    const int location = m_program->uniformLocation(name);
    m_locations.emplace(name, location);
    return location;
}

void PLSH_Program::SetInt(int location, int value)
{
    // Uniform gives -1 for an absent name, so its result can be passed on unchecked.
    if (location < 0)
        return;
    Value_t& v = m_values[location];
    v.kind = Value_t::eInt;
    // Integers share the float storage, which holds them exactly up to 16777216 in magnitude.
    v.values.assign(1, float(value));
    v.pending = true;
}

void PLSH_Program::SetVec3(int location, float x, float y, float z)
{
    if (location < 0)
        return;
    Value_t& v = m_values[location];
    v.kind = Value_t::eFloat3;
    v.values = {x, y, z};
    v.pending = true;
}

void PLSH_Program::SetMat4(int location, float const* columnMajor)
{
    if (location < 0)
        return;
    Value_t& v = m_values[location];
    v.kind = Value_t::eMat4;
    // Copies the sixteen floats, so the caller's array may go away before the value is sent.
    v.values.assign(columnMajor, columnMajor + 16);
    v.pending = true;
}

void PLSH_Program::SetSampler(int location, int unit)
{
    if (location < 0)
        return;
    // Kept apart from m_values so that SamplerUnit knows samplers from plain integers. A later
    // SetInt on this location does not change the entry.
    m_samplerUnits[location] = unit;
    SetInt(location, unit);
}

int PLSH_Program::SamplerUnit(int location) const
{
    auto found = m_samplerUnits.find(location);
    return found == m_samplerUnits.end() ? -1 : found->second;
}

void PLSH_Program::Send(int location, Value_t& value)
{
    switch (value.kind) {
    case Value_t::eInt:
        m_program->setUniformValue(location, GLint(value.values[0]));
        break;
    case Value_t::eFloat3:
        m_program->setUniformValue(location, value.values[0], value.values[1], value.values[2]);
        break;
    // Element 12 of the recorded array, the x translation in column order, lands in row 0, column
    // 3 after the transpose.
    case Value_t::eMat4:
        // QMatrix4x4 reads its array row by row.
        m_program->setUniformValue(location, QMatrix4x4(value.values.data()).transposed());
        break;
    }
    value.pending = false;
}

void PLSH_Program::Update()
{
    // Setting a uniform acts on the program GL has in use. m_bound knows only this object's Bind
    // and Release, so another program bound in between goes unnoticed here.
    if (!m_bound || !IsLinked())
        return;
    for (auto& [location, value] : m_values)
        if (value.pending)
            Send(location, value);
}

std::vector<float> PLSH_Program::Value(int location) const
{
    auto found = m_values.find(location);
    // A location that was never set gives an empty vector, so check the size before indexing.
    return found == m_values.end() ? std::vector<float>() : found->second.values;
}

void PLSH_Program::ClearError()
{
    m_errorKind = eNoError;
    m_error.clear();
    m_listing.clear();
}
