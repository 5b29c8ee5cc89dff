#pragma once
// An introduction shown once per application version: the document named by the user default
// "INTRO_PATH" (${NAME} expanded), else the bundle's "en.lproj/Intro.rtfd", in the panel's text view.
// "do_not_show_intro_%@" (the bundle's version) records that this version showed it;
// "do_not_show_intro" set to NO shows it at every start.

#include <QPointer>
#include <QWidget>

#include <QTextEdit>

namespace stroven {

class MYIntroPanel : public QWidget
{
    Q_OBJECT
public:
    explicit MYIntroPanel(QWidget* parent = nullptr);
    ~MYIntroPanel() override;

    void setIntroView(QTextEdit* view) { m_introView = view; }
    QTextEdit* introView() const { return m_introView; }

    // Loads the default document and shows the panel when it is due.
    void awakeFromNib();
    void loadDefaultDocument();
    // "${APP_RESOURCES}/en.lproj/" followed by the name.
    void loadDocument(const QString& name);
    void goToDefaultDocument(QObject* sender);

    static QString seenKey();

private:
    void loadFile(const QString& path);

    QPointer<QTextEdit> m_introView;
};

} // namespace stroven
