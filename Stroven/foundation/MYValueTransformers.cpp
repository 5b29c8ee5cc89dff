// The framework's generic value transformers. Interface code names them; each registers itself by its
// class name, so nothing refers to the classes themselves.

#include "Stroven/foundation/MYDurationFormatter.h"
#include "Stroven/foundation/MyArray.h"
#include "Stroven/foundation/NSString_ext_expand.h"
#include "Stroven/foundation/mymacros.h"
#include "Stroven/interface/NSColor_ext.h"
#include "platform/controllers/ValueTransformer.h"
#include "platform/format/Format.h"
#include "platform/values/Values.h"

#include <QColor>
#include <QLoggingCategory>
#include <QUrl>

#include <unicode/decimfmt.h>
#include <unicode/numfmt.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <memory>

namespace {
Q_LOGGING_CATEGORY(lcTransformers, "stroven.transformers", QtInfoMsg)
}

namespace stroven {

QString MYDurationFormatter::stringForObjectValue(const QVariant& value) const
{
    return platform::format(QStringLiteral("var %@ %i"), {value, platform::integerValue(value)});
}

namespace {

using platform::ValueTransformer;

bool isNil(const QVariant& v)
{
    return platform::isNilOrNull(v);
}

class MYInspectorTransformer : public ValueTransformer
{
public:
    QVariant transformedValue(const QVariant& value) const override
    {
        qCDebug(lcTransformers).noquote()
            << platform::format(QStringLiteral("transformedValue: %@"), {value});
        return value;
    }
    bool allowsReverseTransformation() const override { return true; }
    QVariant reverseTransformedValue(const QVariant& value) const override
    {
        qCDebug(lcTransformers).noquote()
            << platform::format(QStringLiteral("reverseTransformedValue: %@"), {value});
        return value;
    }
};

// A decimal format of the user's locale as a number formatter in its default settings has it: no
// grouping and no fraction digits written, half-even rounding.
std::unique_ptr<icu::DecimalFormat> numberFormat()
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::NumberFormat> fmt(
        icu::NumberFormat::createInstance(icu::Locale::getDefault(), status));
    auto* decimal = dynamic_cast<icu::DecimalFormat*>(fmt.get());
    if (U_FAILURE(status) || !decimal)
        return nullptr;
    fmt.release();
    std::unique_ptr<icu::DecimalFormat> out(decimal);
    out->setGroupingUsed(false);
    out->setMaximumFractionDigits(0);
    out->setRoundingMode(icu::DecimalFormat::kRoundHalfEven);
    return out;
}

class MYStringToNSNumberTransformer : public ValueTransformer
{
public:
    QVariant transformedValue(const QVariant& value) const override
    {
        if (isNil(value))
            return {};
        auto fmt = numberFormat();
        if (!fmt)
            return {};
        const QString text = value.toString();
        const icu::UnicodeString source(reinterpret_cast<const char16_t*>(text.utf16()),
                                        int32_t(text.size()));
        icu::Formattable result;
        icu::ParsePosition position(0);
        fmt->parse(source, result, position);
        if (position.getErrorIndex() >= 0 || position.getIndex() != source.length() || source.isEmpty())
            return {};
        UErrorCode status = U_ZERO_ERROR;
        const double d = result.getDouble(status);
        if (U_FAILURE(status))
            return {};
        if (result.getType() == icu::Formattable::kLong || result.getType() == icu::Formattable::kInt64)
            return qint64(result.getInt64(status));
        return d;
    }
    bool allowsReverseTransformation() const override { return true; }
    QVariant reverseTransformedValue(const QVariant& value) const override
    {
        if (isNil(value))
            return {};
        auto fmt = numberFormat();
        if (!fmt)
            return {};
        icu::UnicodeString out;
        fmt->format(platform::doubleValue(value), out);
        return QString::fromUtf16(reinterpret_cast<const char16_t*>(out.getBuffer()), out.length());
    }
    QMetaType transformedValueType() const override { return QMetaType::fromType<double>(); }
};

class MYStringListToNSArrayTransformer : public ValueTransformer
{
public:
    QVariant transformedValue(const QVariant& value) const override
    {
        if (str_isNullOrEmpty(value))
            return {};
        QVariantList out;
        for (const QString& piece : value.toString().split(u','))
            out.append(piece);
        return out;
    }
    bool allowsReverseTransformation() const override { return true; }
    QVariant reverseTransformedValue(const QVariant& value) const override
    {
        if (isNil(value))
            return {};
        QStringList pieces;
        for (const QVariant& element : value.toList())
            pieces.append(platform::description(element));
        return pieces.join(u',');
    }
    QMetaType transformedValueType() const override { return QMetaType::fromType<QVariantList>(); }
};

class NSBoolToNSNumberTransformer : public ValueTransformer
{
public:
    QVariant transformedValue(const QVariant& value) const override
    {
        const bool on = platform::boolValue(value);
        return qint64(on ? 1 : 0);
    }
    QMetaType transformedValueType() const override { return QMetaType::fromType<qint64>(); }
};

class MYStringToNSColorTransformer : public ValueTransformer
{
public:
    QVariant transformedValue(const QVariant& value) const override
    {
        if (isNil(value))
            return {};
        return NSColor_ext::colorWithHexString(value.toString());
    }
    bool allowsReverseTransformation() const override { return true; }
    QVariant reverseTransformedValue(const QVariant& value) const override
    {
        if (isNil(value))
            return {};
        return NSColor_ext::hexString(value.value<QColor>());
    }
    QMetaType transformedValueType() const override { return QMetaType::fromType<QColor>(); }
};

class MYStringToNSURLTransformer : public ValueTransformer
{
public:
    QVariant transformedValue(const QVariant& value) const override
    {
        if (isNil(value))
            return {};
        const QString text = value.toString();
        if (text.startsWith(u'/'))
            return QUrl::fromLocalFile(NSString_ext::stringByExpandingEnv(text));
        const QUrl url(text, QUrl::StrictMode);
        if (!url.isValid() || url.scheme().isEmpty())
            return {};
        return url;
    }
    bool allowsReverseTransformation() const override { return true; }
    QVariant reverseTransformedValue(const QVariant& value) const override
    {
        if (isNil(value))
            return {};
        return value.toUrl().path();
    }
    QMetaType transformedValueType() const override { return QMetaType::fromType<QUrl>(); }
};

class MYUniqueArrayTransformer : public ValueTransformer
{
public:
    QVariant transformedValue(const QVariant& value) const override
    {
        if (isNil(value))
            return {};
        return MyArray::arrayWithUniqueValues(value.toList());
    }
    QMetaType transformedValueType() const override { return QMetaType::fromType<QVariantList>(); }
};

class MYNonEmptyArrayTransformer : public ValueTransformer
{
public:
    QVariant transformedValue(const QVariant& value) const override
    {
        if (isNil(value) || value.toList().isEmpty())
            return {};
        return value;
    }
    QMetaType transformedValueType() const override { return QMetaType::fromType<QVariantList>(); }
};

QVariantList sorted(const QVariant& value)
{
    QVariantList list = value.toList();
    std::stable_sort(list.begin(), list.end(),
                     [](const QVariant& a, const QVariant& b) { return platform::compare(a, b) < 0; });
    return list;
}

class MYFirstObjectArrayTransformer : public ValueTransformer
{
public:
    QVariant transformedValue(const QVariant& value) const override
    {
        if (isNil(value) || value.toList().isEmpty())
            return {};
        return sorted(value).first();
    }
    QMetaType transformedValueType() const override { return QMetaType::fromType<QVariantList>(); }
};

class MYLastObjectArrayTransformer : public ValueTransformer
{
public:
    QVariant transformedValue(const QVariant& value) const override
    {
        if (isNil(value) || value.toList().isEmpty())
            return {};
        return sorted(value).last();
    }
    QMetaType transformedValueType() const override { return QMetaType::fromType<QVariantList>(); }
};

class MYIsNotEmtyObjectTransformer : public ValueTransformer
{
public:
    QVariant transformedValue(const QVariant& value) const override
    {
        if (isNil(value))
            return false;
        if (!platform::isList(value))
            return true;
        return !value.toList().isEmpty();
    }
    QMetaType transformedValueType() const override { return QMetaType::fromType<QVariantList>(); }
};

class MYIsSingleObjectTransformer : public ValueTransformer
{
public:
    QVariant transformedValue(const QVariant& value) const override
    {
        if (isNil(value))
            return {};
        if (!platform::isList(value) || value.toList().size() == 1)
            return true;
        return {};
    }
    QMetaType transformedValueType() const override { return QMetaType::fromType<QVariantList>(); }
};

} // namespace
} // namespace stroven

