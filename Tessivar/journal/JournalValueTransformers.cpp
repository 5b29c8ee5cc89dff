// The journal interface's value transformers. Interface code names them; each registers itself by its
// class name ("Goup" as the interface names it).

#include "Stroven/foundation/NSString_ext.h"
#include "Tessivar/journal/AppDelegate.h"
#include "Tessivar/journal/JournalEntry.h"
#include "Tessivar/journal/JournalHandle.h"
#include "Tessivar/journal/StatusImages.h"
#include "Tessivar/journal/TagFunctions.h"
#include "platform/controllers/ValueTransformer.h"
#include "platform/documents/ExternalRecords.h"
#include "platform/format/Format.h"
#include "platform/plist/PropertyList.h"
#include "platform/values/Values.h"

#include <QDateTime>
#include <QFileInfo>
#include <QIcon>
#include <QRegularExpression>
#include <QUrl>

#include <algorithm>
#include <optional>

namespace tessivar {
namespace {

using platform::ValueTransformer;

QUrl urlOf(const QVariant& value)
{
    if (value.typeId() == QMetaType::QUrl)
        return value.toUrl();
    const QString text = value.toString();
    return text.startsWith(u'/') ? QUrl::fromLocalFile(text) : QUrl(text);
}

QDateTime dateOf(const QVariant& entry, const char* key)
{
    return platform::valueForKey(entry, QLatin1String(key)).toDateTime();
}

class HasCustomJournalImageTransformer : public ValueTransformer
{
public:
    QVariant transformedValue(const QVariant& value) const override
    {
        if (platform::isNilOrNull(value))
            return {};
        return urlOf(value).path().endsWith(QLatin1String("_mine.png")) ? QVariant(true) : QVariant();
    }
    QMetaType transformedValueType() const override { return QMetaType::fromType<bool>(); }
};

// Whole seconds, as milliseconds.
qint64 wholeSecondsMs(const QDateTime& from, const QDateTime& to)
{
    return (from.msecsTo(to) / 1000) * 1000;
}

class SumObjectArrayTransformer : public ValueTransformer
{
public:
    QVariant transformedValue(const QVariant& value) const override
    {
        const QVariantList entries = value.toList();
        if (platform::isNilOrNull(value) || entries.isEmpty())
            return {};
        qint64 sum = 0;
        for (const QVariant& entry : entries) {
            const QDateTime start = dateOf(entry, "start_date"), end = dateOf(entry, "end_date");
            if (start.isValid() && end.isValid())
                sum += wholeSecondsMs(start, end);
        }
        return sum;
    }
    QMetaType transformedValueType() const override { return QMetaType::fromType<qint64>(); }
};

class SpanObjectArrayTransformer : public ValueTransformer
{
public:
    QVariant transformedValue(const QVariant& value) const override
    {
        const QVariantList entries = value.toList();
        if (platform::isNilOrNull(value) || entries.isEmpty())
            return {};
        QDateTime earliest, latest;
        for (const QVariant& entry : entries) {
            const QDateTime start = dateOf(entry, "start_date"), end = dateOf(entry, "end_date");
            if (start.isValid() && (!earliest.isValid() || start < earliest))
                earliest = start;
            if (end.isValid() && (!latest.isValid() || end > latest))
                latest = end;
        }
        if (!earliest.isValid() || !latest.isValid())
            return {};
        return wholeSecondsMs(earliest, latest);
    }
    QMetaType transformedValueType() const override { return QMetaType::fromType<qint64>(); }
};

class ToggleAutorunTitleTransformer : public ValueTransformer
{
public:
    QVariant transformedValue(const QVariant& value) const override
    {
        return platform::boolValue(value) ? QStringLiteral("Pause") : QStringLiteral("Start");
    }
    QMetaType transformedValueType() const override { return QMetaType::fromType<QString>(); }
};

class ToggleAutorunImageTransformer : public ValueTransformer
{
public:
    QVariant transformedValue(const QVariant& value) const override
    {
        return statusImage(platform::boolValue(value) ? QStringLiteral("pause")
                                                      : QStringLiteral("recording"));
    }
    QMetaType transformedValueType() const override { return QMetaType::fromType<QIcon>(); }
};

class UpdateStatusTransformer : public ValueTransformer
{
public:
    QVariant transformedValue(const QVariant& value) const override
    {
        Q_UNUSED(value)
        if (AppDelegate* delegate = AppDelegate::shared())
            delegate->updateStatus();
        return true;
    }
    QMetaType transformedValueType() const override { return QMetaType::fromType<bool>(); }
};

class CurrentStatTitleTransformer : public ValueTransformer
{
public:
    QVariant transformedValue(const QVariant& value) const override
    {
        if (platform::isNilOrNull(value))
            return QStringLiteral("Switch to a window to record...");
        return platform::format(QStringLiteral("%@'s Frontmost Window:"), {value});
    }
    QMetaType transformedValueType() const override { return QMetaType::fromType<QString>(); }
};

class FirstValueOnlyTransformer : public ValueTransformer
{
public:
    QVariant transformedValue(const QVariant& value) const override
    {
        const QVariantList list = value.toList();
        return platform::isList(value) && list.size() == 1 ? list.first() : QVariant();
    }
};

class GoupJournalEntriesTransformer : public ValueTransformer
{
public:
    QVariant transformedValue(const QVariant& value) const override
    {
        return QVariantList{QVariantMap{{QStringLiteral("app_name"), QStringLiteral("xxx")},
                                        {QStringLiteral("children"), value.toList()}}};
    }
    QMetaType transformedValueType() const override { return QMetaType::fromType<QVariantList>(); }
};

class CurrentTitleTransformer : public ValueTransformer
{
public:
    QVariant transformedValue(const QVariant& value) const override
    {
        QObject* journal = value.value<QObject*>();
        AppDelegate* delegate = AppDelegate::shared();
        JournalHandle* current = delegate ? delegate->currentJournal() : nullptr;
        if (!journal || !current || current->journalObject() != journal)
            return QString();
        return journal->property("autoRecording").toBool() ? QStringLiteral(" \u2014 recording\u2026")
                                                           : QStringLiteral(" \u2014 active");
    }
    QMetaType transformedValueType() const override { return QMetaType::fromType<QString>(); }
};

class CurrentViewTransformer : public ValueTransformer
{
public:
    QVariant transformedValue(const QVariant& value) const override
    {
        if (platform::isNilOrNull(value))
            return QString();
        return QString(QStringLiteral(" \u2014 ") + QFileInfo(urlOf(value).path()).completeBaseName());
    }
    QMetaType transformedValueType() const override { return QMetaType::fromType<QString>(); }
};

class PathToJournalNameTransformer : public ValueTransformer
{
public:
    QVariant transformedValue(const QVariant& value) const override
    {
        const QUrl url = urlOf(value);
        const QString path = url.isLocalFile() ? url.toLocalFile() : url.path();
        if (QFileInfo(path).suffix().compare(QLatin1String("tessievent"), Qt::CaseInsensitive) != 0)
            return QString();
        const QString store =
            platform::plist::read(path).toMap().value(platform::ExternalRecords::storePathKey).toString();
        return QFileInfo(store).completeBaseName();
    }
    QMetaType transformedValueType() const override { return QMetaType::fromType<QString>(); }
};

class IsBookmarkTransformer : public ValueTransformer
{
public:
    QVariant transformedValue(const QVariant& value) const override
    {
        return !platform::isNilOrNull(value) && platform::integerValue(value) == JournalEntry::kHandMadeType
                   ? QVariant(true)
                   : QVariant();
    }
    QMetaType transformedValueType() const override { return QMetaType::fromType<bool>(); }
};

class TagSetterTransformer : public ValueTransformer
{
public:
    QVariant transformedValue(const QVariant& value) const override
    {
        if (platform::isNilOrNull(value))
            return {};
        QStringList words;
        for (const QString& word :
             value.toString().split(QRegularExpression(QStringLiteral("[ \\t\\r\\n]+")), Qt::SkipEmptyParts))
            if (!words.contains(word))
                words.append(word);
        return words;
    }
    bool allowsReverseTransformation() const override { return true; }
    QVariant reverseTransformedValue(const QVariant& value) const override
    {
        if (platform::isNilOrNull(value))
            return {};
        QStringList tags;
        for (const QVariant& tag : value.toList())
            tags.append(tag.toString());
        return makeProperTags(tags).join(u' ');
    }
    QMetaType transformedValueType() const override { return QMetaType::fromType<QStringList>(); }
};

} // namespace
} // namespace tessivar

