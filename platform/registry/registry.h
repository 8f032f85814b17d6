#pragma once
// A typed key/value store standing for the current user's registry.
//
// Keys form a tree below a few root keys; key paths use "\" between names
// and names may contain "/". Key and value names are matched without regard
// to letter case but kept as first written. Values are strings, 32-bit
// integers or binary blocks; each has a type that can be read back.
//
// The whole store lives in one INI-style file (see registrystore.cpp for
// the format), by default "$XDG_CONFIG_HOME/sqltamzo/registry.ini"
// (~/.config when XDG_CONFIG_HOME is unset); the environment variable
// TAMZO_REGISTRY_FILE names another file (tests use it). A change is seen
// by every handle in the process at once and reaches the file when the
// handle that made it closes its key or is destroyed: the whole store is
// written to a temporary file that then replaces it, so a writer killed at
// any moment leaves either the old or the new store (and loses only what it
// had not written yet). Changes other processes wrote are read on the next
// access.
//
// Threading: a Registry object belongs to one thread; the shared store
// behind all of them takes a lock of its own.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <stdexcept>

namespace tamzo::platform {

enum class RegRoot { CurrentUser, ClassesRoot, LocalMachine };

// Value types, in the order of the platform's registry class.
enum class RegDataType { Unknown = 0, String = 1, ExpandString = 2, Integer = 3, Binary = 4 };

class RegistryError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// One handle on the store, with a current key like the platform's registry
// class: open a key, then read and write the values of that key.
class Registry
{
public:
    explicit Registry(RegRoot root = RegRoot::CurrentUser);
    ~Registry();
    Registry(const Registry &) = delete;
    Registry &operator=(const Registry &) = delete;

    RegRoot rootKey() const;
    void setRootKey(RegRoot root); // another root closes the current key

    // A path starting with "\" is taken from the root, any other from the
    // current key. Answers false when the key is missing and canCreate is
    // false, or when it would be created beyond the registry's limits: 512
    // names below the root key, 255 characters a name.
    bool openKey(const QString &path, bool canCreate);
    bool openKeyReadOnly(const QString &path); // writes through it then fail
    void closeKey();
    QString currentPath() const; // "" for the root itself

    bool keyExists(const QString &path) const;
    bool createKey(const QString &path); // RegistryError beyond the limits above
    bool deleteKey(const QString &path); // with all its subkeys and values
    QStringList getKeyNames() const;    // subkeys of the current key, as written
    QStringList getValueNames() const;  // values of the current key, as written
    bool hasSubKeys() const;

    bool valueExists(const QString &name) const;
    RegDataType getDataType(const QString &name) const; // Unknown when missing
    bool deleteValue(const QString &name);
    bool renameValue(const QString &oldName, const QString &newName);

    // Reading a value of another type raises RegistryError; a missing string
    // reads as "", a missing integer or binary value raises RegistryError
    // (as the platform's registry class does).
    QString readString(const QString &name) const;
    int readInteger(const QString &name) const;
    bool readBool(const QString &name) const; // an integer, non-zero is true
    QByteArray readBinary(const QString &name) const;
    // Bytes (a string counts as UTF-16 with its terminator); -1 when missing.
    int getDataSize(const QString &name) const;

    // Lenient forms: no value, or one of another type, gives nullopt.
    std::optional<QString> tryString(const QString &name) const;
    std::optional<int> tryInteger(const QString &name) const;
    std::optional<QByteArray> tryBinary(const QString &name) const;

    // Writing raises RegistryError when no key is open or it is read-only,
    // or when the store could not be written when last tried and still
    // cannot be.
    void writeString(const QString &name, const QString &value);
    void writeExpandString(const QString &name, const QString &value);
    void writeInteger(const QString &name, int value);
    void writeBool(const QString &name, bool value); // 1 or 0
    void writeBinary(const QString &name, const QByteArray &value);

    // The file behind the store (for messages and tests).
    static QString storeFile();

    // Why the store could not be written when it was last written ("Cannot
    // write the registry file F: No space left on device"); "" when that
    // write succeeded or none was needed yet.
    static QString writeFailure();
    // Who is told that the store cannot be written: called once with the
    // text above when a write fails after the store was written (or at the
    // first write), on the thread that wrote, with the store free to use;
    // the failures that follow are not told again until a write succeeds.
    // Without a notice (the default) a warning is given. Answers the notice
    // set before.
    using WriteFailureNotice = std::function<void(const QString &Text)>;
    static WriteFailureNotice setWriteFailureNotice(WriteFailureNotice Notice);
    // Forgets what was read so that the next access reads the file again
    // (tests that change TAMZO_REGISTRY_FILE call it).
    static void reloadStore();

private:
    struct Private;
    Private *d;
};

// The text of a root key as the platform writes it ("HKEY_CURRENT_USER").
QString rootKeyName(RegRoot root);

} // namespace tamzo::platform
