#pragma once
// Formatters turn a cell's value into the text it shows and, for editable cells, read typed text back.
// FormatterItemDelegate shows a column through one; a formatter that accepts no typing makes the
// column read-only.

#include <QString>
#include <QStyledItemDelegate>
#include <QVariant>

#include <memory>
#include <optional>

namespace platform {

class Formatter
{
public:
    virtual ~Formatter() = default;

    virtual QString stringForObjectValue(const QVariant& value) const = 0;
    // Rich text for the value; nil: the plain string is used.
    virtual std::optional<QString>
    attributedStringForObjectValueWithDefaultAttributes(const QVariant& value) const
    {
        Q_UNUSED(value)
        return std::nullopt;
    }
    // The text an editor starts with; nil: the plain string.
    virtual std::optional<QString> editingStringForObjectValue(const QVariant& value) const
    {
        Q_UNUSED(value)
        return std::nullopt;
    }
    // Reads typed text back; false when it cannot (error, when given, says why).
    virtual bool getObjectValueForStringErrorDescription(QVariant* value, const QString& text,
                                                         QString* error) const
    {
        Q_UNUSED(value)
        Q_UNUSED(text)
        Q_UNUSED(error)
        return false;
    }
    // Whether a partial edit may stand.
    virtual bool isPartialStringValidProposedSelectedRangeOriginalStringOriginalSelectedRangeErrorDescription(
        const QString& partial, const QString& original, QString* error) const
    {
        Q_UNUSED(partial)
        Q_UNUSED(original)
        Q_UNUSED(error)
        return false;
    }
};

class FormatterItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    FormatterItemDelegate(std::shared_ptr<const Formatter> formatter, QObject* parent = nullptr)
        : QStyledItemDelegate(parent), m_formatter(std::move(formatter))
    {
    }

    QString displayText(const QVariant& value, const QLocale& locale) const override
    {
        Q_UNUSED(locale)
        return m_formatter ? m_formatter->stringForObjectValue(value) : QString();
    }
    // No editor when the formatter reads nothing back.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override
    {
        QVariant probe;
        if (!m_formatter || !m_formatter->getObjectValueForStringErrorDescription(&probe, QString(), nullptr))
            return nullptr;
        return QStyledItemDelegate::createEditor(parent, option, index);
    }

private:
    std::shared_ptr<const Formatter> m_formatter;
};

} // namespace platform
