#pragma once
// One recorded or hand-made event of a journal. Besides the stored attributes it answers derived
// keys by name (valueForKey): resolvedURL, JOURNAL_SUPPORT_PATH_IMAGES, journalImageURL,
// journalImage, previewItemURL, fileIcon, typeSymbol, niceTitle, nicePath, niceTitle2, shortPath,
// commentOrShortPath, detailedTitle, multiLineTitle, duration and children.
//
// Setting url_path (by key) stores its url_path text form, keeps file_ext and file_kind, and, for
// files, asks every open journal to refresh its full-text index ("SYNC_INDEX", sent once per journal
// and event-loop pass, not inside the setter). Setting win_name also announces niceTitle, end_date
// also duration; setting tags makes sure a TagItem exists for each name.
//
// Support files (scraps, notes, images) live below the folder in the context's user info
// "JOURNAL_SUPPORT"; without it no support path or image is found.

#include "platform/store/ManagedObject.h"

#include <QImage>
#include <QString>
#include <QTextDocumentFragment>
#include <QUrl>

namespace tessivar {

class JournalEntry : public platform::ManagedObject
{
    Q_OBJECT
public:
    // The type of entries made by hand; they never take part in merging.
    static constexpr int kHandMadeType = 20;

    QVariant valueForKey(const QString& key) const override;
    bool setValueForKey(const QString& key, const QVariant& value) override;

    // The setters behind setValueForKey.
    bool setUrl_path(const QString& text);
    bool setWin_name(const QVariant& title);
    bool setEnd_date(const QVariant& date);
    bool setTags(const QVariant& tags);

    QString recid() const;
    QString urlPath() const;
    QString winName() const;

    // url_path with the "./" form turned back into a "file://localhost" URL text; other forms as
    // they are. Nil without url_path.
    QString resolvedURL() const;
    // The support folder, "/" and the name; nil without a support folder.
    QString journalSupportPath(const QString& name) const;
    // <support>/Images for the application's own support folder, else <support>/Images/<p0..p9>.
    QString journalSupportPathImages() const;
    // The first existing image of "<recid>_mine.png", "<recid>.jpg", "<recid>.png"; empty when none
    // (or the recid is no record id).
    QUrl journalImageURL() const;
    // The first of those images that loads; else a thumbnail of resolvedURL.
    QImage journalImage() const;
    QUrl previewItemURL() const;
    QImage fileIcon() const;
    QString typeSymbol() const;
    QString niceTitle() const;
    QString nicePath() const;
    QString niceTitle2() const;
    QString shortPath() const;
    QString commentOrShortPath() const;
    // niceTitle for rows lower than 20 points, else multiLineTitle.
    QVariant detailedTitle() const;
    // niceTitle, then on a second line shortPath in small grey text.
    QTextDocumentFragment multiLineTitle() const;
    // Milliseconds: the whole seconds from start_date to end_date times 1000; 6000 when end_date is
    // missing or not later.
    qint64 duration() const;

    // Copies the entry's scrap or note and its image into another journal folder and points url_path
    // at the copy (only when the copy was made). Nothing is removed at the old place.
    void migrateSupportFilesTo(const QString& folder);
    // Set when the user chose to keep the entry's file: deleting the entry then leaves its scrap.
    void setKeepsFileOnDeletion(bool keep) { m_keepsFile = keep; }

protected:
    // Sends a scrap of the journal to the trash and deletes the entry's image.
    void prepareForDeletion() override;

private:
    QString supportFolder() const;
    QStringList imageCandidates() const;
    // Inside <support>/<name>/, "..", links and all resolved.
    bool isInsideSupportSubfolder(const QString& path, const QString& name) const;

    bool m_keepsFile = false;
};

} // namespace tessivar
