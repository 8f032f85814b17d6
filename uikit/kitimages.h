#pragma once
// Pictures for the kit's controls: an image list of equally sized pictures
// picked by index, a container of pictures picked by name, the named
// pictures the application carries as Qt resources, and the looks of a
// disabled picture.
//
// Main thread only (QPixmap).

#include <QImage>
#include <QList>
#include <QObject>
#include <QPixmap>
#include <QString>
#include <QVector>

#include <optional>
#include <stdexcept>
#include <utility>

class QPainter;

namespace tamzo {

// Raised for a named picture the application does not carry:
// "Resource <name> not found".
class EResNotFound : public std::runtime_error
{
public:
    explicit EResNotFound(const QString &name);
};

// The pictures of an image list, all Width x Height (the windows' lists
// hold 16- or 32-pixel PNG pictures). Deleting the list makes every
// control that shows it forget it.
class TPngImageList : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int Width READ Width)
    Q_PROPERTY(int Height READ Height)
    Q_PROPERTY(int Count READ Count)
public:
    explicit TPngImageList(int size = 16, QObject *parent = nullptr);
    TPngImageList(int width, int height, QObject *parent = nullptr);

    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    int Count() const { return int(FPictures.size()); }

    // Appends a picture (scaled to the list's size when it differs);
    // answers its index.
    int Add(const QPixmap &picture);
    void Clear();
    // The picture at `index`, or a null pixmap outside the list.
    QPixmap Picture(int index) const;
    // Draws picture `index` with its top-left at `at`: as it is when
    // enabled, else grayed at half opacity (DisabledPicture). Nothing for
    // an index outside the list.
    void Draw(QPainter &painter, QPoint at, int index, bool enabled = true) const;

Q_SIGNALS:
    void changed();

private:
    int FWidth;
    int FHeight;
    QVector<QPixmap> FPictures;
};

// Pictures by name, filled by whoever owns the pictures (the dialogs'
// image manager) and read by the controls that name them. Names are
// compared without case.
class TPictureContainer : public QObject
{
    Q_OBJECT
public:
    explicit TPictureContainer(QObject *parent = nullptr);

    // Adds or replaces the picture of that name.
    void Add(const QString &name, const QPixmap &picture);
    void Clear();
    int Count() const { return int(FItems.size()); }
    // The picture of that name, or a null pixmap.
    QPixmap Find(const QString &name) const;

Q_SIGNALS:
    void changed();

private:
    QList<std::pair<QString, QPixmap>> FItems;
};

// The Qt resource path of a named picture: the name itself when it starts
// with ":" (a resource path already), else ":/" + name, so a resource
// aliased "close32" is found by the name close32.
QString ResourcePicturePath(const QString &name);
// The named picture, or nothing when the application does not carry it.
std::optional<QPixmap> FindResourcePicture(const QString &name);
// The named picture; EResNotFound when it is missing.
QPixmap LoadResourcePicture(const QString &name);

// A disabled picture: every pixel gray (its own brightness) at half its
// opacity (alpha x 127 / 255).
QImage DisabledPicture(const QImage &picture);
// A two-colour twin for a disabled bitmap: dark pixels black, light ones
// and transparent ones left out.
QImage MonochromePicture(const QImage &picture);

} // namespace tamzo
