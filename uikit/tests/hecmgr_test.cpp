#include "uikit/hecmgr.h"

#include <QBuffer>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

using namespace tamzo;
using decformat::Format;

namespace {

QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

// A password whose ANSI bytes are exactly `bytes`.
QString latin1(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes);
}

QByteArray pattern(int n, int seed = 7)
{
    QByteArray data(n, '\0');
    for (int i = 0; i < n; ++i)
        data[i] = char(i * 37 + seed);
    return data;
}

constexpr int kFormats[] = {-2, -1, 0, 1, 2, 3, 4, 5, 6};
const char *const kCipherNames[] = {"Blowfish", "Twofish", "Rijndael", "Cast256"};
constexpr int kBlockSize[] = {8, 16, 16, 16};

} // namespace

// Published vectors of the block ciphers, through the manager in ECBx (one
// whole block is the raw primitive) with the key as the password's bytes.
TEST(CipherManager, PrimitiveKnownAnswers)
{
    struct Case
    {
        int cipher;
        const char *key, *plain, *expected;
    } cases[] = {
        // Blowfish (Schneier's vectors, including the short keys of the
        // variable-key set, which exercise the key cycling).
        {0, "0000000000000000", "0000000000000000", "4EF997456198DD78"},
        {0, "FFFFFFFFFFFFFFFF", "FFFFFFFFFFFFFFFF", "51866FD5B85ECB8A"},
        {0, "F0", "FEDCBA9876543210", "F9AD597C49DB005E"},
        {0, "F0E1", "FEDCBA9876543210", "E91D21C1D961A6D6"},
        {0, "F0E1D2", "FEDCBA9876543210", "E9C2B70A1BC65CF3"},
        {0, "F0E1D2C3", "FEDCBA9876543210", "BE1E639408640F05"},
        // Twofish (the algorithm's paper).
        {1, "00000000000000000000000000000000", "00000000000000000000000000000000",
         "9F589F5CF6122C32B6BFEC2F2AE8C35A"},
        {1, "0123456789ABCDEFFEDCBA98765432100011223344556677",
         "00000000000000000000000000000000", "CFD1D2E5A9BE9CDF501F13B892BD2248"},
        {1, "0123456789ABCDEFFEDCBA987654321000112233445566778899AABBCCDDEEFF",
         "00000000000000000000000000000000", "37527BE0052334B89F0CFCCAE87CFA20"},
        // Rijndael (FIPS-197 appendix C).
        {2, "000102030405060708090A0B0C0D0E0F", "00112233445566778899AABBCCDDEEFF",
         "69C4E0D86A7B0430D8CDB78070B4C55A"},
        {2, "000102030405060708090A0B0C0D0E0F101112131415161718191A1B1C1D1E1F",
         "00112233445566778899AABBCCDDEEFF", "8EA2B7CA516745BFEAFC49904B496089"},
        // CAST-256 (RFC 2612 appendix B; 128- and 192-bit keys are padded).
        {3, "2342BB9EFA38542C0AF75647F29F615D", "00000000000000000000000000000000",
         "C842A08972B43D20836C91D1B7530F6B"},
        {3, "2342BB9EFA38542CBED0AC83940AC298BAC77A7717942863",
         "00000000000000000000000000000000", "1B386C0210DCADCBDD0E41AA08A7A7E8"},
        {3, "2342BB9EFA38542CBED0AC83940AC2988D7C47CE264908461CC1B5137AE6B604",
         "00000000000000000000000000000000", "4F6A2038286897B9C9870136553317FA"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(kCipherNames[c.cipher]) + " key " + c.key);
        TCipherManager mgr;
        mgr.SetDefault(c.cipher);
        mgr.SetMode(8);
        const QString password = latin1(hex(c.key));
        EXPECT_EQ(mgr.AnsiEncodeString(hex(c.plain), password, 0, false), QString(c.expected));
        QByteArray back(int(strlen(c.plain)) / 2, '\0');
        mgr.DecodeBuffer(QString(c.expected), password, back.data(), int(back.size()), 0, false);
        EXPECT_EQ(back, hex(c.plain));
    }
}

