#pragma once
// A context for one interface: an object controller whose content is a dictionary of its own, made
// afresh from the preset entries each time the content is prepared (the global environment is not
// consulted).

#include "platform/controllers/ObjectController.h"

#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace stroven {

class MYLocalContext : public platform::ObjectController
{
    Q_OBJECT
public:
    explicit MYLocalContext(QObject* parent = nullptr);

    // Prepares the content.
    void awakeFromNib() { prepareContent(); }
    void prepareContent();
    QVariantMap& defaults() { return m_defaults; }

    QVariant get(const QString& key) const;
    // Sets (nil: removes) the key between keyWillChange("content") and keyChanged("content"), so that
    // everything bound through the content refreshes.
    void setTo(const QString& key, const QVariant& value);
    // The content's description.
    QString description() const;

signals:
    void keyWillChange(const QString& key);

private:
    QVariantMap m_defaults;
};

} // namespace stroven
