#include "Stroven/foundation/GlobalEnv.h"

#include "platform/plist/PropertyList.h"

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>

using namespace stroven;

namespace {

QString env(const char* name)
{
    return QString::fromLocal8Bit(qgetenv(name));
}

QString dataHome()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

QString cacheHome()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
}

} // namespace

TEST(GlobalEnv, TableDescribesTheStagedBundleAndTheXdgFolders)
{
    const QString root = QDir::cleanPath(env("TESSIVAR_BUNDLE_ROOT"));
    ASSERT_FALSE(root.isEmpty());
    const QVariantMap t = GlobalEnv::instance();
    const QString resources = root + QStringLiteral("/share/tessivar");
    EXPECT_EQ(t.value(QStringLiteral("APP_PATH")).toString(), root);
    EXPECT_EQ(t.value(QStringLiteral("APP_RESOURCES")).toString(), resources);
    EXPECT_EQ(t.value(QStringLiteral("APP_CONTENTS")).toString(), resources);
    EXPECT_TRUE(QFileInfo::exists(t.value(QStringLiteral("APP_CONTENTS")).toString() +
                                  QStringLiteral("/Info.plist")));
    EXPECT_EQ(t.value(QStringLiteral("APP_PLUGINS")).toString(), resources + QStringLiteral("/PlugIns"));
    EXPECT_EQ(t.value(QStringLiteral("APP_NAME")).toString(), QStringLiteral("Tessivar"));
    const QString support = dataHome() + QStringLiteral("/Tessivar");
    EXPECT_TRUE(support.startsWith(env("HOME")));
    EXPECT_EQ(t.value(QStringLiteral("APP_SUPPORT")).toString(), support);
    EXPECT_EQ(t.value(QStringLiteral("APP_SUPPORT_PLUGINS")).toString(),
              support + QStringLiteral("/PlugIns"));
    EXPECT_EQ(t.value(QStringLiteral("APP_CACHES")).toString(), cacheHome() + QStringLiteral("/Tessivar"));
    EXPECT_EQ(t.value(QStringLiteral("APP_METADATA")).toString(),
              cacheHome() + QStringLiteral("/Metadata/Tessivar"));
    EXPECT_EQ(t.value(QStringLiteral("APP_COREDATA")).toString(),
              cacheHome() + QStringLiteral("/Metadata/CoreData/Tessivar"));
}

TEST(GlobalEnv, InfoPlistEntriesOverrideTheBundleRowsButNotTheFolders)
{
    // Each test runs in its own process, so the main bundle can still be pointed elsewhere here.
    QTemporaryDir bundle;
    ASSERT_TRUE(bundle.isValid());
    ASSERT_TRUE(QDir().mkpath(bundle.path() + QStringLiteral("/share/tessivar")));
    const QVariantMap custom{{QStringLiteral("APP_NAME"), QStringLiteral("Renamed")},
                             {QStringLiteral("APP_SUPPORT"), QStringLiteral("/nowhere")},
                             {QStringLiteral("site.home"), QStringLiteral("${APP_PATH}/x")},
                             {QStringLiteral("COUNT"), 3}};
    const QVariantMap info{{QStringLiteral("CFBundleName"), QStringLiteral("Probe")},
                           {QStringLiteral("MYGlobalEnv"), custom}};
    ASSERT_TRUE(platform::plist::write(info, bundle.path() + QStringLiteral("/share/tessivar/Info.plist")));
    setenv("TESSIVAR_BUNDLE_ROOT", bundle.path().toLocal8Bit().constData(), 1);

    const QVariantMap t = GlobalEnv::instance();
    EXPECT_EQ(t.value(QStringLiteral("APP_NAME")).toString(), QStringLiteral("Renamed"));
    EXPECT_EQ(t.value(QStringLiteral("APP_SUPPORT")).toString(), dataHome() + QStringLiteral("/Probe"));
    EXPECT_EQ(t.value(QStringLiteral("APP_CACHES")).toString(), cacheHome() + QStringLiteral("/Probe"));
    // A dotted key is stored as a nested path; values stay unexpanded.
    EXPECT_FALSE(t.contains(QStringLiteral("site.home")));
    EXPECT_EQ(t.value(QStringLiteral("site")).toMap().value(QStringLiteral("home")).toString(),
              QStringLiteral("${APP_PATH}/x"));
    EXPECT_EQ(f(QStringLiteral("/n/${COUNT}")), QStringLiteral("/n/3"));
}