// Every cipher, mode and format reads back what it writes, for every length
// around the block boundaries; the cipher text keeps the plain text's length.
TEST(CipherManager, RoundTripsEveryCipherModeAndFormat)
{
    const QString password = QStringLiteral("Pa\u00dfwort \u4e2d");
    for (int cipher = 0; cipher < 4; ++cipher) {
        for (int mode = 0; mode <= 9; ++mode) {
            TCipherManager mgr;
            mgr.SetDefault(cipher);
            mgr.SetMode(mode);
            for (int format : kFormats) {
                for (int n = 0; n <= 33; ++n) {
                    SCOPED_TRACE(testing::Message() << kCipherNames[cipher] << " mode " << mode
                                                    << " format " << format << " length " << n);
                    const bool heavy = (n % 2) == 0;
                    const QByteArray plain = pattern(n, cipher + mode);
                    const QString text = mgr.EncodeBuffer(plain.constData(), n, password, format, heavy);
                    QByteArray back(n, '\0');
                    mgr.DecodeBuffer(text, password, back.data(), n, format, heavy);
                    ASSERT_EQ(back, plain);
                    if (format == -2) {
                        ASSERT_EQ(text.size(), n);
                        if (n >= 8) {
                            ASSERT_NE(text.toLatin1(), plain);
                        }
                    }
                    if (n % 2 == 0) {
                        QString s;
                        for (int i = 0; i < n / 2; ++i)
                            s += QChar(char16_t(0x00E0 + i * 0x111));
                        const QString enc = mgr.EncodeString(s, password, format, heavy);
                        ASSERT_EQ(mgr.DecodeString(enc, password, format, heavy), s);
                    }
                }
            }
        }
    }
}

