#include "Stroven/foundation/MYGlobalContext.h"

#include "Stroven/foundation/GlobalEnv.h"

#include <QPointer>

namespace stroven {

namespace {

// Main thread only.
MYContextDictionary* g_content = nullptr; // never freed
QPointer<MYGlobalContext> g_instance;

} // namespace

MYGlobalContext::MYGlobalContext(QObject* parent) : ObjectController(parent) {}

MYGlobalContext* MYGlobalContext::sharedInstance()
{
    return g_instance.data();
}

MYContextDictionary* MYGlobalContext::sharedContent()
{
    return g_content;
}

void MYGlobalContext::awakeFromNib()
{
    g_instance = this;
    prepareContent();
}

void MYGlobalContext::prepareContent()
{
    if (!g_content) {
        auto* content = new MYContextDictionary;
        content->addEntriesFromDictionary(GlobalEnv::instance());
        content->addEntriesFromDictionary(m_defaults);
        g_content = content;
    }
    if (contentDictionary() != g_content)
        setContent(QVariant::fromValue<QObject*>(g_content));
}

MYContextDictionary* MYGlobalContext::contentDictionary() const
{
    return dynamic_cast<MYContextDictionary*>(platform::keyValueObject(content()));
}

QVariant MYGlobalContext::get(const QString& key) const
{
    MYContextDictionary* d = contentDictionary();
    return d ? d->valueForKey(key) : QVariant();
}

void MYGlobalContext::setTo(const QString& key, const QVariant& value)
{
    if (MYContextDictionary* d = contentDictionary())
        d->setValueForKey(key, value);
}

} // namespace stroven
