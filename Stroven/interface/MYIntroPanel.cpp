#include "Stroven/interface/MYIntroPanel.h"

#include "platform/richtext/RichText.h"
#include "Stroven/foundation/NSString_ext_expand.h"
#include "Stroven/interface/InterfaceLog_p.h"
#include "Stroven/interface/NSWindow_ext.h"
#include "platform/bundle/Bundle.h"
#include "platform/defaults/UserDefaults.h"

#include <QFile>
#include <QFileInfo>
#include <QTextEdit>

namespace stroven {

namespace {

// An RTF file, or the text of a rich-text package folder.
QString rtfFileOf(const QString& path)
{
    return QFileInfo(path).isDir() ? path + QStringLiteral("/TXT.rtf") : path;
}

} // namespace

MYIntroPanel::MYIntroPanel(QWidget* parent) : QWidget(parent, Qt::Tool) {}

MYIntroPanel::~MYIntroPanel() = default;

QString MYIntroPanel::seenKey()
{
    return QStringLiteral("do_not_show_intro_") + platform::Bundle::main().bundleVersion();
}

void MYIntroPanel::awakeFromNib()
{
    loadDefaultDocument();
    auto& defaults = platform::UserDefaults::standard();
    const bool seen = defaults.boolForKey(seenKey());
    const QVariant quietValue = defaults.objectForKey(QStringLiteral("do_not_show_intro"));
    const bool quiet = quietValue.isValid() ? defaults.boolForKey(QStringLiteral("do_not_show_intro")) : true;
    if (seen && quiet)
        return;
    NSWindow_ext::setTopMost(this, 1);
    NSWindow_ext::makeKeyAndActivate(this, nullptr);
    defaults.setBoolForKey(true, seenKey());
}

void MYIntroPanel::loadDefaultDocument()
{
    QString path = NSString_ext::stringByExpandingEnv(
        platform::UserDefaults::standard().stringForKey(QStringLiteral("INTRO_PATH")));
    if (path.isEmpty())
        path = NSString_ext::stringByExpandingEnv(QStringLiteral("${APP_RESOURCES}/en.lproj/Intro.rtfd"));
    loadFile(path);
}

void MYIntroPanel::loadDocument(const QString& name)
{
    loadFile(NSString_ext::stringByExpandingEnv(QStringLiteral("${APP_RESOURCES}/en.lproj/") + name));
}

void MYIntroPanel::goToDefaultDocument(QObject* sender)
{
    Q_UNUSED(sender);
    loadDefaultDocument();
}

void MYIntroPanel::loadFile(const QString& path)
{
    if (!m_introView || path.isEmpty())
        return;
    QFile file(rtfFileOf(path));
    if (!file.open(QIODevice::ReadOnly)) {
        qCInfo(detail::lcInterface).noquote() << "no introduction at" << path;
        return;
    }
    if (!platform::richtext::readRtf(file.readAll(), *m_introView->document())) {
        qCInfo(detail::lcInterface).noquote() << "the introduction is no RTF document:" << path;
        return;
    }
}

} // namespace stroven