TEST(GlobalEnv, GetEnvAsksTheTableThenTheProcessEnvironment)
{
    setenv("APP_NAME", "from-process", 1);
    setenv("TESSIVAR_PROBE", "caf\xc3\xa9", 1);
    EXPECT_EQ(get_env(QStringLiteral("APP_NAME")).toString(), QStringLiteral("Tessivar"));
    EXPECT_EQ(get_env(QStringLiteral("TESSIVAR_PROBE")).toString(), QString::fromUtf8("caf\xc3\xa9"));
    EXPECT_FALSE(get_env(QStringLiteral("TESSIVAR_NOT_SET")).isValid());
    EXPECT_FALSE(get_env(QString()).isValid());
}

TEST(GlobalEnv, SetValueStoresFlatKeysAndNilRemoves)
{
    GlobalEnv::setValue(QStringLiteral("CURRENT_DOCUMENT_ID"), QStringLiteral("doc-1"));
    GlobalEnv::setValue(QStringLiteral("a.b"), QStringLiteral("flat"));
    EXPECT_EQ(get_env(QStringLiteral("CURRENT_DOCUMENT_ID")).toString(), QStringLiteral("doc-1"));
    EXPECT_EQ(GlobalEnv::instance().value(QStringLiteral("a.b")).toString(), QStringLiteral("flat"));
    const QVariantMap before = GlobalEnv::instance();
    GlobalEnv::setValue(QStringLiteral("CURRENT_DOCUMENT_ID"), QVariant());
    EXPECT_FALSE(get_env(QStringLiteral("CURRENT_DOCUMENT_ID")).isValid());
    // Readers hold copies: a later write does not reach them.
    EXPECT_EQ(before.value(QStringLiteral("CURRENT_DOCUMENT_ID")).toString(), QStringLiteral("doc-1"));
}

TEST(GlobalEnv, ReadsOnOtherThreadsSeeWholeValuesWhileTheMainThreadWrites)
{
    std::atomic<bool> stop{false};
    std::atomic<int> bad{0};
    auto reader = [&] {
        while (!stop.load()) {
            const QString p = f(QStringLiteral("/docs/${CURRENT_DOCUMENT_ID}"));
            if (p != QStringLiteral("/docs/") && !p.startsWith(QStringLiteral("/docs/id-")))
                ++bad;
            (void)GlobalEnv::instance().value(QStringLiteral("CURRENT_DOCUMENT_ID"));
        }
    };
    QThread* a = QThread::create(reader);
    QThread* b = QThread::create(reader);
    a->start();
    b->start();
    for (int i = 0; i < 3000; ++i)
        GlobalEnv::setValue(QStringLiteral("CURRENT_DOCUMENT_ID"),
                            i % 3 ? QVariant(QStringLiteral("id-%1").arg(i)) : QVariant());
    stop = true;
    a->wait();
    b->wait();
    delete a;
    delete b;
    EXPECT_EQ(bad.load(), 0);
}

struct PathCase
{
    const char* label;
    QVariant object;
    QVariantList args;
    QString expected; // null: f answers nil
};

