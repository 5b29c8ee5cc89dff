#pragma once
// User defaults: a registration domain (from the bundle's Defaults.plist) below a persistent domain kept
// as an XML property list in $XDG_CONFIG_HOME/Tessivar/, written atomically. A file that cannot be read
// is moved aside ("<file>.damaged-<date>") and logged; the defaults then start empty.

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

namespace platform {

class UserDefaults : public QObject
{
    Q_OBJECT
public:
    // The process-wide defaults, file "<config>/Tessivar/com.pelvaro.Tessivar.plist".
    static UserDefaults& standard();

    explicit UserDefaults(const QString& filePath, QObject* parent = nullptr);
    ~UserDefaults() override;

    QString filePath() const { return m_filePath; }

    void registerDefaults(const QVariantMap& defaults);
    QVariantMap registeredDefaults() const { return m_registered; }

    // Persistent value, else the registered one, else nil.
    QVariant objectForKey(const QString& key) const;
    // nil removes the key from the persistent domain.
    void setObjectForKey(const QVariant& value, const QString& key);
    void removeObjectForKey(const QString& key);

    QString stringForKey(const QString& key) const;
    qint64 integerForKey(const QString& key) const;
    double doubleForKey(const QString& key) const;
    bool boolForKey(const QString& key) const;
    QByteArray dataForKey(const QString& key) const;
    QVariantList arrayForKey(const QString& key) const;
    QVariantMap dictionaryForKey(const QString& key) const;
    void setIntegerForKey(qint64 value, const QString& key);
    void setDoubleForKey(double value, const QString& key);
    void setBoolForKey(bool value, const QString& key);

    // Registered values overlaid by persistent ones.
    QVariantMap dictionaryRepresentation() const;

    // Writes the persistent domain when it changed; false when the write failed.
    [[nodiscard]] bool synchronize();

signals:
    void changed(const QString& key);

private:
    void load();

    QString m_filePath;
    QVariantMap m_registered;
    QVariantMap m_persistent;
    bool m_dirty = false;
};

} // namespace platform
