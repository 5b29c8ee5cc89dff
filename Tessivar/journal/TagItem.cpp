#include "Tessivar/journal/TagItem.h"

#include "Stroven/foundation/myevents.h"
#include "Tessivar/journal/TagManagerRenamer.h"
#include "platform/values/Values.h"

namespace tessivar {

bool TagItem::setValueForKey(const QString& key, const QVariant& value)
{
    if (key == QStringLiteral("tag_name"))
        return setTag_name(value);
    return ManagedObject::setValueForKey(key, value);
}

QString TagItem::tagName() const
{
    return primitiveValueForKey(QStringLiteral("tag_name")).toString();
}

bool TagItem::isGroup() const
{
    return platform::boolValue(primitiveValueForKey(QStringLiteral("is_group")));
}

bool TagItem::setTag_name(const QVariant& value)
{
    if (platform::isNilOrNull(value))
        return true;
    QString name = platform::isString(value) ? value.toString() : platform::description(value);
    // Entries keep their tags in one text split at blanks, so a tag's name holds none of them.
    if (!isGroup())
        name.removeIf([](QChar c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; });
    if (name.isEmpty())
        return true;
    const QString old = tagName();
    if (!old.isEmpty() && old != name && !isGroup() && context()) {
        auto* renamer = new TagManagerRenamer(context(), old, name);
        stroven::eval_func_after(renamer, "rename", 0.1);
    }
    return setPrimitiveValueForKey(QStringLiteral("tag_name"), name);
}

} // namespace tessivar
