#pragma once
// A tag, or a group heading of the tag list. Setting tag_name (by key) keeps a tag's name free of
// blanks, ignores a name that comes out empty, and renames a renamed tag in every entry of the
// tag's own journal 0.1 s later.

#include "platform/store/ManagedObject.h"

namespace tessivar {

class TagItem : public platform::ManagedObject
{
    Q_OBJECT
public:
    bool setValueForKey(const QString& key, const QVariant& value) override;

    bool setTag_name(const QVariant& name);

    QString tagName() const;
    bool isGroup() const;
};

} // namespace tessivar
