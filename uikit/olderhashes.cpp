#include "olderhashes.h"

#include <cryptopp/square.h>
#include <mhash.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <stdexcept>

// mhash's own HAVAL set-up, which takes the number of passes; its public
// classes set up three passes whatever the digest size. The context is the
// state of an mhash instance made for the same digest size.
extern "C" int havalInit(void *context, int passes, int hashLength);

namespace tamzo::olderhashes {

namespace {

using CryptoPP::byte;

constexpr size_t kMaxBlock = 64;

// A hash over blocks of `blockSize` bytes (at most 64) with the usual
// strengthening: a 1 bit, zero bits, and the message length in bits,
// big-endian, in the last `lengthBytes` bytes of the last block.
class PaddedBlockHash : public CryptoPP::HashTransformation
{
public:
    PaddedBlockHash(unsigned digestSize, unsigned lengthBytes, size_t blockSize = kMaxBlock)
        : m_digestSize(digestSize), m_lengthBytes(lengthBytes), m_blockSize(blockSize)
    {
    }

    void Update(const byte *input, size_t length) override
    {
        m_total += length;
        absorb(input, length);
    }
    unsigned DigestSize() const override { return m_digestSize; }
    unsigned BlockSize() const override { return unsigned(m_blockSize); }

    void TruncatedFinal(byte *digest, size_t size) override
    {
        ThrowIfInvalidTruncatedSize(size);
        const std::uint64_t bits = m_total * 8;
        const byte one = 0x80, zero = 0;
        absorb(&one, 1);
        while (m_used != m_blockSize - m_lengthBytes)
            absorb(&zero, 1);
        for (unsigned i = 0; i < m_lengthBytes; ++i) {
            const unsigned shift = 8 * (m_lengthBytes - 1 - i);
            const byte b = shift < 64 ? byte(bits >> shift) : 0;
            absorb(&b, 1);
        }
        std::array<byte, kMaxBlock> out{};
        output(out.data());
        if (size > 0)
            std::memcpy(digest, out.data(), size);
        Restart();
    }

    void Restart() override
    {
        m_total = 0;
        m_used = 0;
        reset();
    }

protected:
    virtual void compress(const byte *block) = 0;
    virtual void output(byte *digest) const = 0;
    virtual void reset() = 0;

private:
    void absorb(const byte *input, size_t length)
    {
        while (length > 0) {
            const size_t take = std::min(length, m_blockSize - m_used);
            std::memcpy(m_block.data() + m_used, input, take);
            m_used += take;
            input += take;
            length -= take;
            if (m_used == m_blockSize) {
                compress(m_block.data());
                m_used = 0;
            }
        }
    }

    unsigned m_digestSize;
    unsigned m_lengthBytes;
    size_t m_blockSize;
    std::array<byte, kMaxBlock> m_block{};
    size_t m_used = 0;
    std::uint64_t m_total = 0;
};

std::uint32_t rotl(std::uint32_t x, int n)
{
    return (x << n) | (x >> (32 - n));
}

// SHA-0 as FIPS 180 first defined it: SHA-1 without the one-bit rotation in
// the message schedule.
class Sha0 final : public PaddedBlockHash
{
public:
    Sha0() : PaddedBlockHash(20, 8) { reset(); }

protected:
    void reset() override { m_h = {0x67452301u, 0xEFCDAB89u, 0x98BADCFEu, 0x10325476u, 0xC3D2E1F0u}; }

    void compress(const byte *block) override
    {
        std::uint32_t w[80];
        for (int t = 0; t < 16; ++t)
            w[t] = std::uint32_t(block[4 * t]) << 24 | std::uint32_t(block[4 * t + 1]) << 16 |
                   std::uint32_t(block[4 * t + 2]) << 8 | block[4 * t + 3];
        for (int t = 16; t < 80; ++t)
            w[t] = w[t - 3] ^ w[t - 8] ^ w[t - 14] ^ w[t - 16];
        std::uint32_t a = m_h[0], b = m_h[1], c = m_h[2], d = m_h[3], e = m_h[4];
        for (int t = 0; t < 80; ++t) {
            std::uint32_t f, k;
            if (t < 20) {
                f = (b & c) | (~b & d);
                k = 0x5A827999u;
            } else if (t < 40) {
                f = b ^ c ^ d;
                k = 0x6ED9EBA1u;
            } else if (t < 60) {
                f = (b & c) | (b & d) | (c & d);
                k = 0x8F1BBCDCu;
            } else {
                f = b ^ c ^ d;
                k = 0xCA62C1D6u;
            }
            const std::uint32_t temp = rotl(a, 5) + f + e + k + w[t];
            e = d;
            d = c;
            c = rotl(b, 30);
            b = a;
            a = temp;
        }
        m_h[0] += a;
        m_h[1] += b;
        m_h[2] += c;
        m_h[3] += d;
        m_h[4] += e;
    }

