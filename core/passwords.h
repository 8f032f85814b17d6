#pragma once
// Stored passwords: the scrambled form in which project and snapshot files
// keep passwords, never as typed.
//
// The stored form is "!" followed by the Blowfish cipher text of the
// password's UTF-16LE bytes (default mode, key hashing on) in the 32-letter
// text format, keyed with the working key. The working key is deciphered at
// run time from two installation values, the outer key and the enciphered
// working key, which live in the key file (see passwordKeyFile()); they are
// made at random on first use and never written into the program, a log or
// a message.

#include <QString>

#include <stdexcept>

namespace tamzo {

// Raised when a password cannot be put in its stored form: the key file
// cannot be read, made or understood, or the cipher fails. The message
// names the key file and the reason.
class EPasswordError : public std::runtime_error
{
public:
    explicit EPasswordError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message)
    {
    }
    QString message() const { return m_message; }

private:
    QString m_message;
};

// The stored form of a password; "" for an empty password. Raises
// EPasswordError on failure, never answering an empty stored form for a
// password that is not empty. `Flag` has no effect.
QString EncodePassword(const QString &Password, bool Flag = false);

// The password of a stored form (the "!" form, or the older form without
// it). Never raises: "" for "" and "!", and whatever was decoded so far
// when something fails. `Flag` has no effect.
QString DecodePassword(const QString &Stored, bool Flag = false);

// The password of a stored form, for a caller that must know when it
// cannot be read: raises EPasswordError, whose message names the key file
// and the reason, when the key file cannot be read or made, does not hold
// a usable key (damaged), or the cipher fails. "" for "" and "!". A form
// stored with another key file deciphers without an error, to another text.
QString ReadStoredPassword(const QString &Stored);

// Deciphers / enciphers a text with the outer key (lower-case hexadecimal
// cipher text, the outer key's own bytes as the key). "..." on failure.
QString GenProcess(const QString &S);
QString EnProcess(const QString &S);

// The file that holds the outer key and the enciphered working key:
// $TAMZO_PASSWORD_KEY_FILE when set, else "sqltamzo/password.key" under the
// user's configuration folder. Created on first use with mode 0600, in a
// folder made with mode 0700 when it is missing.
QString passwordKeyFile();

namespace passwords_detail {
// The last step of reading the older stored form: pairs of hexadecimal
// digits ("0"-"9", "A"-"F"; anything else counts 0; a lone last character
// is a high digit) make bytes, and every two bytes, low byte first, make
// one character (an odd last byte makes a character with high byte 0).
QString charactersFromHexPairs(const QString &hex);
} // namespace passwords_detail

} // namespace tamzo
