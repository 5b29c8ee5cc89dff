#include "Tessivar/journal/JournalHooks.h"

#include "Stroven/services/MYApplicationDelegate.h"

#include <QCoreApplication>
#include <QPointer>

namespace tessivar {

namespace {

QPointer<QObject>& eventSender()
{
    static QPointer<QObject> sender;
    return sender;
}

std::function<QStringList()>& selectedTagsProvider()
{
    static std::function<QStringList()> provider;
    return provider;
}

std::function<double()>& rowHeightProvider()
{
    static std::function<double()> provider;
    return provider;
}

} // namespace

QObject* journalEventSender()
{
    if (QObject* sender = eventSender())
        return sender;
    if (QObject* delegate = stroven::MYApplicationDelegate::applicationDelegate())
        return delegate;
    return QCoreApplication::instance();
}

void setJournalEventSender(QObject* sender)
{
    eventSender() = sender;
}

QStringList selectedTagNames()
{
    return selectedTagsProvider() ? selectedTagsProvider()() : QStringList();
}

void setSelectedTagNamesProvider(std::function<QStringList()> provider)
{
    selectedTagsProvider() = std::move(provider);
}

double currentTableRowHeight()
{
    return rowHeightProvider() ? rowHeightProvider()() : -1.0;
}

void setCurrentTableRowHeightProvider(std::function<double()> provider)
{
    rowHeightProvider() = std::move(provider);
}

} // namespace tessivar
