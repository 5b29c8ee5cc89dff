#include "Stroven/foundation/NSString_ext_expand.h"

#include "platform/defaults/UserDefaults.h"

#include <QVariantMap>

#include <gtest/gtest.h>

using namespace stroven::NSString_ext;

TEST(NSString_ext_expand, UserDefaultsAreAskedBeforeTheEnvironmentOnlyByExpandingEnv)
{
    auto& defaults = platform::UserDefaults::standard();
    defaults.setObjectForKey(QStringLiteral("/mine"), QStringLiteral("APP_SUPPORT"));
    defaults.registerDefaults({{QStringLiteral("REGISTERED_ONLY"), QStringLiteral("reg")}});

    const QString text = QStringLiteral("${APP_SUPPORT}/Links ${REGISTERED_ONLY} ${APP_NAME}");
    EXPECT_EQ(stringByExpandingEnv(text), QStringLiteral("/mine/Links reg Tessivar"));

    const QString plain = stringByExpanding(text, QVariant());
    EXPECT_FALSE(plain.startsWith(QStringLiteral("/mine")));
    EXPECT_TRUE(plain.endsWith(QStringLiteral("/Tessivar/Links  Tessivar")));

    const QVariantMap dict{{QStringLiteral("APP_SUPPORT"), QStringLiteral("/dict")}};
    EXPECT_TRUE(stringByExpanding(text, dict).startsWith(QStringLiteral("/dict/Links ")));
    // The receiver is a copy.
    EXPECT_EQ(text, QStringLiteral("${APP_SUPPORT}/Links ${REGISTERED_ONLY} ${APP_NAME}"));
}
