#pragma once
// The value zoom of the data row viewer: one cell's value in database A
// (Source) and B (Target) side by side in the text comparison panel, their
// differing lines marked, wrapped at the window's width (F4), by words
// (F5) or as hexadecimal digits (F6); F7 and F8 save Source or Target as
// UTF-16 text, Esc closes.
//
//   TfZoomData zoom(viewer);
//   zoom.setSource(a); zoom.setTarget(b);
//   zoom.SetData();
//   zoom.exec();
//
// Main thread only.

#include <QDialog>
#include <QString>

class QLabel;
class QStatusBar;

namespace tamzo::cmppanel {
class TTamzoCmpPanel;
}

namespace tamzo::dataresults {

class TfZoomData : public QDialog
{
    Q_OBJECT
public:
    explicit TfZoomData(QWidget *parent = nullptr);
    ~TfZoomData() override;

    // Assigning a side stores it and empties that side of the panel.
    QString Source() const { return m_source; }
    void setSource(const QString &Value);
    QString Target() const { return m_target; }
    void setTarget(const QString &Value);
    bool GoWrap() const { return m_goWrap; }
    void setGoWrap(bool Value) { m_goWrap = Value; }
    bool GoWrapWord() const { return m_goWrapWord; }
    void setGoWrapWord(bool Value) { m_goWrapWord = Value; }
    bool GoHex() const { return m_goHex; }
    void setGoHex(bool Value) { m_goHex = Value; }

    // Lays both values into the panel and compares them (again after each
    // switch and resize). Failures leave the panel as it was.
    virtual void SetData();
    // The width, in characters, lines are wrapped at.
    int lineWidth() const;
    void GenSourceAsHex();
    void GenTargetAsHex();
    QString SourceHex() const { return m_sourceHex; }
    QString TargetHex() const { return m_targetHex; }

    // The save chooser "Save Text", then the value itself as UTF-16
    // little-endian after its byte-order mark, written whole or not at
    // all; a failure is reported (false). False too when cancelled.
    bool SaveLeft();
    bool SaveRight();

    // The keys F4-F8 (what the window's shortcuts run).
    void handleKey(int Key);

    cmppanel::TTamzoCmpPanel *panel() const { return m_panel; }
    // The status bar's texts: the wrap state, the hex state.
    QString wrapText() const;
    QString hexText() const;

private:
    bool save(const QString &Text);

    cmppanel::TTamzoCmpPanel *m_panel;
    QStatusBar *m_statusBar;
    QLabel *m_wrapPanel;
    QLabel *m_hexPanel;
    QString m_source, m_target, m_sourceHex, m_targetHex;
    bool m_sizeChanging = false;
    bool m_goWrap = false;
    bool m_goHex = false;
    bool m_goWrapWord = false;
};

} // namespace tamzo::dataresults
