#pragma once
// Text in the character set of the user's locale, as the unattended run's
// log is written: the set of the LC_ALL, LC_CTYPE or LANG the program was
// started with, as `locale charmap` names it (ISO-8859-1 under
// de_DE.ISO-8859-1, UTF-8 under de_DE.UTF-8). The C and POSIX locales,
// whose ASCII holds no letter beyond it, and a locale that is not
// installed write UTF-8, which keeps ASCII as it is. A character the set
// cannot hold is written as "?", as the system's own conversion does.
//
// The locale is read once, when the encoder is made; the program's own
// locale settings (setlocale) are neither read nor changed.
//
// Threading: one encoder per thread.

#include <QByteArray>
#include <QString>

namespace tamzo {

class LocaleTextEncoder
{
public:
    LocaleTextEncoder();
    ~LocaleTextEncoder();
    LocaleTextEncoder(const LocaleTextEncoder &) = delete;
    LocaleTextEncoder &operator=(const LocaleTextEncoder &) = delete;

    QByteArray Encode(const QString &Text);

private:
    void *m_converter = nullptr; // the iconv descriptor; null for UTF-8
};

} // namespace tamzo
