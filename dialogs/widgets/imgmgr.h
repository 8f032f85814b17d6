#pragma once
// The shared image lists of every window, held by one TfImgMgr made by the
// program at start-up (fImgMgr; ImgMgr() makes it on first use):
//
//   PngList32      32 x 32, 28 button pictures (Cancel 0, OK 14)
//   PNGList16      16 x 16, 74 pictures: picture i for object kind i
//                  (TObjectType 0 to 29), 30 to 33 the outcomes identical,
//                  missing, additional, different, 34 same except column
//                  order, 35 empty box, 36 ticked box, 37 create, 38 drop,
//                  39 ignore, 40 and 41 update A and update B, 42 update,
//                  48 view data, 49 and 53 collapse and expand, 50 same,
//                  61 only in A, 62 only in B, 63 modified (the table
//                  view's rows), 51 monitor, 52 compatibility mode, 54
//                  search (a search box idle), 55 clear (a search box busy
//                  or its filter applied), 56 owner, 72 owner filter, 73
//                  owner filter active (the results' Owner header), 57 to
//                  59 stop list, plan guide and broker priority, 68 and 70
//                  locked empty and ticked box; the rest pictures of
//                  commands (compare, script, report, save ...)
//   PNGList24      24 x 24, 11 tool bar pictures
//   PngImageList1  48 x 48, 1 large picture (the program's)
//
// The pictures are our own drawings, made when the manager is made; each
// one shows a motif, named by ListPictureName. Disabled pictures are drawn
// gray and blended by the lists themselves (TPngImageList::Draw). The
// 16-pixel kind pictures are also named in Pictures() ("Table", "View",
// "SP", ... "EventNotification"), the picture source of the HTML check box
// and of HTML captions.
//
// Main thread only.

#include "uikit/kitimages.h"

#include <QObject>
#include <QString>

namespace tamzo {

class TfImgMgr : public QObject
{
    Q_OBJECT

public:
    explicit TfImgMgr(QObject *Parent = nullptr);

    TPngImageList *PngList32() const { return m_list32; }
    TPngImageList *PNGList16() const { return m_list16; }
    TPngImageList *PNGList24() const { return m_list24; }
    TPngImageList *PngImageList1() const { return m_list48; }
    TPictureContainer *Pictures() const { return m_pictures; }

    // The name of 16-pixel picture `Index` for object kinds 0 to 29
    // ("Table" ... "EventNotification"); empty for any other index.
    static QString KindPictureName(int Index);

private:
    TPngImageList *m_list32;
    TPngImageList *m_list16;
    TPngImageList *m_list24;
    TPngImageList *m_list48;
    TPictureContainer *m_pictures;
};

// The program's image manager (null until made).
extern TfImgMgr *fImgMgr;
// fImgMgr, made on first use (owned by the application object when there
// is one).
TfImgMgr *ImgMgr();

// One picture of a list, as the image manager draws it (for tests and
// sheets): `Size` pixels square; transparent outside the list.
QPixmap DrawListPicture(int Size, int Index);
// How many pictures the list of `Size` pixels holds (16, 24, 32 or 48;
// 0 for any other size).
int ListPictureCount(int Size);
// What picture `Index` of that list shows, in words ("Table", "Ignore",
// "Only in A", "Cancel"); empty outside the list.
QString ListPictureName(int Size, int Index);

} // namespace tamzo
