#pragma once
// The journal's one settings row (entity "JournalConfig").

namespace platform {
class ManagedObject;
class ObjectContext;
} // namespace platform

namespace tessivar {

// The first JournalConfig row of the context, else a new one whose six screenshot and space
// booleans come from the user defaults of the same names. A missing journalid gets a new UUID and
// missing sort_descriptors the order by end_date, newest first, every time. nullptr when the
// context has no such entity.
platform::ManagedObject* journalConfig(platform::ObjectContext* context);

} // namespace tessivar
