#include "Stroven/foundation/MYNameValuePair.h"

namespace stroven {

MYNameValuePair::MYNameValuePair(const QVariant& name, const QVariant& value, QObject* parent)
    : QObject(parent), m_name(name), m_value(value)
{
}

MYNameValuePair* MYNameValuePair::pairNameWithValue(const QVariant& name, const QVariant& value,
                                                    QObject* parent)
{
    return new MYNameValuePair(name, value, parent);
}

QVariant MYNameValuePair::name() const
{
    QMutexLocker lock(&m_mutex);
    return m_name;
}

void MYNameValuePair::setName(const QVariant& name)
{
    {
        QMutexLocker lock(&m_mutex);
        m_name = name;
    }
    emit keyChanged(QStringLiteral("name"));
}

QVariant MYNameValuePair::value() const
{
    QMutexLocker lock(&m_mutex);
    return m_value;
}

void MYNameValuePair::setValue(const QVariant& value)
{
    {
        QMutexLocker lock(&m_mutex);
        m_value = value;
    }
    emit keyChanged(QStringLiteral("value"));
}

QVariant MYNameValuePair::valueForKey(const QString& key) const
{
    if (key == QStringLiteral("name"))
        return name();
    if (key == QStringLiteral("value"))
        return value();
    return {};
}

bool MYNameValuePair::setValueForKey(const QString& key, const QVariant& value)
{
    if (key == QStringLiteral("name"))
        setName(value);
    else if (key == QStringLiteral("value"))
        setValue(value);
    else
        return false;
    return true;
}

} // namespace stroven