TEST(GlobalEnv, PathNormaliserTable)
{
    const QString home = env("HOME");
    const QVariant nil;
    GlobalEnv::setValue(QStringLiteral("PERCENT"), QStringLiteral("50%d"));
    const QList<PathCase> cases = {
        {"nil", nil, {}, QString()},
        {"null object", QVariant::fromValue(nullptr), {}, QString()},
        {"empty", QString(QStringLiteral("")), {}, QString()},
        {"blanks", QStringLiteral(" \t\r\n "), {}, QString()},
        {"plain", QStringLiteral("/tmp/x"), {}, QStringLiteral("/tmp/x")},
        {"number by description", 42, {}, QStringLiteral("42")},
        {"bundle name", QStringLiteral("${APP_NAME}.log"), {}, QStringLiteral("Tessivar.log")},
        {"process HOME", QStringLiteral("${HOME}/x"), {}, home + QStringLiteral("/x")},
        {"undefined", QStringLiteral("${NOT_DEFINED}/x"), {}, QStringLiteral("/x")},
        {"format with a", QStringLiteral("%@/x"), {QStringLiteral("a")}, QStringLiteral("a/x")},
        {"first argument nil: unformatted",
         QStringLiteral("%@/100%"),
         {nil, QStringLiteral("a")},
         QStringLiteral("%@/100%")},
        {"no arguments: % kept", QStringLiteral("/100%d"), {}, QStringLiteral("/100%d")},
        {"formatted and expanded",
         QStringLiteral("${APP_NAME}/%@"),
         {QStringLiteral("v")},
         QStringLiteral("Tessivar/v")},
        {"arguments are not expanded",
         QStringLiteral("/x/%@"),
         {QStringLiteral("${APP_NAME}")},
         QStringLiteral("/x/${APP_NAME}")},
        {"escaped reference with arguments",
         QStringLiteral("/\\${APP_NAME}/%d"),
         {7},
         QStringLiteral("/${APP_NAME}/7")},
        {"inserted % is not a format",
         QStringLiteral("/${PERCENT}/%@"),
         {QStringLiteral("a")},
         QStringLiteral("/50%d/a")},
        {"tilde", QStringLiteral("~/Docs"), {}, home + QStringLiteral("/Docs")},
        {"tilde alone", QStringLiteral("~"), {}, home},
        {"tilde user", QStringLiteral("~root/x"), {}, QStringLiteral("/root/x")},
        {"unknown user stays",
         QStringLiteral("~no_such_user_zq/x"),
         {},
         QStringLiteral("~no_such_user_zq/x")},
        {"tilde inside stays", QStringLiteral("/a/~/b"), {}, QStringLiteral("/a/~/b")},
        {"localhost file text", QStringLiteral("file://localhost/tmp/a%20b"), {}, QStringLiteral("/tmp/a b")},
        {"file text not formatted",
         QStringLiteral("file:///tmp/%25@"),
         {QStringLiteral("z")},
         QStringLiteral("/tmp/%@")},
        {"file text that does not parse", QStringLiteral("file:///tmp/a b"), {}, QString()},
        {"URL object: path as is",
         QUrl::fromLocalFile(QStringLiteral("/t/~/${APP_NAME}")),
         {},
         QStringLiteral("/t/~/${APP_NAME}")},
        {"web URL object", QUrl(QStringLiteral("https://h.example/a%20b")), {}, QStringLiteral("/a b")},
    };
    for (const PathCase& c : cases) {
        const QString got = f(c.object, c.args);
        EXPECT_EQ(got, c.expected) << c.label;
        EXPECT_EQ(got.isNull(), c.expected.isNull()) << c.label;
    }
}

struct UrlCase
{
    const char* label;
    QVariant object;
    QVariantList args;
    QUrl expected; // invalid: u answers nil
};

TEST(GlobalEnv, UrlNormaliserTable)
{
    const QString home = env("HOME");
    const QUrl web(QStringLiteral("https://example.org/a?b=c"));
    const QList<UrlCase> cases = {
        {"nil", QVariant(), {}, QUrl()},
        {"null object", QVariant::fromValue(nullptr), {}, QUrl()},
        {"blank", QStringLiteral("  "), {}, QUrl()},
        {"URL object unchanged", web, {}, web},
        {"web text", QStringLiteral("https://example.org/a?b=c"), {}, web},
        {"formatted web text", QStringLiteral("https://%@/a?b=c"), {QStringLiteral("example.org")}, web},
        {"arguments are not expanded",
         QStringLiteral("/p/%@"),
         {QStringLiteral("${APP_NAME}")},
         QUrl::fromLocalFile(QStringLiteral("/p/${APP_NAME}"))},
        {"home-relative path",
         QStringLiteral("~/notes.txt"),
         {},
         QUrl::fromLocalFile(home + QStringLiteral("/notes.txt"))},
        {"absolute path holding a colon",
         QStringLiteral("/tmp/a:b.txt"),
         {},
         QUrl::fromLocalFile(QStringLiteral("/tmp/a:b.txt"))},
        {"home path holding a colon",
         QStringLiteral("~/12:30 notes"),
         {},
         QUrl::fromLocalFile(home + QStringLiteral("/12:30 notes"))},
        {"expanded resources path",
         QStringLiteral("${APP_RESOURCES}/x.html"),
         {},
         QUrl::fromLocalFile(QDir::cleanPath(env("TESSIVAR_BUNDLE_ROOT")) +
                             QStringLiteral("/share/tessivar/x.html"))},
        {"relative path stays relative",
         QStringLiteral("rel/path"),
         {},
         QUrl::fromLocalFile(QStringLiteral("rel/path"))},
        {"colon text with a blank", QStringLiteral("http://example.org/a b"), {}, QUrl()},
        {"colon text, not a URL", QStringLiteral("note: buy milk"), {}, QUrl()},
        {"expands to nothing", QStringLiteral("${NOT_DEFINED}"), {}, QUrl()},
    };
    for (const UrlCase& c : cases) {
        const QUrl got = u(c.object, c.args);
        EXPECT_EQ(got.isValid(), c.expected.isValid()) << c.label << " " << qPrintable(got.toString());
        EXPECT_EQ(got, c.expected) << c.label << " " << qPrintable(got.toString());
    }
    EXPECT_EQ(u(QStringLiteral("rel/path")).path(), QStringLiteral("rel/path"));
}
