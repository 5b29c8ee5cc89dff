#include "Stroven/foundation/MYGlobalContext.h"
#include "Stroven/foundation/MYLocalContext.h"

#include "StringsTestPrint.h"
#include "Stroven/foundation/GlobalEnv.h"
#include "Stroven/foundation/mymacros.h"

#include <QObject>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace stroven;

namespace {

QString S(const char* s)
{
    return QString::fromUtf8(s);
}

} // namespace

TEST(MYGlobalContext, NoBlackboardBeforeAnyContextWoke)
{
    EXPECT_EQ(MYGlobalContext::sharedInstance(), nullptr);
    EXPECT_EQ(MYGlobalContext::sharedContent(), nullptr);
    MYGlobalContext early;
    early.setTo(S("app_id"), S("com.a")); // goes nowhere
    EXPECT_FALSE(early.get(S("app_id")).isValid());
}

TEST(MYGlobalContext, ContextsShareOneContentAndTheLastToWakeIsShared)
{
    GlobalEnv::setValue(S("CURRENT_DOCUMENT_ID"), S("doc-1"));
    MYGlobalContext main;
    main.defaults().insert(S("APP_SUPPORT"), S("/preset"));
    main.defaults().insert(S("top10_app_id"), S("com.preset"));
    main.awakeFromNib();
    EXPECT_EQ(MYGlobalContext::sharedInstance(), &main);

    // The environment as it was, with the presets over it; the environment itself is untouched.
    EXPECT_EQ(main.get(S("CURRENT_DOCUMENT_ID")).toString(), S("doc-1"));
    EXPECT_EQ(main.get(S("APP_SUPPORT")).toString(), S("/preset"));
    EXPECT_TRUE(GlobalEnv::value(S("APP_SUPPORT")).toString().endsWith(S("/Tessivar")));
    EXPECT_EQ(main.get(S("APP_CACHES")), GlobalEnv::value(S("APP_CACHES")));
    GlobalEnv::setValue(S("CURRENT_DOCUMENT_ID"), S("doc-2"));
    EXPECT_EQ(main.get(S("CURRENT_DOCUMENT_ID")).toString(), S("doc-1"));

    MYGlobalContext panel;
    panel.defaults().insert(S("top10_app_id"), S("ignored")); // only the first context's presets count
    panel.awakeFromNib();
    EXPECT_EQ(MYGlobalContext::sharedInstance(), &panel);
    EXPECT_EQ(panel.get(S("top10_app_id")).toString(), S("com.preset"));

    panel.setTo(S("app_id"), S("com.apple.Safari"));
    EXPECT_EQ(main.get(S("app_id")).toString(), S("com.apple.Safari"));
    EXPECT_EQ(main.valueForKeyPath(S("selection.app_id")).toString(), S("com.apple.Safari"));
    EXPECT_FALSE(main.get(S("search_recid")).isValid());
    main.setTo(S("app_id"), QVariant());
    EXPECT_FALSE(panel.get(S("app_id")).isValid());
    EXPECT_FALSE(MYGlobalContext::sharedContent()->dictionary().contains(S("app_id")));
}

TEST(MYGlobalContext, ChangesReachEveryContextAndItsBindings)
{
    MYGlobalContext recorder, panel;
    recorder.awakeFromNib();
    panel.awakeFromNib();
    QObject top10; // a plain object takes the bound value as a dynamic property
    bind_path(&top10, S("value"), &panel, S("selection.top10_app_id"));
    QSignalSpy keys(&panel, &platform::ObjectController::keyChanged);
    QSignalSpy contentKeys(&panel, &platform::ObjectController::contentKeyChanged);

    recorder.setTo(S("top10_app_id"), S("com.apple.mail"));
    EXPECT_EQ(top10.property("value").toString(), S("com.apple.mail"));
    ASSERT_EQ(keys.count(), 1);
    EXPECT_EQ(keys.at(0).at(0).toString(), S("selection.top10_app_id"));
    ASSERT_EQ(contentKeys.count(), 1);
    EXPECT_EQ(contentKeys.at(0).at(0).toString(), S("top10_app_id"));

    // Through the controller's own key-value path too, and removal is a change.
    ASSERT_TRUE(panel.setValueForKeyPath(S("selection.top10_app_id"), S("com.b")));
    EXPECT_EQ(recorder.get(S("top10_app_id")).toString(), S("com.b"));
    recorder.setTo(S("top10_app_id"), QVariant());
    EXPECT_FALSE(top10.property("value").isValid());
    EXPECT_EQ(keys.count(), 3);
    recorder.setTo(S("top10_app_id"), QVariant()); // removing a missing key announces nothing
    EXPECT_EQ(keys.count(), 3);
}

TEST(MYLocalContext, OwnContentFromPresetsWithContentNotices)
{
    GlobalEnv::setValue(S("CURRENT_DOCUMENT_ID"), S("doc-1"));
    MYLocalContext local;
    local.defaults().insert(S("mode"), S("list"));
    local.awakeFromNib();
    EXPECT_EQ(local.get(S("mode")).toString(), S("list"));
    EXPECT_FALSE(local.get(S("CURRENT_DOCUMENT_ID")).isValid()); // the environment is not consulted

    QSignalSpy will(&local, &MYLocalContext::keyWillChange);
    QSignalSpy did(&local, &platform::ObjectController::keyChanged);
    local.setTo(S("mode"), S("grid"));
    EXPECT_EQ(local.get(S("mode")).toString(), S("grid"));
    ASSERT_EQ(will.count(), 1);
    EXPECT_EQ(will.at(0).at(0).toString(), S("content"));
    QStringList changed;
    for (const QList<QVariant>& args : did)
        changed.append(args.at(0).toString());
    EXPECT_EQ(changed.last(), S("content"));
    EXPECT_TRUE(changed.contains(S("selection.mode")));
    EXPECT_EQ(local.description(), platform::description(QVariantMap{{S("mode"), S("grid")}}));

    local.setTo(S("mode"), QVariant());
    EXPECT_FALSE(local.get(S("mode")).isValid());

    // A reloaded interface starts again from its presets, and two local contexts never share.
    MYLocalContext other;
    other.defaults().insert(S("mode"), S("list"));
    other.awakeFromNib();
    local.prepareContent();
    EXPECT_EQ(local.get(S("mode")).toString(), S("list"));
    other.setTo(S("mode"), S("icons"));
    EXPECT_EQ(local.get(S("mode")).toString(), S("list"));
}
