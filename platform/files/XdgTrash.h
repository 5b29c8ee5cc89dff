#pragma once
// The desktop's trash as file managers share it: "files/" holds the trashed items, "info/" one
// "<name>.trashinfo" record per item with its original path and deletion date, so any file manager
// can list and restore what we trash. Items on another file system go to that file system's own
// trash ("<top>/.Trash/<uid>" when an administrator made a sticky ".Trash" there, else
// "<top>/.Trash-<uid>"), never copied across.

#include <QString>

namespace platform {

class XdgTrash
{
public:
    // "$XDG_DATA_HOME/Trash".
    static XdgTrash home();
    explicit XdgTrash(const QString& trashPath);

    QString path() const { return m_path; }
    QString filesPath() const;
    QString infoPath() const;

    // Moves the item (a link is moved, not followed) into the trash that serves its file system.
    // Answers where it went, or a null text when it did not move; then nothing was left behind.
    static QString trashItem(const QString& path, QString* error = nullptr);

    // Moves the item into this trash; the rename must not cross file systems. The record's path is
    // absolute, or relative to topFolder when one is given (a trash at a file system's top).
    QString moveIn(const QString& absolutePath, const QString& topFolder = {},
                   QString* error = nullptr) const;

private:
    bool prepare(QString* error) const;

    QString m_path;
};

} // namespace platform
