#include "Stroven/interface/MYHotKeyButton.h"

#include "platform/defaults/UserDefaults.h"
#include "platform/desktop/HotKeySource.h"
#include "platform/desktop/VirtualClock.h"
#include "platform/desktop/X11TestSupport.h"
#include "support/LogCapture.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QTest>

#include <xcb/xcb_keysyms.h>
#include <xcb/xtest.h>

#include <gtest/gtest.h>

using platform::FakeHotKeySource;
using platform::HotKeySource;
using stroven::MYHotKeyButton;

namespace {

constexpr quint32 keycodeA = 38, keycodeB = 56, keycodeF5 = 71, keycodeSpace = 65;

class Receiver : public QObject
{
    Q_OBJECT
public:
    Q_INVOKABLE void fired(QObject* sender) { senders.append(sender); }
    QList<QObject*> senders;
};

class HotKeyButtonTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto source = std::make_unique<FakeHotKeySource>();
        fake = source.get();
        fake->setKeysym(keycodeA, 'a');
        fake->setKeysym(keycodeB, 'b');
        fake->setKeysym(keycodeF5, 0xffc2);
        fake->setKeysym(keycodeSpace, 0x20);
        HotKeySource::setShared(std::move(source));
        auto c = std::make_unique<platform::VirtualClock>();
        clock = c.get();
        platform::Clock::setShared(std::move(c));
    }
    void TearDown() override
    {
        HotKeySource::setShared(nullptr);
        platform::Clock::setShared(nullptr);
    }

    std::unique_ptr<MYHotKeyButton> button(const QString& code, Receiver* receiver = nullptr)
    {
        auto b = std::make_unique<MYHotKeyButton>();
        b->setCode(code);
        if (receiver) {
            b->setTarget(receiver);
            b->setAction("fired");
        }
        b->awakeFromNib();
        return b;
    }

    static void click(MYHotKeyButton& b)
    {
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&b, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&b, &release);
    }

    static void type(MYHotKeyButton& b, quint32 keycode, Qt::KeyboardModifiers modifiers, int key = Qt::Key_A)
    {
        QKeyEvent press(QEvent::KeyPress, key, modifiers, keycode, 0, 0);
        QCoreApplication::sendEvent(&b, &press);
    }

    static void record(MYHotKeyButton& b, quint32 keycode, Qt::KeyboardModifiers modifiers)
    {
        click(b);
        type(b, keycode, modifiers);
    }

    FakeHotKeySource* fake = nullptr;
    platform::VirtualClock* clock = nullptr;
};

TEST_F(HotKeyButtonTest, LabelsAreModifierMarksABlankAndTheKeyName)
{
    fake->setKeysym(23, 0xff09);
    fake->setKeysym(9, 0xff1b);
    fake->setKeysym(22, 0xff08);
    fake->setKeysym(119, 0xffff);
    fake->setKeysym(36, 0xff0d);
    fake->setKeysym(104, 0xff8d);
    fake->setKeysym(76, 0xffc9);
    struct Row
    {
        quint32 keycode;
        Qt::KeyboardModifiers modifiers;
        const char* label;
    };
    const QList<Row> rows{
        {keycodeF5, Qt::MetaModifier | Qt::ShiftModifier, "⌘⇧ F5"},
        {76, Qt::NoModifier, " F12"},
        {keycodeSpace, Qt::NoModifier, " space"},
        {keycodeA, Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier | Qt::ShiftModifier, "^⌥⌘⇧ a"},
        {23, Qt::NoModifier, " ⇥"},
        {9, Qt::NoModifier, " ⎋"},
        {22, Qt::NoModifier, " ⌫"},
        {119, Qt::NoModifier, " ⌦"},
        {36, Qt::NoModifier, " ⏎"},
        {104, Qt::NoModifier, " ⌤"},
        {200, Qt::ControlModifier, "^ ???"},
    };
    MYHotKeyButton b;
    for (const Row& row : rows) {
        QKeyEvent event(QEvent::KeyPress, Qt::Key_A, row.modifiers | Qt::KeypadModifier, row.keycode, 0, 0);
        EXPECT_EQ(b.stringFromEvent(&event), QString::fromUtf8(row.label)) << row.label;
        EXPECT_EQ(b.keyCode(), row.keycode);
        EXPECT_EQ(b.modifierFlags(), quint64(int(row.modifiers))) << "only the four modifiers are kept";
    }
}

