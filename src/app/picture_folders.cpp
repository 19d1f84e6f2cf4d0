/*
 * Derives the path of each picture folder from one root held in g_root and writes pictures there
 * as BMP files. Paths are worked out again at every call, so a new root counts from the next call
 * on, while folders made under the old one stay behind. Making a folder is a separate step,
 * createFolderIfMissing, which savePicture does not take itself.
 */
#include "app/picture_folders.h"

#include "files/bmp.h"
#include "files/files.h"
#include "platform/forms.h"
#include "platform/language.h"

#include <QDir>

#include <cerrno>
#include <cstring>

namespace pictures {

namespace {
QString g_root;
}  // namespace

void setRoot(const QString &folder)
{
    g_root = folder;
}

QString root()
{
    return g_root.isEmpty() ? App::Path() : g_root;
}

QString folderName(Folder folder)
{
    return folder == Folder::PicSave ? QStringLiteral("PicSave") : QStringLiteral("CutSave");
}

QString folderPath(Folder folder)
{
    return root() + QLatin1Char('/') + folderName(folder);
}

void createFolderIfMissing(Folder folder)
{
    const QString path = folderPath(folder);
    if (!files::exists(path))
        files::createFolder(path);
}

QStringList fileNames(Folder folder)
{
    return files::listFileNames(folderPath(folder));
}

QString timestampName(const QDateTime &moment)
{
    const QDate date = moment.date();
    const QTime time = moment.time();
    // One zero in front is enough for the two-digit fields, and the cut from the right drops it
    // when it is not needed: 7 becomes "07", 12 becomes "012" and then "12", and the year 2024
    // becomes "02024" and then "2024".
    const auto digits = [](int value, int count) {
        return (QStringLiteral("0") + QString::number(value)).right(count);
    };
    return digits(date.year(), 4) + QLatin1Char('_') + digits(date.month(), 2)
        + digits(date.day(), 2) + QLatin1Char('_') + digits(time.hour(), 2)
        + digits(time.minute(), 2) + QLatin1Char('_') + digits(time.second(), 2)
        + QStringLiteral(".bmp");
}

std::optional<QString> savePicture(const QImage &picture, Folder folder, const QString &fileName)
{
    const QString extension = QStringLiteral(".bmp");
    // The name is split so that createNewFile can put its number before the extension. A name
    // without ".bmp" is taken whole as the stem and gets the extension added.
    const QString stem = fileName.endsWith(extension) ? fileName.chopped(extension.size()) : fileName;
    const std::optional<QByteArray> bytes = bmp::encode(picture);
    if (bytes) {
        if (std::optional<QString> written = files::createNewFile(folderPath(folder), stem,
                                                                  extension, *bytes))
            return written;
    }
    const QString path = folderPath(folder) + QLatin1Char('/') + fileName;
    const QString reason = QString::fromLocal8Bit(std::strerror(errno));
    MsgBox(language::text(QT_TRANSLATE_NOOP("Inkveil", "画像を %1 として保存できませんでした: %2。"))
               .arg(QDir::cleanPath(path), reason),
           vbOKOnly, QStringLiteral("Inkveil"));
    return std::nullopt;
}

}  // namespace pictures
