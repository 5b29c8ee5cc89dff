#include "Stroven/interface/MYHotKeyButton.h"

#include "Stroven/foundation/myevents.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/desktop/Clock.h"
#include "platform/desktop/HotKeySource.h"

#include <QKeyEvent>
#include <QLoggingCategory>
#include <QStyle>

namespace {
Q_LOGGING_CATEGORY(lcHotKey, "stroven.interface", QtInfoMsg)

const QString notSetTitle = QStringLiteral("not set");
const QString recordingTitle = QStringLiteral("press a key...");
const QString noCodeTitle = QStringLiteral("hotkey code not set (e.g. code='xxxx')");

struct TableEntry
{
    QPointer<stroven::MYHotKeyButton> button;
    bool block = false;
};

// Registered buttons in registration order; entries are never removed.
QList<TableEntry>& hotkeys()
{
    static QList<TableEntry> table;
    return table;
}

bool& installed()
{
    static bool done = false;
    return done;
}

// Grab ids of the source → the button that holds the grab.
QHash<quint32, QPointer<stroven::MYHotKeyButton>>& grabOwners()
{
    static QHash<quint32, QPointer<stroven::MYHotKeyButton>> owners;
    return owners;
}

quint32 nextGrabId()
{
    static quint32 next = 0;
    return ++next;
}

QString defaultsKey(const QString& code, const char* suffix)
{
    return code + QLatin1String(suffix);
}

bool isModifierKey(int key)
{
    switch (key) {
    case Qt::Key_Control:
    case Qt::Key_Shift:
    case Qt::Key_Alt:
    case Qt::Key_Meta:
    case Qt::Key_AltGr:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_ScrollLock:
        return true;
    default:
        return false;
    }
}

// The key's name by its unshifted keysym.
QString keyName(quint32 keysym)
{
    if (keysym >= 0xffbe && keysym <= 0xffc9) // F1 … F12
        return QStringLiteral("F%1").arg(keysym - 0xffbe + 1);
    switch (keysym) {
    case 0xff09:
        return QStringLiteral("⇥");
    case 0xff1b:
        return QStringLiteral("⎋");
    case 0xff08:
        return QStringLiteral("⌫");
    case 0x0020:
        return QStringLiteral("space");
    case 0xffff:
        return QStringLiteral("⌦");
    case 0xff0d:
        return QStringLiteral("⏎");
    case 0xff8d:
        return QStringLiteral("⌤");
    default:
        break;
    }
    if ((keysym >= 0x21 && keysym <= 0x7e) || (keysym >= 0xa1 && keysym <= 0xff))
        return QString(QChar(char16_t(keysym)));
    if (keysym >= 0x01000100 && keysym <= 0x0110ffff) {
        const char32_t cp = keysym - 0x01000000;
        return QString::fromUcs4(&cp, 1);
    }
    return {};
}

} // namespace

