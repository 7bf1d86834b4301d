/*
 * Derives SQLCipher 3 page keys from a password. pbkdf2HmacSha1 runs PBKDF2 over an HMAC-SHA1
 * whose padded key is hashed once up front. rawPageKey takes the salt from the database file's
 * head, derives the 32-byte key and wraps it as the hex literal SQLCipher accepts. Key material
 * that is no longer needed is wiped with OPENSSL_cleanse.
 */
#include "store/page_key.h"

// SHA-1's context is copied once per round below; OpenSSL's own PBKDF2 copies an EVP context instead,
// which allocates and clears, and takes twice the time over the 64 000 rounds every open of a database
// pays (the program's start, each check and each package).
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/crypto.h>
#include <openssl/sha.h>

#include <QStringBuilder>
#include <array>
#include <cstring>

namespace store {

namespace {

// How SQLCipher 3 makes a page key from a password.
constexpr int kSaltSize = 16;
constexpr int kRounds = 64000;
constexpr int kKeySize = 32;

using Digest = std::array<unsigned char, SHA_DIGEST_LENGTH>;

// HMAC with the key's inner and outer pads already hashed.
struct Hmac {
    SHA_CTX inner;
    SHA_CTX outer;

    explicit Hmac(const QByteArray& key) {
        std::array<unsigned char, SHA_CBLOCK> block{};
        // As HMAC requires, a key longer than one SHA-1 block is replaced by its digest. A shorter
        // key is zero-padded by the zero-initialised block.
        if (key.size() > SHA_CBLOCK) {
            SHA1(reinterpret_cast<const unsigned char*>(key.constData()), static_cast<size_t>(key.size()),
                 block.data());
        } else {
            std::memcpy(block.data(), key.constData(), static_cast<size_t>(key.size()));
        }
        std::array<unsigned char, SHA_CBLOCK> pad{};
        for (size_t i = 0; i < pad.size(); ++i) {
            pad[i] = block[i] ^ 0x36;
        }
        // The inner and outer pads are hashed here once, so each HMAC call starts from a copied
        // context instead of hashing a full block again.
        SHA1_Init(&inner);
        SHA1_Update(&inner, pad.data(), pad.size());
        for (size_t i = 0; i < pad.size(); ++i) {
            pad[i] = block[i] ^ 0x5c;
        }
        SHA1_Init(&outer);
        SHA1_Update(&outer, pad.data(), pad.size());
        OPENSSL_cleanse(block.data(), block.size());
        OPENSSL_cleanse(pad.data(), pad.size());
    }
    ~Hmac() {
        OPENSSL_cleanse(&inner, sizeof inner);
        OPENSSL_cleanse(&outer, sizeof outer);
    }
    Hmac(const Hmac&) = delete;
    Hmac& operator=(const Hmac&) = delete;

    // HMAC of first followed by second.
    Digest of(const unsigned char* first, size_t firstSize, const unsigned char* second, size_t secondSize) const {
        Digest digest;
        // Copying the prepared context lets one const Hmac serve every round without touching its
        // own state.
        SHA_CTX context = inner;
        SHA1_Update(&context, first, firstSize);
        SHA1_Update(&context, second, secondSize);
        SHA1_Final(digest.data(), &context);
        context = outer;
        SHA1_Update(&context, digest.data(), digest.size());
        SHA1_Final(digest.data(), &context);
        OPENSSL_cleanse(&context, sizeof context);
        return digest;
    }
};

}  // namespace

QByteArray pbkdf2HmacSha1(const QByteArray& password, const QByteArray& salt, int rounds, int length) {
    const Hmac hmac(password);
    QByteArray derived(length, Qt::Uninitialized);
    // Each block yields 20 bytes. For the 32-byte page key, block 1 gives 20 bytes and block 2 the
    // remaining 12.
    for (int block = 1, done = 0; done < length; ++block) {
        // The block number follows the salt as a 4-byte big-endian integer.
        const std::array<unsigned char, 4> index{
            static_cast<unsigned char>(block >> 24), static_cast<unsigned char>(block >> 16),
            static_cast<unsigned char>(block >> 8), static_cast<unsigned char>(block)};
        Digest u = hmac.of(reinterpret_cast<const unsigned char*>(salt.constData()), static_cast<size_t>(salt.size()),
                           index.data(), index.size());
        Digest sum = u;
        // With rounds of 1 or less the loop does not run, and sum is the first HMAC alone.
        for (int round = 1; round < rounds; ++round) {
            u = hmac.of(u.data(), u.size(), nullptr, 0);
            for (size_t i = 0; i < sum.size(); ++i) {
                sum[i] ^= u[i];
            }
        }
        const int taken = std::min<int>(length - done, static_cast<int>(sum.size()));
        std::memcpy(derived.data() + done, sum.data(), static_cast<size_t>(taken));
        done += taken;
        OPENSSL_cleanse(u.data(), u.size());
        OPENSSL_cleanse(sum.data(), sum.size());
    }
    return derived;
}

QByteArray rawPageKey(const QByteArray& password, const QByteArray& head) {
    // With fewer than 16 bytes no salt can be read, so the empty result tells the caller that no
    // key was made.
    if (head.size() < kSaltSize) {
        return {};
    }
    QByteArray key = pbkdf2HmacSha1(password, head.left(kSaltSize), kRounds, kKeySize);
    // The uppercase hex of the 32 key bytes gives a 64-digit literal of the form x'...'.
    QByteArray raw = QByteArrayLiteral("x'") + key.toHex().toUpper() + '\'';
    OPENSSL_cleanse(key.data(), static_cast<size_t>(key.size()));
    return raw;
}

}  // namespace store