    void output(byte *digest) const override
    {
        for (int i = 0; i < 5; ++i)
            for (int j = 0; j < 4; ++j)
                digest[4 * i + j] = byte(m_h[i] >> (24 - 8 * j));
    }

private:
    std::array<std::uint32_t, 5> m_h{};
};

using WhirlpoolBox = std::array<byte, 256>;

// Whirlpool-T's S-box, built from its mini-boxes E, E^-1 and R as the
// designers define it.
WhirlpoolBox whirlpoolTBox()
{
    static constexpr byte e[16] = {0x1, 0xB, 0x9, 0xC, 0xD, 0x6, 0xF, 0x3,
                                   0xE, 0x8, 0x7, 0x4, 0xA, 0x2, 0x5, 0x0};
    static constexpr byte r[16] = {0x7, 0xC, 0xB, 0xD, 0xE, 0x4, 0x9, 0xF,
                                   0x6, 0x3, 0x8, 0xA, 0x2, 0x5, 0x1, 0x0};
    byte inverse[16] = {};
    for (byte i = 0; i < 16; ++i)
        inverse[e[i]] = i;
    WhirlpoolBox s{};
    for (int u = 0; u < 256; ++u) {
        const byte a = e[u >> 4];
        const byte b = inverse[u & 0xF];
        const byte mixed = r[a ^ b];
        s[u] = byte(e[a ^ mixed] << 4 | inverse[b ^ mixed]);
    }
    return s;
}

// Whirlpool-0's S-box, as the 2000 submission lists it (a table, not built
// from mini-boxes), S[0x00] first.
constexpr WhirlpoolBox kWhirlpool0Box = {
    0x68, 0xD0, 0xEB, 0x2B, 0x48, 0x9D, 0x6A, 0xE4, 0xE3, 0xA3, 0x56, 0x81, 0x7D, 0xF1, 0x85, 0x9E,
    0x2C, 0x8E, 0x78, 0xCA, 0x17, 0xA9, 0x61, 0xD5, 0x5D, 0x0B, 0x8C, 0x3C, 0x77, 0x51, 0x22, 0x42,
    0x3F, 0x54, 0x41, 0x80, 0xCC, 0x86, 0xB3, 0x18, 0x2E, 0x57, 0x06, 0x62, 0xF4, 0x36, 0xD1, 0x6B,
    0x1B, 0x65, 0x75, 0x10, 0xDA, 0x49, 0x26, 0xF9, 0xCB, 0x66, 0xE7, 0xBA, 0xAE, 0x50, 0x52, 0xAB,
    0x05, 0xF0, 0x0D, 0x73, 0x3B, 0x04, 0x20, 0xFE, 0xDD, 0xF5, 0xB4, 0x5F, 0x0A, 0xB5, 0xC0, 0xA0,
    0x71, 0xA5, 0x2D, 0x60, 0x72, 0x93, 0x39, 0x08, 0x83, 0x21, 0x5C, 0x87, 0xB1, 0xE0, 0x00, 0xC3,
    0x12, 0x91, 0x8A, 0x02, 0x1C, 0xE6, 0x45, 0xC2, 0xC4, 0xFD, 0xBF, 0x44, 0xA1, 0x4C, 0x33, 0xC5,
    0x84, 0x23, 0x7C, 0xB0, 0x25, 0x15, 0x35, 0x69, 0xFF, 0x94, 0x4D, 0x70, 0xA2, 0xAF, 0xCD, 0xD6,
    0x6C, 0xB7, 0xF8, 0x09, 0xF3, 0x67, 0xA4, 0xEA, 0xEC, 0xB6, 0xD4, 0xD2, 0x14, 0x1E, 0xE1, 0x24,
    0x38, 0xC6, 0xDB, 0x4B, 0x7A, 0x3A, 0xDE, 0x5E, 0xDF, 0x95, 0xFC, 0xAA, 0xD7, 0xCE, 0x07, 0x0F,
    0x3D, 0x58, 0x9A, 0x98, 0x9C, 0xF2, 0xA7, 0x11, 0x7E, 0x8B, 0x43, 0x03, 0xE2, 0xDC, 0xE5, 0xB2,
    0x4E, 0xC7, 0x6D, 0xE9, 0x27, 0x40, 0xD8, 0x37, 0x92, 0x8F, 0x01, 0x1D, 0x53, 0x3E, 0x59, 0xC1,
    0x4F, 0x32, 0x16, 0xFA, 0x74, 0xFB, 0x63, 0x9F, 0x34, 0x1A, 0x2A, 0x5A, 0x8D, 0xC9, 0xCF, 0xF6,
    0x90, 0x28, 0x88, 0x9B, 0x31, 0x0E, 0xBD, 0x4A, 0xE8, 0x96, 0xA6, 0x0C, 0xC8, 0x79, 0xBC, 0xBE,
    0xEF, 0x6E, 0x46, 0x97, 0x5B, 0xED, 0x19, 0xD9, 0xAC, 0x99, 0xA8, 0x29, 0x64, 0x1F, 0xAD, 0x55,
    0x13, 0xBB, 0xF7, 0x6F, 0xB9, 0x47, 0x2F, 0xEE, 0xB8, 0x7B, 0x89, 0x30, 0xD3, 0x7F, 0x76, 0x82,
};

// Multiplication in GF(2^8) modulo x^8 + x^4 + x^3 + x^2 + 1.
byte gfMultiply(byte x, byte y)
{
    byte product = 0;
    while (y) {
        if (y & 1)
            product ^= x;
        x = byte((x << 1) ^ ((x & 0x80) ? 0x1D : 0));
        y >>= 1;
    }
    return product;
}

// The tables of an early Whirlpool: its S-box and the products with the
// diffusion matrix's first row.
struct WhirlpoolTables
{
    WhirlpoolBox s;
    // times[k][x]: x times the k-th entry of the matrix's first row.
    std::array<std::array<byte, 256>, 8> times{};

