#pragma once
// What a journal's store is opened with besides the platform's defaults: record files of every
// JournalEntry (extension "tessievent", XML property lists) in "${APP_COREDATA}", which is made a
// symbolic link to "${APP_METADATA}" so that the records land in the metadata folder.

#include "platform/documents/ExternalRecords.h"

#include <QString>

namespace tessivar {

inline const QString kJournalRecordExtension = QStringLiteral("tessievent");

// Makes "${APP_METADATA}" when missing and, when "${APP_COREDATA}" is no symbolic link, puts a link
// to it there. Whatever stood at "${APP_COREDATA}" is removed only when that path is absolute and a
// folder below "$XDG_CACHE_HOME/Metadata/": a variable pointing elsewhere never removes anything.
// Answers the records folder (the expanded "${APP_COREDATA}"), or a null text when it is unsafe or
// could not be linked.
QString prepareJournalRecordsFolder();

// The record options for journal stores; disabled when the records folder is not to be had.
platform::ExternalRecordOptions journalRecordOptions();

} // namespace tessivar
