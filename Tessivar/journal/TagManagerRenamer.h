#pragma once
// One rename of a tag in the entries of one journal, run once and then gone. It belongs to the
// journal's context, so it goes with the journal if that closes first.

#include <QObject>
#include <QPointer>
#include <QString>

namespace platform {
class ObjectContext;
}

namespace tessivar {

class TagManagerRenamer : public QObject
{
    Q_OBJECT
public:
    TagManagerRenamer(platform::ObjectContext* context, const QString& oldname, const QString& newname);

    QString oldname() const { return m_oldname; }
    QString newname() const { return m_newname; }

    // Every entry of the journal that holds a tag equal to the old name gets the new one instead,
    // its tags sorted; then the renamer deletes itself.
    Q_INVOKABLE void rename();

private:
    QPointer<platform::ObjectContext> m_context;
    QString m_oldname;
    QString m_newname;
};

} // namespace tessivar
