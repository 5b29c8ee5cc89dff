#include "Tessivar/journal/JournalWindows.h"

#include "Tessivar/journal/JournalDocumentStore.h"
#include "Tessivar/journal/JournalHandle.h"
#include "Tessivar/window/JournalDocument.h"
#include "platform/documents/WindowController.h"
#include "platform/events/MethodInvoker.h"

#include <QMetaMethod>

namespace tessivar {

namespace {

QList<platform::WindowController*> controllersOf(JournalHandle* journal)
{
    if (auto* document = journal ? qobject_cast<platform::Document*>(journal->journalObject()) : nullptr)
        return document->windowControllers();
    return {};
}

QVariant call(QObject* target, QByteArrayView name, const QVariantList& args = {})
{
    QVariant result;
    if (target && platform::findMethod(target, name).isValid())
        (void)platform::invokeMethod(target, name, args, &result);
    return result;
}

QUrl viewConfigURLOf(platform::WindowController* controller)
{
    const QVariant v = call(controller, "viewConfigURL");
    return v.isValid() ? v.toUrl() : controller->property("viewConfigURL").toUrl();
}

platform::WindowController* mainController(JournalHandle* journal)
{
    for (platform::WindowController* c : controllersOf(journal))
        if (viewConfigURLOf(c).isEmpty())
            return c;
    return nullptr;
}

void bringForward(platform::WindowController* c)
{
    c->showWindow();
    if (QWidget* w = c->window()) {
        w->raise();
        w->activateWindow();
    }
}

} // namespace

JournalWindows::~JournalWindows() = default;

bool JournalWindows::openViewFile(const QString& path)
{
    return tessivar::openViewFile(path);
}

bool JournalWindows::bringViewWindowForward(JournalHandle* journal, const QUrl& viewConfigURL)
{
    for (platform::WindowController* c : controllersOf(journal)) {
        if (viewConfigURLOf(c) == viewConfigURL) {
            bringForward(c);
            return true;
        }
    }
    return false;
}

bool JournalWindows::bringMainWindowForward(JournalHandle* journal)
{
    platform::WindowController* c = mainController(journal);
    if (c)
        bringForward(c);
    return c != nullptr;
}

void JournalWindows::addNewWindowWithViewID(JournalHandle* journal, const QUrl& viewConfigURL, const QString& viewID)
{
    if (auto* store = journal ? qobject_cast<JournalDocumentStore*>(journal->journalObject()) : nullptr) {
        if (platform::WindowController* c = store->addNewWindowWithViewID(viewConfigURL, viewID))
            bringForward(c);
    }
}

bool JournalWindows::revealRecordID(JournalHandle* journal, const QString& recid)
{
    return call(mainController(journal), "revealRecordID", {recid}).toBool();
}

bool JournalWindows::inspectRecordID(JournalHandle* journal, const QString& recid)
{
    return call(mainController(journal), "inspectRecordID", {recid}).toBool();
}

void JournalWindows::searchString(JournalHandle* journal, const QString& text)
{
    (void)call(mainController(journal), "searchString", {text});
}

} // namespace tessivar
