#pragma once
// A text view with two formatting commands, each one step of undo: removing the formatting of the
// selection (of everything without one), and wrapping the selection in a prefix and suffix, or
// unwrapping it when it is wrapped already.

#include <QTextEdit>

namespace stroven {

class MYTextView : public QTextEdit
{
    Q_OBJECT
public:
    explicit MYTextView(QWidget* parent = nullptr);
    ~MYTextView() override;

    // Nothing on a read-only view.
    void removeFormatting(QObject* sender);
    // Without a selection the prefix alone is inserted. The new text stays selected, so a second
    // call with the same prefix and suffix unwraps it.
    void decorateWithPrefixAndSuffix(const QString& prefix, const QString& suffix);
};

} // namespace stroven