    explicit WhirlpoolTables(const WhirlpoolBox &box) : s(box)
    {
        static constexpr byte row[8] = {1, 1, 3, 1, 5, 8, 9, 5};
        for (int k = 0; k < 8; ++k)
            for (int x = 0; x < 256; ++x)
                times[k][x] = gfMultiply(byte(x), row[k]);
    }
};

// The two early versions of Whirlpool, Whirlpool-0 (2000) and Whirlpool-T
// (2001): the Whirlpool structure (Miyaguchi-Preneel over the ten-round
// cipher W, 256-bit length field) with the diffusion matrix
// cir(1, 1, 3, 1, 5, 8, 9, 5) and the round constants taken from the S-box.
// They differ only in the S-box.
class EarlyWhirlpool final : public PaddedBlockHash
{
public:
    explicit EarlyWhirlpool(const WhirlpoolTables &tables) : PaddedBlockHash(64, 32), m_t(tables)
    {
        reset();
    }

protected:
    using Matrix = std::array<std::array<byte, 8>, 8>;

    void reset() override { m_h = {}; }

    void compress(const byte *block) override
    {
        Matrix m, key = m_h, state;
        for (int i = 0; i < 8; ++i)
            for (int j = 0; j < 8; ++j) {
                m[i][j] = block[8 * i + j];
                state[i][j] = m[i][j] ^ key[i][j];
            }
        for (int round = 0; round < 10; ++round) {
            Matrix constant{};
            for (int j = 0; j < 8; ++j)
                constant[0][j] = m_t.s[8 * round + j];
            key = roundFunction(key, constant);
            state = roundFunction(state, key);
        }
        for (int i = 0; i < 8; ++i)
            for (int j = 0; j < 8; ++j)
                m_h[i][j] ^= state[i][j] ^ m[i][j];
    }

