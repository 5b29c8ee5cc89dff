#pragma once
// The workspace component's one logging category, defined in Workspace.cpp.

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcWorkspace)
