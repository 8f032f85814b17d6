#pragma once
// The component model: reference-counted interfaces that can be asked for
// one another by identifier.
//
// An interface is an abstract class that derives from its parent interface
// and declares itself with TAMZO_DECLARE_INTERFACE(Name, Parent), which gives it the
// members `iid` (its identifier, taken from the component catalogue) and
// `Base` (its parent). An implementation lists the interfaces it answers
// directly in ComObject<...>; queryInterface() then answers every interface
// on the path from each listed one up to IUnknown.
//
// Threading: components live on the thread that created them (the main
// thread); the reference count alone is atomic so that a holder on a worker
// thread may release its reference.

#include "guid.h"

#include <atomic>
#include <tuple>
#include <cstdint>
#include <type_traits>
#include <utility>

namespace tamzo::com {

// Status of an operation at the component boundary (the platform's HRESULT).
using HResult = std::int32_t;

constexpr HResult S_Ok = 0;
constexpr HResult S_False = 1;
constexpr HResult E_NotImpl = HResult(0x80004001u);
constexpr HResult E_NoInterface = HResult(0x80004002u);
constexpr HResult E_Pointer = HResult(0x80004003u);
constexpr HResult E_Fail = HResult(0x80004005u);
constexpr HResult E_Unexpected = HResult(0x8000FFFFu);
constexpr HResult E_OutOfMemory = HResult(0x8007000Eu);
constexpr HResult E_InvalidArg = HResult(0x80070057u);
constexpr HResult Class_E_NoAggregation = HResult(0x80040110u);
constexpr HResult Class_E_ClassNotAvailable = HResult(0x80040111u);
constexpr HResult RegDB_E_ClassNotReg = HResult(0x80040154u);
constexpr HResult Co_E_DllNotFound = HResult(0x800401F8u);
constexpr HResult Co_E_ErrorInDll = HResult(0x800401F9u);

// The 16-bit automation Boolean: 0 is false, any other value true; -1 is
// the canonical true. Kept as put where a component stores flags.
using WordBool = std::int16_t;
constexpr WordBool WordTrue = -1;
constexpr WordBool WordFalse = 0;

constexpr bool succeeded(HResult hr) { return hr >= 0; }
constexpr bool failed(HResult hr) { return hr < 0; }

#define TAMZO_DECLARE_INTERFACE(Name, Parent)                                                       \
    static constexpr ::tamzo::com::Guid iid = ::tamzo::catalogue::IID_##Name;               \
    using Base = Parent;                                                                    \
    static constexpr const char *interfaceName() { return #Name; }

struct IUnknown
{
    static constexpr Guid iid = guidFromString("{00000000-0000-0000-C000-000000000046}");
    using Base = void;
    static constexpr const char *interfaceName() { return "IUnknown"; }

    // Stores an added reference to the interface `id` in *out, or sets *out
    // to null and answers E_NoInterface.
    virtual HResult queryInterface(const Guid &id, void **out) = 0;
    virtual std::uint32_t addRef() = 0;
    virtual std::uint32_t release() = 0;

protected:
    ~IUnknown() = default;
};

// The automation base of every dual interface. Members are reached through
// the vtable form only; late binding by dispatch identifier is not needed by
// any caller of this system.
struct IDispatch : IUnknown
{
    static constexpr Guid iid = guidFromString("{00020400-0000-0000-C000-000000000046}");
    using Base = IUnknown;
    static constexpr const char *interfaceName() { return "IDispatch"; }

protected:
    ~IDispatch() = default;
};

// Intrusive smart pointer: every holder has its own reference.
template <class T>
class ComPtr
{
public:
    ComPtr() = default;
    ComPtr(std::nullptr_t) {}
    // Takes an added reference of its own.
    explicit ComPtr(T *p) : m_p(p)
    {
        if (m_p)
            m_p->addRef();
    }
    ComPtr(const ComPtr &o) : ComPtr(o.m_p) {}
    ComPtr(ComPtr &&o) noexcept : m_p(std::exchange(o.m_p, nullptr)) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U *, T *>>>
    ComPtr(const ComPtr<U> &o) : ComPtr(static_cast<T *>(o.get()))
    {
    }
    ~ComPtr() { reset(); }

    ComPtr &operator=(const ComPtr &o)
    {
        ComPtr(o).swap(*this);
        return *this;
    }
    ComPtr &operator=(ComPtr &&o) noexcept
    {
        ComPtr(std::move(o)).swap(*this);
        return *this;
    }
    ComPtr &operator=(std::nullptr_t)
    {
        reset();
        return *this;
    }

    // Adopts a pointer that already carries a reference for us.
    static ComPtr adopt(T *p)
    {
        ComPtr r;
        r.m_p = p;
        return r;
    }
    // Gives up our reference to the caller.
    T *detach() { return std::exchange(m_p, nullptr); }

    void reset()
    {
        if (T *p = std::exchange(m_p, nullptr))
            p->release();
    }
    void swap(ComPtr &o) noexcept { std::swap(m_p, o.m_p); }

    T *get() const { return m_p; }
    T *operator->() const { return m_p; }
    T &operator*() const { return *m_p; }
    explicit operator bool() const { return m_p != nullptr; }

    // The interface U of the same object, or null when it has none.
    template <class U>
    ComPtr<U> query() const
    {
        if (!m_p)
            return {};
        void *out = nullptr;
        if (failed(m_p->queryInterface(U::iid, &out)) || !out)
            return {};
        return ComPtr<U>::adopt(static_cast<U *>(out));
    }

    friend bool operator==(const ComPtr &a, const ComPtr &b) { return a.m_p == b.m_p; }
    friend bool operator==(const ComPtr &a, std::nullptr_t) { return a.m_p == nullptr; }

private:
    T *m_p = nullptr;
};

// The interface U of any interface pointer, or null.
template <class U, class T>
ComPtr<U> queryAs(T *p)
{
    return ComPtr<T>(p).template query<U>();
}

// Two interface pointers refer to one object when their IUnknown agree.
template <class A, class B>
bool sameObject(A *a, B *b)
{
    if (!a || !b)
        return a == nullptr && b == nullptr;
    return queryAs<IUnknown>(a).get() == queryAs<IUnknown>(b).get();
}

// Counts the objects alive in one module so that its server can answer
// whether it may be unloaded. Each module has its own count: the symbol is
// hidden in plug-ins.
inline std::atomic<long> &moduleObjectCount()
{
    static std::atomic<long> count{0};
    return count;
}

namespace detail {
template <class Leaf, class I, class Self>
bool findOnPath(Self *self, const Guid &id, void **out)
{
    if constexpr (std::is_void_v<I>) {
        return false;
    } else {
        if (id == I::iid) {
            *out = static_cast<I *>(static_cast<Leaf *>(self));
            return true;
        }
        return findOnPath<Leaf, typename I::Base>(self, id, out);
    }
}
} // namespace detail

// Implements IUnknown for a class that answers the listed interfaces and
// all their ancestors. The IUnknown of the object is always reached through
// the first listed interface, so that it is the same for every query.
// Objects are created with a reference count of zero; wrap them in a
// ComPtr at once (makeObject() does).
template <class... Interfaces>
class ComObject : public Interfaces...
{
public:
    ComObject() { ++moduleObjectCount(); }
    ComObject(const ComObject &) = delete;
    ComObject &operator=(const ComObject &) = delete;
    virtual ~ComObject() { --moduleObjectCount(); }

    HResult queryInterface(const Guid &id, void **out) override
    {
        if (!out)
            return E_Pointer;
        *out = nullptr;
        if (!(detail::findOnPath<Interfaces, Interfaces>(this, id, out) || ...))
            return E_NoInterface;
        addRef();
        return S_Ok;
    }
    std::uint32_t addRef() override { return ++m_refs; }
    std::uint32_t release() override
    {
        const std::uint32_t n = --m_refs;
        if (n == 0)
            delete this;
        return n;
    }

    // The object's own first interface, without a reference of its own.
    auto *self() { return static_cast<std::tuple_element_t<0, std::tuple<Interfaces...>> *>(this); }

private:
    std::atomic<std::uint32_t> m_refs{0};
};

// Creates an object and hands back its interface I with one reference.
template <class Impl, class I = void, class... Args>
auto makeObject(Args &&...args)
{
    auto *obj = new Impl(std::forward<Args>(args)...);
    if constexpr (std::is_void_v<I>) {
        return ComPtr<Impl>(obj);
    } else {
        return ComPtr<I>(static_cast<I *>(obj));
    }
}

} // namespace tamzo::com