// The mode definitions, checked against the raw block cipher (ECBx on one
// whole block): F0 = E(0xFF..), then each mode's feedback rule and its
// treatment of a final partial block.
TEST(CipherManager, ModesFollowTheirDefinitions)
{
    using Bytes = QByteArray;
    const QString password = QStringLiteral("mode key");
    for (int cipher : {0, 2}) {
        const int b = kBlockSize[cipher];
        TCipherManager oracle;
        oracle.SetDefault(cipher);
        oracle.SetMode(8);
        auto e = [&](const Bytes &block) {
            return oracle.AnsiEncodeString(block, password, -2, false).toLatin1();
        };
        auto x = [](const Bytes &a, const Bytes &k) {
            Bytes r = a;
            for (int i = 0; i < a.size(); ++i)
                r[i] = char(a[i] ^ k[i]);
            return r;
        };
        // Byte-wise modes: the register is shifted left one byte and gets
        // `next(f, c, k)` as its last byte.
        auto byteMode = [&](Bytes f, const Bytes &p,
                            const std::function<char(const Bytes &, char, char)> &next) {
            Bytes c;
            for (char pc : p) {
                const char k = e(f)[0];
                const char cc = char(pc ^ k);
                const char last = next(f, cc, k);
                f = f.mid(1) + last;
                c += cc;
            }
            return c;
        };
        auto cfb8 = [](const Bytes &, char c, char) { return c; };
        auto ofb8 = [](const Bytes &, char, char k) { return k; };
        auto cfs8 = [b](const Bytes &f, char c, char) { return char(f[b - 1] ^ c); };

        const Bytes iv = e(Bytes(b, char(0xFF)));
        const Bytes p = pattern(2 * b + 3);
        const Bytes p1 = p.mid(0, b), p2 = p.mid(b, b), p3 = p.mid(2 * b);

        const Bytes cts1 = e(x(p1, iv)), cts2 = e(x(p2, x(iv, cts1)));
        const Bytes ctsF = x(x(iv, cts1), cts2);
        const Bytes cbc1 = e(x(p1, iv)), cbc2 = e(x(p2, cbc1));
        const Bytes cfb1 = x(p1, e(iv)), cfb2 = x(p2, e(cfb1));
        const Bytes ofb1 = e(iv), ofb2 = e(ofb1), ofb3 = e(ofb2);
        const Bytes cfs1 = x(p1, e(iv)), cfs2 = x(p2, e(x(iv, cfs1)));
        const Bytes cfsF = x(x(iv, cfs1), cfs2);
        const Bytes ecb1 = e(p1), ecb2 = e(p2);

        const Bytes expected[10] = {
            cts1 + cts2 + byteMode(ctsF, p3, cfs8),       // CTSx
            cbc1 + cbc2 + byteMode(cbc2, p3, cfb8),       // CBCx
            byteMode(iv, p, cfb8),                        // CFB8
            cfb1 + cfb2 + x(p3, e(cfb2).left(3)),         // CFBx
            byteMode(iv, p, ofb8),                        // OFB8
            x(p, ofb1 + ofb2 + ofb3.left(3)),             // OFBx
            byteMode(iv, p, cfs8),                        // CFS8
            cfs1 + cfs2 + x(p3, e(cfsF).left(3)),         // CFSx
            ecb1 + ecb2 + byteMode(ecb2, p3, cfb8),       // ECBx
            cts1 + cts2 + x(p3, e(ctsF).left(3)),         // CTS
        };
        for (int mode = 0; mode <= 9; ++mode) {
            SCOPED_TRACE(testing::Message() << kCipherNames[cipher] << " mode " << mode);
            TCipherManager mgr;
            mgr.SetDefault(cipher);
            mgr.SetMode(mode);
            EXPECT_EQ(mgr.AnsiEncodeString(p, password, 0, false).toLatin1(),
                      expected[mode].toHex().toUpper());
            for (int other = 0; other < mode; ++other)
                EXPECT_NE(expected[mode], expected[other]) << "same as mode " << other;
        }
    }
}

TEST(CipherManager, KeysAreFittedToTheCipher)
{
    const QString text = QStringLiteral("fitted keys");
    struct Case
    {
        int cipher;
        QString a, b;
        bool same;
    } cases[] = {
        {0, "abc", "abcabc", true},                     // Blowfish cycles its key
        {0, "ab", "abab", true},
        {0, "", latin1(QByteArray(4, '\0')), true},     // empty key: no key mixing
        {0, QString(60, 'k') + "x", QString(56, 'k'), true},   // cut at 56 bytes
        {0, QString(55, 'k') + "x", QString(55, 'k'), false},
        {1, QString(40, 'k'), QString(32, 'k'), true},  // cut at 32 bytes
        {2, "abc", latin1(QByteArray("abc") + QByteArray(13, '\0')), true}, // zero fill
        {2, "", latin1(QByteArray(16, '\0')), true},
        {3, "k", latin1(QByteArray("k") + QByteArray(31, '\0')), true},
        {3, "abc", "abd", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << kCipherNames[c.cipher] << " '" << c.a.toStdString() << "'");
        TCipherManager mgr;
        mgr.SetDefault(c.cipher);
        const QString ea = mgr.EncodeString(text, c.a, 0, false);
        const QString eb = mgr.EncodeString(text, c.b, 0, false);
        EXPECT_EQ(ea == eb, c.same);
        EXPECT_EQ(mgr.DecodeString(ea, c.a, 0, false), text);
    }
}

