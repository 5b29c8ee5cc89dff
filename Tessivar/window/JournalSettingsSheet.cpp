#include "Tessivar/window/JournalSettingsSheet.h"

#include "platform/controllers/ObjectController.h"
#include "platform/store/Predicate.h"
#include "platform/store/ValueArchive.h"
#include "platform/values/Values.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tessivar {

namespace {

const QString kComments = QStringLiteral("comments");
const QString kShots = QStringLiteral("take_screenshots");
const QString kShotsFiles = QStringLiteral("take_screenshots_files");
const QString kShotsFilesFull = QStringLiteral("take_screenshots_files_full");
const QString kShotsWeb = QStringLiteral("take_screenshots_web");
const QString kShotsWebFull = QStringLiteral("take_screenshots_web_full");
const QString kSpaceOnly = QStringLiteral("this_space_only");
const QString kRule = QStringLiteral("ignore_rule");

} // namespace

JournalSettingsSheet::JournalSettingsSheet(QWidget* window, platform::ObjectController* config)
    : stroven::MYSheetPanel(window), m_config(config)
{
    awakeFromNib();
    setWindowTitle(tr("Journal Settings"));
    auto* layout = new QVBoxLayout(this);

    auto* about = new QFormLayout;
    m_description = new QLineEdit(this);
    m_description->setPlaceholderText(tr("What this journal is for"));
    about->addRow(tr("Description:"), m_description);
    layout->addLayout(about);

    auto addBox = [this](QLayout* to, const QString& key, const QString& title, int indent) {
        auto* box = new QCheckBox(title, this);
        box->setObjectName(key);
        if (indent > 0) {
            auto* row = new QHBoxLayout;
            row->addSpacing(indent * 20);
            row->addWidget(box, 1);
            static_cast<QVBoxLayout*>(to)->addLayout(row);
        } else {
            to->addWidget(box);
        }
        m_boxes.append({key, box});
        connect(box, &QCheckBox::toggled, this, [this, key](bool on) {
            if (!m_loading && m_config)
                m_config->setValueForKey(key, on);
            updateEnabled();
        });
        return box;
    };

    auto* shots = new QGroupBox(tr("Screenshots"), this);
    auto* shotsLayout = new QVBoxLayout(shots);
    addBox(shotsLayout, kShots, tr("Take a screenshot of each newly recorded window"), 0);
    addBox(shotsLayout, kShotsFiles, tr("Of windows showing a file"), 1);
    addBox(shotsLayout, kShotsFilesFull, tr("The whole window, scaled down (else a square cut from it)"), 2);
    addBox(shotsLayout, kShotsWeb, tr("Of other windows (web pages, mail and the rest)"), 1);
    addBox(shotsLayout, kShotsWebFull, tr("The whole window, scaled down (else a square cut from it)"), 2);
    layout->addWidget(shots);

    auto* recording = new QGroupBox(tr("Recording"), this);
    auto* recordingLayout = new QVBoxLayout(recording);
    addBox(recordingLayout, kSpaceOnly, tr("Record only while this journal's window is on the current desktop"), 0);
    recordingLayout->addWidget(new QLabel(tr("Never record windows matching:"), recording));
    m_rule = new QLineEdit(recording);
    m_rule->setPlaceholderText(QStringLiteral("app_name == \"Terminal\" OR url_path BEGINSWITH \"file:///tmp/\""));
    m_rule->setToolTip(tr("A condition on app_id, app_name, win_name and url_path; empty records everything."));
    recordingLayout->addWidget(m_rule);
    m_ruleError = new QLabel(recording);
    m_ruleError->setWordWrap(true);
    QPalette warning = m_ruleError->palette();
    warning.setColor(QPalette::WindowText, QColor(0xb0, 0x00, 0x20));
    m_ruleError->setPalette(warning);
    m_ruleError->hide();
    recordingLayout->addWidget(m_ruleError);
    layout->addWidget(recording);
    connect(m_rule, &QLineEdit::editingFinished, this, [this] { (void)commitRule(); });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_done = new QPushButton(tr("Done"), this);
    m_done->setDefault(true);
    buttons->addWidget(m_done);
    layout->addLayout(buttons);
    // A rule that cannot be read keeps the sheet open, so the typed text is not lost.
    connect(m_done, &QPushButton::clicked, this, [this] {
        if (commitRule())
            endSheet(m_done);
        else
            m_rule->setFocus();
    });

    connect(m_description, &QLineEdit::editingFinished, this, [this] {
        if (!m_loading && m_config)
            m_config->setValueForKey(kComments, m_description->text());
    });
    if (m_config)
        connect(m_config, &platform::ObjectController::contentChanged, this, &JournalSettingsSheet::load);
    load();
}

QCheckBox* JournalSettingsSheet::box(const QString& key) const
{
    for (const auto& [name, box] : m_boxes)
        if (name == key)
            return box;
    return nullptr;
}

QString JournalSettingsSheet::ruleText(const QVariant& rule)
{
    QVariant value = rule;
    if (value.typeId() == QMetaType::QByteArray)
        value = platform::unarchiveValue(value.toByteArray());
    if (value.typeId() == qMetaTypeId<platform::Predicate>())
        return value.value<platform::Predicate>().predicateFormat();
    if (value.typeId() == QMetaType::QString)
        return value.toString();
    return QString();
}

void JournalSettingsSheet::load()
{
    m_loading = true;
    const auto value = [this](const QString& key) { return m_config ? m_config->valueForKey(key) : QVariant(); };
    m_description->setText(value(kComments).toString());
    for (const auto& [key, box] : m_boxes)
        box->setChecked(platform::boolValue(value(key)));
    m_rule->setText(ruleText(value(kRule)));
    m_ruleError->hide();
    m_loading = false;
    updateEnabled();
}

bool JournalSettingsSheet::commitRule()
{
    if (m_loading || !m_config)
        return true;
    const QString text = m_rule->text().trimmed();
    if (text.isEmpty()) {
        m_config->setValueForKey(kRule, QVariant());
        m_ruleError->hide();
        return true;
    }
    QString why;
    const platform::Predicate rule = platform::Predicate::fromFormat(text, {}, &why);
    if (!rule.isValid()) {
        m_ruleError->setText(tr("This rule cannot be read: %1. The journal keeps its previous rule.").arg(why));
        m_ruleError->show();
        return false;
    }
    if (ruleText(m_config->valueForKey(kRule)) != rule.predicateFormat())
        m_config->setValueForKey(kRule, QVariant::fromValue(rule));
    m_ruleError->hide();
    return true;
}

void JournalSettingsSheet::showEvent(QShowEvent* event)
{
    load();
    stroven::MYSheetPanel::showEvent(event);
}

void JournalSettingsSheet::updateEnabled()
{
    const auto on = [this](const QString& key) { return box(key)->isChecked(); };
    box(kShotsFiles)->setEnabled(on(kShots));
    box(kShotsWeb)->setEnabled(on(kShots));
    box(kShotsFilesFull)->setEnabled(on(kShots) && on(kShotsFiles));
    box(kShotsWebFull)->setEnabled(on(kShots) && on(kShotsWeb));
}

} // namespace tessivar
