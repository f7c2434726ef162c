/*
 * Answers the cache's calls for a shader without touching a file: the write calls return 0, the
 * load calls restore nothing, and freeing memory only sets the flag that NeedsRestore reports.
 */
#include "Service/Canvas/VS_Shader.h"

#include "Service/Canvas/VS_ColorTransform.h"
#include "Service/UtilitiesSrv/UT_Diagnostics.h"

#include <QDebug>

VS_Shader::~VS_Shader() = default;

VS_ColorTransform::~VS_ColorTransform() = default;

std::uint32_t VS_Shader::FreeMemoryToFile(UT_String&)
{
    FreeMemory();
    return 0;
}

std::uint32_t VS_Shader::WriteFile(UT_String&)
{
    return 0;
}

std::uint32_t VS_Shader::WriteUsingSingleFile(DB_File&)
{
    return 0;
}

std::uint32_t VS_Shader::Size() const
{
    return UsedMemory();
}

void VS_Shader::FreeMemory()
{
    qCDebug(cvnDiagnostics) << "VS_Shader::FreeMemory";
    // SetDirty is virtual, so a derived shader drops its own data here; VS_TextureShader releases
    // its texture.
    SetDirty(true);
}

void VS_Shader::Load(const UT_String&, std::uint32_t)
{
    qCDebug(cvnDiagnostics) << "VS_Shader::Load";
}

void VS_Shader::LoadUsingSingleFile(DB_File&)
{}

bool VS_Shader::NeedsRestore() const
{
    return m_dirty;
}

void VS_Shader::RemovedFromCache(const UT_String&) const
{}

UT_String VS_Shader::GetFilePath(const UT_String& name) const
{
    return name;
}
