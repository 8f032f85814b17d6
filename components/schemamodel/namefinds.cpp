// The schema's searches for the name-fixing tools: views defined with
// "select *", code objects whose definition is not owner-qualified, and
// objects whose definition creates them under another name. Each appends
// one tool-list item per found object (the object as its Item), in list
// order; system objects are passed over.

#include "namefinds.h"

#include "catalogue/catalogue.h"
#include "com/classes.h"

#include <initializer_list>

namespace tamzo::model {
namespace {

// The definition with comments, literals and delimited names blanked out,
// so that a "*" left in it is SQL.
QString codeOnly(const QString &text)
{
    QString out = text;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = text[i];
        const QChar next = i + 1 < n ? text[i + 1] : QChar();
        qsizetype end = -1;
        if (c == u'-' && next == u'-') {
            end = text.indexOf(u'\n', i);
            end = end < 0 ? n : end;
        } else if (c == u'/' && next == u'*') {
            end = text.indexOf(QLatin1String("*/"), i + 2);
            end = end < 0 ? n : end + 2;
        } else if (c == u'\'' || c == u'"' || c == u'[') {
            const QChar close = c == u'[' ? u']' : c;
            end = i + 1;
            while (end < n) {
                if (text[end] == close) {
                    if (end + 1 < n && text[end + 1] == close) {
                        end += 2;
                        continue;
                    }
                    ++end;
                    break;
                }
                ++end;
            }
            // A delimited name stays a word, so that "t.[*]" is no star.
            if (c == u'[' || c == u'"') {
                for (qsizetype k = i; k < end; ++k)
                    out[k] = u'x';
                i = end;
                continue;
            }
        }
        if (end < 0) {
            ++i;
            continue;
        }
        for (qsizetype k = i; k < end; ++k)
            if (out[k] != u'\n')
                out[k] = u' ';
        i = end;
    }
    return out;
}

bool isWordChar(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'@' || c == u'#' || c == u'$'; }

// The word or mark before `at`, lowered ("select", ",", "." ...).
QString tokenBefore(const QString &code, qsizetype at)
{
    qsizetype i = at - 1;
    while (i >= 0 && code[i].isSpace())
        --i;
    if (i < 0)
        return {};
    if (!isWordChar(code[i]))
        return QString(code[i]);
    qsizetype start = i;
    while (start > 0 && isWordChar(code[start - 1]))
        --start;
    return code.mid(start, i - start + 1).toLower();
}

QString tokenAfter(const QString &code, qsizetype at)
{
    qsizetype i = at + 1;
    while (i < code.size() && code[i].isSpace())
        ++i;
    if (i >= code.size())
        return {};
    if (!isWordChar(code[i]))
        return QString(code[i]);
    qsizetype end = i;
    while (end < code.size() && isWordChar(code[end]))
        ++end;
    return code.mid(i, end - i).toLower();
}

bool appendItem(IToolList *list, IBaseObject *object)
{
    const auto item = com::createObject<IToolListItem>(catalogue::CLASS_ToolListItem);
    if (!item)
        return false;
    item->SetItem(object);
    int at = 0;
    return list->Add(item.get(), at);
}

template <typename Test>
bool collect(ISchema *schema, IToolList *list, std::initializer_list<int> kinds, Test test)
{
    if (!schema || !list)
        return false;
    for (const int kind : kinds) {
        const auto objects = schema->List(kind);
        for (int i = 0, n = objects ? objects->Count() : 0; i < n; ++i) {
            com::ComPtr<com::IDispatch> entry;
            objects->GetItem(i, entry);
            const auto object = com::queryAs<IBaseObject>(entry.get());
            if (!object || object->SystemObject())
                continue;
            if (test(object.get()) && !appendItem(list, object.get()))
                return false;
        }
    }
    return true;
}

} // namespace

bool selectsStar(const QString &definition)
{
    const QString code = codeOnly(definition);
    for (qsizetype at = code.indexOf(u'*'); at >= 0; at = code.indexOf(u'*', at + 1)) {
        const QString before = tokenBefore(code, at);
        const QString after = tokenAfter(code, at);
        // A product has an operand after the "*"; COUNT(*) is in brackets.
        const bool listEnd = after.isEmpty() || after == u"," || after == u"from" || after == u";" ||
                             (after == u")" && before != u"(");
        if (listEnd && before != u"(" && !before.isEmpty())
            return true;
    }
    return false;
}

bool findStarViews(ISchema *schema, IToolList *list)
{
    return collect(schema, list, {1}, [](IBaseObject *object) {
        const auto view = com::queryAs<IBaseDefinition>(object);
        return view && selectsStar(view->Definition());
    });
}

bool findUnqualifiedNames(ISchema *schema, IToolList *list)
{
    // Views, procedures, triggers and functions.
    return collect(schema, list, {1, 2, 3, 4}, [](IBaseObject *object) {
        const auto code = com::queryAs<IComplexDefinition>(object);
        return code && !object->Name().isEmpty() && !code->Encrypted() && !code->QualifiedName() &&
               !code->IncorrectName();
    });
}

bool findIncorrectNames(ISchema *schema, IToolList *list)
{
    // Views, procedures, triggers, functions, defaults and rules.
    return collect(schema, list, {1, 2, 3, 4, 5, 6}, [](IBaseObject *object) {
        const auto definition = com::queryAs<IDefinition>(object);
        return definition && definition->IncorrectName() && !definition->NameFixed();
    });
}

} // namespace tamzo::model
