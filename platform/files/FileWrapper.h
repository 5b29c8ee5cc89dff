#pragma once
// A file or a folder held in memory, as the parts of a package are read and written: a regular file's
// bytes, or a folder's entries by name. Reading never follows a link and takes regular files and
// folders only, within limits; writing makes new names only, so nothing already there is replaced.

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <optional>

namespace platform {

class FileWrapper
{
public:
    // An empty folder.
    FileWrapper() = default;
    static FileWrapper regularFile(const QByteArray& contents)
    {
        FileWrapper w;
        w.m_directory = false;
        w.m_contents = contents;
        return w;
    }
    static FileWrapper directory(const QMap<QString, FileWrapper>& entries = {})
    {
        FileWrapper w;
        w.m_entries = entries;
        return w;
    }

    bool isDirectory() const { return m_directory; }
    bool isRegularFile() const { return !m_directory; }
    const QByteArray& regularFileContents() const { return m_contents; }
    const QMap<QString, FileWrapper>& fileWrappers() const { return m_entries; }
    // Into a folder: a new entry, or one that replaces the entry of that name.
    void addFileWrapper(const QString& name, const FileWrapper& wrapper) { m_entries.insert(name, wrapper); }
    bool removeFileWrapper(const QString& name) { return m_entries.remove(name) > 0; }

    bool operator==(const FileWrapper& other) const
    {
        return m_directory == other.m_directory && m_contents == other.m_contents && m_entries == other.m_entries;
    }

    // As a value: a file's bytes as QByteArray, a folder as a QVariantMap of such values.
    QVariant toVariant() const
    {
        if (!m_directory)
            return m_contents;
        QVariantMap map;
        for (auto it = m_entries.cbegin(); it != m_entries.cend(); ++it)
            map.insert(it.key(), it.value().toVariant());
        return map;
    }
    static FileWrapper fromVariant(const QVariant& value)
    {
        if (value.typeId() != QMetaType::QVariantMap)
            return regularFile(value.toByteArray());
        FileWrapper w;
        const QVariantMap map = value.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            w.m_entries.insert(it.key(), fromVariant(it.value()));
        return w;
    }

    // What one read may take in all; a read past any of them fails whole.
    struct Limits
    {
        int maxDepth = 16;
        int maxEntries = 4096;
        qint64 maxBytes = 256LL * 1024 * 1024;
    };
    // The entry `name` of the open folder `dirFd`: a regular file, or a folder of regular files and
    // folders. Inside a folder, links, devices, FIFOs, sockets and names that do not decode are left out
    // and listed in *dropped (as paths below `name`). Nil with the reason when `name` itself is none of the
    // two, cannot be read, or the limits are passed. The limits are used up by what is read.
    static std::optional<FileWrapper> readAt(int dirFd, const QString& name, Limits& limits,
                                             QStringList* dropped = nullptr, QString* error = nullptr);
    // The same for a path.
    static std::optional<FileWrapper> read(const QString& path, Limits& limits, QStringList* dropped = nullptr,
                                           QString* error = nullptr);
    // Writes it as the new entry `name` of the open folder: files with mode 0666 less the umask and synced,
    // folders 0777 less the umask. Fails when the name is taken.
    [[nodiscard]] bool writeAt(int dirFd, const QString& name, QString* error = nullptr) const;
    // Writes it beside the entry `name` of the open folder and puts it in the entry's place (exchanged
    // with an old entry, which is then removed); a failure leaves the old entry whole.
    [[nodiscard]] bool replaceAt(int dirFd, const QString& name, QString* error = nullptr) const;
    // Removes the entry `name` of the open folder, a folder with everything in it; links are removed,
    // never followed.
    [[nodiscard]] static bool removeAt(int dirFd, const QString& name, QString* error = nullptr);

    // No "/", not "." or "..", no NUL, not empty: a name that stays inside its folder.
    static bool isPlainName(const QString& name)
    {
        return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
               !name.contains(QLatin1Char('/')) && !name.contains(QChar(0));
    }

private:
    bool m_directory = true;
    QByteArray m_contents;
    QMap<QString, FileWrapper> m_entries;
};

} // namespace platform
