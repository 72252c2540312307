/*
 * Lists the table columns that hold image paths and applies the naming rules for media files:
 * whether a path lies inside the media folder, symbolic links included, and what name a received
 * image is stored under. pathColumnsOf searches the list from pathColumns in order, and every name
 * comparison uses fileNameCase, so case is ignored only on Windows.
 */
#include "app/backoffice/backup/media_paths.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <stdexcept>

namespace quillet {

const std::vector<PathColumns>& pathColumns() {
    static const std::vector<PathColumns> p = {
        {"business_profiles", {"logo_path", "seal_path", "signature_path", "custom_page_path"}},
        {"parties", {"logo_path"}},
        {"items", {"image_path"}},
        {"invoices", {"party_logo_path"}},
    };
    return p;
}

const PathColumns* pathColumnsOf(const QString& table) {
    for (const PathColumns& p : pathColumns())
        if (table == QLatin1String(p.table)) return &p;
    return nullptr;
}

Qt::CaseSensitivity fileNameCase() {
#ifdef Q_OS_WIN
    return Qt::CaseInsensitive;
#else
    return Qt::CaseSensitive;
#endif
}

bool isInsideFolder(const QString& path, const QString& folder) {
    if (path.isEmpty() || folder.isEmpty() || !QDir::isAbsolutePath(path)) return false;
    const QString root = QDir::cleanPath(QDir(folder).absolutePath());
    const QString cleaned = QDir::cleanPath(path);
    // The added slash keeps a sibling such as /media2/x from matching a root of /media, and keeps
    // the folder itself from counting as inside.
    if (!cleaned.startsWith(root + QLatin1Char('/'), fileNameCase())) return false;
    const QFileInfo info(cleaned);
    if (!info.exists()) return true;  // names nothing yet; nothing is opened through it
    // Symbolic links must not lead outside.
    const QString canonicalRoot = QFileInfo(root).canonicalFilePath();
    const QString canonical = info.canonicalFilePath();
    return !canonicalRoot.isEmpty() && canonical.startsWith(canonicalRoot + QLatin1Char('/'), fileNameCase());
}

QString receivedMediaName(const QString& oldPath) {
    // Both separators split, as on Windows, where the sending phone's or PC's paths come from.
    const qsizetype cut = std::max(oldPath.lastIndexOf(QLatin1Char('/')), oldPath.lastIndexOf(QLatin1Char('\\')));
    QString component = oldPath.mid(cut + 1);
    if (component.isEmpty() || component == QLatin1String(".") || component == QLatin1String(".."))
        throw std::runtime_error(QStringLiteral("The backup holds an image without a file name: \"%1\"").arg(oldPath).toStdString());
    for (QChar& c : component) {
        const char16_t u = c.unicode();
        // Characters are replaced one for one, so the name keeps its length: a:b?.png becomes
        // a_b_.png.
        if (u < 0x20 || u == '<' || u == '>' || u == ':' || u == '"' || u == '|' || u == '?' || u == '*')
            c = QLatin1Char('_');
    }
    // Windows drops trailing dots and blanks from a name.
    for (qsizetype i = component.size() - 1; i >= 0 && (component[i] == QLatin1Char('.') || component[i] == QLatin1Char(' ')); --i)
        component[i] = QLatin1Char('_');
    // With trailing dots and blanks replaced, "logo. " gives sync_logo__.
    return QStringLiteral("sync_") + component;
}

}  // namespace quillet
