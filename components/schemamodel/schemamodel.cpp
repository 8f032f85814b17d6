// Work on objects through their kinds' field tables: by-name values,
// copying and comparing by value.

#include "schemamodel.h"

#include "modellist.h"

#include <QLatin1String>

namespace tamzo::model {

// Linear scan that ignores case, so "OWNER" finds a field called "Owner"; with duplicates the
// first entry wins. Callers must test for -1 before using the result as an index into fields.
int KindInfo::fieldIndex(QStringView name) const
{
    for (std::size_t i = 0; i < fields.size(); ++i)
        if (name.compare(QLatin1String(fields[i].name), Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

// A field called Name wins wherever it stands in the table. Without one, the first field serves,
// but only if it is Text; otherwise the result is -1.
int KindInfo::nameField() const
{
    const int byName = fieldIndex(u"Name");
    if (byName >= 0)
        return byName;
    return !fields.empty() && fields[0].type == FieldType::Text ? 0 : -1;
}

const KindInfo *kindOfClass(const com::Guid &classId)
{
    for (const KindInfo *kind : allKinds())
        if (kind->classId == classId)
            return kind;
    return nullptr;
}

// Matches the exact case, unlike fieldIndex, and gives null for an unknown name.
const KindInfo *kindNamed(QStringView className)
{
    for (const KindInfo *kind : allKinds())
        if (className == QLatin1String(kind->className))
            return kind;
    return nullptr;
}

// Asks the object for the kind's own interface, so the reference held here is separate from the
// caller's and the destructor gives it back. A null object or a refused interface leaves the ref
// empty, though m_kind is still set.
KindRef::KindRef(com::IUnknown *object, const KindInfo &kind) : m_kind(&kind)
{
    if (!object || com::failed(object->queryInterface(kind.iid, &m_object)))
        m_object = nullptr;
}

KindRef::KindRef(KindRef &&o) noexcept : m_object(std::exchange(o.m_object, nullptr)), m_kind(o.m_kind) {}

KindRef &KindRef::operator=(KindRef &&o) noexcept
{
    // Without this test, a self-move would release the very object it is meant to keep.
    if (this != &o) {
        // The old object goes while m_object and m_kind still describe it; both are overwritten
        // only afterwards.
        if (m_object)
            unknown()->release();
        m_object = std::exchange(o.m_object, nullptr);
        m_kind = o.m_kind;
    }
    return *this;
}

KindRef::~KindRef()
{
    if (m_object)
        unknown()->release();
}

// The returned KindRef takes its own reference through queryInterface, and held drops the one from
// creation on return, so the caller ends up as the only holder.
KindRef createKind(const KindInfo &kind)
{
    void *out = nullptr;
    com::checkStatus(com::createInstance(kind.classId, kind.iid, &out), QString(), kind.classId);
    com::ComPtr<com::IUnknown> held = com::ComPtr<com::IUnknown>::adopt(kind.unknown(out));
    return KindRef(held.get(), kind);
}

// ---- Values --------------------------------------------------------------------------------------------------

QString dateTimeText(const QDateTime &value)
{
    return value.isValid() ? value.toString(Qt::ISODateWithMs) : QString();
}

// Booleans come out as "-1" and "0", matching the numbers columnIntValue gives for them. An
// invalid date becomes an empty string through dateTimeText.
QString fieldText(const FieldDef &field, void *object)
{
    switch (field.type) {
    case FieldType::Text: return field.get.Text(object);
    case FieldType::Integer: return QString::number(field.get.Integer(object));
    case FieldType::Boolean: return field.get.Boolean(object) ? QStringLiteral("-1") : QStringLiteral("0");
    case FieldType::DateTime: return dateTimeText(field.get.DateTime(object));
    }
    return {};
}

// Keeps the field's native type, so numbers can be ordered as numbers: 9 comes before 10, whereas
// as text "10" would come before "9".
QVariant fieldVariant(const FieldDef &field, void *object)
{
    switch (field.type) {
    case FieldType::Text: return field.get.Text(object);
    case FieldType::Integer: return field.get.Integer(object);
    case FieldType::Boolean: return field.get.Boolean(object);
    case FieldType::DateTime: return field.get.DateTime(object);
    }
    return {};
}

// An unknown id gives an empty string, which a caller cannot tell from a field that is really
// empty.
QString columnValue(const KindInfo &kind, void *object, const QString &id)
{
    const int i = kind.fieldIndex(id);
    return i < 0 ? QString() : fieldText(kind.fields[i], object);
}

int columnIntValue(const KindInfo &kind, void *object, const QString &id)
{
    const int i = kind.fieldIndex(id);
    if (i < 0)
        return 0;
    const FieldDef &field = kind.fields[i];
    switch (field.type) {
    case FieldType::Integer: return field.get.Integer(object);
    case FieldType::Boolean: return field.get.Boolean(object) ? -1 : 0;
    // toInt gives 0 for text that is not a whole number: " 12 " yields 12, while "abc" and "1.5"
    // yield 0.
    case FieldType::Text: return field.get.Text(object).trimmed().toInt();
    case FieldType::DateTime: return 0;
    }
    return 0;
}

bool columnBoolValue(const KindInfo &kind, void *object, const QString &id)
{
    const int i = kind.fieldIndex(id);
    if (i < 0)
        return false;
    const FieldDef &field = kind.fields[i];
    switch (field.type) {
    case FieldType::Boolean: return field.get.Boolean(object);
    case FieldType::Integer: return field.get.Integer(object) != 0;
    case FieldType::Text: {
        const QString text = field.get.Text(object).trimmed();
        // After trimming, "TRUE" and "5" count as true; "0", "yes" and an empty text count as
        // false, because toInt yields 0 for them.
        return text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || (text.toInt() != 0);
    }
    case FieldType::DateTime: return false;
    }
    return false;
}

namespace {

// The key of an object when its list has no sort field: a schema object's
// owner, then its name; a part's position where it has one (columns in
// their table's order, key columns in key order), else its name.
QVariant ownSortKey(const KindInfo &kind, void *object)
{
    // A kind that has an object type but lacks either field falls through to the position and name
    // keys below.
    if (kind.objectType >= 0) {
        const int owner = kind.fieldIndex(u"Owner");
        const int name = kind.fieldIndex(u"Name");
        // The separator sorts below printable characters, which keeps each owner's objects
        // together. By character code, owner "A" with name "Z" comes before owner "AB" with name
        // "C"; joined directly, "AZ" would land after "ABC".
        if (owner >= 0 && name >= 0)
            return QVariant(kind.fields[owner].get.Text(object) + QChar(1) + kind.fields[name].get.Text(object));
    }
    // The first of these names that the kind has decides the key, so KeyName takes precedence over
    // a plain Name field.
    for (const char16_t *field : {u"Pos", u"ColPos", u"KeyName"}) {
        const int i = kind.fieldIndex(field);
        if (i >= 0)
            return fieldVariant(kind.fields[i], object);
    }
    const int i = kind.nameField();
    return i < 0 ? QVariant() : fieldVariant(kind.fields[i], object);
}

} // namespace

// Only an empty fieldName selects the built-in key. A name the kind doesn't have gives an invalid
// QVariant and does not fall back to that key.
QVariant sortValue(const KindInfo &kind, void *object, const QString &fieldName)
{
    if (fieldName.isEmpty())
        return ownSortKey(kind, object);
    const int i = kind.fieldIndex(fieldName);
    return i < 0 ? QVariant() : fieldVariant(kind.fields[i], object);
}

// ---- Lists ---------------------------------------------------------------------------------------------------

AnyList::AnyList(com::IUnknown *list)
{
    if (!list)
        return;
    // The second interface is asked for only when the first is refused, so at most one pointer is
    // set. With neither, the list counts 0 entries, hands out null items and refuses add and
    // clear.
    m_objects = com::queryAs<IObjectList>(list);
    if (!m_objects)
        m_parts = com::queryAs<IPropertyList>(list);
}

int AnyList::count() const
{
    return m_objects ? m_objects->Count() : m_parts ? m_parts->Count() : 0;
}

com::ComPtr<com::IDispatch> AnyList::item(int index) const
{
    com::ComPtr<com::IDispatch> item;
    if (m_objects)
        m_objects->GetItem(index, item);
    else if (m_parts)
        m_parts->GetItem(index, item);
    return item;
}

bool AnyList::add(com::IDispatch *item) const
{
    int index = 0;
    return m_objects ? m_objects->Add(item, index) : m_parts ? m_parts->Add(item, index) : false;
}

bool AnyList::clear() const
{
    return m_objects ? m_objects->Clear() : m_parts ? m_parts->Clear() : false;
}

// ---- Copying -------------------------------------------------------------------------------------------------

namespace {

void copyValues(const KindInfo &kind, void *target, void *source)
{
    for (const FieldDef &field : kind.fields)
        copyField(field, target, source);
}

com::IDispatch *asDispatch(const KindRef &ref)
{
    return dispatchOf(ref);
}

} // namespace

// The pointers are untyped, so both must point to the interface of the kind whose table holds this
// field; nothing here can check that.
void copyField(const FieldDef &field, void *target, void *source)
{
    switch (field.type) {
    case FieldType::Text: field.set.Text(target, field.get.Text(source)); break;
    case FieldType::Integer: field.set.Integer(target, field.get.Integer(source)); break;
    case FieldType::Boolean: field.set.Boolean(target, field.get.Boolean(source)); break;
    case FieldType::DateTime: field.set.DateTime(target, field.get.DateTime(source)); break;
    }
}

// Returns a borrowed pointer that the caller must not release and may use only while the ref
// lives. Null if the ref is empty or the query fails.
com::IDispatch *dispatchOf(const KindRef &ref)
{
    // Every interface of the model derives from IDispatch along one path.
    void *out = nullptr;
    if (!ref || com::failed(ref.unknown()->queryInterface(com::IDispatch::iid, &out)))
        return nullptr;
    auto *dispatch = static_cast<com::IDispatch *>(out);
    dispatch->release(); // `ref` holds the object
    return dispatch;
}

// Fields are always copied; sub-objects and lists only when deep is set. Nested values go through
// each entry kind's copyFrom, not through a direct call back into this function.
void copyObject(const KindInfo &kind, void *target, void *source, bool deep, IEvents *events)
{
    // Onto itself: the sub-lists would be emptied before they are read.
    if (target == source)
        return;
    copyValues(kind, target, source);
    if (!deep)
        return;
    for (const ChildDef &child : kind.children) {
        const KindInfo &entryKind = child.entry();
        const com::ComPtr<com::IUnknown> from = child.get(source);
        if (child.shape == ChildDef::Object) {
            com::ComPtr<com::IUnknown> to = child.get(target);
            // With no source sub-object, the target's own one stays as it is.
            if (!from)
                continue;
            // The target may not have its sub-object yet. Where the child has no ensure function,
            // toRef stays empty and the child is skipped.
            if (!to && child.ensure)
                to = child.ensure(target);
            KindRef toRef(to.get(), entryKind);
            KindRef fromRef(from.get(), entryKind);
            if (toRef && fromRef)
                entryKind.copyFrom(toRef.get(), asDispatch(fromRef));
            continue;
        }
        const com::ComPtr<com::IUnknown> to = child.get(target);
        // If both objects share one list, clearing the target would wipe the source entries before
        // they are read.
        if (!to || to == from)
            continue;
        const AnyList fromList(from.get());
        const AnyList toList(to.get());
        if (!toList)
            continue;
        // Entries are replaced, not merged. A null source list counts 0, so the target list ends
        // up empty.
        toList.clear();
        for (int i = 0, n = fromList.count(); i < n; ++i) {
            const com::ComPtr<com::IDispatch> item = fromList.item(i);
            KindRef copy(entryKind.make().get(), entryKind);
            if (!copy)
                continue;
            // Initialising comes first so that the copied values land on top of whatever it sets.
            // A null source item still adds an initialised entry, which keeps later entries at
            // their positions.
            entryKind.initialise(copy.get(), events, nullptr);
            if (item)
                entryKind.copyFrom(copy.get(), item.get());
            toList.add(asDispatch(copy));
        }
    }
}

// ---- Comparing -----------------------------------------------------------------------------------------------

namespace {

QString quoted(const QString &text) { return QLatin1Char('"') + text + QLatin1Char('"'); }

// Exact comparison of the stored values: text differing only in case is different, while a null
// QString equals an empty one.
bool sameField(const FieldDef &field, void *a, void *b)
{
    switch (field.type) {
    case FieldType::Text: return field.get.Text(a) == field.get.Text(b);
    case FieldType::Integer: return field.get.Integer(a) == field.get.Integer(b);
    case FieldType::Boolean: return field.get.Boolean(a) == field.get.Boolean(b);
    case FieldType::DateTime: return field.get.DateTime(a) == field.get.DateTime(b);
    }
    return false;
}

// Stops at the first difference and describes it in where, if given. With path T and a field Name
// holding a and b, it writes T.Name: "a" / "b".
bool sameObjects(const KindInfo &kind, void *a, void *b, QString *where, const QString &path)
{
    for (const FieldDef &field : kind.fields) {
        if (!sameField(field, a, b)) {
            if (where)
                *where = path + QLatin1Char('.') + QLatin1String(field.name) + QStringLiteral(": ") +
                         quoted(fieldText(field, a)) + QStringLiteral(" / ") + quoted(fieldText(field, b));
            return false;
        }
    }
    for (const ChildDef &child : kind.children) {
        const QString childPath = path + QLatin1Char('.') + QLatin1String(child.name);
        const com::ComPtr<com::IUnknown> ca = child.get(a);
        const com::ComPtr<com::IUnknown> cb = child.get(b);
        if (child.shape == ChildDef::Object) {
            if (!ca || !cb) {
                // Both absent counts as equal; one absent is a difference.
                if (bool(ca) != bool(cb)) {
                    if (where)
                        *where = childPath + (ca ? QStringLiteral(": present / absent") : QStringLiteral(": absent / present"));
                    return false;
                }
                continue;
            }
            KindRef ra(ca.get(), child.entry());
            KindRef rb(cb.get(), child.entry());
            if (!ra || !rb || !sameObjects(child.entry(), ra.get(), rb.get(), where, childPath))
                return false;
            continue;
        }
        // Null lists go in unchecked because AnyList counts them as 0 entries. A missing list
        // therefore equals an empty one, unlike a missing sub-object above.
        if (!sameLists(child.entry(), ca.get(), cb.get(), where, childPath))
            return false;
    }
    return true;
}

} // namespace

bool sameValues(const KindInfo &kind, void *a, void *b, QString *where)
{
    return sameObjects(kind, a, b, where, QLatin1String(kind.className));
}

// Compares by position, so the same entries in another order are a difference. The counts are
// compared first, which lets the loop use one index for both lists.
bool sameLists(const KindInfo &entryKind, com::IUnknown *a, com::IUnknown *b, QString *where, const QString &path)
{
    const AnyList la(a);
    const AnyList lb(b);
    const int n = la.count();
    if (n != lb.count()) {
        if (where)
            *where = path + QStringLiteral(": %1 / %2 entries").arg(n).arg(lb.count());
        return false;
    }
    for (int i = 0; i < n; ++i) {
        const QString itemPath = path + QStringLiteral("[%1]").arg(i);
        const com::ComPtr<com::IDispatch> ia = la.item(i);
        const com::ComPtr<com::IDispatch> ib = lb.item(i);
        KindRef ra(ia.get(), entryKind);
        KindRef rb(ib.get(), entryKind);
        // Two null entries are equal and are skipped; null against an entry, or an entry of this
        // kind against one of another, is a difference.
        if (!ra || !rb) {
            if (bool(ia) != bool(ib) || bool(ra) != bool(rb)) {
                if (where)
                    *where = itemPath + QStringLiteral(": entries of different kinds");
                return false;
            }
            continue;
        }
        if (!sameObjects(entryKind, ra.get(), rb.get(), where, itemPath))
            return false;
    }
    return true;
}

// Both schemas must be non-null. Type numbers without a kind are skipped, and the first differing
// list ends the search, with a path such as List(4)[2].
bool sameSchemas(ISchema *a, ISchema *b, QString *where)
{
    // The bound is inclusive; a list type numbered above 38 would not be compared unless it is
    // raised.
    for (int type = 0; type <= 38; ++type) {
        const KindInfo *kind = kindOfListType(type);
        if (!kind)
            continue;
        const com::ComPtr<IObjectList> la = a->List(type);
        const com::ComPtr<IObjectList> lb = b->List(type);
        if (!sameLists(*kind, la.get(), lb.get(), where, QStringLiteral("List(%1)").arg(type)))
            return false;
    }
    return true;
}

} // namespace tamzo::model
