#pragma once
// Hash functions of the hash manager that Crypto++ does not offer: SHA-0,
// Whirlpool-0, Whirlpool-T, the Square and Sapphire hashes, HAVAL and
// Snefru. HAVAL and Snefru come from mhash; the Square hash runs on
// Crypto++'s Square cipher; the others are built here from their published
// definitions (see olderhashes.cpp). Each is a Crypto++ hash transformation,
// so the manager digests with them as with its other classes.

#include <cryptopp/cryptlib.h>

#include <memory>

namespace tamzo::olderhashes {

// SHA-0: the Secure Hash Algorithm as first published (FIPS 180, 1993).
std::unique_ptr<CryptoPP::HashTransformation> makeSha0();
// Whirlpool-0: Whirlpool as first submitted to NESSIE (2000).
std::unique_ptr<CryptoPP::HashTransformation> makeWhirlpool0();
// Whirlpool-T: the 2001 revision of Whirlpool (new S-box, the first
// diffusion matrix), before the final version of 2003.
std::unique_ptr<CryptoPP::HashTransformation> makeWhirlpoolT();
// A 16-byte hash on the Square block cipher in Matyas-Meyer-Oseas form.
std::unique_ptr<CryptoPP::HashTransformation> makeSquare();
// The 64-byte hash mode of the Sapphire II stream cipher.
std::unique_ptr<CryptoPP::HashTransformation> makeSapphire();
// HAVAL with a digest of `bits` (128, 160, 192, 224 or 256) in `passes`
// (3, 4 or 5) passes.
std::unique_ptr<CryptoPP::HashTransformation> makeHaval(int bits, int passes);
// Snefru with 8 passes and a digest of `bits` (128 or 256).
std::unique_ptr<CryptoPP::HashTransformation> makeSnefru(int bits);

} // namespace tamzo::olderhashes
