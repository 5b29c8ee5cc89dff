#pragma once
// Small helpers used everywhere: emptiness tests, list insertion, identifiers and partition keys, dates,
// the application context. The interface helpers (dialogs, geometry, colours) are in mymacros_cocoa.h.

#include "Stroven/foundation/mymacros_cocoa.h"

#include <QChar>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

namespace stroven {

// YES for nil, the null object, an empty text and a text of only space, tab, CR and LF.
bool str_isNullOrEmpty(const QVariant& object);
bool str_isNotNullOrEmpty(const QVariant& object);
// The object, or nil when str_isNullOrEmpty.
QVariant nonEmptyString(const QVariant& object);
// YES for nil, the null object and a collection without elements; NO for anything else.
bool list_isNullOrEmpty(const QVariant& object);
bool list_isNotNullOrEmpty(const QVariant& object);

// Insert the objects, in order, just before/after the anchor; at the start when the anchor is nil or
// not in the list.
void list_insert_before(QVariantList& array, const QVariantList& objects, const QVariant& anchor);
void list_insert_after(QVariantList& array, const QVariantList& objects, const QVariant& anchor);

// The value, or the fallback when the value is nil or a number equal to zero.
QVariant v(const QVariant& value, const QVariant& fallback);

// 36 upper-case hexadecimal digits and hyphens, 8-4-4-4-12.
QString mk_uuid();
// "p0" to "p9", the same for the same text in every run and release (entry images are found by it).
// nil and the null object give "p0".
QString mk_partition_key(const QVariant& object);

// LDML patterns in the user's locale and time zone.
QString todays_date(const QString& pattern);
QString format_date(const QDateTime& date, const QString& pattern);
// Invalid (nil) when the whole text does not parse.
QDateTime string_to_date(const QString& text, const QString& pattern);
// The same in the locale en_US_POSIX and the GMT time zone: dates written for other programs or pages.
QString format_date_gmt(const QDateTime& date, const QString& pattern);
QDateTime string_to_date_gmt(const QString& text, const QString& pattern);
// Adds the amount to one calendar field ('y' year, 'M' month, 'W' week, 'd' day, 'H' hour,
// 'm' minute, 's' second) and rebuilds the date leniently, carrying overflow into larger fields
// (31 January + 1 month is early March). Other letters rebuild the date unchanged, without
// sub-second parts.
QDateTime shift_date(const QDateTime& date, qint64 amount, QChar unit);

// The system version branches are for old systems that Linux never is.
int macos_version();
// Kept for callers; there is no App Nap on Linux, so the hold only records its token.
void disable_app_nap(double seconds);

// Binds the object's binding to the observed object's key path, without options (see Bindings.h).
void bind_path(QObject* object, const QString& binding, QObject* observed, const QString& keyPath);
// Sets the value on the observed object at the binding's key path, reverse-transformed by the binding's
// value transformer when that allows it (else logged and used as it is). Nothing for an unbound name;
// a binding without observed object or key path is logged and sets nothing.
void eval_path(QObject* object, const QString& binding, const QVariant& value);

// The application delegate's context map. The delegate hands its map in when it is made (nullptr
// when it goes); without one, both log "WARNING: appctx not found!".
void set_appctx_store(QVariantMap* store);
QVariant get_appctx(const QString& key);
void set_appctx(const QString& key, const QVariant& value);

namespace detail {

// Swallows its arguments.
template <typename... Args> void do_nothing_func(const Args&...) {}

// The token of the latest disable_app_nap hold.
QVariant app_nap_disabled_token();

// Change notices around a block of changes: the object's signals keyWillChange(QString) and
// keyChanged(QString), each when it has one. Both answer 0.
int changing_start(QObject* object, const QString& key);
int changing_end(QObject* object, const QString& key);

} // namespace detail

} // namespace stroven
