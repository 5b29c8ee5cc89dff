#pragma once
// What the base64 decoder raises. Callers that decode text from outside (files, peers, the user) catch it.

#include <QString>

#include <stdexcept>

namespace stroven {

class CodecError : public std::runtime_error
{
public:
    CodecError(const QString& name, const QString& reason)
        : std::runtime_error(reason.toStdString()), name_(name), reason_(reason)
    {
    }
    ~CodecError() override;

    // "Base64Error" for a truncated group, "InvalidParameter" for an argument the decoder refuses.
    QString name() const { return name_; }
    QString reason() const { return reason_; }

private:
    QString name_;
    QString reason_;
};

} // namespace stroven