TEST(CipherManager, EdgeCases)
{
    TCipherManager mgr;
    EXPECT_EQ(mgr.GetCipherClass(), TCipherClass::None);

    // One character is two bytes of cipher text, and comes back.
    const QString one = mgr.EncodeString(QStringLiteral("\u20ac"), "pw", -2, true);
    EXPECT_EQ(one.size(), 2);
    EXPECT_EQ(mgr.GetCipherClass(), TCipherClass::Blowfish); // the default cipher
    EXPECT_EQ(mgr.DecodeString(one, "pw", -2, true), QStringLiteral("\u20ac"));
    EXPECT_EQ(mgr.EncodeString("A", "pw", 0, true).size(), 4);

    EXPECT_EQ(mgr.EncodeString("", "pw", 2, true), QString());
    EXPECT_EQ(mgr.DecodeString("", "pw", 2, true), QString());
    EXPECT_EQ(mgr.DecodeString("ab", "pw", 0, true), QString()); // one byte only

    // Deterministic: same input, same output; the stored-password settings.
    const QString stored = mgr.EncodeString("secret", "working key", 2, true);
    EXPECT_EQ(mgr.EncodeString("secret", "working key", 2, true), stored);
    EXPECT_EQ(stored.size(), 20); // 12 bytes in MIME32
    EXPECT_EQ(mgr.DecodeString(stored, "working key", 2, true), QStringLiteral("secret"));
    EXPECT_NE(mgr.DecodeString(stored, "other key", 2, true), QStringLiteral("secret"));

    // Out-of-range selections change nothing.
    mgr.SetDefault(2);
    mgr.SetDefault(4);
    mgr.SetDefault(-1);
    EXPECT_EQ(mgr.GetCipherClass(), TCipherClass::Rijndael);
    const QString ctsx = mgr.EncodeString("mode check text", "k", 0, false);
    mgr.SetMode(10);
    mgr.SetMode(-1);
    EXPECT_EQ(mgr.EncodeString("mode check text", "k", 0, false), ctsx);

    // Errors reach the caller.
    EXPECT_THROW(mgr.EncodeString("x", "k", 7, false), std::invalid_argument);
    EXPECT_THROW(mgr.DecodeString("0G12", "k", 0, false), std::runtime_error);
    EXPECT_THROW(mgr.DecodeString("mmmm", "k", 2, false), std::runtime_error);
    char buffer[8];
    EXPECT_THROW(mgr.DecodeBuffer("0011", "k", buffer, 3, 0, false), std::runtime_error);
}

