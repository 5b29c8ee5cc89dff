#include "Tessivar/journal/UpdateChecker.h"

#include "platform/bundle/Bundle.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/notifications/DesktopNotifications.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QPointer>
#include <QProcess>
#include <QVersionNumber>

Q_LOGGING_CATEGORY(lcUpdates, "tessivar.updates", QtInfoMsg)

namespace tessivar {

namespace {

const QString kStampKey = QStringLiteral("app_tm_seed");
const QString kEnabledKey = QStringLiteral("check_for_updates");
const QString kEndpointKey = QStringLiteral("update_feed_endpoint");

// curl with an argument list: only web schemes, a time limit, and at most 64 KiB kept.
void fetchOverHttp(const QUrl& url, UpdateChecker::Reply reply)
{
    auto* curl = new QProcess(QCoreApplication::instance());
    QObject::connect(curl, &QProcess::finished, curl, [curl, reply](int code, QProcess::ExitStatus status) {
        curl->deleteLater();
        if (status != QProcess::NormalExit || code != 0)
            reply({}, QString(QStringLiteral("the update feed did not answer: ") +
                              QString::fromUtf8(curl->readAllStandardError()).trimmed()));
        else
            reply(curl->readAllStandardOutput().left(64 * 1024), QString());
    });
    QObject::connect(curl, &QProcess::errorOccurred, curl, [curl, reply](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;
        curl->deleteLater();
        reply({}, QStringLiteral("curl is not installed"));
    });
    curl->start(QStringLiteral("curl"), {QStringLiteral("--silent"), QStringLiteral("--show-error"),
                                         QStringLiteral("--fail"), QStringLiteral("--location"),
                                         QStringLiteral("--proto"), QStringLiteral("=https,http"),
                                         QStringLiteral("--max-time"), QStringLiteral("30"),
                                         QStringLiteral("--"), url.toString(QUrl::FullyEncoded)});
}

} // namespace

UpdateChecker::UpdateChecker(QObject* parent) : QObject(parent), m_feedURL(defaultFeedURL()), m_fetch(fetchOverHttp)
{
}

QString UpdateChecker::installationStamp()
{
    platform::UserDefaults& defaults = platform::UserDefaults::standard();
    QString stamp = defaults.stringForKey(kStampKey);
    if (stamp.isEmpty()) {
        stamp = QString::number(QDateTime::currentSecsSinceEpoch(), 16).toUpper();
        defaults.setObjectForKey(stamp, kStampKey);
    }
    return stamp;
}

QUrl UpdateChecker::defaultFeedURL()
{
    QString endpoint = platform::UserDefaults::standard().stringForKey(kEndpointKey);
    while (endpoint.endsWith(QLatin1Char('/')))
        endpoint.chop(1);
    if (endpoint.isEmpty())
        return QUrl();
    QUrl url(QString(endpoint + QStringLiteral("/tessivar")));
    url.setQuery(QString(QStringLiteral("t=") + installationStamp()));
    return url;
}

bool UpdateChecker::automaticallyChecksForUpdates()
{
    return platform::UserDefaults::standard().boolForKey(kEnabledKey);
}

void UpdateChecker::setAutomaticallyChecksForUpdates(bool on)
{
    platform::UserDefaults::standard().setBoolForKey(on, kEnabledKey);
}

bool UpdateChecker::checkForUpdatesInBackground()
{
    if (!automaticallyChecksForUpdates())
        return false;
    ask();
    return true;
}

void UpdateChecker::checkForUpdates(QObject* sender)
{
    Q_UNUSED(sender);
    ask();
}

void UpdateChecker::ask()
{
    // Only a web address: the endpoint is a setting, and a file or other scheme is no feed.
    if (!m_feedURL.isValid() || (m_feedURL.scheme() != QLatin1String("https") && m_feedURL.scheme() != QLatin1String("http"))) {
        answer({}, QStringLiteral("no update feed"));
        return;
    }
    if (!m_fetch) {
        answer({}, QStringLiteral("no way to reach the update feed"));
        return;
    }
    QPointer<UpdateChecker> self(this);
    m_fetch(m_feedURL, [self](const QByteArray& body, const QString& error) {
        if (self)
            self->answer(body, error);
    });
}

void UpdateChecker::answer(const QByteArray& body, const QString& error)
{
    if (!error.isEmpty()) {
        qCInfo(lcUpdates).noquote() << "update check:" << error;
        emit checkFinished(error);
        return;
    }
    const QJsonObject feed = QJsonDocument::fromJson(body).object();
    const QString version = feed.value(QStringLiteral("version")).toString().trimmed();
    const QUrl page(feed.value(QStringLiteral("url")).toString(), QUrl::StrictMode);
    if (version.isEmpty()) {
        emit checkFinished(QStringLiteral("the update feed names no version"));
        return;
    }
    const QString ours = platform::Bundle::main().infoDictionary().value(QStringLiteral("CFBundleShortVersionString")).toString();
    if (isOlderVersion(ours, version)) {
        emit updateAvailable(version, page);
        platform::DesktopNotification note;
        note.kind = QStringLiteral("UpdateAvailable");
        note.title = QStringLiteral("A new version of Tessivar is available");
        note.body = page.isValid() ? QString(version + QStringLiteral(" — ") + page.toString()) : version;
        platform::DesktopNotifications::instance().post(note);
    }
    emit checkFinished(QString());
}

bool UpdateChecker::isOlderVersion(const QString& a, const QString& b)
{
    return QVersionNumber::compare(QVersionNumber::fromString(a), QVersionNumber::fromString(b)) < 0;
}

} // namespace tessivar
