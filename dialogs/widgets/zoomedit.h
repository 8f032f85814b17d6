#pragma once
// The zoom editor: a resizable window that edits one long text (an SQL
// expression) with SQL highlighting.
//
//   TfZoomEdit zoom(owner);
//   zoom.Init(filter);
//   if (zoom.exec() == QDialog::Accepted)
//       filter = zoom.DataValue();
//
// OK closes it accepted, Cancel rejected. Its placement is kept under
// "Software\SQL Tamzo V4\Screens\ZoomEdit"; a placement restored minimised
// becomes normal, otherwise a stored width under 10 becomes 750 and a
// height under 10 becomes 510 and the window is centred on its owner's
// monitor. fZoomEdit is the open instance (null when none is open).
//
// Main thread only.

#include "uikit/kittypes.h"

#include <QDialog>
#include <QSize>
#include <QString>

class QsciScintilla;

namespace tamzo {

class TComponentSizeStorage;
class TImgButton;

// The size a restored zoom editor takes: under 10 pixels wide 750, under
// 10 high 510, otherwise as stored.
QSize ZoomRestoredSize(QSize Stored);

class TfZoomEdit : public QDialog
{
    Q_OBJECT

public:
    explicit TfZoomEdit(QWidget *Owner = nullptr);
    ~TfZoomEdit() override;

    // Puts Data into the editor.
    void Init(const QString &Data);
    // The editor's text.
    QString DataValue() const;

    QsciScintilla *Editor() const { return seZoom; }
    TComponentSizeStorage *Storage() const { return m_storage; }

private:
    void placementRestored();

    QsciScintilla *seZoom;
    TImgButton *bCompare;
    TImgButton *bCancel;
    TComponentSizeStorage *m_storage;
};

extern TfZoomEdit *fZoomEdit;

} // namespace tamzo