TEST(Formats, KnownTexts)
{
    struct Case
    {
        Format format;
        const char *bytes;
        QByteArray text;
    } cases[] = {
        {Format::Hex, "01ab", "01AB"},
        {Format::HexL, "01ab", "01ab"},
        // MIME32, worked by hand: the bit stream runs from each byte's lowest
        // bit; characters take five bits each, lowest first.
        //   00      -> bits 00000|000(00)        -> 0,0   -> "aa"
        //   ff      -> bits 11111|111(00)        -> 31,7  -> "9h"
        //   01 02   -> word 0x0201: 00001, 10000, 00000, 0(0000)
        //                                         -> 1,16,0,0 -> "bsaa"
        //   ff x5   -> 40 one bits -> eight times 31 -> "99999999"
        {Format::Mime32, "00", "aa"},
        {Format::Mime32, "ff", "9h"},
        {Format::Mime32, "0102", "bsaa"},
        {Format::Mime32, "ffffffffff", "99999999"},
        {Format::Mime64, "616263", "YWJj"},
        {Format::Mime64, "6162", "YWI="},
        // CRC-24 of "123456789" is 0x21CF02.
        {Format::Pgp, "313233343536373839", "MTIzNDU2Nzg5\r\n=Ic8C"},
        {Format::UU, "616263", "#86)C"},
        {Format::XX, "616263", "1MK7X"},
        {Format::Escape, "610701095c22e9", "a\\a\\x01\\t\\\\\\\"\xe9"},
        {Format::Copy, "00ff", QByteArray("\x00\xff", 2)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(decformat::encode(c.format, hex(c.bytes)), c.text);
        if (c.format != Format::Escape) {
            EXPECT_EQ(decformat::decode(c.format, c.text), hex(c.bytes));
        }
    }
    // Long texts: PGP breaks lines at 80 characters, UU at 45 bytes.
    const QByteArray data = pattern(100);
    const QByteArray pgp = decformat::encode(Format::Pgp, data);
    EXPECT_EQ(pgp.indexOf("\r\n"), 80);
    EXPECT_EQ(decformat::decode(Format::Pgp, pgp), data);
    const QByteArray uu = decformat::encode(Format::UU, data);
    EXPECT_EQ(uu.size(), (1 + 60) * 2 + 1 + 16);
    EXPECT_EQ(decformat::decode(Format::UU, uu), data);
    EXPECT_EQ(decformat::decode(Format::Mime32, "bs\r\n aa"), hex("0102"));
}

TEST(Formats, InvalidTextRaises)
{
    struct Case
    {
        Format format;
        QByteArray text;
    } cases[] = {
        {Format::Hex, "0G"},       {Format::Hex, "ABC"},   {Format::HexL, "0x12"},
        {Format::Mime32, "am"},    {Format::Mime32, "aa0"}, {Format::Mime32, "a"},
        {Format::Mime32, "aaa"},   {Format::Mime64, "Y!Jj"}, {Format::Mime64, "YWJjZ"},
        {Format::Pgp, "MTIzNDU2Nzg5\r\n=Ic8D"},             {Format::UU, "a"},
        {Format::UU, "#86)"},      {Format::XX, "1MK7~"},  {Format::Escape, "a"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_ANY_THROW(decformat::decode(c.format, c.text));
    }
}

// One row per name the manager knows, with the digests its definition's
// authors or a second, independent implementation published:
// - MD5, SHA-1, SHA-256, RIPEMD-160/256: the designers' own examples;
// - SHA-0: FIPS 180 (1993), appendices A and B, and the million "a" of its
//   appendix C;
// - Whirlpool-0 and Whirlpool-T: the NESSIE test vectors of each version
//   (the submission's own for Whirlpool, Whirlpool-Tweak-512 for
//   Whirlpool1);
// - Square (its Matyas-Meyer-Oseas hash) and Sapphire (the Sapphire II
//   hash mode): the digests published with the cipher library whose names
//   these are; of Sapphire's 64 bytes they give the first 36;
// - HAVAL: the designers' digests of "" (HAVAL-128/3, HAVAL-256/5) and PHP's
//   hash extension's tests of "The quick brown fox jumped over the lazy
//   dog." for every size and pass count the names use;
// - Snefru: the digests of Merkle's Snefru 2.5a package (8 passes) and
//   PHP's test of the fox sentence for Snefru-256;
// - MD2, MD4, RIPEMD-128/320, SHA-384/512, Tiger, Panama: RFC 1319 and
//   1320, the RIPEMD and Tiger designers' pages, FIPS 180-2, and the
//   Panama vectors Crypto++ ships (TestVectors/panama.txt).
TEST(HashManager, KnownDigests)
{
    const QByteArray fox = "The quick brown fox jumped over the lazy dog.";
    const QByteArray alphabet = "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq";
    struct Case
    {
        const char *name;
        QByteArray input;
        const char *digest;
        int digestSize = 0; // when not 0, `digest` is the start of a digest this long
    };
    const Case cases[] = {
        {"MD2", "abc", "da853b0d3f88d99b30283a69e6ded6bb"},
        {"MD4", "abc", "a448017aaf21d8525fc10ae87aa6729d"},
        {"MD5", "abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"MD5", "", "d41d8cd98f00b204e9800998ecf8427e"},
        {"RipeMD128", "abc", "c14a12199c66e4ba84636b0f69144c77"},
        {"RipeMD160", "abc", "8eb208f7e05d987a9b044a8e98c6b087f15a0bfc"},
        {"RipeMD256", "abc", "afbd6e228b9d8cbbcef5ca2d03e6dba10ac0bc7dcbe4680e1e42d2e975459b65"},
        {"RipeMD256", "", "02ba4c4e5f8ecd1877fc52d64d30e37a2d9774fb1e5d026380ae0168e3c5522d"},
        {"", "abc", "afbd6e228b9d8cbbcef5ca2d03e6dba10ac0bc7dcbe4680e1e42d2e975459b65"},
        {"RipeMD320", "abc",
         "de4c01b3054f8930a79d09ae738e92301e5a17085beffdc1b8d116713e74f82fa942d64cdbc4682d"},
        {"SHA", "abc", "0164b8a914cd2a5e74c4f7ff082c4d97f1edf880"},
        {"SHA", alphabet, "d2516ee1acfa5baf33dfc1c471e438449ef134c8"},
        {"SHA", QByteArray(1000000, 'a'), "3232affa48628a26653b5aaa44541fd90d690603"},
        {"SHA1", "abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {"SHA1", alphabet, "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
        {"SHA256", "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"SHA384", "abc",
         "cb00753f45a35e8bb5a03d699ac65007272c32ab0eded1631a8b605a43ff5bed8086072ba1e7cc2358baeca134c825a7"},
        {"SHA512", "abc",
         "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a2192992a274fc1a836ba3c23a3feebbd"
         "454d4423643ce80e2a9ac94fa54ca49f"},
        {"Haval128", "", "c68f39913f901f3ddf44c707357a7d70"},
        {"Haval128", fox, "aa517f0b69b75146a39384ec92a02877"},
        {"Haval160", fox, "d9f46869ef2bf66602a0725c079d35a9f3ac6dd0"},
        {"Haval192", fox, "1568ff7e99ca98fbeb9a2d4c0318dcc290d0eb10d064d0f6"},
        {"Haval224", fox, "94656ade22076dd122714b4168a2ed8228b554f70eca5728c5038579"},
        {"Haval256", "", "be417bb4dd5cfb76c7126f4f8eeb1553a449039307b1a3cd451dbfdc0fbbe330"},
        {"Haval256", fox, "16e1688c75cf09338fce299455ec0f6f783ca1cbb2006203ae6ae98b23f9294a"},
        {"Tiger", "abc", "2aab1484e8c158f2bfb8c5ff41b57a525129131c957b5f93"},
        {"Panama", "The quick brown fox jumps over the lazy dog",
         "5f5ca355b90ac622b0aa7e654ef5f27e9e75111415b48b8afe3add1c6b89cba1"},
        {"Whirlpool", "",
         "b3e1ab6eaf640a34f784593f2074416accd3b8e62c620175fca0997b1ba2347339aa0d79e754c308209ea36811dfa40c"
         "1c32f1a2b9004725d987d3635165d3c8"},
        {"Whirlpool", "abc",
         "54ee18b0bbd4dd38a211699f2829793156e5842df502a2a25995c6c541f28cc050ff57d4af772dee7cedcc4c34c3b8ec"
         "06446c6657f2f36c2c06464399879b86"},
        {"Whirlpool1", "",
         "470f0409abaa446e49667d4ebe12a14387cedbd10dd17b8243cad550a089dc0feea7aa40f6c2aaab71c6ebd076e43c7c"
         "fca0ad32567897dcb5969861049a0f5a"},
        {"Whirlpool1", "abc",
         "8afc0527dcc0a19623860ef2369d0e25de8ebe2abaa40f598afaf6b07c002ed73e4fc0fc220fd4f54f74b5d6b07aa577"
         "64c3dbdcc2cdd919d89fa8155a34b841"},
        {"Whirlpool1", "The quick brown fox jumps over the lazy dog",
         "3ccf8252d8bbb258460d9aa999c06ee38e67cb546cffcf48e91f700f6fc7c183ac8cc3d3096dd30a35b01f4620a1e3a2"
         "0d79cd5168544d9e1b7cdf49970e87f1"},
        {"Square", "", "417b878eaf7d8ca82414e6e4c4a95149"},
        {"Square", "a", "62148aad7927998c545c6f0e5feca9f0"},
        {"Square", "abc", "931b73d1a404f6f18880068056f6fc12"},
        {"Square", "message digest", "2068598052889ea245b4906f621f398c"},
        {"Sapphire", "", "c1e0df6ce706a32fb7b25b7ac55f436ad29c9fe54b096f54a2a128bb08c9651f34606520", 64},
        {"Sapphire", "abc", "4acf17d911781571f053ce82e2f70cce5470f410b717b9a699063814b6df1f327c766773", 64},
        {"Snefru128", "", "8617f366566a011837f4fb4ba5bedea2"},
        {"Snefru128", "\n", "d9fcb3171c097fbba8c8f12aa0906bad"},
        {"Snefru128", "1\n", "44ec420ce99c1f62feb66c53c24ae453"},
        {"Snefru256", "", "8617f366566a011837f4fb4ba5bedea2b892f3ed8b894023d16ae344b2be5881"},
        {"Snefru256", fox, "1d4ca34cc860789a2a63fab87cd6a2c3ae5ecb1df8bd3cce605ffa2de1fbd73b"},
    };
    QSet<QString> named;
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.name) + " of '" + c.input.left(60).toStdString() + "'");
        named << QString::fromLatin1(c.name);
        THashManager mgr;
        mgr.SetDefaultHashStr(c.name);
        mgr.CalcBuffer(c.input.constData(), int(c.input.size()));
        const int size = c.digestSize != 0 ? c.digestSize : int(strlen(c.digest)) / 2;
        EXPECT_EQ(mgr.GetDigestString(3).left(int(strlen(c.digest))), QString(c.digest));
        EXPECT_EQ(mgr.GetDigestString(3).size(), 2 * size);
        EXPECT_EQ(mgr.DigestSize(), size);
        // Read from a stream piece by piece, the digest is the same.
        QBuffer stream;
        stream.setData(c.input);
        ASSERT_TRUE(stream.open(QIODevice::ReadOnly));
        THashManager pieces;
        pieces.SetDefaultHashStr(c.name);
        pieces.CalcStream(stream, -1);
        EXPECT_EQ(pieces.GetDigestString(3), mgr.GetDigestString(3));
    }
    // Every name the manager knows has a row; "SHA" is SHA-0, not SHA-1, and
    // "Whirlpool" Whirlpool-0, not the final version.
    for (const char *name : {"MD2", "MD4", "MD5", "RipeMD128", "RipeMD160", "RipeMD256", "RipeMD320", "SHA",
                             "SHA1", "SHA256", "SHA384", "SHA512", "Haval128", "Haval160", "Haval192",
                             "Haval224", "Haval256", "Tiger", "Panama", "Whirlpool", "Whirlpool1", "Square",
                             "Snefru128", "Snefru256", "Sapphire"})
        EXPECT_TRUE(named.contains(QString::fromLatin1(name))) << name;
}

TEST(HashManager, SelectionAndFormats)
{
    const QString sha1Abc = "a9993e364706816aba3e25717850c26c9cd0d89d";
    THashManager mgr;
    EXPECT_EQ(mgr.GetDigestString(3), QString());
    EXPECT_THROW(mgr.DigestSize(), std::runtime_error);

    mgr.CalcString("abc"); // nothing selected: SHA-1
    EXPECT_EQ(mgr.GetClass(), THashClass::SHA1);
    EXPECT_EQ(mgr.GetDigestString(3), sha1Abc);
    for (int upper : {0, 2, 10, -5})
        EXPECT_EQ(mgr.GetDigestString(upper), sha1Abc.toUpper()) << upper;
    EXPECT_EQ(mgr.GetDigestString(1).toLatin1(), QByteArray::fromHex(sha1Abc.toLatin1()));
    EXPECT_EQ(mgr.GetDigestString(5), QString("qZk+NkcGgWq6PiVxeFDCbJzQ2J0="));
    for (int format = 4; format <= 9; ++format)
        EXPECT_FALSE(mgr.GetDigestString(format).isEmpty()) << format;

    mgr.SetDefaultHashStr("MD5");
    for (const char *ignored : {"sha1", "haval128", "square", "SAPPHIRE", "nonsense"}) {
        mgr.SetDefaultHashStr(ignored);
        EXPECT_EQ(mgr.GetClass(), THashClass::MD5) << ignored;
    }
    // Every known name replaces the hash chosen before, "Square" and
    // "Sapphire" too.
    const struct
    {
        const char *name;
        THashClass hashClass;
        int size;
    } selected[] = {{"Square", THashClass::Square, 16},
                    {"Sapphire", THashClass::Sapphire, 64},
                    {"Whirlpool", THashClass::Whirlpool, 64}};
    for (const auto &s : selected) {
        mgr.SetDefaultHashStr("MD5");
        mgr.SetDefaultHashStr(s.name);
        EXPECT_EQ(mgr.GetClass(), s.hashClass) << s.name;
        EXPECT_EQ(mgr.DigestSize(), s.size) << s.name;
    }
    mgr.SetDefault();
    EXPECT_EQ(mgr.GetClass(), THashClass::SHA1);
    mgr.SetClass(THashClass::Tiger);
    EXPECT_EQ(mgr.DigestSize(), 24);

    // The ANSI conversion: U+00E9 is one byte, U+4E2D becomes '?'.
    EXPECT_EQ(mgr.GetHex(QStringLiteral("A\u00e9\u4e2d")), QString("41e93f"));

    // A fresh random salt per digest; it does not change the digest.
    mgr.SetDefault();
    mgr.CalcString("abc");
    const QByteArray salt = mgr.GetSalt();
    EXPECT_EQ(salt.size(), 16);
    mgr.CalcString("abc");
    EXPECT_NE(mgr.GetSalt(), salt);
    EXPECT_EQ(mgr.GetDigestString(3), sha1Abc);
    mgr.SetSalt("xy");
    EXPECT_EQ(mgr.GetSalt(), QByteArray("xy"));
    mgr.SetSalt({});
    EXPECT_EQ(mgr.GetSalt().size(), 16);
}

TEST(HashManager, FilesStreamsAndBuffers)
{
    const QString ripeAbc = "afbd6e228b9d8cbbcef5ca2d03e6dba10ac0bc7dcbe4680e1e42d2e975459b65";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("data.bin");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("abc");
    }
    THashManager mgr;
    mgr.SetDefaultHashStr("RipeMD256");
    mgr.CalcFile(path);
    EXPECT_EQ(mgr.GetDigestString(3), ripeAbc);
    EXPECT_THROW(mgr.CalcFile(dir.filePath("missing.bin")), std::runtime_error);
    EXPECT_THROW(mgr.CalcFile(dir.path()), std::runtime_error); // a folder
    EXPECT_EQ(mgr.GetDigestString(3), ripeAbc); // a failed digest keeps the last one

    QByteArray bytes("xxabcyy");
    QBuffer stream(&bytes);
    ASSERT_TRUE(stream.open(QIODevice::ReadOnly));
    stream.seek(2);
    mgr.CalcStream(stream, 3);
    EXPECT_EQ(mgr.GetDigestString(3), ripeAbc);
    stream.seek(2);
    EXPECT_THROW(mgr.CalcStream(stream, 10), std::runtime_error);

    mgr.CalcBuffer("abc", 3);
    EXPECT_EQ(mgr.GetDigestString(3), ripeAbc);
}
