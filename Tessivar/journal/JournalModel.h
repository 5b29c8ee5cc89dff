#pragma once
// The journal's entity model "JournalDocument": JournalEntry, RelationEntry, TagItem, JournalConfig.
// Its on-disk form is the journal store of docs/store-format.md, which the preview generator reads
// with plain SQLite; tests/fixtures/store/Journal.tessivar holds a store written from it.

#include "platform/store/Model.h"

#include <QString>

#include <memory>

namespace tessivar {

inline constexpr int kJournalModelVersion = 2;

// The context user-info key of the journal's support folder (a path text).
inline const QString kJournalSupportKey = QStringLiteral("JOURNAL_SUPPORT");

// One model per process, shared by every journal.
std::shared_ptr<const platform::Model> journalModel();

} // namespace tessivar
