#pragma once
// The shared context: an object controller whose content is one dictionary for the whole process
// (MYContextDictionary), made by the first context that prepares its content and never freed. It
// starts as a copy of the global environment with the first context's preset entries over it. The
// recorder, the application delegate, the journal windows and the master index read and write the
// front application ("app_id", "app_name", "last_app_id", "top10_app_id"), the front document
// ("url_path") and pending requests ("search_string", "search_recid") here.

#include "Stroven/foundation/MYContextDictionary.h"
#include "platform/controllers/ObjectController.h"

#include <QVariantMap>

namespace stroven {

class MYGlobalContext : public platform::ObjectController
{
    Q_OBJECT
public:
    explicit MYGlobalContext(QObject* parent = nullptr);

    // The context that woke last, or nullptr before any has (or once it is gone).
    static MYGlobalContext* sharedInstance();
    // Registers this context as the shared instance, then prepares its content.
    void awakeFromNib();
    // Shows the shared dictionary, making it on the first call. Later changes of the global
    // environment are not copied again.
    void prepareContent();

    // The preset entries, put in by whoever makes the context; they count only for the context that
    // makes the shared dictionary.
    QVariantMap& defaults() { return m_defaults; }

    // nil for a key nobody set, and before the content is prepared.
    QVariant get(const QString& key) const;
    // nil removes the key. Nothing happens before the content is prepared.
    void setTo(const QString& key, const QVariant& value);

    // The shared dictionary; nullptr until some context prepared its content.
    static MYContextDictionary* sharedContent();

private:
    MYContextDictionary* contentDictionary() const;

    QVariantMap m_defaults;
};

} // namespace stroven
