#pragma once
// The preview component's one logging category, defined in PreviewView.cpp.

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcPreview)
