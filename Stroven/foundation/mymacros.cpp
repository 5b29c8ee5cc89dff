#include "Stroven/foundation/mymacros.h"

#include "Stroven/foundation/Bindings.h"
#include "platform/controllers/ValueTransformer.h"
#include "platform/format/Format.h"
#include "platform/values/Values.h"

#include <QLoggingCategory>
#include <QMetaMethod>
#include <QUuid>

#include <unicode/calendar.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <limits>
#include <memory>

namespace {
Q_LOGGING_CATEGORY(lcFoundation, "stroven.foundation", QtInfoMsg)
}

namespace stroven {

namespace {

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

} // namespace

bool str_isNullOrEmpty(const QVariant& object)
{
    if (platform::isNilOrNull(object))
        return true;
    if (!platform::isString(object))
        return false;
    const QString text = object.toString();
    return std::all_of(text.cbegin(), text.cend(), isBlank);
}

bool str_isNotNullOrEmpty(const QVariant& object)
{
    return !str_isNullOrEmpty(object);
}

QVariant nonEmptyString(const QVariant& object)
{
    return str_isNullOrEmpty(object) ? QVariant() : object;
}

bool list_isNullOrEmpty(const QVariant& object)
{
    if (platform::isNilOrNull(object))
        return true;
    if (platform::isList(object))
        return object.toList().isEmpty();
    if (platform::isMap(object))
        return object.toMap().isEmpty();
    if (platform::isString(object))
        return false;
    if (object.canConvert<QVariantList>())
        return object.toList().isEmpty();
    return false;
}

bool list_isNotNullOrEmpty(const QVariant& object)
{
    return !list_isNullOrEmpty(object);
}

namespace {

qsizetype anchorIndex(const QVariantList& array, const QVariant& anchor)
{
    if (platform::isNil(anchor))
        return -1;
    for (qsizetype i = 0; i < array.size(); ++i)
        if (platform::isEqual(array.at(i), anchor))
            return i;
    return -1;
}

void insertAt(QVariantList& array, qsizetype at, const QVariantList& objects)
{
    for (qsizetype i = 0; i < objects.size(); ++i)
        array.insert(at + i, objects.at(i));
}

} // namespace

void list_insert_before(QVariantList& array, const QVariantList& objects, const QVariant& anchor)
{
    const qsizetype i = anchorIndex(array, anchor);
    insertAt(array, i < 0 ? 0 : i, objects);
}

void list_insert_after(QVariantList& array, const QVariantList& objects, const QVariant& anchor)
{
    const qsizetype i = anchorIndex(array, anchor);
    insertAt(array, i < 0 ? 0 : i + 1, objects);
}

QVariant v(const QVariant& value, const QVariant& fallback)
{
    if (platform::isNil(value))
        return fallback;
    if (platform::isNumber(value) && platform::doubleValue(value) == 0.0)
        return fallback;
    return value;
}

QString mk_uuid()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

QString mk_partition_key(const QVariant& object)
{
    if (platform::isNilOrNull(object))
        return QStringLiteral("p0");
    const QString recordId = platform::description(object);
    // FNV-1a (32 bit) over the UTF-16 code units, low byte first: fixed by definition, unlike qHash
    // (seeded per process) or std::hash (free to change between releases).
    quint32 hash = 2166136261u;
    for (QChar c : recordId) {
        const char16_t unit = c.unicode();
        hash = (hash ^ quint32(unit & 0xff)) * 16777619u;
        hash = (hash ^ quint32(unit >> 8)) * 16777619u;
    }
    return QStringLiteral("p") + QString::number(hash % 10u);
}

namespace {

icu::UnicodeString toIcu(const QString& s)
{
    return icu::UnicodeString(reinterpret_cast<const UChar*>(s.utf16()), int32_t(s.size()));
}

QString fromIcu(const icu::UnicodeString& s)
{
    return QString(reinterpret_cast<const QChar*>(s.getBuffer()), s.length());
}

// The user's locale and time zone, as ICU takes them from the environment; or en_US_POSIX in GMT.
std::unique_ptr<icu::SimpleDateFormat> dateFormat(const QString& pattern, bool posixGmt = false)
{
    UErrorCode status = U_ZERO_ERROR;
    auto fmt = std::make_unique<icu::SimpleDateFormat>(
        toIcu(pattern), posixGmt ? icu::Locale("en_US_POSIX") : icu::Locale::getDefault(), status);
    if (U_FAILURE(status)) {
        qCWarning(lcFoundation).noquote() << "date pattern not usable:" << pattern << u_errorName(status);
        return nullptr;
    }
    if (posixGmt)
        fmt->adoptTimeZone(icu::TimeZone::createTimeZone("GMT"));
    return fmt;
}

QString formatDate(const QDateTime& date, const QString& pattern, bool posixGmt)
{
    if (!date.isValid())
        return {};
    auto fmt = dateFormat(pattern, posixGmt);
    if (!fmt)
        return {};
    icu::UnicodeString out;
    fmt->format(UDate(date.toMSecsSinceEpoch()), out);
    return fromIcu(out);
}

QDateTime parseDate(const QString& text, const QString& pattern, bool posixGmt)
{
    auto fmt = dateFormat(pattern, posixGmt);
    if (!fmt || text.isEmpty())
        return {};
    fmt->setLenient(false);
    const icu::UnicodeString source = toIcu(text);
    icu::ParsePosition pos(0);
    const UDate d = fmt->parse(source, pos);
    if (pos.getErrorIndex() >= 0 || pos.getIndex() != source.length())
        return {};
    return QDateTime::fromMSecsSinceEpoch(qint64(d), Qt::UTC);
}

} // namespace

QString format_date(const QDateTime& date, const QString& pattern)
{
    return formatDate(date, pattern, false);
}

QString format_date_gmt(const QDateTime& date, const QString& pattern)
{
    return formatDate(date, pattern, true);
}

QString todays_date(const QString& pattern)
{
    return format_date(QDateTime::currentDateTimeUtc(), pattern);
}

QDateTime string_to_date(const QString& text, const QString& pattern)
{
    return parseDate(text, pattern, false);
}

QDateTime string_to_date_gmt(const QString& text, const QString& pattern)
{
    return parseDate(text, pattern, true);
}

QDateTime shift_date(const QDateTime& date, qint64 amount, QChar unit)
{
    if (!date.isValid())
        return {};
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Calendar> cal(icu::Calendar::createInstance(status));
    if (U_FAILURE(status))
        return {};
    cal->setTime(UDate(date.toMSecsSinceEpoch()), status);
    struct Field
    {
        UCalendarDateFields field;
        int32_t value;
    };
    Field fields[] = {{UCAL_ERA, 0},         {UCAL_YEAR, 0},   {UCAL_MONTH, 0}, {UCAL_DATE, 0},
                      {UCAL_HOUR_OF_DAY, 0}, {UCAL_MINUTE, 0}, {UCAL_SECOND, 0}};
    for (Field& f : fields)
        f.value = cal->get(f.field, status);
    if (U_FAILURE(status))
        return {};

    // Far beyond any real date, but clear of int overflow when the calendar adds carries.
    constexpr qint64 kFieldMin = std::numeric_limits<int32_t>::min() / 2;
    constexpr qint64 kFieldMax = std::numeric_limits<int32_t>::max() / 2;
    const auto bump = [&](UCalendarDateFields which, qint64 by) {
        for (Field& f : fields)
            if (f.field == which)
                f.value = int32_t(std::clamp<qint64>(qint64(f.value) + by, kFieldMin, kFieldMax));
    };
    struct Unit
    {
        char16_t letter;
        UCalendarDateFields field;
        qint64 factor;
    };
    static constexpr Unit units[] = {
        {u'y', UCAL_YEAR, 1},        {u'M', UCAL_MONTH, 1},  {u'W', UCAL_DATE, 7},  {u'd', UCAL_DATE, 1},
        {u'H', UCAL_HOUR_OF_DAY, 1}, {u'm', UCAL_MINUTE, 1}, {u's', UCAL_SECOND, 1}};
    for (const Unit& u : units)
        if (u.letter == unit.unicode())
            bump(u.field, std::clamp<qint64>(amount, kFieldMin, kFieldMax) * u.factor);

    // Built afresh from the fields so the lenient calendar carries overflow (day 31 of February is
    // in March) instead of pinning the day as add() would.
    cal->clear();
    cal->setLenient(true);
    for (const Field& f : fields)
        cal->set(f.field, f.value);
    const UDate result = cal->getTime(status);
    if (U_FAILURE(status))
        return {};
    return QDateTime::fromMSecsSinceEpoch(qint64(result), Qt::UTC);
}

int macos_version()
{
    return 15;
}

namespace {
QVariant g_appNapToken;
qint64 g_appNapHolds = 0;
QVariantMap* g_appctx = nullptr;

const char* const kNoAppctx = "WARNING: appctx not found!";
} // namespace

void disable_app_nap(double seconds)
{
    Q_UNUSED(seconds);
    g_appNapToken = QStringLiteral("Pelvaro Initiated no-nap #%1").arg(++g_appNapHolds);
}

void set_appctx_store(QVariantMap* store)
{
    g_appctx = store;
}

QVariant get_appctx(const QString& key)
{
    if (!g_appctx) {
        qCWarning(lcFoundation, "%s", kNoAppctx);
        return {};
    }
    return g_appctx->value(key);
}

void set_appctx(const QString& key, const QVariant& value)
{
    if (!g_appctx) {
        qCWarning(lcFoundation, "%s", kNoAppctx);
        return;
    }
    if (platform::isNil(value))
        g_appctx->remove(key);
    else
        g_appctx->insert(key, value);
}

void bind_path(QObject* object, const QString& binding, QObject* observed, const QString& keyPath)
{
    Bindings::bind(object, binding, observed, keyPath);
}

void eval_path(QObject* object, const QString& binding, const QVariant& value)
{
    const std::optional<BindingInfo> info = Bindings::infoForBinding(object, binding);
    if (!info)
        return;
    static const QString function = QStringLiteral("eval_path");
    QVariant v = value;
    if (platform::ValueTransformer* t = Bindings::transformerOf(info->options)) {
        if (t->allowsReverseTransformation())
            v = t->reverseTransformedValue(v);
        else
            qCWarning(lcFoundation).noquote() << platform::formatv(
                QStringLiteral("WARNING: binding \"%@\" has value transformer, but it doesn't allow reverse "
                               "transformations in %s"),
                binding, function);
    }
    if (!info->observedObject) {
        qCWarning(lcFoundation).noquote() << platform::formatv(
            QStringLiteral("ERROR: NSObservedObjectKey was nil for binding \"%@\" in %s"), binding, function);
        return;
    }
    if (info->observedKeyPath.isEmpty()) {
        qCWarning(lcFoundation).noquote() << platform::formatv(
            QStringLiteral("ERROR: NSObservedKeyPathKey was nil for binding \"%@\" in %s"), binding,
            function);
        return;
    }
    detail::setValueForKeyPath(QVariant::fromValue<QObject*>(info->observedObject.data()),
                               info->observedKeyPath, v);
}

namespace detail {

QVariant app_nap_disabled_token()
{
    return g_appNapToken;
}

namespace {

void emitKeySignal(QObject* object, const char* signature, const QString& key)
{
    if (!object)
        return;
    const QMetaObject* meta = object->metaObject();
    const int index = meta->indexOfSignal(signature);
    if (index < 0)
        return;
    meta->method(index).invoke(object, Qt::DirectConnection, Q_ARG(QString, key));
}

} // namespace

int changing_start(QObject* object, const QString& key)
{
    emitKeySignal(object, "keyWillChange(QString)", key);
    return 0;
}

int changing_end(QObject* object, const QString& key)
{
    emitKeySignal(object, "keyChanged(QString)", key);
    return 0;
}

} // namespace detail

} // namespace stroven
