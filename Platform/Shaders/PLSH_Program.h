#pragma once

// PLSH_Program: one GLSL 1.20 program of the compatibility profile, over
// Qt's QGLShaderProgram, in the share group of the context current when it
// is made. A program without a vertex file keeps fixed-function vertex
// processing.
//
// Uniforms are found by name once and kept (an absent one is -1). Setting a
// uniform only records its value; Update sends what changed while the
// program is bound, and Bind sends everything pending, so values may be set
// at any time. Samplers name their texture unit through SetSampler.
//
// Failures leave the program unusable and are kept as the last error; a
// compile or link failure also keeps the info log as its listing.

#include <QString>

#include <map>
#include <memory>
#include <string>
#include <vector>

class QGLShaderProgram;

class PLSH_Program
{
public:
    enum ErrorKind { eNoError, eFileError, eCompileError, eLinkError, eNoContext };

    PLSH_Program();
    PLSH_Program(PLSH_Program const&) = delete;
    PLSH_Program& operator=(PLSH_Program const&) = delete;
    ~PLSH_Program();

    // Reads, compiles and links the files (Latin-1 text). An empty vertex
    // path makes a fragment-only program. Needs a current context. The
    // defines, lines of "#define NAME", go into both sources after their
    // #version line, so that one pair of files gives variants of a program.
    bool CreateFromFiles(QString const& vertexPath, QString const& fragmentPath,
                         QString const& defines = QString());
    bool IsLinked() const;

    bool Bind();
    void Release();
    bool IsBound() const { return m_bound; }

    // The location of a uniform, -1 when the program has none.
    int Uniform(char const* name);
    void SetInt(int location, int value);
    void SetVec3(int location, float x, float y, float z);
    // Sixteen values, column by column.
    void SetMat4(int location, float const* columnMajor);
    // Records the sampler's texture unit (as an integer uniform).
    void SetSampler(int location, int unit);
    // The unit a sampler was given, -1 when none was.
    int SamplerUnit(int location) const;
    // Sends the values changed since the last send; only while bound.
    void Update();
    // The last recorded value of an integer or the first of a float
    // uniform; for checks.
    std::vector<float> Value(int location) const;

    ErrorKind LastErrorKind() const { return m_errorKind; }
    QString LastError() const { return m_error; }
    // The compiler's or linker's info log of the last failure.
    QString Listing() const { return m_listing; }
    // Forgets the last error.
    void ClearError();

private:
    struct Value_t
    {
        enum Kind { eInt, eFloat3, eMat4 } kind = eInt;
        std::vector<float> values;
        bool pending = true;
    };
    void Fail(ErrorKind kind, QString const& text, QString const& listing = QString());
    void Send(int location, Value_t& value);

    std::unique_ptr<QGLShaderProgram> m_program;
    std::map<std::string, int> m_locations;
    std::map<int, Value_t> m_values;
    std::map<int, int> m_samplerUnits;
    bool m_bound = false;
    ErrorKind m_errorKind = eNoError;
    QString m_error;
    QString m_listing;
};
