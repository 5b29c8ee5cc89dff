#include "Tessivar/journal/JournalHandle.h"
#include "Tessivar/journal/JournalDocuments.h"

namespace tessivar {

JournalHandle::~JournalHandle() = default;
JournalDocuments::~JournalDocuments() = default;

} // namespace tessivar
