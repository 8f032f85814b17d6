/*
 * Stores pictures by index or by name, loads named ones from the Qt resources and derives the
 * looks of disabled ones. Both stores emit changed() after each addition, replacement or clearing,
 * once the new content is in place, so a slot can read it at once. Lookups that fail give a null
 * pixmap, which drawing skips; LoadResourcePicture throws instead.
 */
#include "uikit/kitimages.h"

#include <QFile>
#include <QPainter>

namespace tamzo {

EResNotFound::EResNotFound(const QString &name)
    : std::runtime_error(QStringLiteral("Resource %1 not found").arg(name).toStdString())
{
}

TPngImageList::TPngImageList(int size, QObject *parent)
    : TPngImageList(size, size, parent)
{
}

TPngImageList::TPngImageList(int width, int height, QObject *parent)
    : QObject(parent)
    , FWidth(width)
    , FHeight(height)
{
}

int TPngImageList::Add(const QPixmap &picture)
{
    QPixmap p = picture;
    // A null pixmap is stored as it is rather than rejected, so it still takes up an index and the
    // pictures added after it keep their expected positions.
    if (!p.isNull() && (p.width() != FWidth || p.height() != FHeight))
        p = p.scaled(FWidth, FHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    FPictures.append(p);
    Q_EMIT changed();
    return int(FPictures.size()) - 1;
}

void TPngImageList::Clear()
{
    FPictures.clear();
    Q_EMIT changed();
}

QPixmap TPngImageList::Picture(int index) const
{
    if (index < 0 || index >= FPictures.size())
        return QPixmap();
    return FPictures.at(index);
}

void TPngImageList::Draw(QPainter &painter, QPoint at, int index, bool enabled) const
{
    const QPixmap picture = Picture(index);
    if (picture.isNull())
        return;
    if (enabled)
        painter.drawPixmap(at, picture);
    else
        painter.drawImage(at, DisabledPicture(picture.toImage()));
}

TPictureContainer::TPictureContainer(QObject *parent)
    : QObject(parent)
{
}

void TPictureContainer::Add(const QString &name, const QPixmap &picture)
{
    for (auto &item : FItems) {
        if (item.first.compare(name, Qt::CaseInsensitive) == 0) {
            // Replacing keeps the entry's place and the spelling of the name it was first added
            // with.
            item.second = picture;
            Q_EMIT changed();
            return;
        }
    }
    FItems.append({name, picture});
    Q_EMIT changed();
}

void TPictureContainer::Clear()
{
    FItems.clear();
    Q_EMIT changed();
}

QPixmap TPictureContainer::Find(const QString &name) const
{
    for (const auto &item : FItems)
        if (item.first.compare(name, Qt::CaseInsensitive) == 0)
            return item.second;
    return QPixmap();
}

QString ResourcePicturePath(const QString &name)
{
    if (name.startsWith(QLatin1Char(':')))
        return name;
    return QStringLiteral(":/") + name;
}

std::optional<QPixmap> FindResourcePicture(const QString &name)
{
    if (name.trimmed().isEmpty())
        return std::nullopt;
    const QString path = ResourcePicturePath(name);
    if (!QFile::exists(path))
        return std::nullopt;
    QPixmap picture(path);
    // The resource can exist and still not decode as a picture; that counts as not found too.
    if (picture.isNull())
        return std::nullopt;
    return picture;
}

QPixmap LoadResourcePicture(const QString &name)
{
    std::optional<QPixmap> picture = FindResourcePicture(name);
    if (!picture)
        throw EResNotFound(name);
    return *picture;
}

QImage DisabledPicture(const QImage &picture)
{
    // The loop reads and writes whole QRgb values with plain alpha, so the pixels must be 32-bit
    // and not premultiplied. scanLine detaches the copy, which leaves the caller's picture
    // unchanged.
    QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = line[x];
            const int gray = qGray(p);
            line[x] = qRgba(gray, gray, gray, qAlpha(p) * 127 / 255);
        }
    }
    return image;
}

QImage MonochromePicture(const QImage &picture)
{
    QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = line[x];
            // Both tests cut at 128. Pure red has a qGray of 87 and turns black; yellow has 215
            // and becomes transparent.
            line[x] = (qAlpha(p) >= 128 && qGray(p) < 128) ? qRgba(0, 0, 0, 255) : qRgba(0, 0, 0, 0);
        }
    }
    return image;
}

} // namespace tamzo
