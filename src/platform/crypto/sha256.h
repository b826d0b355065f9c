#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <memory>

struct evp_md_ctx_st;

// SHA-256 over data fed in pieces. OpenSSL's digest uses the processor's SHA instructions where it has them, about
// eight times the speed of Qt's portable one: verifying an update package is then bounded by reading the file.
class Sha256
{
public:
    Sha256();
    ~Sha256();
    Sha256(const Sha256 &) = delete;
    Sha256 &operator=(const Sha256 &) = delete;

    void addData(QByteArrayView data);
    // The raw 32-byte digest of everything added (empty if the digest could not be made); the object is spent
    // afterwards.
    QByteArray result();

    static QByteArray hash(QByteArrayView data);

private:
    struct ContextDeleter {
        void operator()(evp_md_ctx_st *context) const;
    };
    std::unique_ptr<evp_md_ctx_st, ContextDeleter> m_context;
};
