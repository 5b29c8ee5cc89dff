#pragma once
// Shared by the document classes: their logging category and the error-text helper.

#include <QLoggingCategory>
#include <QString>

namespace platform::detail {

Q_DECLARE_LOGGING_CATEGORY(lcDocuments)

// Puts the text into *error (when asked for) and answers false.
inline bool failWith(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}

} // namespace platform::detail
