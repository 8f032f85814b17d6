#pragma once
// The project a comparison runs: what the shell, the comparison road and
// the options of a run need of a project record. The project manager's
// record implements it; the shell borrows the one being compared and never
// owns it.

#include "com/unknown.h"

#include <QString>

#include <memory>

namespace tamzo {

struct IOptions;
class TXMLComponent;

class ProjectHandle
{
public:
    virtual ~ProjectHandle() = default;

    virtual QString ProjectName() const = 0;
    // The folder of the project file (with a trailing delimiter when not
    // empty) and the file's name.
    virtual QString ProjectPath() const = 0;
    virtual QString ProjectFileName() const = 0;

    // The project's options object and its document (the project file
    // loaded); either may be null.
    virtual IOptions *Options() const = 0;
    virtual TXMLComponent *XMLProject() const = 0;

    // The clear passwords of the source (1) and target (2) sides.
    virtual QString Password1() const = 0;
    virtual QString Password2() const = 0;

    // The compatibility level recorded for a side whose database runs below
    // its server's own level; -1 when none.
    virtual int ServerCompat1() const = 0;
    virtual int ServerCompat2() const = 0;
    virtual void SetServerCompat1(int Level) = 0;
    virtual void SetServerCompat2(int Level) = 0;

    // The project shown in the comparison views.
    virtual bool Active() const = 0;
    virtual void SetActive(bool Value) = 0;

    // The display and report filter texts kept for the project editor.
    virtual QString DisplayFilter() const = 0;
    virtual void SetDisplayFilter(const QString &Value) = 0;
    virtual QString ReportFilter() const = 0;
    virtual void SetReportFilter(const QString &Value) = 0;

    // The display filter as the project's options were loaded: Text what
    // its file held (empty: the project follows the global filters), State
    // the view filters' string that gave (empty until loaded). A save whose
    // filters are back at State writes Text back.
    struct LoadedDisplayFilter
    {
        QString Text, State;
    };
    virtual LoadedDisplayFilter DisplayFilterAsLoaded() const = 0;
    virtual void SetDisplayFilterAsLoaded(const LoadedDisplayFilter &Value) = 0;

    // Writes the record into the project list; 0.
    virtual int SaveProject() = 0;
};

// A project held in plain fields, owning its document: for runs and tests
// that have no project list.
class BasicProjectHandle final : public ProjectHandle
{
public:
    BasicProjectHandle();
    ~BasicProjectHandle() override;

    QString Name, Path, FileName;
    com::ComPtr<IOptions> ProjectOptions;
    std::unique_ptr<TXMLComponent> Document;
    QString PasswordA, PasswordB;
    int CompatA = -1, CompatB = -1;
    bool IsActive = false;
    QString Display, Report;
    LoadedDisplayFilter DisplayAsLoaded;
    int Saves = 0; // SaveProject calls

    QString ProjectName() const override { return Name; }
    QString ProjectPath() const override { return Path; }
    QString ProjectFileName() const override { return FileName; }
    IOptions *Options() const override { return ProjectOptions.get(); }
    TXMLComponent *XMLProject() const override { return Document.get(); }
    QString Password1() const override { return PasswordA; }
    QString Password2() const override { return PasswordB; }
    int ServerCompat1() const override { return CompatA; }
    int ServerCompat2() const override { return CompatB; }
    void SetServerCompat1(int Level) override { CompatA = Level; }
    void SetServerCompat2(int Level) override { CompatB = Level; }
    bool Active() const override { return IsActive; }
    void SetActive(bool Value) override { IsActive = Value; }
    QString DisplayFilter() const override { return Display; }
    void SetDisplayFilter(const QString &Value) override { Display = Value; }
    QString ReportFilter() const override { return Report; }
    void SetReportFilter(const QString &Value) override { Report = Value; }
    LoadedDisplayFilter DisplayFilterAsLoaded() const override { return DisplayAsLoaded; }
    void SetDisplayFilterAsLoaded(const LoadedDisplayFilter &Value) override { DisplayAsLoaded = Value; }
    int SaveProject() override
    {
        ++Saves;
        return 0;
    }
};

} // namespace tamzo
