#include "Tessivar/window/WindowLog_p.h"

Q_LOGGING_CATEGORY(lcJournalWindow, "tessivar.window")
