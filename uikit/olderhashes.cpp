#include "olderhashes.h"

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

constexpr size_t kBlock = 64;

// A hash over 64-byte blocks with the usual strengthening: a 1 bit, zero
// bits, and the message length in bits, big-endian, in the last
// `lengthBytes` bytes of the last block.
class PaddedBlockHash : public CryptoPP::HashTransformation
{
public:
    PaddedBlockHash(unsigned digestSize, unsigned lengthBytes)
        : m_digestSize(digestSize), m_lengthBytes(lengthBytes)
    {
    }

    void Update(const byte *input, size_t length) override
    {
        m_total += length;
        absorb(input, length);
    }
    unsigned DigestSize() const override { return m_digestSize; }
    unsigned BlockSize() const override { return kBlock; }

    void TruncatedFinal(byte *digest, size_t size) override
    {
        ThrowIfInvalidTruncatedSize(size);
        const std::uint64_t bits = m_total * 8;
        const byte one = 0x80, zero = 0;
        absorb(&one, 1);
        while (m_used != kBlock - m_lengthBytes)
            absorb(&zero, 1);
        for (unsigned i = 0; i < m_lengthBytes; ++i) {
            const unsigned shift = 8 * (m_lengthBytes - 1 - i);
            const byte b = shift < 64 ? byte(bits >> shift) : 0;
            absorb(&b, 1);
        }
        std::array<byte, kBlock> out{};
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
            const size_t take = std::min(length, kBlock - m_used);
            std::memcpy(m_block.data() + m_used, input, take);
            m_used += take;
            input += take;
            length -= take;
            if (m_used == kBlock) {
                compress(m_block.data());
                m_used = 0;
            }
        }
    }

    unsigned m_digestSize;
    unsigned m_lengthBytes;
    std::array<byte, kBlock> m_block{};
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

// Whirlpool's S-box, built from its mini-boxes E, E^-1 and R as the
// designers define it, and multiplication in GF(2^8) modulo
// x^8 + x^4 + x^3 + x^2 + 1.
struct WhirlpoolBox
{
    std::array<byte, 256> s{};

    WhirlpoolBox()
    {
        static constexpr byte e[16] = {0x1, 0xB, 0x9, 0xC, 0xD, 0x6, 0xF, 0x3,
                                       0xE, 0x8, 0x7, 0x4, 0xA, 0x2, 0x5, 0x0};
        static constexpr byte r[16] = {0x7, 0xC, 0xB, 0xD, 0xE, 0x4, 0x9, 0xF,
                                       0x6, 0x3, 0x8, 0xA, 0x2, 0x5, 0x1, 0x0};
        byte inverse[16] = {};
        for (byte i = 0; i < 16; ++i)
            inverse[e[i]] = i;
        for (int u = 0; u < 256; ++u) {
            const byte a = e[u >> 4];
            const byte b = inverse[u & 0xF];
            const byte mixed = r[a ^ b];
            s[u] = byte(e[a ^ mixed] << 4 | inverse[b ^ mixed]);
        }
    }

    static byte multiply(byte x, byte y)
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
};

// Whirlpool-T: the Whirlpool structure (Miyaguchi-Preneel over the
// ten-round cipher W, 256-bit length field) with the revised S-box and the
// diffusion matrix cir(1, 1, 3, 1, 5, 8, 9, 5) of the 2001 revision.
class WhirlpoolT final : public PaddedBlockHash
{
public:
    WhirlpoolT() : PaddedBlockHash(64, 32) { reset(); }

protected:
    using Matrix = std::array<std::array<byte, 8>, 8>;

    void reset() override { m_h = {}; }

    void compress(const byte *block) override
    {
        const Tables &t = tables();
        Matrix m, key = m_h, state;
        for (int i = 0; i < 8; ++i)
            for (int j = 0; j < 8; ++j) {
                m[i][j] = block[8 * i + j];
                state[i][j] = m[i][j] ^ key[i][j];
            }
        for (int round = 0; round < 10; ++round) {
            Matrix constant{};
            for (int j = 0; j < 8; ++j)
                constant[0][j] = t.box.s[8 * round + j];
            key = roundFunction(t, key, constant);
            state = roundFunction(t, state, key);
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
    struct Tables
    {
        WhirlpoolBox box;
        // times[k][x]: x times the k-th entry of the matrix's first row.
        std::array<std::array<byte, 256>, 8> times{};

        Tables()
        {
            static constexpr byte row[8] = {1, 1, 3, 1, 5, 8, 9, 5};
            for (int k = 0; k < 8; ++k)
                for (int x = 0; x < 256; ++x)
                    times[k][x] = WhirlpoolBox::multiply(byte(x), row[k]);
        }
    };

    static const Tables &tables()
    {
        static const Tables t;
        return t;
    }

    // The substitution, the cyclic shift of column j down by j rows, the
    // multiplication by the circulant matrix and the key addition.
    static Matrix roundFunction(const Tables &t, const Matrix &in, const Matrix &key)
    {
        Matrix shifted;
        for (int i = 0; i < 8; ++i)
            for (int j = 0; j < 8; ++j)
                shifted[i][j] = t.box.s[in[(i - j) & 7][j]];
        Matrix out;
        for (int i = 0; i < 8; ++i)
            for (int j = 0; j < 8; ++j) {
                byte sum = key[i][j];
                for (int k = 0; k < 8; ++k)
                    sum ^= t.times[(j - k) & 7][shifted[i][k]];
                out[i][j] = sum;
            }
        return out;
    }

    Matrix m_h{};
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

std::unique_ptr<CryptoPP::HashTransformation> makeWhirlpoolT()
{
    return std::make_unique<WhirlpoolT>();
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