namespace stroven {

quint32 detail::but_mkhashx(const QByteArray& code)
{
    quint32 hash = 0;
    for (const char c : code)
        hash = hash * 37u + quint8(c);
    return hash;
}

MYHotKeyButton::MYHotKeyButton(QWidget* parent) : QPushButton(parent)
{
    setCheckable(true);
    setChecked(false);
    setText(notSetTitle);
    setFocusPolicy(Qt::StrongFocus);
}

MYHotKeyButton::~MYHotKeyButton()
{
    if (m_grabId) {
        platform::HotKeySource::shared().release(m_grabId);
        grabOwners().remove(m_grabId);
    }
}

void MYHotKeyButton::awakeFromNib()
{
    registerSignature();
}

bool MYHotKeyButton::hasCode(bool exactlyFour) const
{
    for (const QChar c : m_code)
        if (c.unicode() > 127)
            return false;
    return exactlyFour ? m_code.size() == 4 : m_code.size() >= 4;
}

void MYHotKeyButton::showNoCode()
{
    setText(noCodeTitle);
}

void MYHotKeyButton::registerSignature()
{
    if (!hasCode(false)) {
        showNoCode();
        return;
    }
    const QByteArray bytes = m_code.toLatin1();
    m_sig = quint32(quint8(bytes[0])) | quint32(quint8(bytes[1])) << 8 | quint32(quint8(bytes[2])) << 16 |
            quint32(quint8(bytes[3])) << 24;
    auto& defaults = platform::UserDefaults::standard();
    m_kCode = quint64(defaults.integerForKey(defaultsKey(m_code, "_hotkey_code")));
    m_mCode = quint64(defaults.integerForKey(defaultsKey(m_code, "_hotkey_mod")));
    const QString label = defaults.stringForKey(defaultsKey(m_code, "_hotkey_label"));

    auto& table = hotkeys();
    const bool listed =
        std::any_of(table.cbegin(), table.cend(), [this](const TableEntry& e) { return e.button == this; });
    if (!listed) {
        if (table.size() >= maxHotKeys) {
            qCWarning(lcHotKey).noquote() << "no room for another hot key:" << m_code;
        } else {
            table.append({this, m_block});
            registerHotKeyModifier(m_kCode, m_mCode);
        }
    }
    setText(label.isEmpty() ? notSetTitle : label);
}

bool MYHotKeyButton::registerHotKeyModifier(quint64 keyCode, quint64 modifierFlags)
{
    auto& source = platform::HotKeySource::shared();
    if (!installed()) {
        installed() = true;
        QObject::connect(&source, &platform::HotKeySource::released, &source, [](quint32 grabId) {
            const auto owner = grabOwners().value(grabId);
            if (owner)
                handleCarbonEvent(detail::but_mkhashx(owner->code().toLatin1()));
        });
    }
    if (m_grabId) {
        source.release(m_grabId);
        grabOwners().remove(m_grabId);
        m_grabId = 0;
    }
    showTaken(false);
    if (keyCode == 0)
        return false;
    const bool listed = std::any_of(hotkeys().cbegin(), hotkeys().cend(),
                                    [this](const TableEntry& e) { return e.button == this; });
    if (!listed) {
        if (hotkeys().size() >= maxHotKeys) {
            qCWarning(lcHotKey).noquote() << "no room for another hot key:" << m_code;
            return false;
        }
        hotkeys().append({this, m_block});
    }
    const quint32 id = nextGrabId();
    const auto modifiers = Qt::KeyboardModifiers(int(modifierFlags));
    switch (source.grab(id, quint32(keyCode), modifiers)) {
    case platform::HotKeySource::Grab::Grabbed:
        m_grabId = id;
        grabOwners().insert(id, this);
        return true;
    case platform::HotKeySource::Grab::Taken:
        qCWarning(lcHotKey).noquote()
            << "hot key" << text() << "of" << m_code << "is used by another program";
        showTaken(true);
        return false;
    case platform::HotKeySource::Grab::Refused:
        qCWarning(lcHotKey).noquote() << "hot key of" << m_code << "cannot be registered here";
        return false;
    }
    return false;
}

void MYHotKeyButton::showTaken(bool taken)
{
    m_taken = taken;
    setIcon(taken ? style()->standardIcon(QStyle::SP_MessageBoxWarning) : QIcon());
    setToolTip(taken ? QStringLiteral("used by another program") : QString());
}

void MYHotKeyButton::clearKeyAssigment(QObject* sender)
{
    Q_UNUSED(sender)
    if (!hasCode(true)) {
        showNoCode();
        return;
    }
    setChecked(false);
    setText(notSetTitle);
    m_kCode = 0;
    m_mCode = 0;
    registerHotKeyModifier(0, 0);
    auto& defaults = platform::UserDefaults::standard();
    defaults.removeObjectForKey(defaultsKey(m_code, "_hotkey_code"));
    defaults.removeObjectForKey(defaultsKey(m_code, "_hotkey_mod"));
    defaults.removeObjectForKey(defaultsKey(m_code, "_hotkey_label"));
}

QString MYHotKeyButton::stringFromEvent(const QKeyEvent* event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    m_mCode = quint64(
        int(modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier | Qt::ShiftModifier)));
    m_kCode = event->nativeScanCode();
    QString marks;
    if (modifiers & Qt::ControlModifier)
        marks += u'^';
    if (modifiers & Qt::AltModifier)
        marks += QStringLiteral("⌥");
    if (modifiers & Qt::MetaModifier)
        marks += QStringLiteral("⌘");
    if (modifiers & Qt::ShiftModifier)
        marks += QStringLiteral("⇧");
    QString name = keyName(platform::HotKeySource::shared().keysym(quint32(m_kCode)));
    if (name.isEmpty())
        name = QStringLiteral("???");
    return marks + u' ' + name;
}

