#pragma once

// The columns whose texts name image files, and the rules for the files' names and places that
// the export and the restore share.

#include <QString>
#include <Qt>

#include <vector>

namespace quillet {

struct PathColumns {
    const char* table;
    std::vector<const char*> columns;
};

// The columns that name image files (the letterhead is media like the logo), in the order a
// payload gathers their files.
const std::vector<PathColumns>& pathColumns();
// The path columns of `table`, or null for a table without any.
const PathColumns* pathColumnsOf(const QString& table);

// How the file system compares names: Windows ignores case.
Qt::CaseSensitivity fileNameCase();

// The longest file name the file systems we run on allow, in bytes of its encoded form.
inline constexpr qsizetype kNameMax = 255;

// Whether `path` names a place inside `folder` (symbolic links resolved where the path exists).
bool isInsideFolder(const QString& path, const QString& folder);
// The name a received image gets in the media folder for the last component of its old path:
// "sync_" and the component with characters that Windows forbids in names replaced by "_".
// Throws for an empty component, "." and "..".
QString receivedMediaName(const QString& oldPath);

}  // namespace quillet
