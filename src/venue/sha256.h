#pragma once

#include <openssl/evp.h>
#include <QByteArray>

namespace venue {

// SHA-256 through libcrypto, which uses the processor's SHA instructions: several times the speed of
// QCryptographicHash, and the package sums every byte of the event when packing and again when unpacking.
class Sha256 {
public:
    Sha256() : context_(EVP_MD_CTX_new()) { EVP_DigestInit_ex(context_, EVP_sha256(), nullptr); }
    ~Sha256() { EVP_MD_CTX_free(context_); }
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;

    void add(const void* data, qint64 size) { EVP_DigestUpdate(context_, data, static_cast<size_t>(size)); }
    // Starts over (a source read a second time).
    void reset() { EVP_DigestInit_ex(context_, EVP_sha256(), nullptr); }
    QByteArray hex() {
        unsigned char digest[EVP_MAX_MD_SIZE];
        unsigned int length = 0;
        EVP_DigestFinal_ex(context_, digest, &length);
        return QByteArray(reinterpret_cast<const char*>(digest), static_cast<qsizetype>(length)).toHex();
    }

private:
    EVP_MD_CTX* context_;
};

}  // namespace venue
