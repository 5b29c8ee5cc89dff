#pragma once
// The journal's model as the stores of these tests declare it, and small helpers.

#include "platform/store/Model.h"

#include <QString>

#include <memory>

namespace tessivar::test {

// "JournalDocument": JournalEntry, RelationEntry, TagItem, JournalConfig. Version 2 adds
// JournalEntry.file_kind; version 1 is the older model that migration tests start from.
std::shared_ptr<const platform::Model> journalModel(int version = 2);

} // namespace tessivar::test
