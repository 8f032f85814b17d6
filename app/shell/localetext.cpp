#include "localetext.h"

#include <algorithm>
#include <cerrno>

#include <iconv.h>
#include <langinfo.h>
#include <locale.h>

namespace tamzo {

namespace {

const iconv_t NoConverter = reinterpret_cast<iconv_t>(-1);

// The character set of the locale the environment names; "" when that
// locale cannot be loaded.
QByteArray environmentCharset()
{
    const locale_t locale = ::newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr));
    if (!locale)
        return QByteArray();
    const QByteArray charset(::nl_langinfo_l(CODESET, locale));
    ::freelocale(locale);
    return charset;
}

bool isUtf8OrAscii(const QByteArray &Charset)
{
    const QByteArray name = Charset.toUpper();
    return name.isEmpty() || name == "UTF-8" || name == "UTF8" || name == "ANSI_X3.4-1968" || name == "ASCII" ||
           name == "US-ASCII";
}

// The length of the UTF-8 sequence that starts with Lead (1 for a byte that
// starts none).
int sequenceLength(unsigned char Lead)
{
    if (Lead >= 0xF0)
        return 4;
    if (Lead >= 0xE0)
        return 3;
    if (Lead >= 0xC0)
        return 2;
    return 1;
}

} // namespace

LocaleTextEncoder::LocaleTextEncoder()
{
    const QByteArray charset = environmentCharset();
    if (isUtf8OrAscii(charset))
        return;
    const iconv_t converter = ::iconv_open(charset.constData(), "UTF-8");
    if (converter != NoConverter)
        m_converter = converter;
}

LocaleTextEncoder::~LocaleTextEncoder()
{
    if (m_converter)
        ::iconv_close(static_cast<iconv_t>(m_converter));
}

QByteArray LocaleTextEncoder::Encode(const QString &Text)
{
    QByteArray input = Text.toUtf8();
    if (!m_converter)
        return input;
    const iconv_t converter = static_cast<iconv_t>(m_converter);
    ::iconv(converter, nullptr, nullptr, nullptr, nullptr);
    QByteArray output(input.size() * 2 + 16, Qt::Uninitialized);
    char *in = input.data();
    size_t inLeft = size_t(input.size());
    size_t used = 0;
    while (inLeft > 0) {
        char *out = output.data() + used;
        size_t outLeft = size_t(output.size()) - used;
        const size_t done = ::iconv(converter, &in, &inLeft, &out, &outLeft);
        used = size_t(out - output.data());
        if (done != size_t(-1))
            continue;
        if (errno == E2BIG || (outLeft == 0 && (errno == EILSEQ || errno == EINVAL))) {
            output.resize(output.size() * 2);
            continue;
        }
        if (errno != EILSEQ && errno != EINVAL)
            break;
        // A character the set cannot hold (or a cut one): "?" in its
        // place, and on with the next one.
        output[qsizetype(used++)] = '?';
        const size_t skip = std::min(size_t(sequenceLength(static_cast<unsigned char>(*in))), inLeft);
        in += skip;
        inLeft -= skip;
    }
    // The end of the text: a set with shift states returns to its first.
    while (true) {
        char *out = output.data() + used;
        size_t outLeft = size_t(output.size()) - used;
        const size_t done = ::iconv(converter, nullptr, nullptr, &out, &outLeft);
        used = size_t(out - output.data());
        if (done == size_t(-1) && errno == E2BIG) {
            output.resize(output.size() * 2);
            continue;
        }
        break;
    }
    output.resize(qsizetype(used));
    return output;
}

} // namespace tamzo
