#pragma once
// One file or folder as a list shows it: names, kind, title, icon and thumbnail, and a preview item.
// Setting the name renames the file on disk.

#include <QImage>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>

#include <optional>

namespace stroven {

class MYFileItem : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString path READ path NOTIFY pathChanged)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY pathChanged)
    Q_PROPERTY(QString baseName READ baseName CONSTANT)
    Q_PROPERTY(QString displayName READ displayName CONSTANT)
    Q_PROPERTY(QString documentTitle READ documentTitle CONSTANT)
    Q_PROPERTY(QString kind READ kind CONSTANT)
    Q_PROPERTY(bool isDirectory READ isDirectory CONSTANT)
    Q_PROPERTY(bool isFile READ isFile CONSTANT)
    Q_PROPERTY(QImage icon READ icon)
    Q_PROPERTY(QImage thumbnail READ thumbnail)
    Q_PROPERTY(QString description READ path)

public:
    // The path as given, with the attributes of the file there; without a display name the base name.
    explicit MYFileItem(const QString& path, QObject* parent = nullptr);
    static MYFileItem* fileItemWithPath(const QString& path, QObject* parent = nullptr);
    // An item of the metadata index (its attribute map); the path standardised; without a display
    // name the base name without extension.
    static MYFileItem* fromMetadataItem(const QVariantMap& attributes, QObject* parent = nullptr);

    QString path() const { return m_path; }
    QString name() const { return m_name; }
    // Renames the file: the extension stays, a taken name gets a number. Names holding "/" or NUL, "."
    // and "..", an empty name, the same name ignoring case and a missing file change nothing; a move
    // that fails leaves the item as it was and is logged.
    void setName(const QString& name);
    QString baseName() const { return m_baseName; }
    QString displayName() const { return m_displayName; }
    QString documentTitle() const { return m_documentTitle; }
    QString kind() const { return m_kind; }
    // Folders that are not packages (document packages, bundles) are directories.
    bool isDirectory() const { return m_isDirectory; }
    bool isFile() const { return !m_isDirectory; }
    QImage icon();
    QImage thumbnail();

    // By display name.
    int compare(const MYFileItem& other) const;
    // New items for a folder's entries (parented to this item); nil for a file, empty for a folder
    // that cannot be read. userFiles leaves out names beginning with ".".
    std::optional<QList<MYFileItem*>> files();
    std::optional<QList<MYFileItem*>> userFiles();

    // Preview item.
    QUrl previewItemURL() const { return QUrl::fromLocalFile(m_path); }
    QString previewItemTitle() const { return m_displayName; }

    // Whether the folder at the path counts as one document.
    static bool isPackagePath(const QString& path);

signals:
    void pathChanged();

private:
    MYFileItem(QObject* parent, const QString& path);
    std::optional<QList<MYFileItem*>> entries(bool hidden);

    QString m_path;
    QString m_name;
    QString m_baseName;
    QString m_displayName;
    QString m_documentTitle;
    QString m_kind;
    bool m_isDirectory = false;
    std::optional<QImage> m_icon;
    std::optional<QImage> m_thumbnail;
};

// The items of a list held in QVariants, as lists and array controllers take them.
QVariantList fileItemVariants(const QList<MYFileItem*>& items);

} // namespace stroven
