#pragma once
// The two-database definition view TfDefinitionCompare: the definition
// texts of side A and side B of a compared object (any kind but tables
// and diagrams) side by side in the text comparison panel, under a strip
// with both names. Borderless; docked into the panel its page routine is
// given. One view at most (ShowDefinitionCompare makes it, its close
// frees it).
//
// Main thread only.

#include "tamzocmppanel.h"

#include "events/ievents.h"

#include <QWidget>

class QLabel;

namespace tamzo {
struct IOptions;
}

namespace tamzo::results {

class TfDefinitionCompare : public QWidget
{
    Q_OBJECT
public:
    explicit TfDefinitionCompare(QWidget *Parent = nullptr);

    com::ComPtr<IEvents> Events;
    QWidget *pLeft;
    QWidget *pRight;
    QLabel *lObjectNameA;
    QLabel *lObjectNameB;
    cmppanel::TTamzoCmpPanel *defCompare;

protected:
    void resizeEvent(QResizeEvent *Event) override;
};

// A colour as the comparison panel takes it (0x00BBGGRR).
constexpr std::uint32_t PanelColour(int R, int G, int B)
{
    return std::uint32_t(R) | (std::uint32_t(G) << 8) | (std::uint32_t(B) << 16);
}

// What the comparison panels of the definition view and of the table
// view's Script page colour differently.
struct ComparisonPanelColours
{
    std::uint32_t Centre, Modified, Added, Deleted, Highlighted;
};
// Money green, grey, grey and yellow lines on a khaki centre.
inline constexpr ComparisonPanelColours kDefinitionPanelColours{PanelColour(219, 218, 168), 0xC0DCC0, 0x808080,
                                                                0x808080, 0x00FFFF};
inline constexpr ComparisonPanelColours kTableScriptPanelColours{
    PanelColour(239, 239, 218), PanelColour(184, 231, 182), PanelColour(207, 207, 207), PanelColour(207, 207, 207),
    PanelColour(255, 255, 130)};

// A comparison panel as the result views show it: read-only, line
// numbers, syntax colours, the centre and overview bar of both views,
// Colours, and case ignored (spaces and tabs not) until the options say.
void SetUpComparisonPanel(cmppanel::TTamzoCmpPanel *Panel, const ComparisonPanelColours &Colours);
// The options' choices of ignoring case, spaces and tabs, on Panel.
void ApplyComparisonOptions(cmppanel::TTamzoCmpPanel *Panel, IOptions *Options);

// The view (null while closed).
TfDefinitionCompare *DefinitionCompareForm();

} // namespace tamzo::results
