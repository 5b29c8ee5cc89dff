#pragma once
// Per-document autosave names: a name holding "@docid" gets every "docid" replaced by the variable
// CURRENT_DOCUMENT_ID (the "@" stays) when that has a value; any other name stays as it is. Callers
// store the result, so the name is fixed by its first use.

#include <QString>

namespace stroven {

QString autosave_name_for_document(const QString& name);

} // namespace stroven
