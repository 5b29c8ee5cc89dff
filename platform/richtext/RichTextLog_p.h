#pragma once
// The rich-text component's one logging category, defined in RtfdPackage.cpp.

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcRichText)
