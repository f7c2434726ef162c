#include "GUI/ToolFramework/DT_TextAccess.h"

DT_TextAccess::DT_TextAccess(DT_ToolContext* context)
    : m_toolContext(context)
{}

DT_TextAccess::~DT_TextAccess() = default;
