/*
 * Exercises the registry that maps edit link names to Qt meta objects: listing, lookup,
 * registration, revocation, creation and use from several threads. The registry is shared by the
 * whole process, so a test that registers a probe class revokes it again; a leftover would break
 * the exact list and the counts expected elsewhere. Names come from the class names and are
 * compared without regard to case.
 */
#include "uikit/comboeditlinks.h"
#include "uikit/editlinks.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using namespace tamzo;

namespace {

// A link of the tests' own, registered and revoked by them.
class TProbeEditLink : public TEditEditLink
{
    Q_OBJECT
public:
    // Q_OBJECT gives the class its own staticMetaObject; without it the name would resolve to the
    // one of TEditEditLink and count as a duplicate. Q_INVOKABLE lets QMetaObject::newInstance
    // reach the constructor.
    Q_INVOKABLE explicit TProbeEditLink(QObject *owner = nullptr) : TEditEditLink(owner) {}
};

} // namespace

namespace probe {

// Another class under the name "Edit", in another case.
class TeditEditLink : public tamzo::TEditEditLink
{
    Q_OBJECT
public:
    // The namespace and the leading T are dropped, which leaves "edit": it differs from the
    // registered "Edit" only in case.
    Q_INVOKABLE explicit TeditEditLink(QObject *owner = nullptr) : tamzo::TEditEditLink(owner) {}
};

} // namespace probe

namespace {

QStringList registeredNames()
{
    QList<EditLinkClassEntry> entries;
    GetEditLinkClasses(entries);
    QStringList names;
    for (const auto &e : entries) {
        names.append(e.name);
        // Checks on every listing that the stored name is still the one derived from the class.
        EXPECT_EQ(TCustomEditLink::GetName(e.linkClass), e.name);
    }
    return names;
}

} // namespace

TEST(EditLinkRegistry, TheEightLinksInAlphabeticalOrder)
{
    EXPECT_EQ(registeredNames(),
              QStringList({"Button", "Check", "Combo", "Date", "Edit", "ExpandButton", "Memo", "Spin"}));
}

TEST(EditLinkRegistry, LookupInAnyCase)
{
    EXPECT_EQ(GetEditLinkClass("combo"), &TComboEditLink::staticMetaObject);
    EXPECT_EQ(GetEditLinkClass("EXPANDBUTTON"), &TExpandButtonEditLink::staticMetaObject);
    EXPECT_EQ(GetEditLinkClass("Edit"), &TEditEditLink::staticMetaObject);
    EXPECT_EQ(GetEditLinkClass("nothing"), nullptr);
    EXPECT_EQ(GetEditLinkClass(""), nullptr);
}

TEST(EditLinkRegistry, DuplicateRaisesAndLeavesTheRegistryWorking)
{
    const QStringList before = registeredNames();
    // Written out with try because the message is checked too; EXPECT_THROW below looks only at
    // the type.
    try {
        RegisterEditLink(&TEditEditLink::staticMetaObject);
        FAIL() << "no error";
    } catch (const EStringListError &e) {
        EXPECT_STREQ(e.what(), "String list does not allow duplicates");
    }
    // Another class under a name present, in another case, is refused too.
    EXPECT_THROW(RegisterEditLink(&probe::TeditEditLink::staticMetaObject), EStringListError);
    // The lock was released: lookups and registrations still work.
    EXPECT_EQ(GetEditLinkClass("edit"), &TEditEditLink::staticMetaObject);
    EXPECT_EQ(registeredNames(), before);
    RegisterEditLink(&TProbeEditLink::staticMetaObject);
    EXPECT_EQ(GetEditLinkClass("PROBE"), &TProbeEditLink::staticMetaObject);
    RevokeEditLink(&TProbeEditLink::staticMetaObject);
    EXPECT_EQ(GetEditLinkClass("Probe"), nullptr);
    RevokeEditLink(&TProbeEditLink::staticMetaObject); // absent: nothing
    EXPECT_EQ(registeredNames(), before);
}

TEST(EditLinkRegistry, CreatesLinksWithTheirOwner)
{
    QObject owner;
    TCustomEditLink *link = CreateEditLink(GetEditLinkClass("check"), &owner);
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->Owner(), &owner);
    EXPECT_EQ(link->GetName(), "Check");
    // The cast shows that the real class was created and not just a link with the right name; it
    // gives null for another class.
    auto *check = qobject_cast<TCheckEditLink *>(link);
    ASSERT_NE(check, nullptr);
    EXPECT_EQ(check->ValueFalse(), "False");
    EXPECT_EQ(check->ValueTrue(), "True");
    EXPECT_FALSE(check->ShowCaption());
    auto *spin = qobject_cast<TSpinEditLink *>(CreateEditLink(GetEditLinkClass("Spin"), &owner));
    ASSERT_NE(spin, nullptr);
    EXPECT_TRUE(spin->EditorEnabled());
    EXPECT_EQ(spin->Increment(), 1);
    auto *expand = qobject_cast<TExpandButtonEditLink *>(CreateEditLink(GetEditLinkClass("ExpandButton"), &owner));
    ASSERT_NE(expand, nullptr);
    EXPECT_EQ(expand->PanelHeight(), 300);
    EXPECT_EQ(expand->MergeForm(), nullptr);
    // A null class gives a null link, so the result of a failed lookup can be passed straight on.
    EXPECT_EQ(CreateEditLink(nullptr, &owner), nullptr);
}

TEST(EditLinkRegistry, ReadersOnSeveralThreadsWhileOneWriterRegisters)
{
    std::atomic<bool> stop{false};
    // Readers only count mistakes here; the expectation is made once on the main thread after they
    // have ended.
    std::atomic<int> wrong{0};
    std::vector<std::thread> readers;
    for (int t = 0; t < 4; ++t) {
        readers.emplace_back([&] {
            while (!stop) {
                if (GetEditLinkClass("memo") != &TMemoEditLink::staticMetaObject)
                    ++wrong;
                QList<EditLinkClassEntry> entries;
                GetEditLinkClasses(entries);
                // Eight links are built in, and the ninth is the probe when the list is read
                // between its registration and its revocation.
                if (entries.size() != 8 && entries.size() != 9)
                    ++wrong;
            }
        });
    }
    // Use only EXPECT until the threads are joined: an ASSERT would return early, and destroying a
    // running std::thread ends the process.
    for (int i = 0; i < 2000; ++i) {
        RegisterEditLink(&TProbeEditLink::staticMetaObject);
        // Every seventh round also raises the duplicate error while the readers are busy, so a
        // lock kept after the exception would block the test.
        if (i % 7 == 0) {
            EXPECT_THROW(RegisterEditLink(&TProbeEditLink::staticMetaObject), EStringListError);
        }
        RevokeEditLink(&TProbeEditLink::staticMetaObject);
    }
    // The readers hold references to stop and wrong, so they must be stopped and joined before
    // these go out of scope.
    stop = true;
    for (auto &reader : readers)
        reader.join();
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(GetEditLinkClass("probe"), nullptr);
}

#include "editlinkregistry_test.moc"
