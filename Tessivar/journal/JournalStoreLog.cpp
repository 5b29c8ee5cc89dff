#include "Tessivar/journal/JournalStoreLog_p.h"

namespace tessivar::detail {
Q_LOGGING_CATEGORY(lcJournalStore, "tessivar.journalstore", QtInfoMsg)
}