PLATFORM_VALUE_TRANSFORMER(tessivar::HasCustomJournalImageTransformer, "HasCustomJournalImageTransformer")
PLATFORM_VALUE_TRANSFORMER(tessivar::SumObjectArrayTransformer, "SumObjectArrayTransformer")
PLATFORM_VALUE_TRANSFORMER(tessivar::SpanObjectArrayTransformer, "SpanObjectArrayTransformer")
PLATFORM_VALUE_TRANSFORMER(tessivar::ToggleAutorunTitleTransformer, "ToggleAutorunTitleTransformer")
PLATFORM_VALUE_TRANSFORMER(tessivar::ToggleAutorunImageTransformer, "ToggleAutorunImageTransformer")
PLATFORM_VALUE_TRANSFORMER(tessivar::UpdateStatusTransformer, "UpdateStatusTransformer")
PLATFORM_VALUE_TRANSFORMER(tessivar::CurrentStatTitleTransformer, "CurrentStatTitleTransformer")
PLATFORM_VALUE_TRANSFORMER(tessivar::FirstValueOnlyTransformer, "FirstValueOnlyTransformer")
PLATFORM_VALUE_TRANSFORMER(tessivar::GoupJournalEntriesTransformer, "GoupJournalEntriesTransformer")
PLATFORM_VALUE_TRANSFORMER(tessivar::CurrentTitleTransformer, "CurrentTitleTransformer")
PLATFORM_VALUE_TRANSFORMER(tessivar::CurrentViewTransformer, "CurrentViewTransformer")
PLATFORM_VALUE_TRANSFORMER(tessivar::PathToJournalNameTransformer, "PathToJournalNameTransformer")
PLATFORM_VALUE_TRANSFORMER(tessivar::IsBookmarkTransformer, "IsBookmarkTransformer")
PLATFORM_VALUE_TRANSFORMER(tessivar::TagSetterTransformer, "TagSetterTransformer")
