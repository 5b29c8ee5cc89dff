#include "Tessivar/journal/JournalConfig.h"

#include "Stroven/foundation/MyManagedObjectContext_ext.h"
#include "Stroven/foundation/mymacros.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/store/ManagedObject.h"
#include "platform/store/ObjectContext.h"
#include "platform/store/SortDescriptor.h"
#include "platform/values/Values.h"

namespace tessivar {

platform::ManagedObject* journalConfig(platform::ObjectContext* context)
{
    if (!context)
        return nullptr;
    const auto rows =
        context->fetch(QStringLiteral("JournalConfig"), QStringLiteral("TRUEPREDICATE"), {}, {}, 1);
    platform::ManagedObject* config = rows && !rows->isEmpty() ? rows->first() : nullptr;
    if (!config) {
        config = context->insertNewObject(QStringLiteral("JournalConfig"));
        if (!config)
            return nullptr;
        const platform::UserDefaults& defaults = platform::UserDefaults::standard();
        for (const char* key : {"take_screenshots", "take_screenshots_files", "take_screenshots_files_full",
                                "take_screenshots_web", "take_screenshots_web_full", "this_space_only"}) {
            const QString name = QString::fromLatin1(key);
            config->setValueForKey(name, defaults.boolForKey(name));
        }
    }
    if (stroven::str_isNullOrEmpty(config->valueForKey(QStringLiteral("journalid"))))
        config->setValueForKey(QStringLiteral("journalid"), stroven::mk_uuid());
    if (platform::SortDescriptor::listFromValue(config->valueForKey(QStringLiteral("sort_descriptors")))
            .isEmpty())
        config->setValueForKey(
            QStringLiteral("sort_descriptors"),
            platform::SortDescriptor::toValue({platform::SortDescriptor(QStringLiteral("end_date"), false)}));
    return config;
}

} // namespace tessivar
