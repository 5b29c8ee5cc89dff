#pragma once
// A button that opens its link, kept as its alternate title: ${NAME} expanded, a text with "://" after
// its first character read as a URL and anything else as a file path, opened with the default
// application (a program is revealed, never run).

#include <QPushButton>

namespace stroven {

class MYLinkButton : public QPushButton
{
    Q_OBJECT
    Q_PROPERTY(QString alternateTitle READ alternateTitle WRITE setAlternateTitle)
public:
    explicit MYLinkButton(QWidget* parent = nullptr);
    ~MYLinkButton() override;

    QString alternateTitle() const { return m_alternateTitle; }
    void setAlternateTitle(const QString& title) { m_alternateTitle = title; }

    // The button becomes its own target.
    void awakeFromNib();
    // What the link opens; an invalid URL for an empty link.
    QUrl linkUrl() const;

private:
    void openLink();

    QString m_alternateTitle;
};

} // namespace stroven
