#pragma once
// The program's application class. Views bound to the application read and write the delegate's
// values through it, every top-level window posts its window notifications, the dialogs' attention
// requests are ignored, and a note window coming forward leaves the journal windows where they are.

#include <QApplication>
#include <QVariant>

namespace tessivar {

class MYApplication : public QApplication
{
    Q_OBJECT
public:
    MYApplication(int& argc, char** argv);
    ~MYApplication() override;

    static MYApplication* shared();

    // A property of the application itself, else the delegate's value for the key.
    QVariant valueForKey(const QString& key) const;
    // Writes the application's own property, else the delegate's; false when neither has the key.
    bool setValueForKey(const QVariant& value, const QString& key);

    // Asks nothing of the desktop; -1 as no request was made.
    int requestUserAttention(int kind);

    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace tessivar
