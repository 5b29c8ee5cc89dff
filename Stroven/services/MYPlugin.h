#pragma once
// A plug-in: one file (or workflow folder) that answers one named question for the application.
// This base knows only where the plug-in is and what it is called; the kinds that run something are
// MYAppleScriptPlugin and MYAutomatorPlugin.

#include <QString>
#include <QVariant>

namespace stroven {

class MYPlugin
{
public:
    // Path as the registry listed it (a workflow folder keeps its trailing "/"); desc is its base name
    // without the extension.
    explicit MYPlugin(const QString& path);
    virtual ~MYPlugin();
    MYPlugin(const MYPlugin&) = delete;
    MYPlugin& operator=(const MYPlugin&) = delete;

    // Runs the subroutine with one argument (as a rule a record of upper-case keys) and answers its
    // result; nil when there is none. The base answers nil.
    virtual QVariant executeSubroutineWithArgs(const QString& name, const QVariant& argument);

    const QString& path() const { return m_path; }
    void setPath(const QString& path) { m_path = path; }
    const QString& desc() const { return m_desc; }
    void setDesc(const QString& desc) { m_desc = desc; }
    // A plug-in prints as its name.
    QString description() const { return m_desc; }

private:
    QString m_path;
    QString m_desc;
};

} // namespace stroven
