#pragma once
// An on-off button that records a key combination and makes it a system-wide hot key: wherever the
// focus is, letting go of the combination sends the button's action to its target. Each button is
// named by a four-character code; the combination and its label are kept in the user defaults under
// that code. Every button shares one registration table of at most 126 entries.

#include <QByteArray>
#include <QPointer>
#include <QPushButton>
#include <QString>

class QKeyEvent;

namespace stroven {

namespace detail {
// The hot key's id: over the code's bytes, hash = hash * 37 + byte in unsigned 32-bit arithmetic.
quint32 but_mkhashx(const QByteArray& code);
} // namespace detail

class MYHotKeyButton : public QPushButton
{
    Q_OBJECT
public:
    explicit MYHotKeyButton(QWidget* parent = nullptr);
    // Releases its hot key; its entry in the table stays (and finds nothing).
    ~MYHotKeyButton() override;

    // Registers the stored combination, once per button.
    void awakeFromNib();

    void setCode(const QString& code) { m_code = code; }
    QString code() const { return m_code; }
    // The code's first four bytes as one 32-bit number in memory order; 0 without a usable code.
    quint32 sig() const { return m_sig; }
    quint64 keyCode() const { return m_kCode; }
    quint64 modifierFlags() const { return m_mCode; }
    // Whether the combination is registered now.
    bool keydef() const { return m_grabId != 0; }
    // Another program holds the combination: it is kept and shown, but does nothing.
    bool isTaken() const { return m_taken; }

    // By default the action is sent at once; a blocking button waits until the modifiers are up.
    void setDoNotBlock(bool doNotBlock) { m_block = !doNotBlock; }
    bool blocks() const { return m_block; }

    void setTarget(QObject* target) { m_target = target; }
    QObject* target() const { return m_target; }
    // A method of the target taking the button as its one argument.
    void setAction(const QByteArray& selector) { m_action = selector; }
    QByteArray action() const { return m_action; }

    bool acceptsFirstResponder() const { return true; }
    bool performKeyEquivalent(QKeyEvent* event) const
    {
        Q_UNUSED(event)
        return false;
    }

    void clearKeyAssigment(QObject* sender);
    // The label of a key event ("⌘⇧ F5", " space"); sets the key code and modifiers from the event.
    QString stringFromEvent(const QKeyEvent* event);
    // Replaces the registration; false for key code 0, a taken combination or a full table.
    bool registerHotKeyModifier(quint64 keyCode, quint64 modifierFlags);
    void registerSignature();

    // What a release of a registered combination does: the first button in the table whose code has
    // the id's hash sends its action (after the modifiers are up, for a blocking button). Answers 0.
    static int handleCarbonEvent(quint32 hashId);

    static constexpr int maxHotKeys = 126;
    // The longest wait for the modifiers, and how often they are asked.
    static constexpr double blockingLimitSeconds = 10.0;
    static constexpr double blockingPollSeconds = 0.01;

protected:
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    bool hasCode(bool exactlyFour) const;
    void showNoCode();
    void showTaken(bool taken);
    void sendAction();
    void storeCombination(const QString& label);

    QString m_code;
    quint32 m_sig = 0;
    quint64 m_kCode = 0;
    quint64 m_mCode = 0;
    quint32 m_grabId = 0;
    bool m_block = false;
    bool m_taken = false;
    QPointer<QObject> m_target;
    QByteArray m_action;
};

} // namespace stroven