TEST_F(HotKeyButtonTest, EachCombinationFiresOnlyItsOwnButtonOnRelease)
{
    Receiver first, second;
    auto one = button(QStringLiteral("HKa1"), &first);
    auto two = button(QStringLiteral("HKb2"), &second);
    record(*one, keycodeA, Qt::ControlModifier | Qt::AltModifier);
    record(*two, keycodeB, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(one->text(), QStringLiteral("^⌥ a"));
    EXPECT_FALSE(one->isChecked());
    EXPECT_TRUE(one->keydef());

    fake->press(keycodeB, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_TRUE(first.senders.isEmpty());
    EXPECT_EQ(second.senders, QList<QObject*>{two.get()});
    fake->press(keycodeA, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(first.senders, QList<QObject*>{one.get()});

    auto& defaults = platform::UserDefaults::standard();
    EXPECT_EQ(defaults.integerForKey(QStringLiteral("HKa1_hotkey_code")), keycodeA);
    EXPECT_EQ(defaults.integerForKey(QStringLiteral("HKa1_hotkey_mod")),
              int(Qt::ControlModifier | Qt::AltModifier));
    EXPECT_EQ(defaults.stringForKey(QStringLiteral("HKa1_hotkey_label")), QStringLiteral("^⌥ a"));
}

TEST_F(HotKeyButtonTest, AStoredCombinationIsRegisteredAtLoadingOnce)
{
    auto& defaults = platform::UserDefaults::standard();
    defaults.setIntegerForKey(keycodeF5, QStringLiteral("HKkeyK_hotkey_code"));
    defaults.setIntegerForKey(int(Qt::ShiftModifier), QStringLiteral("HKkeyK_hotkey_mod"));
    defaults.setObjectForKey(QStringLiteral("⇧ F5"), QStringLiteral("HKkeyK_hotkey_label"));
    Receiver receiver;
    auto b = button(QStringLiteral("HKkeyK"), &receiver);
    b->awakeFromNib();
    EXPECT_EQ(b->text(), QStringLiteral("⇧ F5"));
    EXPECT_EQ(fake->grabs().size(), 1);
    fake->press(keycodeF5, Qt::ShiftModifier);
    EXPECT_EQ(receiver.senders.size(), 1);
}

TEST_F(HotKeyButtonTest, ClickingClearsTheCombinationAtOnce)
{
    Receiver receiver;
    auto b = button(QStringLiteral("HKcl"), &receiver);
    record(*b, keycodeA, Qt::ControlModifier);
    click(*b);
    EXPECT_TRUE(b->isChecked());
    EXPECT_EQ(b->text(), QStringLiteral("press a key..."));
    EXPECT_TRUE(fake->grabs().isEmpty());
    auto& defaults = platform::UserDefaults::standard();
    for (const char* key : {"HKcl_hotkey_code", "HKcl_hotkey_mod", "HKcl_hotkey_label"})
        EXPECT_FALSE(defaults.objectForKey(QString::fromLatin1(key)).isValid()) << key;
    fake->press(keycodeA, Qt::ControlModifier);
    EXPECT_TRUE(receiver.senders.isEmpty());

    // Modifier-only presses are not a combination.
    QKeyEvent shift(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier, 50, 0, 0);
    QCoreApplication::sendEvent(b.get(), &shift);
    EXPECT_TRUE(b->isChecked());
}

TEST_F(HotKeyButtonTest, KeyCodeZeroIsStoredAndShownButNotRegistered)
{
    fake->setKeysym(0, 'q');
    auto b = button(QStringLiteral("HKz0"));
    record(*b, 0, Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier | Qt::ShiftModifier);
    EXPECT_EQ(b->text(), QStringLiteral("^⌥⌘⇧ q"));
    EXPECT_FALSE(b->keydef());
    EXPECT_TRUE(fake->grabs().isEmpty());
    EXPECT_EQ(platform::UserDefaults::standard().stringForKey(QStringLiteral("HKz0_hotkey_label")),
              b->text());
}

TEST_F(HotKeyButtonTest, ABlockingButtonWaitsForTheModifiersAndGivesUpAfterTenSeconds)
{
    Receiver receiver;
    auto b = std::make_unique<MYHotKeyButton>();
    b->setCode(QStringLiteral("HKbl"));
    b->setDoNotBlock(false);
    b->setTarget(&receiver);
    b->setAction("fired");
    b->awakeFromNib();
    record(*b, keycodeA, Qt::ControlModifier);

    fake->setModifiersHeld(true);
    fake->press(keycodeA, Qt::ControlModifier);
    clock->advance(2.0);
    EXPECT_TRUE(receiver.senders.isEmpty());
    fake->setModifiersHeld(false);
    clock->advance(0.02);
    EXPECT_EQ(receiver.senders.size(), 1);

    fake->setModifiersHeld(true);
    fake->press(keycodeA, Qt::ControlModifier);
    clock->advance(10.5);
    fake->setModifiersHeld(false);
    clock->advance(1.0);
    EXPECT_EQ(receiver.senders.size(), 1) << "held past the limit: dropped";
    EXPECT_EQ(clock->pendingCount(), 0);
}

TEST_F(HotKeyButtonTest, ANonBlockingButtonFiresWhileModifiersAreHeld)
{
    Receiver receiver;
    auto b = button(QStringLiteral("HKnb"), &receiver);
    record(*b, keycodeA, Qt::AltModifier);
    fake->setModifiersHeld(true);
    fake->press(keycodeA, Qt::AltModifier);
    EXPECT_EQ(receiver.senders.size(), 1);
}

TEST_F(HotKeyButtonTest, WithoutATargetNothingIsSent)
{
    Receiver receiver;
    auto b = button(QStringLiteral("HKnt"));
    b->setAction("fired");
    record(*b, keycodeA, Qt::AltModifier);
    fake->press(keycodeA, Qt::AltModifier);
    EXPECT_TRUE(receiver.senders.isEmpty());
}

TEST_F(HotKeyButtonTest, ACombinationHeldElsewhereIsStoredShownAndReported)
{
    tessivar::test::LogCapture log;
    fake->takeElsewhere(keycodeA, Qt::ControlModifier);
    Receiver receiver;
    auto b = button(QStringLiteral("HKtk"), &receiver);
    record(*b, keycodeA, Qt::ControlModifier);
    EXPECT_FALSE(b->keydef());
    EXPECT_TRUE(b->isTaken());
    EXPECT_EQ(b->toolTip(), QStringLiteral("used by another program"));
    EXPECT_EQ(platform::UserDefaults::standard().stringForKey(QStringLiteral("HKtk_hotkey_label")),
              QStringLiteral("^ a"));
    EXPECT_TRUE(log.contains(QStringLiteral("is used by another program")));
    EXPECT_FALSE(b->registerHotKeyModifier(keycodeA, int(Qt::ControlModifier)));
}

TEST_F(HotKeyButtonTest, CodesOfAnotherLengthOnlyShowTheyAreNotSet)
{
    auto& defaults = platform::UserDefaults::standard();
    defaults.setIntegerForKey(keycodeB, QStringLiteral("abcde_hotkey_code"));
    defaults.setIntegerForKey(int(Qt::ControlModifier), QStringLiteral("abcde_hotkey_mod"));
    auto longer = button(QStringLiteral("abcde"));
    EXPECT_EQ(fake->grabs().size(), 1) << "a longer code still loads its combination";
    const QString noCode = QStringLiteral("hotkey code not set (e.g. code='xxxx')");
    click(*longer);
    EXPECT_EQ(longer->text(), noCode);
    type(*longer, keycodeA, Qt::AltModifier);
    EXPECT_EQ(longer->text(), noCode);
    longer->clearKeyAssigment(nullptr);
    EXPECT_EQ(longer->text(), noCode);
    EXPECT_TRUE(defaults.objectForKey(QStringLiteral("abcde_hotkey_code")).isValid());

    for (const QString& code : {QString(), QStringLiteral("abc"), QStringLiteral("äbcd")}) {
        auto b = button(code);
        EXPECT_EQ(b->text(), noCode) << code.toStdString();
        EXPECT_EQ(b->sig(), 0u);
    }
}

TEST_F(HotKeyButtonTest, ADestroyedButtonLetsGoOfItsKey)
{
    Receiver receiver;
    auto b = button(QStringLiteral("HKds"), &receiver);
    record(*b, keycodeA, Qt::AltModifier);
    b.reset();
    EXPECT_TRUE(fake->grabs().isEmpty());
    fake->press(keycodeA, Qt::AltModifier);
    EXPECT_TRUE(receiver.senders.isEmpty());
}

TEST_F(HotKeyButtonTest, TheSignatureAndHashFollowTheCode)
{
    auto b = button(QStringLiteral("abcd"));
    EXPECT_EQ(b->sig(), quint32('a') | quint32('b') << 8 | quint32('c') << 16 | quint32('d') << 24);
    EXPECT_EQ(stroven::detail::but_mkhashx("abcd"), ((quint32('a') * 37 + 'b') * 37 + 'c') * 37 + 'd');
}

// The real X11 grabs on the test display, pressed through XTest from a connection of the test's own.
class HotKeyX11Test : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            GTEST_SKIP() << "no display";
        lock = std::make_unique<tessivar::test::X11DisplayLock>();
        client = std::make_unique<tessivar::test::X11TestClient>();
        if (!client->ok())
            GTEST_SKIP() << "no X connection";
        symbols = xcb_key_symbols_alloc(client->c());
        // Keys go nowhere while the focus is None (an earlier test's window may have taken it along).
        xcb_set_input_focus(client->c(), XCB_INPUT_FOCUS_POINTER_ROOT, XCB_INPUT_FOCUS_POINTER_ROOT,
                            XCB_CURRENT_TIME);
        client->sync();
        HotKeySource::setShared(HotKeySource::create(HotKeySource::Backend::X11));
    }
    void TearDown() override
    {
        HotKeySource::setShared(nullptr);
        if (symbols)
            xcb_key_symbols_free(symbols);
    }

    xcb_keycode_t keycodeOf(xcb_keysym_t sym)
    {
        xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols, sym);
        const xcb_keycode_t code = codes ? codes[0] : 0;
        free(codes);
        return code;
    }

    void tap(xcb_keycode_t code)
    {
        xcb_test_fake_input(client->c(), XCB_KEY_PRESS, code, XCB_CURRENT_TIME, client->root(), 0, 0, 0);
        xcb_test_fake_input(client->c(), XCB_KEY_RELEASE, code, XCB_CURRENT_TIME, client->root(), 0, 0, 0);
        client->sync();
    }

    void pressCombination(xcb_keycode_t key)
    {
        const xcb_keycode_t control = keycodeOf(0xffe3), alt = keycodeOf(0xffe9);
        for (xcb_keycode_t code : {control, alt, key})
            xcb_test_fake_input(client->c(), XCB_KEY_PRESS, code, XCB_CURRENT_TIME, client->root(), 0, 0, 0);
        for (xcb_keycode_t code : {key, alt, control})
            xcb_test_fake_input(client->c(), XCB_KEY_RELEASE, code, XCB_CURRENT_TIME, client->root(), 0, 0,
                                0);
        client->sync();
    }

    std::unique_ptr<tessivar::test::X11DisplayLock> lock;
    std::unique_ptr<tessivar::test::X11TestClient> client;
    xcb_key_symbols_t* symbols = nullptr;
};

