#include "outside/login/PasswordHash.h"

#include <QRegularExpression>

#include <sodium.h>

#include <atomic>

namespace {

std::atomic<PasswordHash::Cost> g_cost {PasswordHash::Cost::Interactive};

// A hash carries the cost its check will take. Ours are made at the interactive cost; one
// that asks for far more (a damaged or forged Login.db row) would hang the login for hours
// or take all memory, so it is refused unchecked.
constexpr unsigned long long kMostOps = 8;
constexpr unsigned long long kMostMemoryKiB = 256 * 1024;

bool affordable(const QByteArray &stored)
{
    static const QRegularExpression params(QStringLiteral(R"re(^\$argon2id?\$v=\d+\$m=(\d{1,10}),t=(\d{1,10}),p=1\$)re"));
    const QRegularExpressionMatch m = params.match(QString::fromLatin1(stored));
    return m.hasMatch() && m.captured(1).toULongLong() <= kMostMemoryKiB && m.captured(2).toULongLong() <= kMostOps;
}

bool sodiumReady()
{
    static const bool ready = sodium_init() >= 0;
    return ready;
}

} // namespace

void PasswordHash::setCost(Cost cost)
{
    g_cost = cost;
}

QString PasswordHash::hash(const QString &password)
{
    if (!sodiumReady() || password.isEmpty())
        return {};
    const bool minimum = g_cost == Cost::Minimum;
    const unsigned long long ops = minimum ? crypto_pwhash_OPSLIMIT_MIN : crypto_pwhash_OPSLIMIT_INTERACTIVE;
    const size_t mem = minimum ? crypto_pwhash_MEMLIMIT_MIN : crypto_pwhash_MEMLIMIT_INTERACTIVE;
    QByteArray utf8 = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    const int rc = crypto_pwhash_str_alg(out, utf8.constData(), size_t(utf8.size()), ops, mem,
                                         crypto_pwhash_ALG_ARGON2ID13);
    sodium_memzero(utf8.data(), size_t(utf8.size()));
    if (rc != 0)
        return {};
    return QString::fromLatin1(out);
}

bool PasswordHash::verify(const QString &hashText, const QString &password)
{
    if (!sodiumReady() || hashText.isEmpty() || password.isEmpty())
        return false;
    const QByteArray stored = hashText.toLatin1();
    if (stored.size() >= crypto_pwhash_STRBYTES || !affordable(stored))
        return false;
    QByteArray utf8 = password.toUtf8();
    const bool ok = crypto_pwhash_str_verify(stored.constData(), utf8.constData(), size_t(utf8.size())) == 0;
    sodium_memzero(utf8.data(), size_t(utf8.size()));
    return ok;
}