void MYHotKeyButton::storeCombination(const QString& label)
{
    auto& defaults = platform::UserDefaults::standard();
    defaults.setIntegerForKey(qint64(m_kCode), defaultsKey(m_code, "_hotkey_code"));
    defaults.setIntegerForKey(qint64(m_mCode), defaultsKey(m_code, "_hotkey_mod"));
    defaults.setObjectForKey(label, defaultsKey(m_code, "_hotkey_label"));
}

bool MYHotKeyButton::event(QEvent* e)
{
    // While recording, every key is the one being recorded: no shortcut and no focus change takes it.
    if (isChecked() && e->type() == QEvent::ShortcutOverride) {
        e->accept();
        return true;
    }
    if (isChecked() && e->type() == QEvent::KeyPress) {
        keyPressEvent(static_cast<QKeyEvent*>(e));
        return true;
    }
    return QPushButton::event(e);
}

void MYHotKeyButton::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    clearKeyAssigment(this);
    if (!hasCode(true))
        return;
    setChecked(true);
    setText(recordingTitle);
    setFocus(Qt::MouseFocusReason);
}

void MYHotKeyButton::mouseReleaseEvent(QMouseEvent* event)
{
    // The press did the work; a release must not toggle the state again.
    event->accept();
}

void MYHotKeyButton::keyPressEvent(QKeyEvent* event)
{
    event->accept();
    if (!hasCode(true)) {
        showNoCode();
        return;
    }
    if (!isChecked() || event->isAutoRepeat() || isModifierKey(event->key()))
        return;
    qCInfo(lcHotKey).noquote() << QStringLiteral("down:%1").arg(
        QStringLiteral("key %1 modifiers 0x%2 code %3")
            .arg(event->key())
            .arg(int(event->modifiers()), 0, 16)
            .arg(event->nativeScanCode()));
    const QString label = stringFromEvent(event);
    setText(label);
    setChecked(false);
    registerHotKeyModifier(m_kCode, m_mCode);
    storeCombination(label);
}

void MYHotKeyButton::keyReleaseEvent(QKeyEvent* event)
{
    event->accept();
}

void MYHotKeyButton::sendAction()
{
    if (m_target && !m_action.isEmpty())
        eval_func(m_target, m_action, {QVariant::fromValue<QObject*>(this)});
}

int MYHotKeyButton::handleCarbonEvent(quint32 hashId)
{
    for (const TableEntry& entry : std::as_const(hotkeys())) {
        if (!entry.button || detail::but_mkhashx(entry.button->code().toLatin1()) != hashId)
            continue;
        QPointer<MYHotKeyButton> button = entry.button;
        if (!entry.block) {
            button->sendAction();
            return 0;
        }
        // Wait, without holding the main thread, until the modifiers are up; give up after the limit.
        auto& clock = platform::Clock::shared();
        const double start = clock.now();
        auto id = std::make_shared<quint64>(0);
        *id = clock.callEvery(button, blockingPollSeconds, [button, start, id] {
            auto& c = platform::Clock::shared();
            if (!button)
                return;
            if (!platform::HotKeySource::shared().modifiersHeld()) {
                c.cancel(*id);
                button->sendAction();
            } else if (c.now() - start >= blockingLimitSeconds) {
                c.cancel(*id);
                qCInfo(lcHotKey).noquote()
                    << "hot key of" << button->code() << "dropped: modifiers still held";
            }
        });
        return 0;
    }
    return 0;
}

} // namespace stroven
