#pragma once
// What the folder guarantees raise when they cannot make a folder. Callers that make journal and
// application folders let it end the operation; callers that pass outside paths catch it.

#include <QString>

#include <stdexcept>

namespace stroven {

class DirectoryError : public std::runtime_error
{
public:
    explicit DirectoryError(const QString& reason) : std::runtime_error(reason.toStdString()), reason_(reason)
    {
    }
    ~DirectoryError() override;

    // Always "Internal Error".
    QString name() const { return QStringLiteral("Internal Error"); }
    // "path is null", or "unable to create dir <folder>".
    QString reason() const { return reason_; }

private:
    QString reason_;
};

} // namespace stroven
