#pragma once

#include "app/core/shell/platform_services.h"

namespace quillet {

// Offers a file through the desktop's mail program: `xdg-email --subject S --body B --attach FILE`.
// Gives false when the program is missing, cannot start or ends with an error, so that the
// caller falls back to saving the file.
class DesktopShareService : public ShareService {
public:
    explicit DesktopShareService(QString program = QStringLiteral("xdg-email"));
    QCoro::Task<bool> shareFile(QString path, QString mimeType, QString caption, QString subject) override;

private:
    QString program_;
};

}  // namespace quillet
