#pragma once
// The search field's query syntax, translated to an FTS5 MATCH expression.
//
//   words            ANDed (AND or & may be written, and change nothing)
//   "a phrase"       the words in this order; an unbalanced quote runs to the end of the query
//   a | b, a OR b    either side; AND binds tighter than OR
//   !a, NOT a        without a; a clause of only negations matches nothing and is dropped
//   word*, "a b"*    prefix of the (last) word
//
// Every word and phrase comes out as an FTS5 string ("..."), so FTS5's own syntax typed by the user
// (NEAR, column filters, ^, +, parentheses) is searched as text and cannot change the structure.
// Terms without a letter or digit are dropped, because FTS5 treats an empty phrase as "no match" even
// inside an AND. The expression is meant to be bound as a statement parameter, never spliced into SQL.

#include <QString>

namespace platform {

// The MATCH expression, or an empty text when the query reduces to nothing (then nothing matches).
QString fullTextMatchExpression(const QString& query);

} // namespace platform
