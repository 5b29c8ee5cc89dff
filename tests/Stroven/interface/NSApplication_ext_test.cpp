#include "Stroven/interface/NSApplication_ext.h"

#include "Stroven/services/MYApplicationDelegate.h"
#include "platform/ipc/ApplicationService.h"

#include "platform/ipc/IpcTestSupport.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

using namespace stroven;

namespace {

class Delegate : public MYApplicationDelegate
{
    Q_OBJECT
    Q_PROPERTY(QString journalName MEMBER m_journalName)
public:
    using MYApplicationDelegate::MYApplicationDelegate;
    QString m_journalName = QStringLiteral("first");
};

} // namespace

TEST(NSApplication_ext, UnknownKeysAreTheDelegates)
{
    QObject* app = QCoreApplication::instance();
    EXPECT_FALSE(NSApplication_ext::setValueForKey(app, 1, QStringLiteral("nobodysKey")));

    platform::ipc::ApplicationService service(tessivar::test::uniqueServiceName());
    Delegate delegate(service);
    struct Case
    {
        const char* key;
        QVariant written;
        QVariant before; // read before writing
        QObject* holder; // where the value lands
    };
    const Case cases[] = {
        {"applicationName", QStringLiteral("Other"), QStringLiteral("Tessivar"), app},
        {"journalName", QStringLiteral("second"), QStringLiteral("first"), &delegate},
        // Neither knows it: kept as the delegate's dynamic property, as the delegate's own would be.
        {"someSetting", 42, QVariant(), &delegate},
    };
    for (const Case& c : cases) {
        const QString key = QString::fromLatin1(c.key);
        EXPECT_EQ(NSApplication_ext::valueForKey(app, key), c.before) << c.key;
        EXPECT_TRUE(NSApplication_ext::setValueForKey(app, c.written, key)) << c.key;
        EXPECT_EQ(NSApplication_ext::valueForKey(app, key), c.written) << c.key;
        EXPECT_EQ(c.holder->property(c.key), c.written) << c.key;
    }
    EXPECT_FALSE(app->property("someSetting").isValid());
    EXPECT_FALSE(app->property("journalName").isValid());
    QCoreApplication::setApplicationName(QStringLiteral("Tessivar"));
}

#include "NSApplication_ext_test.moc"