    void output(byte *digest) const override
    {
        for (int i = 0; i < 8; ++i)
            for (int j = 0; j < 8; ++j)
                digest[8 * i + j] = m_h[i][j];
    }

private:
    // The substitution, the cyclic shift of column j down by j rows, the
    // multiplication by the circulant matrix and the key addition.
    Matrix roundFunction(const Matrix &in, const Matrix &key) const
    {
        Matrix shifted;
        for (int i = 0; i < 8; ++i)
            for (int j = 0; j < 8; ++j)
                shifted[i][j] = m_t.s[in[(i - j) & 7][j]];
        Matrix out;
        for (int i = 0; i < 8; ++i)
            for (int j = 0; j < 8; ++j) {
                byte sum = key[i][j];
                for (int k = 0; k < 8; ++k)
                    sum ^= m_t.times[(j - k) & 7][shifted[i][k]];
                out[i][j] = sum;
            }
        return out;
    }

    const WhirlpoolTables &m_t;
    Matrix m_h{};
};

// The Square hash: Matyas-Meyer-Oseas over the Square block cipher. The
// chaining value starts at zero; for each 16-byte block M it keys the
// cipher, and E(M) xor M is the next chaining value. The message is padded
// with a 1 bit and zero bits, and its length in bits, big-endian, fills the
// last eight bytes of the last block. Crypto++'s Square (the designers'
// byte order) gives the hash's published digests as it stands; reading the
// cipher's 32-bit words least significant byte first does not.
class SquareHash final : public PaddedBlockHash
{
public:
    SquareHash() : PaddedBlockHash(16, 8, 16) { reset(); }

protected:
    void reset() override { m_h = {}; }

    void compress(const byte *block) override
    {
        m_cipher.SetKey(m_h.data(), m_h.size());
        m_cipher.ProcessAndXorBlock(block, block, m_h.data());
    }

    void output(byte *digest) const override { std::memcpy(digest, m_h.data(), m_h.size()); }

private:
    CryptoPP::Square::Encryption m_cipher;
    std::array<byte, 16> m_h{};
};

// The hash mode of the Sapphire II stream cipher: every byte steps the
// cipher's state as its encryption does; the digest bytes are the cipher
// bytes of zeros fed after the bytes 255 down to 0. A shorter digest is a
// prefix of the 64-byte one.
class SapphireHash final : public CryptoPP::HashTransformation
{
public:
    SapphireHash() { Restart(); }

    void Update(const byte *input, size_t length) override
    {
        for (size_t i = 0; i < length; ++i)
            step(input[i]);
    }
    unsigned DigestSize() const override { return 64; }

    void TruncatedFinal(byte *digest, size_t size) override
    {
        ThrowIfInvalidTruncatedSize(size);
        for (int i = 255; i >= 0; --i)
            step(byte(i));
        for (size_t i = 0; i < size; ++i) {
            step(0);
            digest[i] = m_lastCipher;
        }
        Restart();
    }

    void Restart() override
    {
        for (int i = 0; i < 256; ++i)
            m_cards[i] = byte(255 - i);
        m_rotor = 1;
        m_ratchet = 3;
        m_avalanche = 5;
        m_lastPlain = 7;
        m_lastCipher = 11;
    }

private:
    // One byte of Sapphire II's encryption; all sums are modulo 256.
    void step(byte plain)
    {
        std::array<byte, 256> &c = m_cards;
        m_ratchet = byte(m_ratchet + c[m_rotor]);
        m_rotor = byte(m_rotor + 1);
        const byte swap = c[m_lastCipher];
        c[m_lastCipher] = c[m_ratchet];
        c[m_ratchet] = c[m_lastPlain];
        c[m_lastPlain] = c[m_rotor];
        c[m_rotor] = swap;
        m_avalanche = byte(m_avalanche + c[swap]);
        m_lastCipher = byte(plain ^ c[c[byte(c[m_lastPlain] + c[m_lastCipher] + c[m_avalanche])]] ^
                            c[byte(c[m_ratchet] + c[m_rotor])]);
        m_lastPlain = plain;
    }