TEST_F(HotKeyX11Test, AGrabbedCombinationFiresAlsoWithTheLockKeysOn)
{
    // Not an F key: the server keeps Control-Alt-F1…F12 for switching terminals.
    const xcb_keycode_t keyK = keycodeOf('k'), numLock = keycodeOf(0xff7f), capsLock = keycodeOf(0xffe5);
    ASSERT_NE(keyK, 0);
    Receiver receiver;
    MYHotKeyButton b;
    b.setCode(QStringLiteral("HKx1"));
    b.setTarget(&receiver);
    b.setAction("fired");
    ASSERT_TRUE(b.registerHotKeyModifier(keyK, int(Qt::ControlModifier | Qt::AltModifier)));

    pressCombination(keyK);
    ASSERT_TRUE(tessivar::test::waitUntil([&] { return receiver.senders.size() == 1; }, 5000));

    for (xcb_keycode_t lockKey : {numLock, capsLock}) {
        if (!lockKey)
            continue;
        tap(lockKey);
        pressCombination(keyK);
        tap(lockKey);
    }
    const int expected = 1 + (numLock ? 1 : 0) + (capsLock ? 1 : 0);
    EXPECT_TRUE(tessivar::test::waitUntil([&] { return receiver.senders.size() == expected; }, 5000))
        << receiver.senders.size() << " of " << expected;
}

TEST_F(HotKeyX11Test, ACombinationAnotherClientGrabbedFirstIsTakenAndNeverFires)
{
    const xcb_keycode_t keyJ = keycodeOf('j');
    ASSERT_NE(keyJ, 0);
    xcb_grab_key(client->c(), 1, client->root(), XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1, keyJ,
                 XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
    client->sync();
    Receiver receiver;
    MYHotKeyButton b;
    b.setCode(QStringLiteral("HKx2"));
    b.setTarget(&receiver);
    b.setAction("fired");
    EXPECT_FALSE(b.registerHotKeyModifier(keyJ, int(Qt::ControlModifier | Qt::AltModifier)));
    EXPECT_TRUE(b.isTaken());
    pressCombination(keyJ);
    QTest::qWait(300);
    EXPECT_TRUE(receiver.senders.isEmpty());
    xcb_ungrab_key(client->c(), keyJ, client->root(), XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1);
    client->sync();
}

} // namespace

#include "MYHotKeyButton_test.moc"
