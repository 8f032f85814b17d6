/*
 * Wraps an SQL-highlighting text editor and two buttons in a dialog that a caller fills with
 * Init(), runs, and reads back with DataValue(). The constructor builds the controls first and the
 * size storage last, because restoring a placement calls back into placementRestored(), which
 * works on the finished window. A file-wide pointer follows the newest instance and is cleared by
 * the destructor.
 */
#include "zoomedit.h"

#include "formutils.h"
#include "imgmgr.h"

#include "uikit/componentsizestorage.h"
#include "uikit/imgbutton.h"

#include <Qsci/qscilexersql.h>
#include <Qsci/qsciscintilla.h>

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace tamzo {

TfZoomEdit *fZoomEdit = nullptr;

QSize ZoomRestoredSize(QSize Stored)
{
    // Each side is judged alone: 5 x 400 becomes 750 x 400, while exactly 10 is kept. An invalid
    // QSize (-1 x -1) becomes 750 x 510.
    return {Stored.width() < 10 ? 750 : Stored.width(), Stored.height() < 10 ? 510 : Stored.height()};
}

TfZoomEdit::TfZoomEdit(QWidget *Owner) : QDialog(Owner)
{
    setObjectName(QStringLiteral("fZoomEdit"));
    setWindowTitle(QStringLiteral("Zoom Edit"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowSystemMenuHint);
    setSizeGripEnabled(true);
    resize(499, 295);

    seZoom = new QsciScintilla(this);
    seZoom->setObjectName(QStringLiteral("seZoom"));
    // setLexer() does not take ownership, so the editor is made the lexer's parent to free it.
    auto *lexer = new QsciLexerSQL(seZoom);
    const QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    lexer->setDefaultFont(mono);
    lexer->setFont(mono);
    const QColor green(0, 128, 0);
    // The style is passed each time because setColor() without one would turn all the text green.
    for (int style : {QsciLexerSQL::Comment, QsciLexerSQL::CommentLine, QsciLexerSQL::CommentDoc,
                      QsciLexerSQL::PlusComment, QsciLexerSQL::CommentLineHash, QsciLexerSQL::CommentDocKeyword})
        lexer->setColor(green, style);
    seZoom->setLexer(lexer);
    seZoom->setUtf8(true);
    seZoom->setWrapMode(QsciScintilla::WrapWord);

    const auto imageButton = [this](const QString &Name, const QString &Caption, int Image) {
        auto *button = new TImgButton(this);
        button->setObjectName(Name);
        button->SetCaption(Caption);
        button->SetImages(ImgMgr()->PngList32());
        button->SetImageIndex(Image);
        button->setMinimumSize(96, 36);
        return button;
    };
    bCompare = imageButton(QStringLiteral("bCompare"), QStringLiteral("&OK"), 14);
    bCancel = imageButton(QStringLiteral("bCancel"), QStringLiteral("C&ancel"), 0);
    connect(bCompare, &QPushButton::clicked, this, &QDialog::accept);
    connect(bCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    // A stored size is taken as it is (the restore rule mends one too
    // small), not raised to the layout's minimum first.
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(seZoom, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(bCompare);
    buttons->addWidget(bCancel);
    layout->addLayout(buttons);

    m_storage = new TComponentSizeStorage(this);
    m_storage->SetAppStoragePath(QStringLiteral("Software\\SQL Tamzo V4\\Screens"));
    m_storage->SetFormStorageKey(QStringLiteral("ZoomEdit"));
    // The handler must be set before Loaded(), or a placement restored there would miss the size
    // rule and the centring.
    m_storage->OnRestorePlacement = [this](QObject *) { placementRestored(); };
    m_storage->Loaded();

    fZoomEdit = this;
}

TfZoomEdit::~TfZoomEdit()
{
    // With two windows open the pointer names the newer one, so destroying the older must not
    // clear it.
    if (fZoomEdit == this)
        fZoomEdit = nullptr;
}

void TfZoomEdit::Init(const QString &Data)
{
    seZoom->setText(Data);
}

QString TfZoomEdit::DataValue() const
{
    // Answers the edited text even after Cancel, so the caller has to check the dialog's result
    // before using it.
    return seZoom->text();
}

void TfZoomEdit::placementRestored()
{
    // Only the minimised flag is dropped on this path; the size rule and the centring are skipped.
    if (windowState() & Qt::WindowMinimized) {
        setWindowState(windowState() & ~Qt::WindowMinimized);
        return;
    }
    const QSize size = ZoomRestoredSize(geometry().size());
    if (size != geometry().size())
        resize(size);
    bool recenter = true;
    SetMonitorPos(this, recenter, -1);
}

} // namespace tamzo