    std::array<byte, 256> m_cards{};
    byte m_rotor = 0, m_ratchet = 0, m_avalanche = 0, m_lastPlain = 0, m_lastCipher = 0;
};

// An mhash instance as a Crypto++ hash transformation.
class MhashHash final : public CryptoPP::HashTransformation
{
public:
    // `passes` 0: the class's own set-up.
    MhashHash(hashid id, int bits, int passes) : m_id(id), m_bits(bits), m_passes(passes) { start(); }
    ~MhashHash() override { stop(); }
    MhashHash(const MhashHash &) = delete;
    MhashHash &operator=(const MhashHash &) = delete;

    void Update(const byte *input, size_t length) override
    {
        while (length > 0) {
            const size_t take = std::min<size_t>(length, 1u << 30);
            mhash(m_td, input, mutils_word32(take));
            input += take;
            length -= take;
        }
    }
    unsigned DigestSize() const override { return unsigned(m_bits / 8); }

    void TruncatedFinal(byte *digest, size_t size) override
    {
        ThrowIfInvalidTruncatedSize(size);
        std::array<byte, 64> out{};
        mhash_deinit(m_td, out.data());
        m_td = MHASH_FAILED;
        if (size > 0)
            std::memcpy(digest, out.data(), size);
        start();
    }

    void Restart() override
    {
        stop();
        start();
    }

private:
    void start()
    {
        m_td = mhash_init(m_id);
        if (m_td == MHASH_FAILED)
            throw std::runtime_error("The mhash library cannot set up this hash");
        if (m_passes != 0 && havalInit(m_td->state, m_passes, m_bits) != 0) {
            stop();
            throw std::runtime_error("The mhash library cannot set up HAVAL with these passes");
        }
    }

    void stop()
    {
        if (m_td == MHASH_FAILED)
            return;
        std::array<byte, 64> discarded{};
        mhash_deinit(m_td, discarded.data());
        m_td = MHASH_FAILED;
    }

    hashid m_id;
    int m_bits;
    int m_passes;
    MHASH m_td = MHASH_FAILED;
};

} // namespace

std::unique_ptr<CryptoPP::HashTransformation> makeSha0()
{
    return std::make_unique<Sha0>();
}

std::unique_ptr<CryptoPP::HashTransformation> makeWhirlpool0()
{
    static const WhirlpoolTables tables(kWhirlpool0Box);
    return std::make_unique<EarlyWhirlpool>(tables);
}

std::unique_ptr<CryptoPP::HashTransformation> makeWhirlpoolT()
{
    static const WhirlpoolTables tables(whirlpoolTBox());
    return std::make_unique<EarlyWhirlpool>(tables);
}

std::unique_ptr<CryptoPP::HashTransformation> makeSquare()
{
    return std::make_unique<SquareHash>();
}

std::unique_ptr<CryptoPP::HashTransformation> makeSapphire()
{
    return std::make_unique<SapphireHash>();
}

std::unique_ptr<CryptoPP::HashTransformation> makeHaval(int bits, int passes)
{
    static constexpr struct
    {
        int bits;
        hashid id;
    } classes[] = {{128, MHASH_HAVAL128}, {160, MHASH_HAVAL160}, {192, MHASH_HAVAL192},
                   {224, MHASH_HAVAL224}, {256, MHASH_HAVAL256}};
    if (passes < 3 || passes > 5)
        throw std::invalid_argument("HAVAL takes 3, 4 or 5 passes");
    for (const auto &c : classes)
        if (c.bits == bits)
            return std::make_unique<MhashHash>(c.id, bits, passes);
    throw std::invalid_argument("HAVAL digests have 128, 160, 192, 224 or 256 bits");
}

std::unique_ptr<CryptoPP::HashTransformation> makeSnefru(int bits)
{
    if (bits != 128 && bits != 256)
        throw std::invalid_argument("Snefru digests have 128 or 256 bits");
    return std::make_unique<MhashHash>(bits == 128 ? MHASH_SNEFRU128 : MHASH_SNEFRU256, bits, 0);
}

} // namespace tamzo::olderhashes
