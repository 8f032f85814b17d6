#pragma once
// TConverter: the converter base class. It keeps the four objects of
// Initialise and gives every member its default answer: false, with
// NewObject neither created nor changed and no message. The converter
// classes (converterclasses.h) override what their version pair converts.
//
// I is the interface the object answers (IConverter or one derived from
// it without members); the object answers every interface on its path.
//
// Threading: apartment model, no lock; see iconverter.h. The options a
// batch reads (IConverterBatch) are kept until its end.

#include "iconverter.h"

#include "com/unknown.h"

#include <QString>

#include <array>
#include <cstddef>

namespace tamzo::convert {

// The boolean options the conversions read.
enum class ConverterOption {
    IgnoreObjectNameCase,
    IgnoreCRLF,
    IgnoreSETStatements,
    IgnoreCase,
    IgnoreSpaces,
    IgnoreTabs,
    IgnoreComments,
    CompareOwners,
    Count
};

// The four references a converter holds from Initialise until it is
// destroyed; all empty before Initialise.
struct ConverterReferences
{
    com::ComPtr<IEvents> FEvents;                   // receives error texts
    com::ComPtr<IOptions> FOptions;                 // read afresh at each use (but within a batch), never written
    com::ComPtr<ICompareSettings> FCompareSettings; // this side's master settings
    com::ComPtr<ISchema> FSchema;                   // this side's loaded schema

    // The boolean option ID, read now. Raises com::ComError when there is
    // no options object.
    bool option(const char *ID) const;
    // The option as read at the start of the open batch (IConverterBatch),
    // or, outside a batch or when that reading failed, read now as above.
    bool option(ConverterOption Option) const;
    // The option's identifier.
    static const char *optionID(ConverterOption Option);

    // The open batches, and the options read for them: every one of them,
    // or none when the options object is missing or one read failed (each
    // use then reads afresh and fails as it would outside a batch).
    int FBatchDepth = 0;
    bool FOptionsRead = false;
    std::array<bool, std::size_t(ConverterOption::Count)> FOptionValues{};
    // Where the reports go while the batch is shared, and the converter
    // they are kept as from.
    IConverterReports *FReports = nullptr;
    IConverterBatch *FBatch = nullptr;
    void readBatchOptions();
    void beginBatch();
    void endBatch();
    bool shareBatch(IConverterReports *Reports, IConverterBatch *Self);
    // Sends Msg with code 0 to the events object (nothing when there is
    // none); while the batch is shared, hands it to FReports instead.
    void report(const QString &Msg) const;
    // Sends Msg with code 0 to the events object.
    void send(const QString &Msg) const;
};

#define TAMZO_CONVERTER_DEFAULT_MEMBER(Form, Member, Type)                                         \
    bool Member(TAMZO_CONVERT_PARAMS(Form, Type)) override { return false; }

template <class I = IConverter>
class TConverter : public com::ComObject<I, IConverterBatch>, protected ConverterReferences
{
public:
    void Initialise(IEvents *Events, IOptions *Options, ICompareSettings *Settings, ISchema *Schema) override
    {
        FEvents = com::ComPtr<IEvents>(Events);
        FOptions = com::ComPtr<IOptions>(Options);
        FCompareSettings = com::ComPtr<ICompareSettings>(Settings);
        FSchema = com::ComPtr<ISchema>(Schema);
        if (FBatchDepth > 0)
            readBatchOptions();
    }

    void BeginBatch() override { beginBatch(); }
    void EndBatch() override { endBatch(); }
    bool ShareBatch(IConverterReports *Reports) override { return shareBatch(Reports, this); }
    void SendReport(const QString &Msg) override { send(Msg); }

    TAMZO_CONVERTER_MEMBERS(TAMZO_CONVERTER_DEFAULT_MEMBER)

    // What Initialise was given (for tests and the classes built on this).
    const ConverterReferences &references() const { return *this; }
};

#undef TAMZO_CONVERTER_DEFAULT_MEMBER

} // namespace tamzo::convert
