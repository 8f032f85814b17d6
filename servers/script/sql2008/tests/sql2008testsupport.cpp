#include "sql2008testsupport.h"

#include "diffkinds.h"
#include "options.h"
#include "pairs.h"
#include "schemamodel.h"
#include "schemamodelserver.h"
#include "shared/sharedserver.h"

#include "com/classes.h"

namespace tamzo::script::testing {

namespace {

// The text with CR and LF written out, for failure messages.
std::string visible(const QString &Text)
{
    QString shown = Text;
    shown.replace(u'\r', QStringLiteral("<CR>")).replace(u'\n', QStringLiteral("<LF>"));
    return shown.toStdString();
}

// The lines of a text, each with its own line end kept.
QStringList linesKeepingEnds(const QString &Text)
{
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < Text.size(); ++i) {
        if (Text.at(i) == u'\n') {
            lines << Text.mid(start, i + 1 - start);
            start = i + 1;
        }
    }
    if (start < Text.size())
        lines << Text.mid(start);
    return lines;
}

} // namespace

::testing::AssertionResult sameText(const QString &Actual, const QString &Expected)
{
    if (Actual == Expected)
        return ::testing::AssertionSuccess();
    const QStringList actual = linesKeepingEnds(Actual);
    const QStringList expected = linesKeepingEnds(Expected);
    qsizetype line = 0;
    while (line < actual.size() && line < expected.size() && actual.at(line) == expected.at(line))
        ++line;
    return ::testing::AssertionFailure() << "texts differ at line " << line + 1 << "\n  expected: "
                                         << visible(expected.value(line, QStringLiteral("(end of text)")))
                                         << "\n  actual:   "
                                         << visible(actual.value(line, QStringLiteral("(end of text)")));
}

QString crlf(const QStringList &Lines)
{
    QString text;
    for (const QString &line : Lines)
        text += line + QStringLiteral("\r\n");
    return text;
}

ComPtr<com::IUnknown> ConverterDouble::copyOf(com::IUnknown *Object) const
{
    for (const model::KindInfo *kind : model::allKinds()) {
        const model::KindRef source(Object, *kind);
        if (!source)
            continue;
        const ComPtr<com::IUnknown> made = kind->make();
        const model::KindRef copy(made.get(), *kind);
        kind->copyFrom(copy.get(), com::queryAs<com::IDispatch>(Object).get());
        return made;
    }
    return {};
}

void registerTestClasses()
{
    static const bool registered = [] {
        registerSharedClassesInProcess();
        registerSchemaModelClassesInProcess();
        com::registerClassesInProcess(options::optionsClasses());
        return true;
    }();
    (void)registered;
}

ComPtr<com::IUnknown> newObjectOfList(int ObjectType)
{
    const model::KindInfo *kind = model::kindOfListType(ObjectType);
    return kind ? kind->make() : ComPtr<com::IUnknown>();
}

ComPtr<IBaseCompare> newPair(int ObjectType, com::IDispatch *Left, com::IDispatch *Right, int FixStatus)
{
    const diff::KindRow *row = diff::rowOfList(ObjectType);
    if (!row)
        return {};
    const diff::NewPair pair = row->makePair();
    pair.state->left = ComPtr<com::IDispatch>(Left);
    pair.state->right = ComPtr<com::IDispatch>(Right);
    pair.state->fix = quint8(FixStatus);
    return pair.object.query<IBaseCompare>();
}

ComPtr<IComparisonList> newComparisons(const QList<ComPtr<IBaseCompare>> &Pairs)
{
    const ComPtr<IComparisonList> list = diff::newPairList(otUnknown, nullptr);
    for (const ComPtr<IBaseCompare> &pair : Pairs) {
        int index = 0;
        list->Add(pair.get(), index);
    }
    return list;
}

ComPtr<IPropertyList> newPropertyList(const QList<ComPtr<com::IDispatch>> &Items)
{
    const ComPtr<IPropertyList> list = CoPropertyList::Create<IPropertyList>();
    list->Initialise(10, nullptr);
    for (const ComPtr<com::IDispatch> &item : Items) {
        int index = 0;
        list->Add(item.get(), index);
    }
    return list;
}

} // namespace tamzo::script::testing
