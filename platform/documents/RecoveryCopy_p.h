#pragma once
// The files behind a persistent document's recovery copies: a store file holding the document's
// contents with its unsaved changes applied, and in its "_store_meta" the key "recovery_of" naming
// the document's file (empty for an untitled document). Written off the main thread.

#include "platform/store/Model.h"
#include "platform/store/PersistentStore.h"

#include <QString>
#include <QUrl>

#include <memory>
#include <optional>

namespace platform::detail {

inline const QString kRecoveryOfKey = QStringLiteral("recovery_of");

// Copies the store at source beside target, applies the changes and the document URL to the copy,
// makes it 0600 and renames it over target. Nothing is left beside target when it fails; target is
// then as it was.
[[nodiscard]] bool writeRecoveryCopyFile(const QString& source, const QString& target,
                                         const std::shared_ptr<const Model>& model,
                                         const OwnedStoreChanges& changes, const QUrl& documentURL,
                                         const QString& vfs, QString* error);

// The document URL a recovery copy names; nullopt when the file is no recovery copy.
std::optional<QUrl> recoveryCopyDocumentURL(const QString& copy, QString* error);

// A plain store file at target made from a recovery copy (the recovery key dropped), 0600.
[[nodiscard]] bool storeFromRecoveryCopy(const QString& copy, const QString& target, QString* error);

} // namespace platform::detail
