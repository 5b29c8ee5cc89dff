#pragma once
// Collects what the code logs, so tests can assert the logged texts.

#include <QString>
#include <QStringList>

namespace tessivar::test {

class LogCapture
{
public:
    // Installed once by the test main; messages still reach stderr.
    static void install();

    LogCapture();
    ~LogCapture();

    QStringList messages() const;
    bool contains(const QString& text) const;
    void clear();
};

} // namespace tessivar::test