PLATFORM_VALUE_TRANSFORMER(stroven::MYInspectorTransformer, "MYInspectorTransformer")
PLATFORM_VALUE_TRANSFORMER(stroven::MYStringToNSNumberTransformer, "MYStringToNSNumberTransformer")
PLATFORM_VALUE_TRANSFORMER(stroven::MYStringListToNSArrayTransformer, "MYStringListToNSArrayTransformer")
PLATFORM_VALUE_TRANSFORMER(stroven::NSBoolToNSNumberTransformer, "NSBoolToNSNumberTransformer")
PLATFORM_VALUE_TRANSFORMER(stroven::MYStringToNSColorTransformer, "MYStringToNSColorTransformer")
PLATFORM_VALUE_TRANSFORMER(stroven::MYStringToNSURLTransformer, "MYStringToNSURLTransformer")
PLATFORM_VALUE_TRANSFORMER(stroven::MYUniqueArrayTransformer, "MYUniqueArrayTransformer")
PLATFORM_VALUE_TRANSFORMER(stroven::MYNonEmptyArrayTransformer, "MYNonEmptyArrayTransformer")
PLATFORM_VALUE_TRANSFORMER(stroven::MYFirstObjectArrayTransformer, "MYFirstObjectArrayTransformer")
PLATFORM_VALUE_TRANSFORMER(stroven::MYLastObjectArrayTransformer, "MYLastObjectArrayTransformer")
PLATFORM_VALUE_TRANSFORMER(stroven::MYIsNotEmtyObjectTransformer, "MYIsNotEmtyObjectTransformer")
PLATFORM_VALUE_TRANSFORMER(stroven::MYIsSingleObjectTransformer, "MYIsSingleObjectTransformer")
